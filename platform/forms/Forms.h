#pragma once
// The application object, forms and the screen.
#include <functional>
#include <memory>
#include <string>

#include "platform/forms/Controls.h"
#include "platform/graphics/Picture.h"

class QApplication;

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;

// A top-level window; a child of a foreign window when ParentWindow is set.
// Build the designed controls in the constructor; OnCreate runs once the
// form is built (CreateForm, or the Create factory). Free a form with Free
// (or through its owner), so that OnDestroy runs while all of it stands.
class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  // Builds a form the way CreateForm does, without making it the main form.
  template <class T>
  static T* Create(TComponent* AOwner) {
    auto* form = new T(AOwner);  // owned by AOwner (or freed by the caller when null)
    form->DoCreate();
    return form;
  }

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle style);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  TWindowState WindowState() const;
  void SetWindowState(TWindowState state);
  // The window's icon; an empty picture leaves the default.
  void SetIcon(const TPicture& icon);
  bool KeyPreview = false;

  int ClientWidth() const override { return Width(); }
  int ClientHeight() const override { return Height(); }
  // What the window manager's frame adds to Height (title bar and borders): 0 without one.
  int FrameHeight() const;
  // A top-level window is held within the largest size the system gives
  // one: the screen's plus a sizing frame on each side.
  void SetBounds(int left, int top, int width, int height) override;

  void Show();
  // Runs OnCloseQuery and OnClose; the main form's close ends the program.
  void Close();
  // A modal loop until ModalResult is set, the form closes or the program ends.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult r) { modalResult_ = r; }
  void Release();  // frees the form once the current handler has returned
  bool Active() const;
  // The form's canvas: valid during OnPaint.
  TCanvas& Canvas() { return SurfaceCanvas(); }

  void SetVisible(bool visible) override;
  void SetCursor(TCursor cursor) override;

  // Runs OnCreate (reported, not raised, when it fails).
  void DoCreate();
  // OnDestroy, then the owned components go, then the window.
  void BeforeDestruction() override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnPaint;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;

 protected:
  void WndProc(TMessage& message) override;
  void PaintWindow(TCanvas& canvas) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  virtual void Paint();

 private:
  friend class TApplication;
  void ApplyWindowFlags();
  void ReleaseSize();
  void HoldSize();
  void MarkFrameFixed();
  void PlaceOnShow();
  void StartWindowDrag();
  TFormBorderStyle borderStyle_ = bsSizeable;
  TFormStyle formStyle_ = fsNormal;
  TPosition position_ = poDesigned;
  TWindowState windowState_ = wsNormal;
  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
  bool destroyCalled_ = false;
};

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;
using TMessageEvent = std::function<void(MSG& Msg, bool& Handled)>;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  void Initialize();
  // Builds a form, sets the variable, runs OnCreate; the first form becomes the main form.
  template <class T>
  void CreateForm(T*& reference) {
    EnsureRunning();
    auto* form = new T(this);  // owned by the application
    reference = form;
    if (!mainForm_) mainForm_ = form;
    form->DoCreate();
  }
  // Shows the main form if it is hidden and runs the loop until it closes or Terminate.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles every waiting event and message once.
  void ProcessMessages();
  // Waits for the next event, then handles what is waiting.
  void HandleMessage();
  TForm* MainForm() const { return mainForm_; }
  bool ShowMainForm = true;

  // The application's own hidden window, for its extended style.
  HWND Handle();
  // The program file's name until set.
  const std::string& Title() const;
  void SetTitle(const std::string& title) { title_ = title; }

  // A modal message box owned by the active window; gives the button pressed.
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags);
  // The report of a failure that left a handler: a box with its text; the program goes on.
  void HandleException(const std::exception& e);
  void ShowException(const std::exception& e);
  TExceptionEvent OnException;
  // Sees each message that a loop of ours takes, before it is dispatched:
  // input to our windows, timer ticks, posted messages, and WM_NULL to
  // Handle when threads' calls wake the loop. Handled stops the dispatch (not
  // the threads' calls). Not called for sent messages, for input to windows
  // that a modal form keeps from input, nor inside a message box.
  TMessageEvent OnMessage;
  // As OnMessage, for the loop of a message box: the box's own input, timer
  // ticks, posted messages, threads' wake-ups, and WM_ENTERIDLE while the box
  // waits. Its owner may so end the program while a box is up.
  TMessageEvent OnMessageFilter;

  // Creates the platform's application when it does not yet exist.
  void EnsureRunning();
  // Frees the forms and the platform's application (the end of the program).
  void Shutdown();

 private:
  friend class TForm;
  void FormClosed(TForm* form);
  std::unique_ptr<QApplication> qt_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool running_ = false;
  mutable std::string title_;
  HWND handle_ = 0;
};

class TScreen {
 public:
  int Width() const;
  int Height() const;
  // The largest outer size of a top-level window.
  int MaxTrackWidth() const;
  int MaxTrackHeight() const;
  TCursor Cursor() const { return cursor_; }
  // A cursor for the whole program; crDefault lets each control's cursor show.
  void SetCursor(TCursor cursor);
  TForm* ActiveForm() const;

 private:
  TCursor cursor_ = crDefault;
};

extern TApplication* const Application;
extern TScreen* const Screen;

// Runs start-up: a failure escaping it shows "Application Error" with its
// text and gives exit code 1; otherwise 0. The forms are freed before it returns.
int RunStartUp(const std::function<void()>& startUp);
// One line on stderr, begun by the program file's name.
void PrintLine(const std::string& text);

// Copies what a top-level window of ours shows into bitmap (resized to fit).
bool CaptureWindow(HWND hwnd, TBitmap& bitmap);

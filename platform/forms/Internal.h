#pragma once
// The layer's own plumbing: the main-thread call queue, the handle registry,
// text conversion and the widget bridge. Not for use outside platform/forms.
#include <QObject>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <string>

#include "platform/forms/Controls.h"

class QEvent;
class QPaintEvent;

namespace forms_detail {

// Queues fn for the main thread, without waiting; any thread.
void PostToMain(std::function<void()> fn);
// Runs fn on the main thread and waits; raises again what fn raised. False
// when the program ended before fn could run.
bool RunOnMain(const std::function<void()>& fn);
// Runs the queued calls and posted messages (main thread).
void ServePending();
// Blocks until done() holds; on the main thread it keeps serving queued
// calls. done() is read under the queue's lock; whoever changes what it
// reads calls NotifyWaiters.
void WaitUntil(const std::function<bool()>& done);
void NotifyWaiters();
// Drops every queued call and releases their waiters (the end of the program).
void ShutdownQueue();
// Takes calls again (a new application after Shutdown).
void RestartQueue();
// Creates the object that wakes the main loop (main thread, once Qt runs).
void InstallDispatcher();

HWND RegisterHandle(TWinControl* control);
void UnregisterHandle(HWND hwnd);
TWinControl* LookupHandle(HWND hwnd);  // main thread
bool HandleIsOurs(HWND hwnd);          // any thread
// Runs fn with the control while the registry keeps it from going; any thread.
bool WithControl(HWND hwnd, const std::function<void(TWinControl&)>& fn);
HWND NewHandle();                      // a handle with no control (the application's)

// Runs fn; a failure is reported by the application and goes no further.
void Guarded(const std::function<void()>& fn);

// Offers msg to Application->OnMessage (main thread). True when it is not to
// be dispatched: the hook set Handled, or failed (reported).
bool MessageHandledByHook(MSG& msg);
// While one stands, a loop that is not the application's runs (a message
// box): messages pass the message filter instead of the hook, and the
// pointer shows whatever hides it, so that the box can be answered.
class HooklessLoop {
 public:
  HooklessLoop();
  ~HooklessLoop();
  HooklessLoop(const HooklessLoop&) = delete;
  HooklessLoop& operator=(const HooklessLoop&) = delete;
};

QString ToQString(const std::string& text);
std::string FromQString(const QString& text);
Qt::CursorShape CursorShapeOf(TCursor cursor);
// Applies Screen.Cursor and the ShowCursor count to the whole program;
// neither hides the pointer while a HooklessLoop stands.
void RefreshGlobalCursor();
bool InHooklessLoop();

// A connection to the X display of the name, held while Qt makes its own:
// a server that resets when its last client leaves is otherwise resetting
// just as Qt connects. Opened is true without X support.
class DisplayHold {
 public:
  explicit DisplayHold(const char* name);
  ~DisplayHold();
  DisplayHold(const DisplayHold&) = delete;
  DisplayHold& operator=(const DisplayHold&) = delete;
  bool Opened() const;

 private:
  void* connection_;
};
// Whether Qt's own connection to the X display has broken.
bool DisplayConnectionLost();
// Foreign X11 windows (xcb platform only).
bool ForeignWindowRect(HWND window, TRect& rect);
bool ForeignWindowExists(HWND window);
// The X11 window that the widget's own window lies in; 0 for the root or none.
HWND ForeignParentOf(QWidget* widget);
// Runs changed on the main thread, as soon as the window system tells, each
// time the foreign window goes or changes size or place, for as
// long as owner lives. False when the window is gone already or there is no X.
bool WatchForeignWindow(QObject* owner, HWND window, std::function<void()> changed);
void SetSkipTaskbar(QWidget* window);
// Tells the window manager that the window is neither resized nor maximised.
void SetFixedFrame(QWidget* window);
// Sends a pointer query to the X server without waiting and takes the answer
// to the one sent before, if it has come (the last answer is kept).
enum class TPointerAnswer { NoX, NotYet, Answered };
TPointerAnswer AskPointer(TPoint& root);

// Turns the widget's events into the control's messages.
class WidgetBridge : public QObject {
 public:
  explicit WidgetBridge(TWinControl& control) : control_(control) {}
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool consume = true;  // false for widgets that handle their input themselves

 private:
  bool Handle(QEvent* event);
  TWinControl& control_;
};

// The widget of a control that paints through its canvas.
class ControlWidget : public QWidget {
 public:
  explicit ControlWidget(TWinControl& control);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TWinControl& control_;
};

}  // namespace forms_detail

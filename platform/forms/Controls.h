#pragma once
// Controls: windowed ones over widgets, graphic ones painted by their parent,
// and custom ones that paint through their Canvas. Messages reach a control
// through its WndProc, by number; override it and call the base for the rest.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Colors.h"
#include "platform/forms/Classes.h"
#include "platform/forms/Messages.h"
#include "platform/graphics/Graphics.h"

class QTimer;
class QWidget;
class TWinControl;
class TForm;
namespace forms_detail {
class ControlWidget;
class WidgetBridge;
}

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;  // controls use bsNone and bsSingle
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftStateFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = unsigned;

using TCursor = int;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crDrag = -12,
                  crNoDrop = -13, crHSplit = -14, crVSplit = -15, crNo = -18, crAppStart = -19, crHelp = -20,
                  crHandPoint = -21, crSizeAll = -22;

enum TControlStyleFlag : unsigned {
  csAcceptsControls = 1,
  csCaptureMouse = 2,
  csClickEvents = 4,
  csFramed = 8,
  csSetCaption = 16,
  csOpaque = 32,
  csDoubleClicks = 64,
  csReplicatable = 128,
  // It shows its parent's image at its place, so a move repaints it.
  csParentBackground = 256,
};
using TControlStyle = unsigned;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  // A caption that equals the old name follows the new one (csSetCaption).
  void SetName(const std::string& name) override;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  // Every change of position or size goes through here.
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  virtual int ClientWidth() const { return width_; }
  virtual int ClientHeight() const { return height_; }
  void SetClientWidth(int w);
  void SetClientHeight(int h);
  TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
  TPoint ClientToScreen(const TPoint& p) const;
  TPoint ScreenToClient(const TPoint& p) const;

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and so are all its parents (for a form: shown on screen).
  virtual bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  TColor Color() const { return color_; }
  void SetColor(TColor color);  // clears ParentColor
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool v);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);  // notifies CM_TEXTCHANGED
  const std::string& Text() const { return caption_; }
  void SetText(const std::string& text) { SetCaption(text); }
  TCursor Cursor() const { return cursor_; }
  virtual void SetCursor(TCursor cursor);
  TControlStyle ControlStyle() const { return controlStyle_; }
  void SetControlStyle(TControlStyle style) { controlStyle_ = style; }

  std::string Hint;
  bool ShowHint = false;
  bool ParentShowHint = true;
  int HelpContext = 0;

  // Whole control to be painted again.
  virtual void Invalidate();
  // Paints what waits now.
  virtual void Update();
  void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();

  // Sends a message to this control's handler.
  LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual void WndProc(TMessage& message);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;

 protected:
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void Resize();
  // A property that changes the look calls this.
  virtual void Changed() { Invalidate(); }
  // Stores a property's new value; only a change is painted.
  template <class T>
  void Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  virtual void BoundsChanged() {}
  virtual void VisibleChanged() {}

 private:
  friend class TWinControl;
  friend class forms_detail::WidgetBridge;
  void HandleMouseMessage(TMessage& m);
  void RequestAlign();

  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clBtnFace;
  bool parentColor_ = false;
  TFont font_;
  std::string caption_;
  TCursor cursor_ = crDefault;
  TControlStyle controlStyle_ = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
  bool pressed_ = false;
  bool doubleClicked_ = false;
};

// A control without a window: its parent paints it after itself, in z-order,
// and hands it the mouse input that falls on it.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  // Valid during Paint; it starts out holding what the parent painted beneath.
  TCanvas& Canvas() { return surface_.Canvas(); }
  void Invalidate() override;
  void Update() override;

 protected:
  virtual void Paint() {}
  void WndProc(TMessage& message) override;

 private:
  friend class TWinControl;
  TBitmap surface_;
};

// A control with a window of its own (a widget). The handle comes into being
// on first need (Handle, HandleNeeded, or showing) and is then sent WM_SIZE.
// WM_DESTROY comes from BeforeDestruction (Free, or the owner freeing it);
// a class freed by plain delete calls DestroyHandle in its own destructor.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  HWND Handle();
  bool HandleAllocated() const { return handle_ != 0; }
  // Raises EInvalidOperation "Control '%s' has no parent window" without one.
  void HandleNeeded();
  void DestroyHandle();
  void BeforeDestruction() override;

  // Makes this control a child of a window given by handle: one of ours, or
  // a foreign X11 window (coordinates then lie in its client area).
  HWND ParentWindow() const { return parentWindow_; }
  void SetParentWindow(HWND parent);
  // Fires when the window given as ParentWindow has changed size: a foreign
  // window's own events tell at once, one of ours is looked at four times a
  // second. A foreign parent that goes away ends the program instead.
  TNotifyEvent OnParentWindowResize;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int i) const { return controls_[static_cast<size_t>(i)]; }

  void SetBounds(int left, int top, int width, int height) override;
  void SetVisible(bool visible) override;
  bool Showing() const override;
  void SetEnabled(bool enabled) override;
  void SetCursor(TCursor cursor) override;
  void Invalidate() override;
  void Update() override;
  void InvalidateRect(const TRect& r);
  // True when a part waits to be painted; any thread.
  bool HasPendingUpdate(TRect* rect = nullptr) const;
  bool Focused() const;
  bool CanFocus() const;
  // Never raises; a control that cannot take the focus ignores it.
  virtual void SetFocus();
  void Realign();

  // Draws this control (background, Paint, graphic children) into canvas at (x, y).
  void PaintTo(TCanvas& canvas, int x, int y) { PaintInto(canvas, x, y, ClientRect()); }
  // Draws what this control shows of itself (its erase, its Paint, then its
  // graphic children in z-order) into canvas, with its client point (0, 0)
  // at (x, y); only clip (in client coordinates) and the canvas's own clip
  // are drawn on. Marks nothing for painting, takes no mark away, and may
  // nest (a control being drawn so may draw its parent so in turn).
  void PaintInto(TCanvas& canvas, int x, int y, const TRect& clip);

  // The window's shape in its own coordinates; null: none. Outside it
  // nothing of the window shows and the mouse reaches what lies beneath;
  // an empty region hides the whole window.
  const TRegion* WindowRegion() const { return windowRegion_.get(); }
  void SetWindowRegion(HRGN region);
  // Forgets the press that holds the mouse in this window and those inside it.
  void CancelMouseCapture();
  // Paints the graphic children over Beneath, a bitmap standing for the part
  // of this control that its canvas's origin and size say (for controls
  // whose widget draws itself).
  void PaintGraphicChildrenOver(TBitmap& Beneath);

  // The widget behind the control, for the platform's own layers (media, capture).
  QWidget* Widget() const;

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

 protected:
  // For classes that bring a widget of their own (editor, button).
  TWinControl(TComponent* AOwner, std::unique_ptr<QWidget> widget);
  void WndProc(TMessage& message) override;
  virtual void KeyDown(WORD& key, TShiftState shift);
  virtual void KeyUp(WORD& key, TShiftState shift);
  virtual void KeyPress(char& key);
  // Paints the background; WM_ERASEBKGND's default.
  virtual void EraseBackground(TCanvas& canvas, const TRect& r);
  // WM_PAINT's default: the control's own drawing, then its graphic children.
  virtual void PaintWindow(TCanvas& canvas);
  // The surface that Paint draws into; windowed controls that paint have one.
  TCanvas& SurfaceCanvas() { return surface_->Canvas(); }
  virtual void CreateWnd() {}
  void AlignControls();
  bool paints_ = true;

 private:
  friend class TControl;
  friend class TGraphicControl;
  friend class TForm;
  friend class forms_detail::ControlWidget;
  friend class forms_detail::WidgetBridge;
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  void MoveControl(TControl* c, bool toFront);
  void ApplyGeometry();
  void UpdateShowing();
  void PaintCycle(const TRegion& clip);
  void PaintGraphicChildren(TCanvas& canvas, const TRect& r);
  void PaintGraphicChild(TGraphicControl& g, TCanvas& canvas);
  // After a move: the controls that show their parent's image at their place.
  void InvalidateParentBackgrounds();
  // One line, once: a paint of width x height pixels found no memory.
  void ReportPaintFailure(int width, int height);
  bool paintFailureReported_ = false;
  void SendSize();
  TGraphicControl* GraphicChildAt(int x, int y) const;
  // Hands a mouse message to the graphic child it falls on; true when one took it.
  bool RouteMouse(TMessage& m);
  void WatchParentWindow();
  void CheckParentWindow();
  // Sends CM_MOUSEENTER or CM_MOUSELEAVE when the mouse crosses the edge.
  void MouseCrossed(bool inside);
  // Shows the cursor of the graphic child under the mouse, else its own.
  void ShowCursorOf(const TControl* hovered);
  bool mouseInside_ = false;

  std::unique_ptr<QWidget> widget_;
  std::unique_ptr<forms_detail::WidgetBridge> bridge_;
  std::unique_ptr<TBitmap> surface_;
  std::vector<TControl*> controls_;  // z-order: back first
  HWND handle_ = 0;
  HWND parentWindow_ = 0;
  QTimer* parentWatch_ = nullptr;  // owned by widget_
  int parentWidth_ = -1, parentHeight_ = -1;
  std::atomic<bool> showing_{false};
  mutable std::mutex updateMutex_;
  TRect pendingUpdate_;  // guarded by updateMutex_
  TControl* mouseTarget_ = nullptr;  // captured from a press
  TControl* hovered_ = nullptr;      // graphic child under the mouse
  bool captureInside_ = true;
  bool aligning_ = false;
  bool painting_ = false;
  int drawingInto_ = 0;  // PaintInto runs: no marks are taken
  TRegion paintRegion_;  // what the running paint may touch
  HRGN windowRegion_;
  int sizeSentW_ = -1, sizeSentH_ = -1;
};

// A windowed control that paints itself through its Canvas.
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner);
  TCanvas& Canvas() { return SurfaceCanvas(); }

 protected:
  virtual void Paint() {}
  void PaintWindow(TCanvas& canvas) override;
};

// Finds our control by handle (main thread); null when unknown.
TWinControl* FindControl(HWND hwnd);

/*
 * Builds controls on Qt widgets. Every state change funnels through Perform into the virtual
 * WndProc. A TGraphicControl has no widget and paints straight onto its parent's pixels. A
 * TWinControl wraps a QWidget and gets a handle lazily in HandleNeeded; it holds its children in
 * z-order in controls_ and places aligned ones in AlignControls. It merges invalidations into one
 * pending rectangle shared with other threads under updateMutex_. Painting runs erase, then
 * PaintWindow, then the graphic children, and RouteMouse sends mouse messages to the graphic child
 * under the pointer, holding it while a button is down.
 */
#include "platform/forms/Controls.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/core/SysUtils.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Internal.h"

using namespace forms_detail;

// ---- TControl ---------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

TControl::~TControl() {
  Destroying();
  // Removal happens here, so a control freed on its own leaves its parent's list and is no longer
  // painted or hit-tested.
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) parent_->RemoveControl(this);
  // InsertControl sets parent_ to the new parent. A null parent leaves the control detached.
  parent_ = nullptr;
  if (parent) parent->InsertControl(this);
}

void TControl::SetName(const std::string& name) {
  // The caption follows the name only while the two are equal. A caption "Button1" under the name
  // "Button1" becomes "OK" after SetName("OK"); an edited caption stays. If SetName throws, the
  // caption is untouched.
  const bool follow = (controlStyle_ & csSetCaption) && caption_ == Name();
  TComponent::SetName(name);
  if (follow) SetCaption(name);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Negative sizes clamp to zero before the no-change test, so SetBounds(0, 0, -5, 10) on a 0x10
  // control does nothing.
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  const TRect old = BoundsRect();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  // Only a windowless control repaints through its parent, old and new rectangles both, so the
  // area it left is redrawn. A windowed control moves its own widget.
  if (parent_ && !dynamic_cast<TWinControl*>(this)) {
    parent_->InvalidateRect(old);
    parent_->InvalidateRect(BoundsRect());
  }
  BoundsChanged();
  // The parent re-places aligned siblings. RequestAlign does nothing while the parent is aligning,
  // which stops recursion when AlignControls calls SetBounds.
  RequestAlign();
}

// The frame difference is kept: width 100 with client width 96 and SetClientWidth(200) gives width
// 204.
void TControl::SetClientWidth(int w) { SetWidth(w + (Width() - ClientWidth())); }
void TControl::SetClientHeight(int h) { SetHeight(h + (Height() - ClientHeight())); }

TPoint TControl::ClientToScreen(const TPoint& p) const {
  TPoint r{p.X + left_, p.Y + top_};
  // The first control up the chain that has a widget asks Qt for the global position. Windowless
  // ones add their own offset and climb.
  if (auto* self = dynamic_cast<const TWinControl*>(this); self && self->Widget()) {
    const QPoint g = self->Widget()->mapToGlobal(QPoint(p.X, p.Y));
    return Point(g.x(), g.y());
  }
  return parent_ ? parent_->ClientToScreen(r) : r;
}

TPoint TControl::ScreenToClient(const TPoint& p) const {
  const TPoint origin = ClientToScreen(Point(0, 0));
  return Point(p.X - origin.X, p.Y - origin.Y);
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  RequestAlign();
}

void TControl::RequestAlign() {
  if (parent_ && !parent_->aligning_) parent_->AlignControls();
}

// Visible and parented down to a showing window; TWinControl answers from showing_ instead.
bool TControl::Showing() const { return visible_ && parent_ && parent_->Showing(); }

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (parent_) parent_->InvalidateRect(BoundsRect());
  VisibleChanged();
  // Only an aligned control makes its siblings reflow when it is shown or hidden.
  if (parent_ && align_ != alNone) RequestAlign();
  Perform(CM_VISIBLECHANGED, visible ? 1 : 0, 0);
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed();
}

void TControl::SetColor(TColor color) {
  // Any explicit colour stops following the parent, even one equal to the current colour.
  parentColor_ = false;
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TControl::SetParentColor(bool v) {
  parentColor_ = v;
  // Turning it off keeps the current colour; turning it on copies the parent's colour at once.
  if (v && parent_) {
    color_ = parent_->Color();
    Changed();
  }
}

void TControl::SetFont(const TFont& font) {
  if (font == font_) return;
  font_ = font;
  Changed();
}

void TControl::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Perform(CM_TEXTCHANGED, 0, 0);
  Changed();
}

void TControl::SetCursor(TCursor cursor) { cursor_ = cursor; }

void TControl::Invalidate() {
  if (parent_) parent_->InvalidateRect(BoundsRect());
}

void TControl::Update() {
  if (parent_) parent_->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::BringToFront() {
  if (parent_) parent_->MoveControl(this, true);
}

void TControl::SendToBack() {
  if (parent_) parent_->MoveControl(this, false);
}

// Dispatch is synchronous through the virtual WndProc. The result is whatever the handler put in
// Result, 0 if none.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  WndProc(m);
  return m.Result;
}

namespace {
TShiftState ShiftOf(WPARAM keys) {
  TShiftState s = 0;
  if (keys & MK_SHIFT) s |= ssShift;
  if (keys & MK_CONTROL) s |= ssCtrl;
  if (keys & MK_LBUTTON) s |= ssLeft;
  if (keys & MK_RBUTTON) s |= ssRight;
  if (keys & MK_MBUTTON) s |= ssMiddle;
  return s;
}
}  // namespace

void TControl::HandleMouseMessage(TMessage& m) {
  const int x = GET_X_LPARAM(m.LParam), y = GET_Y_LPARAM(m.LParam);
  const TShiftState shift = ShiftOf(m.WParam);
  switch (m.Msg) {
    case WM_MOUSEMOVE:
      MouseMove(shift, x, y);
      break;
    case WM_LBUTTONDOWN:
      // pressed_ marks a press that began on this control. doubleClicked_ blocks the Click on the
      // release that follows a double click.
      pressed_ = true;
      doubleClicked_ = false;
      MouseDown(mbLeft, shift, x, y);
      break;
    case WM_LBUTTONDBLCLK:
      pressed_ = true;
      doubleClicked_ = true;
      // Without csDoubleClicks, the second press reads as a plain press and DblClick never fires.
      if (controlStyle_ & csDoubleClicks) {
        MouseDown(mbLeft, shift | ssDouble, x, y);
        DblClick();
      } else {
        MouseDown(mbLeft, shift, x, y);
      }
      break;
    case WM_LBUTTONUP: {
      // A Click needs a left press here, not a double click, the csClickEvents style, and a
      // release inside the client area; releasing outside cancels it. The value is taken before
      // pressed_ is cleared and before MouseUp runs.
      const bool click = pressed_ && !doubleClicked_ && (controlStyle_ & csClickEvents) && PtInRect(ClientRect(), Point(x, y));
      pressed_ = false;
      MouseUp(mbLeft, shift, x, y);
      if (click) Click();
      break;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      MouseDown(mbRight, shift, x, y);
      break;
    case WM_RBUTTONUP:
      MouseUp(mbRight, shift, x, y);
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      MouseDown(mbMiddle, shift, x, y);
      break;
    case WM_MBUTTONUP:
      MouseUp(mbMiddle, shift, x, y);
      break;
    default:
      break;
  }
}

void TControl::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      // A disabled control drops mouse messages, but enter and leave still reach it.
      if (enabled_) HandleMouseMessage(m);
      break;
    case CM_MOUSEENTER:
      if (OnMouseEnter) OnMouseEnter(this);
      break;
    case CM_MOUSELEAVE:
      if (OnMouseLeave) OnMouseLeave(this);
      break;
    case WM_NCLBUTTONDOWN:
      // A press on the caption of a window without one: the form drags.
      if (m.WParam == HTCAPTION && parent_) m.Result = parent_->Perform(m.Msg, m.WParam, m.LParam);
      break;
    default:
      break;
  }
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}
void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}
void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// ---- TGraphicControl --------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}
TGraphicControl::~TGraphicControl() { Destroying(); }

void TGraphicControl::Invalidate() {
  // A hidden graphic control has nothing on screen to repaint.
  if (Parent() && Visible()) Parent()->InvalidateRect(BoundsRect());
}

void TGraphicControl::Update() {
  if (Parent()) Parent()->Update();
}

void TGraphicControl::WndProc(TMessage& m) {
  // WM_PAINT goes to Paint here; TControl::WndProc has no case for it.
  if (m.Msg == WM_PAINT) {
    Paint();
    return;
  }
  TControl::WndProc(m);
}

// ---- TWinControl --------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TWinControl(AOwner, nullptr) {}

TWinControl::TWinControl(TComponent* AOwner, std::unique_ptr<QWidget> widget) : TControl(AOwner) {
  Application->EnsureRunning();
  bridge_ = std::make_unique<WidgetBridge>(*this);
  if (widget) {
    // A widget passed in keeps its own painting: paints_ is off and no surface is made.
    paints_ = false;
    bridge_->consume = false;
    widget_ = std::move(widget);
  } else {
    widget_ = std::make_unique<ControlWidget>(*this);
    surface_ = std::make_unique<TBitmap>();
  }
  // With ExplicitShowHide set, the widget stays hidden until SetVisible shows it instead of
  // appearing along with its parent.
  widget_->setAttribute(Qt::WA_WState_ExplicitShowHide);
  widget_->hide();
  widget_->installEventFilter(bridge_.get());
  // Tracking gives moves without a button down, which hover enter, leave and cursors depend on.
  widget_->setMouseTracking(true);
}

TWinControl::~TWinControl() {
  Destroying();
  // Each Free or SetParent(nullptr) goes through RemoveControl, which shrinks controls_, so the
  // loop ends. A child owned elsewhere is only detached.
  while (!controls_.empty()) {
    TControl* c = controls_.back();
    if (c->Owner() && c->Owner() != this) {
      c->SetParent(nullptr);  // its owner frees it
    } else {
      c->Free();  // a control with no owner goes with its parent
    }
  }
  // The handle goes before the widget, so WM_DESTROY still finds the widget. Free has already done
  // this through BeforeDestruction.
  DestroyHandle();
  if (widget_) widget_->removeEventFilter(bridge_.get());
  widget_.reset();
}

HWND TWinControl::Handle() {
  HandleNeeded();
  return handle_;
}

void TWinControl::HandleNeeded() {
  if (handle_) return;
  const bool topLevel = dynamic_cast<TForm*>(this) != nullptr;
  // Only a form, a parented control or one with a parent window can get a handle; an unparented
  // button throws.
  if (!Parent() && !parentWindow_ && !topLevel)
    throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  if (Parent()) Parent()->HandleNeeded();
  // The parent's HandleNeeded also builds the handles of its windowed children, this one included,
  // hence the second check.
  if (handle_) return;  // the parent made it
  handle_ = RegisterHandle(this);
  CreateWnd();
  // Registration comes first, then CreateWnd, then the first WM_SIZE, which aligns the children
  // before their handles are made.
  SendSize();
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->HandleNeeded();
}

void TWinControl::BeforeDestruction() {
  TControl::BeforeDestruction();
  // Done here, while the derived class still exists, so its WM_DESTROY handler runs.
  DestroyHandle();
}

void TWinControl::DestroyHandle() {
  if (!handle_) return;
  // Children are torn down first, so each WM_DESTROY arrives while its parent still has a handle.
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  Perform(WM_DESTROY, 0, 0);
  UnregisterHandle(handle_);
  handle_ = 0;
  // With showing_ false, InvalidateRect stops collecting updates.
  showing_.store(false);
}

void TWinControl::SetParentWindow(HWND parent) {
  parentWindow_ = parent;
  if (!parent) return;
  // A window of our own is plain Qt parenting. On xcb a foreign window becomes the parent of this
  // widget's native window. Otherwise the parent window is only watched.
  if (TWinControl* ours = LookupHandle(parent)) {
    widget_->setParent(ours->Widget());
  } else if (QGuiApplication::platformName() == "xcb") {
    widget_->setParent(nullptr);
    widget_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // winId makes the widget native, so windowHandle exists for the reparenting below.
    widget_->winId();
    if (QWindow* foreign = QWindow::fromWinId(static_cast<WId>(parent)); foreign && widget_->windowHandle())
      widget_->windowHandle()->setParent(foreign);
  }
  WatchParentWindow();
  ApplyGeometry();
  HandleNeeded();
}

void TWinControl::WatchParentWindow() {
  TRect r;
  // The size is recorded first, so the next check reports only real changes.
  if (GetWindowRect(parentWindow_, &r)) {
    parentWidth_ = r.Width();
    parentHeight_ = r.Height();
  }
  if (parentWatch_) return;
  // A foreign window tells of its end and its size itself; only our own are looked at.
  if (!HandleIsOurs(parentWindow_) && WatchForeignWindow(widget_.get(), parentWindow_, [this] { CheckParentWindow(); }))
    return;
  // Otherwise a 250 ms poll runs. It is a child of the widget and ends with it.
  parentWatch_ = new QTimer(widget_.get());
  QObject::connect(parentWatch_, &QTimer::timeout, widget_.get(), [this] { CheckParentWindow(); });
  parentWatch_->start(250);
}

void TWinControl::CheckParentWindow() {
  if (!parentWindow_) return;
  TRect r;
  if (!GetWindowRect(parentWindow_, &r)) {
    // The foreign window may go at any time; then the program ends.
    if (!HandleIsOurs(parentWindow_) && QGuiApplication::platformName() == "xcb") Application->Terminate();
    return;
  }
  // Only a change of size fires OnParentWindowResize; a move does not.
  if (r.Width() == parentWidth_ && r.Height() == parentHeight_) return;
  parentWidth_ = r.Width();
  parentHeight_ = r.Height();
  if (OnParentWindowResize) Guarded([&] { OnParentWindowResize(this); });
}

QWidget* TWinControl::Widget() const { return widget_.get(); }

void TWinControl::InsertControl(TControl* c) {
  controls_.push_back(c);
  c->parent_ = this;
  // A ParentColor child takes the parent's colour when inserted.
  if (c->parentColor_) c->color_ = Color();
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    w->widget_->setParent(widget_.get());
    w->ApplyGeometry();
    // The widget is shown explicitly because ExplicitShowHide stops Qt showing it with the parent.
    w->widget_->setVisible(w->Visible());
    // A parent without a handle makes this child's handle later, in its own HandleNeeded.
    if (handle_) w->HandleNeeded();
  } else {
    InvalidateRect(c->BoundsRect());
  }
  if (c->Align() != alNone) AlignControls();
}

void TWinControl::RemoveControl(TControl* c) {
  auto it = std::find(controls_.begin(), controls_.end(), c);
  if (it == controls_.end()) return;
  controls_.erase(it);
  // Capture and hover forget the removed control so neither keeps pointing at it.
  if (mouseTarget_ == c) mouseTarget_ = nullptr;
  if (hovered_ == c) hovered_ = nullptr;
  c->parent_ = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    w->DestroyHandle();
    if (w->widget_) {
      w->widget_->hide();
      w->widget_->setParent(nullptr);
    }
  } else if (!(ComponentState() & csDestroying)) {
    InvalidateRect(c->BoundsRect());
  }
  if (c->Align() != alNone && !(ComponentState() & csDestroying)) AlignControls();
}

void TWinControl::MoveControl(TControl* c, bool toFront) {
  auto it = std::find(controls_.begin(), controls_.end(), c);
  if (it == controls_.end()) return;
  controls_.erase(it);
  // controls_ order is z-order: the back is painted last and hit-tested first, since
  // GraphicChildAt scans in reverse.
  if (toFront)
    controls_.push_back(c);
  else
    controls_.insert(controls_.begin(), c);
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    if (toFront)
      w->widget_->raise();
    else
      w->widget_->lower();
  } else {
    InvalidateRect(c->BoundsRect());
  }
}

void TWinControl::ApplyGeometry() {
  if (!widget_) return;
  const bool foreignChild = parentWindow_ && !Parent() && !HandleIsOurs(parentWindow_);
  if (foreignChild && widget_->windowHandle() && widget_->windowHandle()->parent()) {
    // A native child of a foreign window gets its geometry on the QWindow, with each size at least
    // 1.
    widget_->windowHandle()->setGeometry(Left(), Top(), std::max(Width(), 1), std::max(Height(), 1));
    widget_->resize(Width(), Height());
  } else {
    widget_->setGeometry(Left(), Top(), Width(), Height());
  }
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  const int oldL = Left(), oldT = Top(), oldW = Width(), oldH = Height();
  TControl::SetBounds(left, top, width, height);
  ApplyGeometry();
  // Only a move invalidates parent-image backgrounds; a resize repaints through SendSize or
  // alignment.
  if (Left() != oldL || Top() != oldT) InvalidateParentBackgrounds();
  if (Width() == oldW && Height() == oldH) return;
  // With a handle, the WM_SIZE handler aligns the children; without one, they are aligned here
  // directly.
  if (handle_)
    SendSize();
  else
    AlignControls();
}

// A moved window keeps its pixels; one that shows its parent's image must
// show another part of it now, and so must such windows inside it.
void TWinControl::InvalidateParentBackgrounds() {
  if (!(ControlStyle() & csParentBackground)) return;
  Invalidate();
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->InvalidateParentBackgrounds();
}

void TWinControl::SendSize() {
  if (!handle_) return;
  // WM_SIZE goes out only when the client size changes. A control moved without resizing sends
  // none.
  if (sizeSentW_ == ClientWidth() && sizeSentH_ == ClientHeight()) return;
  sizeSentW_ = ClientWidth();
  sizeSentH_ = ClientHeight();
  Invalidate();
  Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientWidth(), ClientHeight()));
  widget_->update();
}

void TWinControl::SetVisible(bool visible) {
  if (visible == Visible()) return;
  TControl::SetVisible(visible);
  // Showing a control that has a parent or parent window makes its handle at once.
  if (visible && (Parent() || parentWindow_)) HandleNeeded();
  widget_->setVisible(visible);
}

bool TWinControl::Showing() const { return showing_.load(); }

void TWinControl::UpdateShowing() {
  // showing_ mirrors the widget's visibility and is read by other threads. Hiding drops the
  // pending update.
  const bool now = widget_ && widget_->isVisible();
  if (now == showing_.load()) return;
  if (now) HandleNeeded();
  showing_.store(now);
  if (now) {
    Invalidate();
  } else {
    std::lock_guard lock(updateMutex_);
    pendingUpdate_ = TRect{};
  }
}

void TWinControl::SetEnabled(bool enabled) {
  TControl::SetEnabled(enabled);
  widget_->setEnabled(enabled);
}

void TWinControl::SetCursor(TCursor cursor) {
  TControl::SetCursor(cursor);
  ShowCursorOf(hovered_);
}

void TWinControl::ShowCursorOf(const TControl* hovered) {
  // A hovered graphic child's own cursor wins, unless it is crDefault; then this control's cursor
  // is used.
  const TCursor cursor = hovered && hovered->Cursor() != crDefault ? hovered->Cursor() : Cursor();
  if (cursor == crDefault)
    widget_->unsetCursor();
  else
    widget_->setCursor(QCursor(CursorShapeOf(cursor)));
}

// The huge rectangle stands for the whole window. Update clips it to ClientRect.
void TWinControl::Invalidate() { InvalidateRect(Rect(0, 0, 1 << 28, 1 << 28)); }

void TWinControl::InvalidateRect(const TRect& r) {
  // Nothing is collected while the window is hidden, for an empty rectangle, or while PaintInto
  // draws, so a paint into another canvas schedules no screen repaint.
  if (!showing_.load() || r.IsEmpty() || drawingInto_ > 0) return;
  {
    std::lock_guard lock(updateMutex_);
    // The pending area is the bounding box: (0,0,10,10) and (20,20,30,30) give (0,0,30,30).
    if (pendingUpdate_.IsEmpty()) {
      pendingUpdate_ = r;
    } else {
      pendingUpdate_ = Rect(std::min(pendingUpdate_.Left, r.Left), std::min(pendingUpdate_.Top, r.Top),
                            std::max(pendingUpdate_.Right, r.Right), std::max(pendingUpdate_.Bottom, r.Bottom));
    }
  }
  if (IsMainThread()) {
    widget_->update();
  } else {
    // The handle is captured instead of this, so a control destroyed before the post runs is not
    // found and is skipped.
    const HWND h = handle_;
    PostToMain([h] {
      if (TWinControl* c = LookupHandle(h)) c->widget_->update();
    });
  }
}

bool TWinControl::HasPendingUpdate(TRect* rect) const {
  std::lock_guard lock(updateMutex_);
  if (rect) *rect = pendingUpdate_;
  return !pendingUpdate_.IsEmpty();
}

bool GetUpdateRect(HWND hwnd, TRect* rect, bool /*erase*/) {
  bool waiting = false;
  WithControl(hwnd, [&](TWinControl& c) { waiting = c.HasPendingUpdate(rect); });
  return waiting;
}

void TWinControl::Update() {
  // From another thread the repaint runs on the main thread through RunOnMain, the same call
  // Synchronize uses, finding the control again by its handle.
  if (!IsMainThread()) {
    const HWND h = handle_;
    RunOnMain([h] {
      if (TWinControl* c = LookupHandle(h)) c->Update();
    });
    return;
  }
  // There is no repaint while a paint of this control is under way.
  if (!showing_.load() || painting_) return;
  TRect r;
  {
    std::lock_guard lock(updateMutex_);
    r = pendingUpdate_;
  }
  if (r.IsEmpty()) return;
  TRect client;
  if (!IntersectRect(client, r, ClientRect())) return;
  // repaint paints before returning, unlike the update used by InvalidateRect.
  widget_->repaint(QRect(client.Left, client.Top, client.Width(), client.Height()));
}

bool TWinControl::Focused() const { return widget_->hasFocus(); }
bool TWinControl::CanFocus() const { return widget_->isVisible() && widget_->isEnabled(); }

void TWinControl::SetFocus() {
  if (CanFocus()) widget_->setFocus(Qt::OtherFocusReason);
}

void TWinControl::Realign() { AlignControls(); }

void TWinControl::AlignControls() {
  // This guards against re-entry; children's SetBounds also check aligning_ in RequestAlign.
  if (aligning_) return;
  aligning_ = true;
  TRect rest = ClientRect();
  // rest shrinks as each edge is taken. With a client of 200x100, a top child of height 20 leaves
  // rest.Top at 20. A left child of width 50 then gets (0,20,50,80), and a client child gets
  // (50,20,150,80).
  const auto place = [&](TAlign which) {
    std::vector<TControl*> list;
    for (TControl* c : controls_)
      if (c->Align() == which && c->Visible()) list.push_back(c);
    for (TControl* c : list) {
      switch (which) {
        case alTop:
          c->SetBounds(rest.Left, rest.Top, rest.Width(), c->Height());
          rest.Top += c->Height();
          break;
        case alBottom:
          c->SetBounds(rest.Left, rest.Bottom - c->Height(), rest.Width(), c->Height());
          rest.Bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(rest.Left, rest.Top, c->Width(), rest.Height());
          rest.Left += c->Width();
          break;
        case alRight:
          c->SetBounds(rest.Right - c->Width(), rest.Top, c->Width(), rest.Height());
          rest.Right -= c->Width();
          break;
        case alClient:
          // The size is clamped in case the edges overlapped and rest went negative.
          c->SetBounds(rest.Left, rest.Top, std::max(rest.Width(), 0), std::max(rest.Height(), 0));
          break;
        default:
          break;
      }
    }
  };
  // The order is fixed: every top child, then bottom, left, right, client; within each group,
  // controls_ order.
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) place(a);
  aligning_ = false;
}

void TWinControl::EraseBackground(TCanvas& canvas, const TRect& r) {
  canvas.Brush.Color = Color();
  canvas.Brush.Style = bsSolid;
  canvas.FillRect(r);
}

void TWinControl::PaintWindow(TCanvas& /*canvas*/) {}

void TWinControl::PaintGraphicChildrenOver(TBitmap& Beneath) {
  TCanvas& canvas = Beneath.Canvas();
  // The clip is cleared so children paint anywhere on the bitmap; the canvas origin places them.
  canvas.SelectClipRgn(nullptr);
  PaintGraphicChildren(canvas, Bounds(canvas.Origin().X, canvas.Origin().Y, Beneath.Width(), Beneath.Height()));
}

void TWinControl::PaintGraphicChildren(TCanvas& canvas, const TRect& r) {
  for (TControl* c : controls_) {
    auto* g = dynamic_cast<TGraphicControl*>(c);
    // Hidden, empty and out-of-area children are skipped.
    if (!g || !g->Visible() || g->Width() <= 0 || g->Height() <= 0) continue;
    TRect area;
    if (!IntersectRect(area, g->BoundsRect(), r)) continue;
    PaintGraphicChild(*g, canvas);
  }
}

// A graphic child paints straight onto the pixels beneath it, within the
// clip: nothing is copied out and in, and only the part of it that those
// pixels hold has any, however large the child.
void TWinControl::PaintGraphicChild(TGraphicControl& g, TCanvas& canvas) {
  TBitmap& pixels = canvas.Bitmap();
  const TPoint o = canvas.Origin();
  TRect part;
  // part is the child's rectangle within the bitmap, in the parent's client coordinates; the
  // origin is the client point held by pixel (0,0).
  if (!IntersectRect(part, g.BoundsRect(), Bounds(o.X, o.Y, pixels.Width(), pixels.Height()))) return;
  TRegion clip = canvas.ClipRegion() ? TRegion::Intersect(*canvas.ClipRegion(), TRegion(part)) : TRegion(part);
  // After the offset, the clip is in the child's own coordinates.
  clip.Offset(-g.Left(), -g.Top());
  // The borrowed bitmap starts at the first pixel of part. With origin (10,20) and part at
  // (15,30), that is row 10, column 5, with the same stride.
  TBitmap lent = TBitmap::Borrowing(pixels.ScanLine(part.Top - o.Y) + (part.Left - o.X), part.Width(), part.Height(),
                                    pixels.Stride());
  // The swap lends these pixels as the child's surface while it paints; the second swap gives its
  // own bitmap back.
  std::swap(g.surface_, lent);
  TCanvas& own = g.surface_.Canvas();  // stays with the child: set after the swap
  // The origin says where part begins inside the child: a child at Left 5 with part.Left 15 gets X
  // 10.
  own.SetOrigin(Point(part.Left - g.Left(), part.Top - g.Top()));
  own.SelectClipRgn(&clip);
  Guarded([&] { g.Perform(WM_PAINT, 0, 0); });
  own.SelectClipRgn(nullptr);
  own.SetOrigin(Point(0, 0));
  std::swap(g.surface_, lent);
}

void TWinControl::PaintCycle(const TRegion& clip) {
  TCanvas& canvas = surface_->Canvas();
  const TRect r = clip.Bounds();
  canvas.SelectClipRgn(&clip);
  // csOpaque controls skip the erase because they cover their whole area themselves.
  if (!(ControlStyle() & csOpaque)) {
    TMessage erase{WM_ERASEBKGND, reinterpret_cast<WPARAM>(&canvas), 0, 0};
    WndProc(erase);
  }
  PaintWindow(canvas);
  // The clip is selected again because PaintWindow may have changed it.
  canvas.SelectClipRgn(&clip);
  PaintGraphicChildren(canvas, r);
  canvas.SelectClipRgn(nullptr);
}

void TWinControl::PaintInto(TCanvas& canvas, int x, int y, const TRect& clip) {
  if (!surface_ || ClientWidth() <= 0 || ClientHeight() <= 0) return;
  TRect reach = canvas.Reach();  // in client coordinates
  // The canvas reach moves into this control's client coordinates by subtracting the target
  // position.
  OffsetRect(reach, -x, -y);
  TRect area;
  if (!IntersectRect(area, clip, ClientRect()) || !IntersectRect(area, area, reach)) return;
  // A surface of its own for this drawing, so that neither the window's
  // surface nor an outer drawing of the same control is touched; it covers
  // only the area drawn.
  auto scratch = std::make_unique<TBitmap>(area.Width(), area.Height());
  scratch->Canvas().SetOrigin(Point(area.Left, area.Top));
  // After the swap, PaintCycle draws onto the scratch bitmap; the second swap restores the
  // window's surface.
  std::swap(surface_, scratch);
  const bool wasPainting = painting_;
  // painting_ and paintRegion_ are saved and restored, so an outer paint keeps its own. WM_PAINT
  // meanwhile paints just this area.
  TRegion wasRegion = std::exchange(paintRegion_, TRegion(area));
  painting_ = true;
  // While drawingInto_ is above zero, InvalidateRect collects nothing.
  ++drawingInto_;
  Guarded([&] { PaintCycle(paintRegion_); });
  --drawingInto_;
  painting_ = wasPainting;
  paintRegion_ = std::move(wasRegion);
  std::swap(surface_, scratch);
  // The scratch pixel (0,0) is client point area.Left, area.Top; it lands at x + area.Left, y +
  // area.Top on the target canvas.
  BitBlt(canvas, x + area.Left, y + area.Top, area.Width(), area.Height(), scratch->Canvas(), area.Left, area.Top,
         SRCCOPY);
}

void TWinControl::ReportPaintFailure(int width, int height) {
  // Each control reports the failure once.
  if (paintFailureReported_) return;
  paintFailureReported_ = true;
  std::fprintf(stderr, "%s: no memory to paint %d x %d pixels of a window; left unpainted\n",
               qPrintable(QCoreApplication::applicationName()), width, height);
}

void TWinControl::SetWindowRegion(HRGN region) {
  windowRegion_ = std::move(region);
  if (!windowRegion_) {
    widget_->clearMask();
    return;
  }
  size_t count = 0;
  // The total of spans decides whether the region is empty.
  for (const TRegion::Band& band : windowRegion_->Bands()) count += band.Spans.size();
  QRegion mask;
  if (count == 0) {
    mask = QRegion(-1, -1, 1, 1);  // Qt takes an empty mask for none; one pixel outside hides it all
  } else {
    std::vector<QRect> banded;  // bands top to bottom, spans left to right: Qt's own order
    banded.reserve(count);
    for (const TRegion::Band& band : windowRegion_->Bands())
      for (const TRegion::Span& span : band.Spans)
        banded.emplace_back(span.Left, band.Top, span.Right - span.Left, band.Bottom - band.Top);
    mask.setRects(banded.data(), static_cast<int>(banded.size()));
  }
  widget_->setMask(mask);
}

void TWinControl::CancelMouseCapture() {
  // The captured graphic child forgets its press, so a later release fires no Click.
  if (mouseTarget_ && mouseTarget_ != this) mouseTarget_->pressed_ = false;
  mouseTarget_ = nullptr;
  pressed_ = false;
  captureInside_ = true;
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->CancelMouseCapture();
}

TGraphicControl* TWinControl::GraphicChildAt(int x, int y) const {
  // Reverse order finds the topmost child first.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    auto* g = dynamic_cast<TGraphicControl*>(*it);
    if (g && g->Visible() && g->Enabled() && PtInRect(g->BoundsRect(), Point(x, y))) return g;
  }
  return nullptr;
}

bool TWinControl::RouteMouse(TMessage& m) {
  const int x = GET_X_LPARAM(m.LParam), y = GET_Y_LPARAM(m.LParam);
  const bool press = m.Msg == WM_LBUTTONDOWN || m.Msg == WM_RBUTTONDOWN || m.Msg == WM_MBUTTONDOWN ||
                     m.Msg == WM_LBUTTONDBLCLK || m.Msg == WM_RBUTTONDBLCLK || m.Msg == WM_MBUTTONDBLCLK;
  const bool release = m.Msg == WM_LBUTTONUP || m.Msg == WM_RBUTTONUP || m.Msg == WM_MBUTTONUP;
  // While a press holds the mouse, every message goes to that target, even outside it, and hover
  // does not change.
  TControl* target = mouseTarget_;
  if (!target) {
    TGraphicControl* g = GraphicChildAt(x, y);
    target = g ? static_cast<TControl*>(g) : this;
    // Hover changes only on a move, when something was hovered or the target is a child. The
    // cursor changes before leave and enter go out.
    if (m.Msg == WM_MOUSEMOVE && target != hovered_ && (hovered_ || target != this)) {
      TControl* left = hovered_;
      hovered_ = (target == this) ? nullptr : target;
      ShowCursorOf(hovered_);
      if (left) Guarded([&] { left->Perform(CM_MOUSELEAVE, 0, 0); });
      if (hovered_) Guarded([&] { hovered_->Perform(CM_MOUSEENTER, 0, 0); });
    }
  }
  if (press) {
    mouseTarget_ = target;
    captureInside_ = true;
  }
  TMessage local = m;
  if (target != this) {
    // Coordinates become the child's own: a press at (30,40) on a child at (10,10) gives (20,30).
    local.LParam = MAKELPARAM(x - target->Left(), y - target->Top());
    if (m.Msg == WM_MOUSEMOVE && mouseTarget_) {
      // Enter and leave go on while the press holds the mouse.
      const bool inside = PtInRect(target->BoundsRect(), Point(x, y));
      if (inside != captureInside_) {
        captureInside_ = inside;
        target->Perform(inside ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
      }
    }
  }
  // A press on this control itself counts as the mouse being inside.
  if (press && target == this) MouseCrossed(true);
  if (target == this && mouseTarget_ == this && m.Msg == WM_MOUSEMOVE)
    MouseCrossed(PtInRect(ClientRect(), Point(x, y)));  // a press holds the mouse: Qt sends no crossing then
  // Capture ends after routing, so the release itself still reaches the captured target.
  if (release) mouseTarget_ = nullptr;
  // false means WndProc handles the message as this control's own.
  if (target == this) return false;
  target->WndProc(local);
  return true;
}

void TWinControl::MouseCrossed(bool inside) {
  if (inside == mouseInside_) return;
  mouseInside_ = inside;
  Perform(inside ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
}

void TWinControl::WndProc(TMessage& m) {
  // The mouse messages form one range, WM_MOUSEMOVE to WM_MBUTTONDBLCLK. One routed to a child
  // ends here.
  if (m.Msg >= WM_MOUSEMOVE && m.Msg <= WM_MBUTTONDBLCLK && RouteMouse(m)) return;
  switch (m.Msg) {
    case WM_PAINT:
      // During PaintInto, only paintRegion_ is painted.
      if (surface_) PaintCycle(painting_ ? paintRegion_ : TRegion(ClientRect()));
      return;
    case WM_ERASEBKGND: {
      auto* canvas = reinterpret_cast<TCanvas*>(m.WParam);
      if (canvas) EraseBackground(*canvas, ClientRect());
      // A Result of 1 tells the sender the background is erased.
      m.Result = 1;
      return;
    }
    case WM_SIZE:
      AlignControls();
      Resize();
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      WORD key = static_cast<WORD>(m.WParam);
      KeyDown(key, static_cast<TShiftState>(m.LParam));
      // The key goes back into WParam, so the sender sees a key a handler changed or cleared.
      m.WParam = key;
      return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      WORD key = static_cast<WORD>(m.WParam);
      KeyUp(key, static_cast<TShiftState>(m.LParam));
      return;
    }
    case WM_CHAR: {
      char key = static_cast<char>(m.WParam);
      KeyPress(key);
      // The possibly changed character goes back into WParam, read as unsigned so bytes above 127
      // do not go negative.
      m.WParam = static_cast<unsigned char>(key);
      return;
    }
    case WM_SETFOCUS:
      if (OnEnter) OnEnter(this);
      return;
    case WM_KILLFOCUS:
      if (OnExit) OnExit(this);
      return;
    default:
      TControl::WndProc(m);
  }
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}
void TWinControl::KeyUp(WORD& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}
void TWinControl::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

// ---- TCustomControl ---------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

// Paint runs inside PaintCycle, after the erase and before the graphic children.
void TCustomControl::PaintWindow(TCanvas& /*canvas*/) { Paint(); }

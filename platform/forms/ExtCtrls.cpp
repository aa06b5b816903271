/*
 * Paints the panel, image, bevel and shape controls with one-pixel lines on a control's canvas,
 * and drives TTimer from a QTimer. Line, Frame3D and Bevel build every bevelled edge, and each
 * Frame3D shrinks the rectangle it was given so the next frame or the content sits inside it. Each
 * timer setter funnels into Restart, which runs the QTimer only while the timer is enabled with a
 * nonzero interval. Each tick goes through Fire: it becomes a WM_TIMER message for the timer's own
 * handle, is offered to the message hook, and runs OnTimer only if the hook leaves it.
 */
#include "platform/forms/ExtCtrls.h"

#include <QTimer>

#include "platform/forms/Forms.h"
#include "platform/forms/Internal.h"

using namespace forms_detail;

namespace {

// Sets a solid one-pixel pen of the given colour first, so each edge ignores whatever pen the
// canvas held before.
void Line(TCanvas& c, int x1, int y1, int x2, int y2, TColor color) {
  c.Pen.Color = color;
  c.Pen.Style = psSolid;
  c.Pen.Width = 1;
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

// Top and left in one colour, bottom and right in the other; shrinks r by one.
void Frame3D(TCanvas& c, TRect& r, TColor topLeft, TColor bottomRight) {
  // Right and Bottom are treated as exclusive: the right and bottom edges sit at Right-1 and
  // Bottom-1. For r = (0,0,10,10) the frame fills the outer ring and r becomes (1,1,9,9).
  Line(c, r.Left, r.Bottom - 1, r.Left, r.Top, topLeft);
  Line(c, r.Left, r.Top, r.Right, r.Top, topLeft);
  Line(c, r.Right - 1, r.Top, r.Right - 1, r.Bottom, bottomRight);
  Line(c, r.Left, r.Bottom - 1, r.Right - 1, r.Bottom - 1, bottomRight);
  r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
}

// Draws width nested frames, each one pixel inside the last because Frame3D shrinks r. bvSpace
// draws nothing but still shrinks r by width. A width of zero or less leaves r unchanged, and on
// return r is the area left inside.
void Bevel(TCanvas& c, TRect& r, TBevelCut cut, int width) {
  if (cut == bvNone) return;
  for (int i = 0; i < width; ++i) {
    if (cut == bvLowered)
      Frame3D(c, r, clBtnShadow, clBtnHighlight);
    else if (cut == bvRaised)
      Frame3D(c, r, clBtnHighlight, clBtnShadow);
    else
      r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  }
}
}  // namespace

// ---- TTimer -------------------------------------------------------------------

namespace {
// One fixed id is enough, since a hook tells timers apart by the message's window (Handle).
constexpr WPARAM kTimerId = 1;  // each timer has a window of its own
}  // namespace

// EnsureRunning comes before the QTimer is made, so the platform application exists first. Restart
// then starts it at once with the default 1000 ms, though ticks do nothing until OnTimer is set.
TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), handle_(NewHandle()) {
  Application->EnsureRunning();
  timer_ = std::make_unique<QTimer>();
  // Asks Qt to keep millisecond accuracy rather than coarsen the interval.
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { Fire(); });
  Restart();
}

// Stopping first keeps any timeout from reaching Fire after the handle is unregistered.
TTimer::~TTimer() {
  timer_->stop();
  UnregisterHandle(handle_);
}

void TTimer::SetEnabled(bool enabled) {
  // The early return is what keeps a running count: Restart would begin the QTimer's interval
  // again from zero.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Restart();
}

void TTimer::SetInterval(unsigned ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Restart();
}

// Restart runs even though Enabled and Interval are unchanged, and QTimer::start on a running
// timer begins its interval again, so assigning a handler resets the count.
void TTimer::SetOnTimer(TNotifyEvent handler) {
  OnTimer = std::move(handler);
  Restart();
}

// QTimer takes an int, so intervals above 0x7FFFFFFF are held at that maximum rather than wrapping
// negative; 0xFFFFFFFF starts as 2147483647 ms.
void TTimer::Restart() {
  if (enabled_ && interval_ > 0)
    timer_->start(static_cast<int>(std::min<unsigned>(interval_, 0x7FFFFFFF)));
  else
    timer_->stop();
}

void TTimer::Fire() {
  // Once the program is to end, the loop dispatches nothing more of its own:
  // a tick that waits behind the exit input starts no further item.
  if (!OnTimer || (ComponentState() & csDestroying) || Application->Terminated()) return;
  // The tick is shaped like a platform timer message so a hook can see it and swallow it; if the
  // hook reports it handled, OnTimer does not run for this tick.
  MSG tick{handle_, WM_TIMER, kTimerId, 0};
  if (MessageHandledByHook(tick)) return;
  // Runs the handler through Guarded, the wrapper every handler here is called through.
  Guarded([this] { OnTimer(this); });
}

// ---- TPanel -------------------------------------------------------------------

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // Default size 185 by 41; csAcceptsControls lets other controls be placed inside the panel.
  SetBounds(0, 0, 185, 41);
  SetControlStyle(ControlStyle() | csAcceptsControls);
}

void TPanel::PaintWindow(TCanvas& canvas) {
  TCustomControl::PaintWindow(canvas);
  // The border is the window's frame: drawn over whatever Paint drew.
  if (borderStyle_ != bsSingle) return;
  // The frame uses the whole ClientRect, which is why Paint starts one pixel in when the border is
  // bsSingle.
  TRect r = ClientRect();
  Frame3D(canvas, r, clBlack, clBlack);
}

void TPanel::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  // Reserves the pixel the single border takes, so the bevels start inside it.
  if (borderStyle_ == bsSingle) r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  // Outer bevel, then the inner one inside what is left, both BevelWidth wide; the caption is
  // drawn in the remainder. For a 185x41 panel with the default raised outer bevel of width 1,
  // that is (1,1,184,40).
  Bevel(c, r, bevelOuter_, bevelWidth_);
  Bevel(c, r, bevelInner_, bevelWidth_);
  if (Caption().empty()) return;
  c.Font = Font();
  // A clear brush leaves the bevelled background under the text.
  c.Brush.Style = bsClear;
  unsigned format = DT_SINGLELINE | DT_VCENTER;
  // Any Alignment other than centre or right falls back to left.
  format |= Alignment == taCenter ? DT_CENTER : Alignment == taRightJustify ? DT_RIGHT : DT_LEFT;
  c.DrawText(Caption(), r, format);
}

// ---- TImage -------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), picture_(std::make_unique<TPicture>()) {
  SetBounds(0, 0, 105, 105);
  // Every picture change resizes the control (under AutoSize) and repaints it.
  picture_->OnChange = [this](TObject*) { PictureChanged(); };
}

// Unbinds the callback before picture_ is destroyed, so a change raised while it goes does not
// call back into this control.
TImage::~TImage() { picture_->OnChange = nullptr; }

void TImage::SetAutoSize(bool v) {
  // PictureChanged always runs, so turning AutoSize on resizes the control to the picture at once.
  autoSize_ = v;
  PictureChanged();
}

void TImage::SetBounds(int left, int top, int width, int height) {
  // While AutoSize holds a non-empty picture, any requested width and height are replaced by the
  // picture's; only the position really changes.
  if (autoSize_ && !picture_->Empty()) {
    width = picture_->Width();
    height = picture_->Height();
  }
  TGraphicControl::SetBounds(left, top, width, height);
}

void TImage::PictureChanged() {
  if (autoSize_ && !picture_->Empty()) SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
  Invalidate();
}

void TImage::Paint() {
  TGraphic* g = picture_->Graphic();
  if (!g || g->Empty()) return;
  // For a bitmap, Transparent makes the colour of its bottom-left pixel the transparent colour,
  // set on the picture's own bitmap at each paint.
  if (auto* b = dynamic_cast<TBitmap*>(g); b && transparent_) {
    b->Transparent = true;
    b->TransparentColor = b->Canvas().Pixels(0, b->Height() - 1);
  }
  TCanvas& c = Canvas();
  if (stretch_) {
    TRect r = ClientRect();
    // Proportional takes the smaller of the two scales and centres the result. A 200x100 graphic
    // in a 105x105 control scales by 0.525 to 105x52 and is placed at (0,26); graphics smaller
    // than the control are enlarged the same way.
    if (Proportional) {
      const double scale = std::min(double(Width()) / g->Width(), double(Height()) / g->Height());
      const int w = int(g->Width() * scale), h = int(g->Height() * scale);
      r = Bounds((Width() - w) / 2, (Height() - h) / 2, w, h);
    }
    c.StretchDraw(r, *g);
  } else if (center_) {
    // Center applies only without Stretch; a graphic larger than the control gets negative offsets
    // and is cut off equally on both sides.
    c.Draw((Width() - g->Width()) / 2, (Height() - g->Height()) / 2, *g);
  } else {
    c.Draw(0, 0, *g);
  }
}

// ---- TBevel -------------------------------------------------------------------

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 50, 50); }

void TBevel::Paint() {
  TCanvas& c = Canvas();
  // bsLowered puts the shadow on the top and left, bsRaised puts the highlight there.
  const TColor first = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
  const TColor second = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
  const int w = Width(), h = Height();
  switch (shape_) {
    case bsBox: {
      TRect r = ClientRect();
      Frame3D(c, r, first, second);
      break;
    }
    case bsFrame: {
      // Two one-colour boxes offset by one pixel: the first colour at (0,0,w-1,h-1), the second at
      // (1,1,w,h).
      TRect outer = Rect(0, 0, w - 1, h - 1);
      TRect inner = Rect(1, 1, w, h);
      Frame3D(c, outer, first, first);
      Frame3D(c, inner, second, second);
      break;
    }
    // Each line shape is two adjacent one-pixel lines on its edge, the first colour outermost for
    // top and left, innermost for bottom and right.
    case bsTopLine:
      Line(c, 0, 0, w, 0, first);
      Line(c, 0, 1, w, 1, second);
      break;
    case bsBottomLine:
      Line(c, 0, h - 2, w, h - 2, first);
      Line(c, 0, h - 1, w, h - 1, second);
      break;
    case bsLeftLine:
      Line(c, 0, 0, 0, h, first);
      Line(c, 1, 0, 1, h, second);
      break;
    case bsRightLine:
      Line(c, w - 2, 0, w - 2, h, first);
      Line(c, w - 1, 0, w - 1, h, second);
      break;
    // A spacer paints nothing and only takes room.
    case bsSpacer:
      break;
  }
}

// ---- TShape -------------------------------------------------------------------

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 65, 65); }

void TShape::Paint() {
  TCanvas& c = Canvas();
  c.Pen = pen_;
  c.Brush = brush_;
  const int pw = pen_.Width;
  // The shape is inset by half the pen width so a thick stroke stays inside the control. A pen of
  // 3 on 65x65 gives x=y=1 and w=h=63, so Rectangle(1,1,64,64).
  int x = pw / 2, y = pw / 2;
  int w = Width() - pw + 1, h = Height() - pw + 1;
  // With a zero-width pen, w becomes Width(), the same rectangle as a pen of width 1.
  if (pw == 0) {
    w -= 1;
    h -= 1;
  }
  // Square, round square and circle take the shorter side and centre it along the longer one;
  // w=100, h=60 gives side 60 with x moved right by 20.
  if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
    const int side = std::min(w, h);
    x += (w - side) / 2;
    y += (h - side) / 2;
    w = h = side;
  }
  switch (shape_) {
    case stRectangle:
    case stSquare:
      c.Rectangle(x, y, x + w, y + h);
      break;
    case stRoundRect:
    case stRoundSquare:
      // The corner ellipse is a quarter of the shorter side in both directions.
      c.RoundRect(x, y, x + w, y + h, std::min(w, h) / 4, std::min(w, h) / 4);
      break;
    case stEllipse:
    case stCircle:
      c.Ellipse(x, y, x + w, y + h);
      break;
  }
}

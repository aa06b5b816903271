/*
 * Drives an opaque control that changes from what it shows to a new picture through stepped
 * frames. Execute snapshots what lies under the frame into FOldScreen, copies the picture into
 * FNewPicture and fires OnStart. Animate then advances FProgress either on a TAnimateThread or in
 * a loop that pumps messages. Each step composes the frame under FLock and the canvas locks,
 * invalidates the frame's window rectangle and paints it, and FPaintEvent keeps the worker from
 * stepping before the last frame was painted. The worker reads a geometry snapshot published under
 * FGeometryLock, and every transition ends in FinishTransition.
 */
#include "effects/TransitionBox.h"

#include <algorithm>
#include <cctype>

#include "platform/core/SysUtils.h"
#include "platform/forms/Forms.h"

namespace {

// True when the effect row of this style asks for a 32-bit frame.
bool IsPixelStyle(int style) { return Effects(style).Needs32BitFrame; }

// Zero sides count as 1, so a degenerate rectangle never divides by zero.
int SideOrOne(int side) { return side == 0 ? 1 : side; }

// The four-iterator std::equal returns false when the lengths differ. The cast to unsigned char
// keeps tolower defined for bytes above 127.
bool SameTextAscii(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

// ---- unit routines -------------------------------------------------------------

TRect FitRect(const TRect& Source, const TRect& Target) {
  // Zero-sized sources become 1 so the ratios below never divide by zero.
  const int w = SideOrOne(Source.Width());
  const int h = SideOrOne(Source.Height());
  const int W = Target.Width();
  const int H = Target.Height();
  int width = 0;
  int height = 0;
  // The smaller of the two scale factors decides which side fills the target. For a 200x100 source
  // in a 300x300 target, 3 > 1.5, so the result is 300x150 with a top offset of (300-150)/2 = 75.
  if (static_cast<double>(H) / h > static_cast<double>(W) / w) {
    width = W;
    height = MulDiv(h, W, w);
  } else {
    width = MulDiv(w, H, h);
    height = H;
  }
  return Bounds(Target.Left + (W - width) / 2, Target.Top + (H - height) / 2, width, height);
}

void TileDraw(TCanvas& Canvas, const TRect& Rect, const TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  const int gw = Graphic->Width();
  const int gh = Graphic->Height();
  // One extra row and column always, even on exact multiples: a height of 200 with tiles of 100
  // draws 3 rows, the last of them wholly past the rectangle.
  const int rows = Rect.Height() / gh + 1;
  const int columns = Rect.Width() / gw + 1;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      Canvas.Draw(Rect.Left + column * gw, Rect.Top + row * gh, *Graphic);
}

// ---- the worker ----------------------------------------------------------------

TAnimateThread::TAnimateThread(TCustomTransitionBox& Box) : TThread(true), FBox(Box) {
  // The thread is created suspended so its priority is set before Execute can run; FBox is already
  // bound by then.
  SetPriority(Box.ThreadPriority());
  Start();
}

// Each pass runs one step and then sleeps for what is left of Delay, until a step reaches the end
// value or Stop terminates the thread.
void TAnimateThread::Execute() {
  FStarted = true;
  try {
    while (!Terminated()) {
      const uint32_t t0 = GetTickCount();
      AnimateStep();
      if (!Terminated()) PauseRestOfDelay(t0);
    }
  } catch (...) {
    // A failed frame ends the transition; its end is still reported below.
  }
  // Done must be true before the message is posted, since WMAnimationDone ignores a worker that is
  // not Done.
  FDone = true;
  PostMessage(FBox.FWindow, WM_ANIMATIONDONE, 0, 0);
}

void TAnimateThread::PauseRestOfDelay(uint32_t t0) {
  // The unsigned difference stays right across a GetTickCount wrap. With Delay 40 and a 15 ms step
  // this sleeps 25 ms; a 50 ms step gives -10, so there is no sleep.
  const uint32_t elapsed = GetTickCount() - t0;
  const int64_t d = static_cast<int64_t>(FBox.Delay()) - static_cast<int64_t>(elapsed);
  if (d >= 0) Sleep(static_cast<uint32_t>(d));
}

void TAnimateThread::AnimateStep() {
  // Blocks until the previous frame was painted. Stop sets the event after Terminate, so the wait
  // ends and the step returns before touching anything.
  FBox.FPaintEvent.WaitFor(INFINITE);
  if (Terminated()) return;
  // Reset before composing, so the next step waits for this frame's paint.
  FBox.FPaintEvent.ResetEvent();
  // A step that changes nothing must not leave the event reset.
  if (!FBox.ChangeProgress(FBox.NextProgress())) FBox.FPaintEvent.SetEvent();
  // Terminate ends the loop in Execute, which then posts the done message.
  if (FBox.Progress() == FBox.EndValue()) Terminate();
}

// ---- construction ----------------------------------------------------------------

TCustomTransitionBox::TCustomTransitionBox(TComponent* AOwner)
    : TCustomControl(AOwner), FPaintEvent(true, true) {
  // Paint covers every client pixel and WM_ERASEBKGND is swallowed, so nothing below the control
  // needs drawing.
  SetControlStyle(ControlStyle() | csOpaque);
  SetColor(clWindow);
  SetParentColor(true);
  FFrame = std::make_unique<TBitmap>();
  FPicture = std::make_unique<TPicture>();
  FPicture->OnChange = [this](TObject*) { PictureChanged(); };
  FBgPicture = std::make_unique<TPicture>();
  FBgPicture->OnChange = [this](TObject*) { BgPictureChanged(); };
  FBackBuffer = std::make_unique<TBitmap>();
  SetWidth(100);
  SetHeight(100);
}

// FDestroying silences the events, clearing FAlive lets a pumping loop further up the stack return
// without touching the box, and Stop joins any worker before the bitmaps it uses are freed.
TCustomTransitionBox::~TCustomTransitionBox() {
  FDestroying = true;
  *FAlive = false;
  Stop();
  DestroyHandle();
}

// ---- properties ----------------------------------------------------------------

bool TCustomTransitionBox::Empty() const { return FPicture->Empty(); }

// FPainting is set while WMPaint runs, so a change made during a paint does not queue another
// paint.
void TCustomTransitionBox::InvalidateUnlessPainting() {
  if (!FPainting) Invalidate();
}

void TCustomTransitionBox::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  if (Value) AdjustClientSize();
}

void TCustomTransitionBox::SetBgMode(TBackgroundMode Value) {
  if (Value == FBgMode) return;
  FBgMode = Value;
  // Without a background graphic PaintBackground only fills with Color, so the mode changes no
  // pixels.
  if (FBgPicture->Graphic()) InvalidateUnlessPainting();
}

void TCustomTransitionBox::SetBgPicture(const TPicture* Value) { FBgPicture->Assign(Value); }

void TCustomTransitionBox::SetPicture(const TPicture* Value) { FPicture->Assign(Value); }

void TCustomTransitionBox::SetCenter(bool Value) {
  if (Value == FCenter) return;
  FCenter = Value;
  if (!FPicture->Graphic()) return;
  CalcPicRect();
  if (!FFrame->Empty()) InvalidateUnlessPainting();
}

void TCustomTransitionBox::SetStretch(bool Value) {
  if (Value == FStretch) return;
  FStretch = Value;
  // The worker's InvalidateFrameRect reads Stretch from the published snapshot, not from the
  // field.
  PublishGeometry();
  if (!FFrame->Empty()) InvalidateUnlessPainting();
}

void TCustomTransitionBox::SetStretchFine(bool Value) {
  if (Value == FStretchFine) return;
  FStretchFine = Value;
  PublishGeometry();
  if (!FFrame->Empty()) InvalidateUnlessPainting();
}

// A step of 0 would never move NextProgress, so it becomes 1; 250 becomes 100, which ends a
// transition in one step.
void TCustomTransitionBox::SetStep(int Value) { FStep = static_cast<uint16_t>(std::clamp(Value, 1, 100)); }

void TCustomTransitionBox::SetStyle(int Value) {
  // Out-of-range values are ignored silently.
  if (Value == FStyle || Value < 0 || Value > MaxShowStyle) return;
  // The pixel effects work on 32-bit rows; convert under the locks the worker draws under.
  if (FNewPicture && IsPixelStyle(Value) && !IsPixelStyle(FStyle)) {
    {
      // Only one canvas is held at a time. UpdateFrame locks the picture before the frame, so this
      // order cannot deadlock against it.
      TCanvasLock lock(FNewPicture->Canvas());
      FNewPicture->SetPixelFormat(pf32bit);
    }
    TCanvasLock lock(FFrame->Canvas());
    FFrame->SetPixelFormat(pf32bit);
  }
  FStyle = static_cast<TShowStyle>(Value);
}

std::string TCustomTransitionBox::StyleName() const {
  const int style = FStyle;
  // Style 0 has no effect row.
  return style == 0 ? "Custom" : Effects(style).Name;
}

// Unknown names leave the style unchanged; the match ignores ASCII case.
void TCustomTransitionBox::SetStyleName(const std::string& Value) {
  if (SameTextAscii(Value, "Custom")) {
    SetStyle(0);
    return;
  }
  for (int style = 1; style <= EffectCount; ++style) {
    if (SameTextAscii(Value, Effects(style).Name)) {
      SetStyle(style);
      return;
    }
  }
}

// ---- picture changes and geometry ----------------------------------------------

bool TCustomTransitionBox::BeingDestroyed() const {
  // Covers both this class's destructor and the framework's destroying state.
  return FDestroying || (ComponentState() & csDestroying) != 0;
}

void TCustomTransitionBox::PictureChanged() {
  if (BeingDestroyed()) return;
  // Only a loaded graphic resizes the control. A transition to the new picture starts only through
  // Execute.
  if (FPicture->Graphic() && FAutoSize) AdjustClientSize();
  DoChange();
}

void TCustomTransitionBox::BgPictureChanged() {
  if (FBgMode != bmNone) InvalidateUnlessPainting();
}

void TCustomTransitionBox::AdjustClientSize() {
  // A client-aligned control takes its size from its parent. Top or bottom alignment fixes the
  // width, so only the height follows the picture; left or right alignment does the reverse.
  if (!FPicture->Graphic() || Align() == alClient) return;
  if (Align() != alTop && Align() != alBottom) SetClientWidth(FPicture->Width());
  if (Align() != alLeft && Align() != alRight) SetClientHeight(FPicture->Height());
}

void TCustomTransitionBox::CalcPicRect() {
  if (FFrame->Empty()) return;
  TRect r = Rect(0, 0, FFrame->Width(), FFrame->Height());
  // A 100x50 frame in a 300x200 client is offset by (100,75). A frame larger than the client gets
  // negative offsets and is cropped evenly on both sides.
  if (FCenter) OffsetRect(r, (ClientWidth() - FFrame->Width()) / 2, (ClientHeight() - FFrame->Height()) / 2);
  FPicRect = r;
  PublishGeometry();
}

void TCustomTransitionBox::PublishGeometry() {
  // The worker copies the whole struct under the same lock, so it never sees a half-updated
  // geometry.
  std::lock_guard guard(FGeometryLock);
  FGeometry = TFrameGeometry{FPicRect, ClientWidth(), ClientHeight(), FStretch, FStretchFine, FCenter};
}

TCustomTransitionBox::TFrameGeometry TCustomTransitionBox::Geometry() const {
  std::lock_guard guard(FGeometryLock);
  return FGeometry;
}

// ---- the virtual firing operations ------------------------------------------------

void TCustomTransitionBox::DoChange() {
  if (OnChange) OnChange(this);
}
void TCustomTransitionBox::DoProgress() {
  if (OnProgress) OnProgress(this);
}
// Draws the frame for style 0; a box without an OnCustomDraw handler leaves the old snapshot
// untouched.
void TCustomTransitionBox::DoCustomDraw(TBitmap& Picture, TBitmap& Screen) {
  if (OnCustomDraw) OnCustomDraw(this, Picture, Screen);
}
void TCustomTransitionBox::DoBeforeNewFrame(TBitmap& Picture, TBitmap& Screen) {
  if (OnBeforeNewFrame) OnBeforeNewFrame(this, Picture, Screen);
}
void TCustomTransitionBox::DoAfterNewFrame(TBitmap& Picture, TBitmap& Screen) {
  if (OnAfterNewFrame) OnAfterNewFrame(this, Picture, Screen);
}
void TCustomTransitionBox::DoComplete() {
  if (OnComplete) OnComplete(this);
}
void TCustomTransitionBox::DoStart(TBitmap& Picture, TBitmap& Screen) {
  if (OnStart) OnStart(this, Picture, Screen);
}
void TCustomTransitionBox::DoStop() {
  if (OnStop) OnStop(this);
}

// ---- starting a transition --------------------------------------------------------

void TCustomTransitionBox::Execute() {
  // An empty graphic has no frame geometry; treat it like no graphic.
  if (FPicture->Empty() || FBusy) return;
  // Set first so a nested Execute from a handler returns at once.
  FBusy = true;
  try {
    // The window handle must exist before the worker can invalidate or post to it.
    HandleNeeded();
    FWindow = Handle();
    PrepareTransition();
    // OnStart may have stopped the transition or started the animation itself.
    if (!FManual && !FStopping && FBusy && !FThread) Animate();
  } catch (...) {
    // A failed start frees the work bitmaps and clears Busy, so a later Execute can try again.
    FreeWorkBitmaps();
    FBusy = false;
    throw;
  }
}

void TCustomTransitionBox::PrepareTransition() {
  // What was painted last, before the frame takes the new picture's size.
  if (!FFirstPaint && FOverDraw) BringBackBufferUpToDate();
  FPicWidth = FPicture->Width();
  FPicHeight = FPicture->Height();
  FFrame->SetSize(FPicWidth, FPicHeight);
  CalcPicRect();
  // CalcPicRect publishes nothing when the frame is empty, so this call covers that case.
  PublishGeometry();
  const TRect client = ClientRect();
  TRect source = FPicRect;
  // Picks the client area that the frame covers. Unstretched, that is FPicRect; otherwise it is
  // the fitted rectangle or the whole client, which CopyRect scales down to picture size. A
  // 400x300 client with a stretched 200x150 picture is halved.
  if (FStretch) source = FStretchFine ? FitRect(FPicRect, client) : client;

  FOldScreen = std::make_unique<TBitmap>();
  FOldScreen->Canvas().Brush.Color = Color();
  FOldScreen->SetSize(FPicWidth, FPicHeight);
  // Without OverDraw, or before any paint, the snapshot shows the background alone.
  if (FFirstPaint || !FOverDraw) {
    FBackBuffer->SetSize(client.Width(), client.Height());
    PaintBackground(FBackBuffer->Canvas(), client);
    FBackBufferStale = true;  // it holds the background alone, not what was painted
  }
  SetStretchBltMode(FOldScreen->Canvas(), COLORONCOLOR);
  FOldScreen->Canvas().CopyRect(Rect(0, 0, FPicWidth, FPicHeight), FBackBuffer->Canvas(), source);

  const TGraphic& graphic = *FPicture->Graphic();
  FNewPicture = std::make_unique<TBitmap>();
  try {
    FNewPicture->Assign(graphic);
  } catch (const Exception&) {
    FNewPicture->SetSize(FPicWidth, FPicHeight);
    FNewPicture->Canvas().Draw(0, 0, graphic);
  }
  if (IsPixelStyle(FStyle)) {
    FNewPicture->SetPixelFormat(pf32bit);
    FFrame->SetPixelFormat(pf32bit);
  } else {
    FFrame->SetHandleType(bmDDB);
  }
  // A reversed transition runs from 100 down to 0.
  FProgress = FReverse ? 100 : 0;
  DoStart(*FNewPicture, *FOldScreen);
}

void TCustomTransitionBox::Animate() {
  if (!FThreaded) {
    AnimateInLoop();
    return;
  }
  // Whatever an earlier transition left, the new worker's first step must not wait.
  FPaintEvent.SetEvent();
  FThread = std::make_unique<TAnimateThread>(*this);
}

int TCustomTransitionBox::NextProgress() const {
  // Never steps past the end value. With step 4, progress 94 becomes 98 and then 100. Reversed, 6
  // becomes 2 and then 0.
  const int p = FProgress;
  const int s = FStep;
  if (FReverse) return p > s ? p - s : 0;
  return p < 100 - s ? p + s : 100;
}

void TCustomTransitionBox::AnimateInLoop() {
  // A copy of the flag, so it can still be read after the box is destroyed.
  const std::shared_ptr<std::atomic<bool>> alive = FAlive;
  bool done = false;
  do {
    const uint32_t t0 = GetTickCount();
    SetProgress(NextProgress());
    if (!*alive) return;  // a handler destroyed the box
    if (FProgress == EndValue()) {
      // In Manual mode, reaching the end does not end the transition; the loop condition exits and
      // SetProgress carries on from there.
      done = !FManual;
    } else if (!PumpUntilNextStep(t0, alive)) {
      return;  // a message handler destroyed the box
    }
  } while (!done && !FManual && !FStopping && FBusy);
  // If Stop already finished the transition, Busy is false and nothing runs twice.
  if (FBusy && (FStopping || !FManual)) FinishTransition();
}

// Handles messages without sleeping until Delay has passed or the transition
// is stopped, switched to manual or ended. False when the box was destroyed.
bool TCustomTransitionBox::PumpUntilNextStep(uint32_t t0, const std::shared_ptr<std::atomic<bool>>& alive) {
  for (;;) {
    if (!*alive) return false;
    // Stop, SetManual or the end of the transition, reached from a handled message, ends the wait
    // early.
    if (GetTickCount() - t0 > FDelay || FManual || FStopping || !FBusy) return true;
    Application->ProcessMessages();
  }
}

// ---- composing frames ----------------------------------------------------------------

void TCustomTransitionBox::SetProgress(int Value) { ChangeProgress(Value); }

bool TCustomTransitionBox::ChangeProgress(int Value) {
  // The progress is a byte of 0 to 100: an effect never sees a value outside it.
  Value = std::clamp(Value, 0, 100);
  // False means nothing was drawn and no paint will signal FPaintEvent; AnimateStep sets the event
  // itself then.
  if (!FBusy || !FNewPicture || Value == FProgress) return false;
  ComposeFrame(Value);
  PaintOrSignal();
  DoProgress();
  return true;
}

void TCustomTransitionBox::ComposeFrame(int Value) {
  // The new progress and the frame drawn for it change together under FLock.
  FLock.Enter();
  try {
    FProgress = static_cast<uint8_t>(Value);
    UpdateFrame();
  } catch (...) {
    FLock.Leave();
    // No paint will follow a failed frame; release whoever waits for one.
    FPaintEvent.SetEvent();
    // On the worker, the rethrow reaches Execute's catch, which ends the transition.
    throw;
  }
  FLock.Leave();
}

// The paint runs on the main thread and is over when UpdateWindow returns;
// the event is set afterwards too, so no path through the paint can leave it reset.
void TCustomTransitionBox::PaintOrSignal() {
  // FWindow is read once, because the worker may call this while the main thread changes it.
  const HWND window = FWindow;
  if (window && GetUpdateRect(window, nullptr, false)) UpdateWindow(window);
  FPaintEvent.SetEvent();
}

// Each frame starts again from the old snapshot, so an effect draws the new picture for the
// current progress and nothing carries over between frames.
void TCustomTransitionBox::UpdateFrame() {
  TCanvasLock pictureLock(FNewPicture->Canvas());
  TCanvasLock frameLock(FFrame->Canvas());
  // A failed effect may have left its clip behind.
  FFrame->Canvas().SelectClipRgn(nullptr);
  {
    TCanvasLock oldLock(FOldScreen->Canvas());
    FFrame->Canvas().Draw(0, 0, *FOldScreen);
  }
  SetStretchBltMode(FFrame->Canvas(), COLORONCOLOR);
  if (OnBeforeNewFrame) OnBeforeNewFrame(this, *FNewPicture, *FFrame);
  const TRect R = Rect(0, 0, FPicWidth, FPicHeight);
  DrawFrameForProgress(FProgress, R);
  InvalidateFrameRect(R);
  if (OnAfterNewFrame) OnAfterNewFrame(this, *FNewPicture, *FFrame);
}

void TCustomTransitionBox::DrawFrameForProgress(int Progress, const TRect& R) {
  // At 100 the new picture covers the whole frame; at 0 the snapshot stays as it is.
  if (Progress == 100) {
    FFrame->Canvas().Draw(0, 0, *FNewPicture);
    return;
  }
  if (Progress == 0) return;
  // Read once: the main thread may change the style between frames.
  const int style = FStyle;
  if (style == 0) {
    DoCustomDraw(*FNewPicture, *FFrame);
    return;
  }
  // A style without a procedure leaves the snapshot in the frame.
  if (const TEffectProc proc = Effects(style).Proc) proc(*FFrame, *FNewPicture, R, FStep, Progress);
}

void TCustomTransitionBox::InvalidateFrameRect(const TRect& Rect) {
  // A snapshot, because this may run on the worker while the main thread resizes the box.
  const TFrameGeometry g = Geometry();
  TRect r = Rect;
  if (g.Stretch) {
    // The scope prefix reaches the global Rect function, which the parameter of the same name
    // hides.
    const TRect client = ::Rect(0, 0, g.ClientWidth, g.ClientHeight);
    const TRect T = g.StretchFine ? FitRect(g.PicRect, client) : client;
    const int w = SideOrOne(g.PicRect.Width());
    const int h = SideOrOne(g.PicRect.Height());
    // Frame coordinates are scaled to the destination. Stretched to a 400x300 client, a 200x150
    // frame rectangle (0,0,200,150) maps to (0,0,400,300).
    r.Left = T.Left + MulDiv(Rect.Left, T.Width(), w);
    r.Right = T.Left + MulDiv(Rect.Right, T.Width(), w);
    r.Top = T.Top + MulDiv(Rect.Top, T.Height(), h);
    r.Bottom = T.Top + MulDiv(Rect.Bottom, T.Height(), h);
  } else {
    // An uncentered PicRect starts at the origin, so only a centered one needs the offset.
    if (g.Center) OffsetRect(r, g.PicRect.Left, g.PicRect.Top);
    IntersectRect(r, r, g.PicRect);
  }
  if (const HWND window = FWindow) ::InvalidateRect(window, &r, false);
}

// ---- painting ------------------------------------------------------------------------

TRect TCustomTransitionBox::FrameDestination(const TRect& Client) const {
  // An empty rectangle makes ComposeOnto paint background over the whole clip.
  if (FFrame->Empty()) return TRect{};
  if (!FStretch) return Bounds(FPicRect.Left, FPicRect.Top, FFrame->Width(), FFrame->Height());
  return FStretchFine ? FitRect(FPicRect, Client) : Client;
}

// The window's surface stays off screen until the paint is over, so the
// frame goes straight onto it: the same pixels as through the back buffer,
// without copying them twice.
void TCustomTransitionBox::Paint() {
  const TRect R = ClientRect();
  TCanvas& C = Canvas();
  // Left selected afterwards: the paint's own clip, within the client.
  const TRegion clip = C.ClipRegion() ? TRegion::Intersect(*C.ClipRegion(), TRegion(R)) : TRegion(R);
  ComposeOnto(C, R, clip);
  // The back buffer no longer matches what is shown; PrepareTransition composes it again only when
  // OverDraw needs it.
  FBackBufferStale = true;
  FFirstPaint = false;
}

void TCustomTransitionBox::ComposeOnto(TCanvas& C, const TRect& Client, const TRegion& clip) {
  // The frame covers every pixel of its destination, so the background is
  // drawn around it only: the same pixels without a second pass over them.
  const TRect D = FrameDestination(Client);
  // The clip minus the frame's destination: only these pixels get background.
  const TRegion around = TRegion::Subtract(clip, TRegion(D));
  if (!around.IsEmpty()) {
    C.SelectClipRgn(&around);
    PaintBackground(C, Client);
  }
  // Restores the full clip for the frame and the design-time border.
  C.SelectClipRgn(&clip);
  {
    TCanvasLock frameLock(FFrame->Canvas());
    if (!FFrame->Empty()) {
      // Unstretched, the destination is FPicRect's origin at the frame's own size, as
      // FrameDestination gives.
      if (!FStretch)
        C.Draw(FPicRect.Left, FPicRect.Top, *FFrame);
      else
        C.StretchDraw(D, *FFrame);
    }
  }
  // At design time a dashed outline shows the control's bounds.
  if (ComponentState() & csDesigning) {
    C.Pen.Style = psDash;
    C.Brush.Style = bsClear;
    C.Rectangle(0, 0, Width(), Height());
  }
}

void TCustomTransitionBox::BringBackBufferUpToDate() {
  if (!FBackBufferStale) return;
  const TRect R = ClientRect();
  // Sized to the client now, because WMSize only marks the buffer stale.
  FBackBuffer->SetSize(R.Width(), R.Height());
  TCanvas& C = FBackBuffer->Canvas();
  TCanvasLock backLock(C);
  ComposeOnto(C, R, TRegion(R));
  // Without this, the CopyRect in PrepareTransition would still be clipped by the composition's
  // region.
  C.SelectClipRgn(nullptr);
  FBackBufferStale = false;
}

void TCustomTransitionBox::PaintBackground(TCanvas& Canvas, const TRect& Rect) {
  // Filled first, so any part the graphic leaves uncovered shows Color.
  Canvas.Brush.Color = Color();
  Canvas.Brush.Style = bsSolid;
  Canvas.FillRect(Rect);
  const TGraphic* graphic = FBgPicture->Graphic();
  if (!graphic) return;
  switch (FBgMode) {
    case bmTiled:
      TileDraw(Canvas, Rect, graphic);
      break;
    case bmStretched:
      Canvas.StretchDraw(Rect, *graphic);
      break;
    case bmCentered:
      // A graphic larger than the area gets negative offsets and is cropped evenly on both sides.
      Canvas.Draw((Rect.Width() - graphic->Width()) / 2, (Rect.Height() - graphic->Height()) / 2, *graphic);
      break;
    case bmNone:
      break;
  }
}

// ---- messages -----------------------------------------------------------------------

void TCustomTransitionBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      WMPaint(Message);
      return;
    case WM_ERASEBKGND:
      // Paint covers every pixel, so erasing would only repaint pixels that Paint overwrites.
      Message.Result = 1;
      return;
    case WM_SIZE:
      WMSize(Message);
      return;
    case WM_ANIMATIONDONE:
      WMAnimationDone();
      return;
    case WM_DESTROY:
      // The transition is stopped and its worker joined while the handle it posts to still exists;
      // default handling then follows.
      Stop();
      break;
    default:
      break;
  }
  TCustomControl::WndProc(Message);
  // The mouse events fire after the base class has handled the message.
  if (Message.Msg == CM_MOUSEENTER && OnMouseEnter) OnMouseEnter(this);
  if (Message.Msg == CM_MOUSELEAVE && OnMouseLeave) OnMouseLeave(this);
}

void TCustomTransitionBox::WMPaint(TMessage& Message) {
  // A nested paint request is dropped rather than painted inside the running paint.
  if (FPainting) return;
  FPainting = true;
  try {
    TCustomControl::WndProc(Message);
  } catch (...) {
    // The event is set on both paths, so a worker blocked in AnimateStep always resumes.
    FPaintEvent.SetEvent();
    FPainting = false;
    throw;
  }
  FPaintEvent.SetEvent();
  FPainting = false;
}

void TCustomTransitionBox::WMSize(TMessage& Message) {
  // The base class runs first so ClientWidth and ClientHeight already hold the new size.
  TCustomControl::WndProc(Message);
  FBackBufferStale = true;  // sized and composed when a transition needs it
  PublishGeometry();
  if (!FPicture->Graphic()) return;
  CalcPicRect();
  if (!FFrame->Empty()) InvalidateUnlessPainting();
}

// ---- ending a transition ----------------------------------------------------------------

void TCustomTransitionBox::WMAnimationDone() {
  // Only the end of the running worker counts; Stop collects it itself.
  if (!FThread || !FThread->Done() || FWaitingForWorker) return;
  // Reached only for the running worker's own message outside StopAnimationThread's wait.
  WorkerEnded();
}

void TCustomTransitionBox::WorkerEnded() {
  // Taken out first, so a done message handled while we wait finds no worker.
  std::unique_ptr<TAnimateThread> worker = std::move(FThread);
  FreeThread(worker);
  // When the worker was ended by switching to Manual, the transition stays busy for SetProgress.
  if (FStopping || !FManual) FinishTransition();
}

// FFrame is kept, so the last frame stays on screen.
void TCustomTransitionBox::FreeWorkBitmaps() {
  FNewPicture.reset();
  FOldScreen.reset();
}

void TCustomTransitionBox::FinishTransition() {
  // Busy is cleared before the events, so an OnStop handler may call Execute again.
  FBusy = false;
  FreeWorkBitmaps();
  if (BeingDestroyed()) return;
  // OnComplete only follows a transition that ran to its end; OnStop follows both that and Stop.
  if (!FStopping) DoComplete();
  DoStop();
}

void TCustomTransitionBox::Stop() {
  // FStopping also blocks re-entry from WM_DESTROY or from a handler that runs while the worker is
  // joined.
  if (!FBusy || FStopping) return;
  FStopping = true;
  try {
    // False means no worker: either Threaded is off and the pumping loop exits once it sees Busy
    // cleared, or the transition has not started animating yet.
    if (FManual || !StopAnimationThread()) FinishTransition();
  } catch (...) {
    FStopping = false;
    throw;
  }
  FStopping = false;
}

bool TCustomTransitionBox::StopAnimationThread() {
  if (!FThread) return false;
  TAnimateThread* worker = FThread.get();
  worker->Terminate();
  // Wakes a worker blocked on FPaintEvent, so it can see Terminated and return.
  FPaintEvent.SetEvent();
  // Any done message handled during the wait is ignored by WMAnimationDone.
  FWaitingForWorker = true;
  worker->WaitFor();
  FWaitingForWorker = false;
  // Collect this worker's done message; when it is not (or no longer) queued, end it here.
  while (FThread.get() == worker) {
    MSG msg;
    // A worker that never started posted nothing, so it is ended here directly.
    if (worker->Started() && PeekMessage(msg, FWindow, WM_ANIMATIONDONE, WM_ANIMATIONDONE, PM_REMOVE))
      DispatchMessage(msg);
    else
      WorkerEnded();
  }
  return true;
}

void TCustomTransitionBox::SetManual(bool Value) {
  if (Value == FManual) return;
  // Set before the worker is stopped, so WorkerEnded sees Manual and keeps the transition busy.
  FManual = Value;
  StopAnimationThread();
  // Without a transition, the progress returns to its start; switching back to automatic with one
  // running resumes from the current progress.
  if (!FBusy)
    FProgress = FReverse ? 100 : 0;
  else if (!FManual)
    Animate();
}

void TCustomTransitionBox::Clear() {
  // Ignored during a transition; an empty frame makes Paint show the background alone.
  if (FBusy || FFrame->Empty()) return;
  FFrame = std::make_unique<TBitmap>();
  Invalidate();
}

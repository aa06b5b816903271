#pragma once
// The transition box: an opaque control that shows one picture and changes
// from what it shows to a new picture through an animated transition, drawn
// frame by frame by one of the effects of TransitionEffects on a worker thread
// (or in a loop that pumps the message queue).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "effects/TransitionEffects.h"
#include "platform/forms/Classes.h"
#include "platform/forms/Controls.h"
#include "platform/forms/SyncObjs.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Picture.h"

// 0 is "Custom" (the owner draws each frame), 1 to 150 a row of Effects.
using TShowStyle = uint8_t;
constexpr int MaxShowStyle = 150;

enum TBackgroundMode : uint8_t { bmNone, bmTiled, bmStretched, bmCentered };

// Picture is the new picture of the running transition, Screen the frame
// (for OnStart the old-screen snapshot).
using TCustomDrawEvent = std::function<void(TObject* Sender, TBitmap& Picture, TBitmap& Screen)>;

// Posted by the worker to the box's window when its step loop ends.
constexpr unsigned WM_ANIMATIONDONE = WM_USER + 1;

class TAbout : public TObject {};

class TCustomTransitionBox;

class TAnimateThread : public TThread {
 public:
  explicit TAnimateThread(TCustomTransitionBox& Box);
  bool Started() const { return FStarted.load(); }
  // True once the done message has been posted.
  bool Done() const { return FDone.load(); }

 protected:
  void Execute() override;

 private:
  void AnimateStep();
  void PauseRestOfDelay(uint32_t t0);

  std::atomic<bool> FStarted{false};
  std::atomic<bool> FDone{false};
  TCustomTransitionBox& FBox;
};

// The largest rectangle with Source's aspect ratio that fits in Target, centred in it.
TRect FitRect(const TRect& Source, const TRect& Target);
// Draws Graphic over Rect, row by row from the top left; the last row and column may reach past it.
void TileDraw(TCanvas& Canvas, const TRect& Rect, const TGraphic* Graphic);

class TCustomTransitionBox : public TCustomControl {
  friend class TAnimateThread;

 public:
  explicit TCustomTransitionBox(TComponent* AOwner);
  ~TCustomTransitionBox() override;

  TAbout* About() const { return FAbout; }

  int Progress() const { return FProgress.load(); }
  void SetProgress(int Value);
  bool Busy() const { return FBusy.load(); }
  bool Empty() const;

  virtual void Execute();
  virtual void Stop();
  virtual void Clear();

 protected:
  // Properties that TTransitionBox publishes.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TBackgroundMode BgMode() const { return FBgMode; }
  void SetBgMode(TBackgroundMode Value);
  TPicture& BgPicture() const { return *FBgPicture; }
  void SetBgPicture(const TPicture* Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  int Delay() const { return FDelay.load(); }
  void SetDelay(int Value) { FDelay = static_cast<uint16_t>(Value); }
  bool Manual() const { return FManual.load(); }
  void SetManual(bool Value);
  bool OverDraw() const { return FOverDraw; }
  void SetOverDraw(bool Value) { FOverDraw = Value; }
  TPicture& Picture() const { return *FPicture; }
  void SetPicture(const TPicture* Value);
  bool Reverse() const { return FReverse.load(); }
  void SetReverse(bool Value) { FReverse = Value; }
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool StretchFine() const { return FStretchFine; }
  void SetStretchFine(bool Value);
  int Step() const { return FStep.load(); }
  void SetStep(int Value);
  int Style() const { return FStyle.load(); }
  void SetStyle(int Value);
  std::string StyleName() const;
  void SetStyleName(const std::string& Value);
  bool Threaded() const { return FThreaded; }
  void SetThreaded(bool Value) { FThreaded = Value; }
  TThreadPriority ThreadPriority() const { return FThreadPriority; }
  void SetThreadPriority(TThreadPriority Value) { FThreadPriority = Value; }

  // The virtual operations, in the order of their table slots.
  virtual void PaintBackground(TCanvas& Canvas, const TRect& Rect);
  virtual void DoChange();
  virtual void DoProgress();
  virtual void DoCustomDraw(TBitmap& Picture, TBitmap& Screen);
  virtual void DoBeforeNewFrame(TBitmap& Picture, TBitmap& Screen);
  virtual void DoAfterNewFrame(TBitmap& Picture, TBitmap& Screen);
  virtual void DoComplete();
  virtual void DoStart(TBitmap& Picture, TBitmap& Screen);
  virtual void DoStop();

  void Paint() override;
  void WndProc(TMessage& Message) override;

  void PictureChanged();
  void BgPictureChanged();
  void AdjustClientSize();
  void CalcPicRect();

  void PrepareTransition();
  void Animate();
  void UpdateFrame();
  void InvalidateFrameRect(const TRect& Rect);
  void FinishTransition();
  bool StopAnimationThread();

  TAbout* FAbout = nullptr;
  std::unique_ptr<TPicture> FPicture;
  std::unique_ptr<TPicture> FBgPicture;
  TBackgroundMode FBgMode = bmTiled;
  bool FAutoSize = true;
  bool FCenter = false;
  bool FStretch = false;
  bool FStretchFine = false;
  bool FOverDraw = true;
  bool FThreaded = true;
  TThreadPriority FThreadPriority = tpNormal;
  // Read by the worker at every step, written on the main thread.
  std::atomic<bool> FManual{false};
  std::atomic<TShowStyle> FStyle{51};
  std::atomic<uint16_t> FStep{4};
  std::atomic<uint16_t> FDelay{40};
  std::atomic<uint8_t> FProgress{0};
  std::atomic<bool> FReverse{false};
  std::atomic<bool> FBusy{false};

  // The box's events; TTransitionBox publishes them.
  //
  // On the main thread: OnChange (the picture was changed), OnStart (inside
  // Execute), OnComplete and OnStop (the transition's end, after the worker
  // has been joined), OnMouseEnter and OnMouseLeave.
  //
  // With the frame: OnBeforeNewFrame, OnCustomDraw, OnAfterNewFrame, then
  // OnProgress. They fire on the thread that composes the frame: the worker
  // when Threaded is set and the animation runs by itself; the main thread
  // in the pumping loop (Threaded off) and for SetProgress (Manual). The
  // first three run with the frame's lock and the canvases of Picture and
  // Screen held; OnProgress runs after the frame has gone to the window.
  //
  // A handler that may run on the worker touches only Picture, Screen and its
  // own data (locked where the main thread shares it); it may read Progress,
  // Step, Style and Reverse and may PostMessage. It must not touch windows or
  // controls, start, stop or free the box, nor wait for the main thread
  // (Synchronize, SendMessage): the main thread may be waiting for the frame's
  // canvases or for the worker to end.
  TNotifyEvent OnChange;
  TNotifyEvent OnProgress;
  TNotifyEvent OnComplete;
  TCustomDrawEvent OnCustomDraw;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TCustomDrawEvent OnBeforeNewFrame;
  TCustomDrawEvent OnAfterNewFrame;
  TCustomDrawEvent OnStart;
  TNotifyEvent OnStop;

  std::unique_ptr<TBitmap> FFrame;
  TRect FPicRect;
  std::unique_ptr<TAnimateThread> FThread;
  bool FPainting = false;
  std::unique_ptr<TBitmap> FBackBuffer;
  std::atomic<bool> FStopping{false};
  bool FFirstPaint = true;
  std::unique_ptr<TBitmap> FOldScreen;
  std::unique_ptr<TBitmap> FNewPicture;
  int FPicWidth = 0;
  int FPicHeight = 0;
  TCriticalSection FLock;
  TEvent FPaintEvent;

 private:
  // What the worker needs to map a frame rectangle to the window, kept
  // under its own lock because the main thread changes it.
  struct TFrameGeometry {
    TRect PicRect;
    int ClientWidth = 0;
    int ClientHeight = 0;
    bool Stretch = false;
    bool StretchFine = false;
    bool Center = false;
  };
  TFrameGeometry Geometry() const;
  void PublishGeometry();

  bool BeingDestroyed() const;
  int NextProgress() const;
  int EndValue() const { return FReverse ? 0 : 100; }
  bool ChangeProgress(int Value);
  void ComposeFrame(int Value);
  // Where Paint draws the frame in the client; empty without a frame.
  TRect FrameDestination(const TRect& Client) const;
  // Background and frame, as Paint shows them, onto C within clip.
  void ComposeOnto(TCanvas& C, const TRect& Client, const TRegion& clip);
  void BringBackBufferUpToDate();
  void PaintOrSignal();
  void DrawFrameForProgress(int Progress, const TRect& R);
  void AnimateInLoop();
  bool PumpUntilNextStep(uint32_t t0, const std::shared_ptr<std::atomic<bool>>& alive);
  void FreeWorkBitmaps();
  void WorkerEnded();
  void WMPaint(TMessage& Message);
  void WMSize(TMessage& Message);
  void WMAnimationDone();
  void InvalidateUnlessPainting();

  mutable std::mutex FGeometryLock;
  TFrameGeometry FGeometry;
  // The window, as the worker may use it; set on the main thread by Execute.
  std::atomic<HWND> FWindow{0};
  bool FDestroying = false;
  bool FWaitingForWorker = false;
  // Paint draws straight onto the window's surface, so the back buffer is
  // composed only when a transition starts from it.
  bool FBackBufferStale = false;
  // Cleared when the box is destroyed, so a pumping loop can tell.
  std::shared_ptr<std::atomic<bool>> FAlive = std::make_shared<std::atomic<bool>>(true);
};

class TTransitionBox : public TCustomTransitionBox {
 public:
  using TCustomTransitionBox::TCustomTransitionBox;

  using TCustomTransitionBox::AutoSize;
  using TCustomTransitionBox::SetAutoSize;
  using TCustomTransitionBox::BgMode;
  using TCustomTransitionBox::SetBgMode;
  using TCustomTransitionBox::BgPicture;
  using TCustomTransitionBox::SetBgPicture;
  using TCustomTransitionBox::Center;
  using TCustomTransitionBox::SetCenter;
  using TCustomTransitionBox::Delay;
  using TCustomTransitionBox::SetDelay;
  using TCustomTransitionBox::Manual;
  using TCustomTransitionBox::SetManual;
  using TCustomTransitionBox::OverDraw;
  using TCustomTransitionBox::SetOverDraw;
  using TCustomTransitionBox::Picture;
  using TCustomTransitionBox::SetPicture;
  using TCustomTransitionBox::Reverse;
  using TCustomTransitionBox::SetReverse;
  using TCustomTransitionBox::Stretch;
  using TCustomTransitionBox::SetStretch;
  using TCustomTransitionBox::StretchFine;
  using TCustomTransitionBox::SetStretchFine;
  using TCustomTransitionBox::Step;
  using TCustomTransitionBox::SetStep;
  using TCustomTransitionBox::Style;
  using TCustomTransitionBox::SetStyle;
  using TCustomTransitionBox::StyleName;
  using TCustomTransitionBox::SetStyleName;
  using TCustomTransitionBox::Threaded;
  using TCustomTransitionBox::SetThreaded;
  using TCustomTransitionBox::ThreadPriority;
  using TCustomTransitionBox::SetThreadPriority;

  using TCustomTransitionBox::OnAfterNewFrame;
  using TCustomTransitionBox::OnBeforeNewFrame;
  using TCustomTransitionBox::OnChange;
  using TCustomTransitionBox::OnComplete;
  using TCustomTransitionBox::OnCustomDraw;
  using TCustomTransitionBox::OnMouseEnter;
  using TCustomTransitionBox::OnMouseLeave;
  using TCustomTransitionBox::OnProgress;
  using TCustomTransitionBox::OnStart;
  using TCustomTransitionBox::OnStop;
};

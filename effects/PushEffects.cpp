// Styles 128 to 135: the new picture enters from one edge and either pushes
// the old content out ahead of it or squeezes it against the far edge. The
// old content is copied within the frame; the blit reads such a copy as if
// the source were taken first, so the overlap needs no copy of its own.
#include "effects/EffectDrawing.h"
#include "effects/EffectProcs.h"

namespace {

struct Push {
  TBitmap& frame;
  TBitmap& picture;
  int W, H, Wp, Hp;

  void MoveOld(const TRect& dest, const TRect& src) const { frame.Canvas().CopyRect(dest, frame.Canvas(), src); }
  void CopyNew(const TRect& dest, const TRect& src) const { frame.Canvas().CopyRect(dest, picture.Canvas(), src); }
};

Push MetricsOf(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  const TEffectMetrics m = MetricsOf(R, Step, Progress);
  return {Frame, NewPicture, m.W, m.H, m.Wp, m.Hp};
}

// The new picture's last Wp columns (rows) enter at the left (top) edge.
void EnterFromLeft(const Push& f) { f.CopyNew({0, 0, f.Wp, f.H}, {f.W - f.Wp, 0, f.W, f.H}); }
void EnterFromRight(const Push& f) { f.CopyNew({f.W - f.Wp, 0, f.W, f.H}, {0, 0, f.Wp, f.H}); }
void EnterFromTop(const Push& f) { f.CopyNew({0, 0, f.W, f.Hp}, {0, f.H - f.Hp, f.W, f.H}); }
void EnterFromBottom(const Push& f) { f.CopyNew({0, f.H - f.Hp, f.W, f.H}, {0, 0, f.W, f.Hp}); }

void PushRight(const Push& f) {
  f.MoveOld({f.Wp, 0, f.W, f.H}, {0, 0, f.W - f.Wp, f.H});
  EnterFromLeft(f);
}
void PushLeft(const Push& f) {
  f.MoveOld({0, 0, f.W - f.Wp, f.H}, {f.Wp, 0, f.W, f.H});
  EnterFromRight(f);
}
void SqueezeRight(const Push& f) {
  f.MoveOld({f.Wp, 0, f.W, f.H}, {0, 0, f.W, f.H});
  EnterFromLeft(f);
}
void SqueezeLeft(const Push& f) {
  f.MoveOld({0, 0, f.W - f.Wp, f.H}, {0, 0, f.W, f.H});
  EnterFromRight(f);
}
void PushDown(const Push& f) {
  f.MoveOld({0, f.Hp, f.W, f.H}, {0, 0, f.W, f.H - f.Hp});
  EnterFromTop(f);
}
void PushUp(const Push& f) {
  f.MoveOld({0, 0, f.W, f.H - f.Hp}, {0, f.Hp, f.W, f.H});
  EnterFromBottom(f);
}
void SqueezeDown(const Push& f) {
  f.MoveOld({0, f.Hp, f.W, f.H}, {0, 0, f.W, f.H});
  EnterFromTop(f);
}
void SqueezeUp(const Push& f) {
  f.MoveOld({0, 0, f.W, f.H - f.Hp}, {0, 0, f.W, f.H});
  EnterFromBottom(f);
}

}  // namespace

FRAME_VIEW_EFFECT(EffectPushRight, PushRight)                  // 128
FRAME_VIEW_EFFECT(EffectPushLeft, PushLeft)                    // 129
FRAME_VIEW_EFFECT(EffectPushAndSqueezeRight, SqueezeRight)     // 130
FRAME_VIEW_EFFECT(EffectPushAndSqueezeLeft, SqueezeLeft)       // 131
FRAME_VIEW_EFFECT(EffectPushDown, PushDown)                    // 132
FRAME_VIEW_EFFECT(EffectPushUp, PushUp)                        // 133
FRAME_VIEW_EFFECT(EffectPushAndSqueezeDown, SqueezeDown)       // 134
FRAME_VIEW_EFFECT(EffectPushAndSqueezeUp, SqueezeUp)           // 135

#pragma once
// Styles 128 to 135: the new picture enters from one edge and either pushes
// the old content out ahead of it or squeezes it against the far edge. The
// old content is copied within the frame; the blit reads such a copy as if
// the source were taken first, so the overlap needs no copy of its own.
#include "effects/EffectDrawing.h"

namespace push_effects {

struct Push {
  TBitmap& frame;
  TBitmap& picture;
  int W, H, Wp, Hp;

  void MoveOld(const TRect& dest, const TRect& src) const { frame.Canvas().CopyRect(dest, frame.Canvas(), src); }
  void CopyNew(const TRect& dest, const TRect& src) const { frame.Canvas().CopyRect(dest, picture.Canvas(), src); }
};

inline Push PushOf(const TEffectCall& call) {
  const TEffectMetrics m = call.Metrics();
  return {call.Frame, call.NewPicture, m.W, m.H, m.Wp, m.Hp};
}

// The new picture's last Wp columns (rows) enter at the left (top) edge.
inline void EnterFromLeft(const Push& f) { f.CopyNew({0, 0, f.Wp, f.H}, {f.W - f.Wp, 0, f.W, f.H}); }
inline void EnterFromRight(const Push& f) { f.CopyNew({f.W - f.Wp, 0, f.W, f.H}, {0, 0, f.Wp, f.H}); }
inline void EnterFromTop(const Push& f) { f.CopyNew({0, 0, f.W, f.Hp}, {0, f.H - f.Hp, f.W, f.H}); }
inline void EnterFromBottom(const Push& f) { f.CopyNew({0, f.H - f.Hp, f.W, f.H}, {0, 0, f.W, f.Hp}); }

inline void PushRight(const Push& f) {
  f.MoveOld({f.Wp, 0, f.W, f.H}, {0, 0, f.W - f.Wp, f.H});
  EnterFromLeft(f);
}
inline void PushLeft(const Push& f) {
  f.MoveOld({0, 0, f.W - f.Wp, f.H}, {f.Wp, 0, f.W, f.H});
  EnterFromRight(f);
}
inline void SqueezeRight(const Push& f) {
  f.MoveOld({f.Wp, 0, f.W, f.H}, {0, 0, f.W, f.H});
  EnterFromLeft(f);
}
inline void SqueezeLeft(const Push& f) {
  f.MoveOld({0, 0, f.W - f.Wp, f.H}, {0, 0, f.W, f.H});
  EnterFromRight(f);
}
inline void PushDown(const Push& f) {
  f.MoveOld({0, f.Hp, f.W, f.H}, {0, 0, f.W, f.H - f.Hp});
  EnterFromTop(f);
}
inline void PushUp(const Push& f) {
  f.MoveOld({0, 0, f.W, f.H - f.Hp}, {0, f.Hp, f.W, f.H});
  EnterFromBottom(f);
}
inline void SqueezeDown(const Push& f) {
  f.MoveOld({0, f.Hp, f.W, f.H}, {0, 0, f.W, f.H});
  EnterFromTop(f);
}
inline void SqueezeUp(const Push& f) {
  f.MoveOld({0, 0, f.W, f.H - f.Hp}, {0, 0, f.W, f.H});
  EnterFromBottom(f);
}

}  // namespace push_effects

inline constexpr TEffectProc EffectPushRight = DrawnAs<push_effects::PushOf, push_effects::PushRight>;
inline constexpr TEffectProc EffectPushLeft = DrawnAs<push_effects::PushOf, push_effects::PushLeft>;
inline constexpr TEffectProc EffectPushAndSqueezeRight = DrawnAs<push_effects::PushOf, push_effects::SqueezeRight>;
inline constexpr TEffectProc EffectPushAndSqueezeLeft = DrawnAs<push_effects::PushOf, push_effects::SqueezeLeft>;
inline constexpr TEffectProc EffectPushDown = DrawnAs<push_effects::PushOf, push_effects::PushDown>;
inline constexpr TEffectProc EffectPushUp = DrawnAs<push_effects::PushOf, push_effects::PushUp>;
inline constexpr TEffectProc EffectPushAndSqueezeDown = DrawnAs<push_effects::PushOf, push_effects::SqueezeDown>;
inline constexpr TEffectProc EffectPushAndSqueezeUp = DrawnAs<push_effects::PushOf, push_effects::SqueezeUp>;

inline constexpr auto PushEffects = EffectFamily(128, {
    {"Push right", EffectPushRight},
    {"Push left", EffectPushLeft},
    {"Push and squeeze right", EffectPushAndSqueezeRight},
    {"Push and squeeze left", EffectPushAndSqueezeLeft},
    {"Push down", EffectPushDown},
    {"Push up", EffectPushUp},
    {"Push and sqeeze down", EffectPushAndSqueezeDown},
    {"Push and sqeeze up", EffectPushAndSqueezeUp},
});

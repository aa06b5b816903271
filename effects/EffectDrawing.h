#pragma once
// Small drawing steps that many effect families share.
#include <algorithm>

#include "effects/TransitionEffects.h"

struct TEffectMetrics {
  int W, H, Wp, Hp, Z;
};

inline TEffectMetrics MetricsOf(const TRect& R, int Step, int Progress) {
  TEffectMetrics m{};
  CalcEffectMetrics(R, Step, Progress, m.W, m.H, m.Wp, m.Hp, m.Z);
  return m;
}

// The new picture inside rgn, the old content outside; rgn is freed and no
// clip is left behind. A null region clips nothing, so the whole new picture shows.
inline void DrawThroughRegion(TBitmap& Frame, const TBitmap& NewPicture, HRGN rgn) {
  TCanvas& canvas = Frame.Canvas();
  SelectClipRgn(canvas, rgn.get());
  DeleteObject(rgn);
  canvas.Draw(0, 0, NewPicture);
  SelectClipRgn(canvas, nullptr);
}

// An effect procedure that draws one kind of frame from its family's view of
// the frame; the family file defines that view as
// MetricsOf(Frame, NewPicture, R, Step, Progress).
#define FRAME_VIEW_EFFECT(name, kind)                                                     \
  void name(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { \
    kind(MetricsOf(Frame, NewPicture, R, Step, Progress));                                 \
  }

// A pitch or divisor of 0 would never advance a loop or would divide by zero.
inline int AtLeastOne(int v) { return std::max(v, 1); }

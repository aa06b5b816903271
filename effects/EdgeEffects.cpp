// Styles 1 to 34: a straight front that crosses the frame from an edge, from
// both edges or from the middle. Styles 18 to 34 are Styles 1 to 17 with the
// axes exchanged, so each kind is written once along a motion axis.
#include <algorithm>

#include "effects/EffectProcs.h"

namespace {

// The frame along the axis of motion: n pixels along it, m across it, and the
// progress extent a along it.
struct Motion {
  // The destination of every copy: each kind draws straight onto this frame, and whatever a kind
  // leaves uncopied keeps its previous content.
  TBitmap& frame;
  TBitmap& picture;
  bool vertical;
  // n, m and a are W, H and Wp from CalcEffectMetrics, or H, W and Hp for the down view. z is the
  // metric Z raised to at least 1, so the n / z in the build-up kinds cannot divide by zero.
  int n, m, a, z;

  // The band [from, to) along the motion, full width across it.
  TRect Band(int from, int to) const { return vertical ? Rect(0, from, m, to) : Rect(from, 0, to, m); }
  TRect Whole() const { return Band(0, n); }
  // Copies src of the new picture onto dest of the frame. Where the two rects differ in size along
  // the motion, the picture is fitted to dest, and the Expand kinds rely on that.
  void Copy(const TRect& dest, const TRect& src) const { frame.Canvas().CopyRect(dest, picture.Canvas(), src); }
  void CopyInPlace(const TRect& r) const { Copy(r, r); }
  // Passes !vertical and vertical as the two flip flags, so exactly one is set, chosen by the
  // view.
  void MirrorCopy(const TRect& dest, const TRect& src) const {
    StretchCopyFlipped(frame.Canvas(), dest, picture, src, !vertical, vertical);
  }
};

// The across view uses no axis tests in the kinds; Band alone turns the along and across extents
// into x and y.
Motion AlongX(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  int W, H, Wp, Hp, Z;
  CalcEffectMetrics(R, Step, Progress, W, H, Wp, Hp, Z);
  return {Frame, NewPicture, false, W, H, Wp, std::max(Z, 1)};
}

// The down view takes the same metrics with the width and height roles swapped.
Motion AlongY(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  int W, H, Wp, Hp, Z;
  CalcEffectMetrics(R, Step, Progress, W, H, Wp, Hp, Z);
  return {Frame, NewPicture, true, H, W, Hp, std::max(Z, 1)};
}

// Width of the rolled band ahead of an unrolled part of extent a out of n.
int RollBand(int a, int n) {
  // For n = 100 the band is a / 2 while a < 20, then 10 from a = 20 through a = 80, then (100 - a)
  // / 2, falling to 0 at a = 100. The roll therefore grows, holds, and vanishes as the front
  // reaches the far edge.
  if (a < n / 5) return a / 2;
  if (n - a < n / 5) return (n - a) / 2;
  return n / 10;
}

// Near is 0 and far is n along the motion. With n = 100 and a = 30, the whole picture is fitted
// into [70, 100).
void ExpandFromFar(const Motion& f) { f.Copy(f.Band(f.n - f.a, f.n), f.Whole()); }
void ExpandFromNear(const Motion& f) { f.Copy(f.Band(0, f.a), f.Whole()); }
// The copy is made at full size, shifted: with n = 100 and a = 30, dest is [70, 170), so the
// picture's first 30 pixels show and the rest falls outside the frame.
void SlideInFromFar(const Motion& f) { f.Copy(f.Band(f.n - f.a, 2 * f.n - f.a), f.Whole()); }
// dest [-70, 30) puts the picture's last 30 pixels at the near edge.
void SlideInFromNear(const Motion& f) { f.Copy(f.Band(f.a - f.n, f.a), f.Whole()); }
void RevealFromNear(const Motion& f) { f.CopyInPlace(f.Band(0, f.a)); }
void RevealFromFar(const Motion& f) { f.CopyInPlace(f.Band(f.n - f.a, f.n)); }
// With n = 100 and a = 30, src [0, 30) is spread over [0, 170), so the frame shows about its first
// 18 pixels; at a = n the copy is one to one.
void ExpandInFromFar(const Motion& f) { f.Copy(f.Band(0, 2 * f.n - f.a), f.Band(0, f.a)); }
void ExpandInFromNear(const Motion& f) { f.Copy(f.Band(f.a - f.n, f.n), f.Band(f.n - f.a, f.n)); }

// Integer halves keep the band about a wide: n = 100 and a = 31 give [34, 65).
TRect MiddleBand(const Motion& f) { return f.Band((f.n - f.a) / 2, (f.n + f.a) / 2); }
// dest is centred on n / 2 and is 3n - 2a wide, so the middle band starts blown up and returns to
// one to one at a = n.
void ExpandInToMiddle(const Motion& f) { f.Copy(f.Band(f.a - f.n, 2 * f.n - f.a), MiddleBand(f)); }
void ExpandOutFromMiddle(const Motion& f) { f.Copy(MiddleBand(f), f.Whole()); }
void RevealOutFromMiddle(const Motion& f) { f.CopyInPlace(MiddleBand(f)); }

// The +1 on each side makes the bands meet when a reaches n, even for odd n: n = a = 101 gives [0,
// 51) and [50, 101). Without it, column 50 would never be copied.
TRect NearSide(const Motion& f) { return f.Band(0, f.a / 2 + 1); }
TRect FarSide(const Motion& f) { return f.Band(f.n - f.a / 2 - 1, f.n); }
void RevealInFromSides(const Motion& f) {
  f.CopyInPlace(NearSide(f));
  f.CopyInPlace(FarSide(f));
}
void ExpandInFromSides(const Motion& f) {
  // The near half [0, n/2 + 1) and the far half [n/2, n) overlap by one pixel, just as the two
  // destination bands do.
  f.Copy(NearSide(f), f.Band(0, f.n / 2 + 1));
  f.Copy(FarSide(f), f.Band(f.n / 2, f.n));
}

void UnrollFromNear(const Motion& f) {
  // With n = 100 and a = 30, x2 is 40, so band [30, 40) takes a flipped copy of [40, 50), the
  // strip just past it.
  const int x2 = f.a + RollBand(f.a, f.n);
  f.MirrorCopy(f.Band(f.a, x2), f.Band(x2, 2 * x2 - f.a));
  f.CopyInPlace(f.Band(0, f.a));
}
void UnrollFromFar(const Motion& f) {
  // With n = 100 and a = 30, e is 70 and x1 is 60, so [60, 70) takes a flipped copy of [50, 60).
  const int e = f.n - f.a;
  const int x1 = e - RollBand(f.a, f.n);
  f.MirrorCopy(f.Band(x1, e), f.Band(2 * x1 - e, x1));
  f.CopyInPlace(f.Band(e, f.n));
}

void BuildUpFromNear(const Motion& f) {
  f.CopyInPlace(f.Band(0, f.a));
  // With n = 100, z = 10 and a = 30, [30, 40) is stretched over [30, 100). min keeps the strip
  // inside the frame near the end, and z = 1 makes this an in-place copy.
  f.Copy(f.Band(f.a, f.n), f.Band(f.a, std::min(f.a + f.n / f.z, f.n)));
}
void BuildUpFromFar(const Motion& f) {
  const int e = f.n - f.a;
  f.CopyInPlace(f.Band(e, f.n));
  // With n = 100, z = 10 and a = 30, [60, 70) is stretched over [0, 70); max keeps the strip from
  // starting below 0.
  f.Copy(f.Band(0, e), f.Band(std::max(e - f.n / f.z, 0), e));
}

}  // namespace

// Each expansion defines one procedure of the shared signature that builds the view with axis and
// draws it with kind.
#define EDGE_EFFECT(name, axis, kind) \
  void name(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { \
    kind(axis(Frame, NewPicture, R, Step, Progress));                                      \
  }

// Near means x = 0 here, so rows such as BuildUpFromNear grow from the left edge. The same
// seventeen kinds follow in the same order on the down view.
EDGE_EFFECT(EffectExpandFromRight, AlongX, ExpandFromFar)           // 1
EDGE_EFFECT(EffectExpandFromLeft, AlongX, ExpandFromNear)           // 2
EDGE_EFFECT(EffectSlideInFromRight, AlongX, SlideInFromFar)         // 3
EDGE_EFFECT(EffectSlideInFromLeft, AlongX, SlideInFromNear)         // 4
EDGE_EFFECT(EffectRevealFromLeft, AlongX, RevealFromNear)           // 5
EDGE_EFFECT(EffectRevealFromRight, AlongX, RevealFromFar)           // 6
EDGE_EFFECT(EffectExpandInFromRight, AlongX, ExpandInFromFar)       // 7
EDGE_EFFECT(EffectExpandInFromLeft, AlongX, ExpandInFromNear)       // 8
EDGE_EFFECT(EffectExpandInToMiddle, AlongX, ExpandInToMiddle)       // 9
EDGE_EFFECT(EffectExpandOutFromMiddle, AlongX, ExpandOutFromMiddle) // 10
EDGE_EFFECT(EffectRevealOutFromMiddle, AlongX, RevealOutFromMiddle) // 11
EDGE_EFFECT(EffectRevealInFromSides, AlongX, RevealInFromSides)     // 12
EDGE_EFFECT(EffectExpandInFromSides, AlongX, ExpandInFromSides)     // 13
EDGE_EFFECT(EffectUnrollFromLeft, AlongX, UnrollFromNear)           // 14
EDGE_EFFECT(EffectUnrollFromRight, AlongX, UnrollFromFar)           // 15
EDGE_EFFECT(EffectBuildUpFromRight, AlongX, BuildUpFromNear)        // 16
EDGE_EFFECT(EffectBuildUpFromLeft, AlongX, BuildUpFromFar)          // 17

EDGE_EFFECT(EffectExpandFromBottom, AlongY, ExpandFromFar)                // 18
EDGE_EFFECT(EffectExpandFromTop, AlongY, ExpandFromNear)                  // 19
EDGE_EFFECT(EffectSlideInFromBottom, AlongY, SlideInFromFar)              // 20
EDGE_EFFECT(EffectSlideInFromTop, AlongY, SlideInFromNear)                // 21
EDGE_EFFECT(EffectRevealFromTop, AlongY, RevealFromNear)                  // 22
EDGE_EFFECT(EffectRevealFromBottom, AlongY, RevealFromFar)                // 23
EDGE_EFFECT(EffectExpandInFromBottom, AlongY, ExpandInFromFar)            // 24
EDGE_EFFECT(EffectExpandInFromTop, AlongY, ExpandInFromNear)              // 25
EDGE_EFFECT(EffectExpandInToMiddleHorz, AlongY, ExpandInToMiddle)         // 26
EDGE_EFFECT(EffectExpandOutFromMiddleHorz, AlongY, ExpandOutFromMiddle)   // 27
EDGE_EFFECT(EffectRevealOutFromMiddleHorz, AlongY, RevealOutFromMiddle)   // 28
EDGE_EFFECT(EffectRevealInFromTopBottom, AlongY, RevealInFromSides)       // 29
EDGE_EFFECT(EffectExpandInFromTopBottom, AlongY, ExpandInFromSides)       // 30
EDGE_EFFECT(EffectUnrollFromTop, AlongY, UnrollFromNear)                  // 31
EDGE_EFFECT(EffectUnrollFromBottom, AlongY, UnrollFromFar)                // 32
EDGE_EFFECT(EffectBuildUpFromBottom, AlongY, BuildUpFromNear)             // 33
EDGE_EFFECT(EffectBuildUpFromTop, AlongY, BuildUpFromFar)                 // 34

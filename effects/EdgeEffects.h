// Styles 1 to 34: a straight front that crosses the frame from an edge, from
// both edges or from the middle. Styles 18 to 34 are Styles 1 to 17 with the
// axes exchanged, so each kind is written once along a motion axis.
#pragma once
#include <algorithm>

#include "effects/EffectDrawing.h"

namespace edge_effects {

// The frame along the axis of motion: n pixels along it, m across it, and the
// progress extent a along it.
struct Motion {
  // Target of every copy; each kind leaves its uncopied parts as they were.
  TBitmap& frame;
  TBitmap& picture;
  bool vertical;
  // z is Z raised by AtLeastOne, so n / z below stays defined when Z is 0.
  int n, m, a, z;

  // The band [from, to) along the motion, full width across it.
  TRect Band(int from, int to) const { return vertical ? Rect(0, from, m, to) : Rect(from, 0, to, m); }
  // Whole spans the full extent n along the motion.
  TRect Whole() const { return Band(0, n); }
  // Where dest and src differ in size the picture is fitted to dest, which is how every Expand and
  // BuildUp kind scales.
  void Copy(const TRect& dest, const TRect& src) const { frame.Canvas().CopyRect(dest, picture.Canvas(), src); }
  void CopyInPlace(const TRect& r) const { Copy(r, r); }
  // Exactly one of the two flip flags is set, and the view decides which.
  void MirrorCopy(const TRect& dest, const TRect& src) const {
    StretchCopyFlipped(frame.Canvas(), dest, picture, src, !vertical, vertical);
  }
};

// The call's metrics are computed once per frame, with n = W, m = H and a = Wp.
inline Motion AlongX(const TEffectCall& call) {
  const TEffectMetrics e = call.Metrics();
  return {call.Frame, call.NewPicture, false, e.W, e.H, e.Wp, AtLeastOne(e.Z)};
}

// The down view takes the same metrics with H and W swapped, so each geometry is written once.
inline Motion AlongY(const TEffectCall& call) {
  const TEffectMetrics e = call.Metrics();
  return {call.Frame, call.NewPicture, true, e.H, e.W, e.Hp, AtLeastOne(e.Z)};
}

// Width of the rolled band ahead of an unrolled part of extent a out of n.
inline int RollBand(int a, int n) {
  // For n = 200 the band is a / 2 below a = 40, 20 from 40 through 160, then (200 - a) / 2 down to
  // 0 at a = 200.
  if (a < n / 5) return a / 2;
  if (n - a < n / 5) return (n - a) / 2;
  return n / 10;
}

// With n = 200 and a = 50, the whole picture is fitted into [150, 200).
inline void ExpandFromFar(const Motion& f) { f.Copy(f.Band(f.n - f.a, f.n), f.Whole()); }
inline void ExpandFromNear(const Motion& f) { f.Copy(f.Band(0, f.a), f.Whole()); }
// A full-size shifted copy: with n = 200 and a = 50, dest is [150, 350), so the leading 50 pixels
// show.
inline void SlideInFromFar(const Motion& f) { f.Copy(f.Band(f.n - f.a, 2 * f.n - f.a), f.Whole()); }
// dest [-150, 50) shows the picture's last 50 pixels at the near edge.
inline void SlideInFromNear(const Motion& f) { f.Copy(f.Band(f.a - f.n, f.a), f.Whole()); }
inline void RevealFromNear(const Motion& f) { f.CopyInPlace(f.Band(0, f.a)); }
inline void RevealFromFar(const Motion& f) { f.CopyInPlace(f.Band(f.n - f.a, f.n)); }
// With n = 200 and a = 50, src [0, 50) is spread over 350 pixels, so about 29 show; the copy is
// one to one once a reaches n.
inline void ExpandInFromFar(const Motion& f) { f.Copy(f.Band(0, 2 * f.n - f.a), f.Band(0, f.a)); }
// The magnified piece is the far one, [150, 200) for n = 200 and a = 50, spread over [-150, 200).
inline void ExpandInFromNear(const Motion& f) { f.Copy(f.Band(f.a - f.n, f.n), f.Band(f.n - f.a, f.n)); }

// For n = 200 and a = 50 this is [75, 125); integer halves keep it about a wide.
inline TRect MiddleBand(const Motion& f) { return f.Band((f.n - f.a) / 2, (f.n + f.a) / 2); }
// dest [-150, 350) for n = 200 and a = 50 is 500 wide and centred on n / 2.
inline void ExpandInToMiddle(const Motion& f) { f.Copy(f.Band(f.a - f.n, 2 * f.n - f.a), MiddleBand(f)); }
inline void ExpandOutFromMiddle(const Motion& f) { f.Copy(MiddleBand(f), f.Whole()); }
inline void RevealOutFromMiddle(const Motion& f) { f.CopyInPlace(MiddleBand(f)); }

// For a = 50 these are [0, 26) and [174, 200); the extra pixel makes them cover every column once
// a equals n, including odd n.
inline TRect NearSide(const Motion& f) { return f.Band(0, f.a / 2 + 1); }
inline TRect FarSide(const Motion& f) { return f.Band(f.n - f.a / 2 - 1, f.n); }
inline void RevealInFromSides(const Motion& f) {
  f.CopyInPlace(NearSide(f));
  f.CopyInPlace(FarSide(f));
}
inline void ExpandInFromSides(const Motion& f) {
  // With n = 200 the sources are [0, 101) and [100, 200), one pixel of overlap.
  f.Copy(NearSide(f), f.Band(0, f.n / 2 + 1));
  f.Copy(FarSide(f), f.Band(f.n / 2, f.n));
}

inline void UnrollFromNear(const Motion& f) {
  // With n = 200 and a = 50, x2 is 70, and [50, 70) takes a flipped copy of [70, 90).
  const int x2 = f.a + RollBand(f.a, f.n);
  f.MirrorCopy(f.Band(f.a, x2), f.Band(x2, 2 * x2 - f.a));
  f.CopyInPlace(f.Band(0, f.a));
}
inline void UnrollFromFar(const Motion& f) {
  // With n = 200 and a = 50, e is 150 and x1 is 130, so [130, 150) takes a flipped copy of [110,
  // 130).
  const int e = f.n - f.a;
  const int x1 = e - RollBand(f.a, f.n);
  f.MirrorCopy(f.Band(x1, e), f.Band(2 * x1 - e, x1));
  f.CopyInPlace(f.Band(e, f.n));
}

inline void BuildUpFromNear(const Motion& f) {
  f.CopyInPlace(f.Band(0, f.a));
  // With n = 200, z = 4 and a = 50, [50, 100) is stretched over [50, 200); with z = 1 the source
  // equals the destination.
  f.Copy(f.Band(f.a, f.n), f.Band(f.a, std::min(f.a + f.n / f.z, f.n)));
}
inline void BuildUpFromFar(const Motion& f) {
  const int e = f.n - f.a;
  f.CopyInPlace(f.Band(e, f.n));
  // With n = 200, z = 4 and a = 50, [100, 150) is stretched over [0, 150); max clamps the strip at
  // 0.
  f.Copy(f.Band(0, e), f.Band(std::max(e - f.n / f.z, 0), e));
}

}  // namespace edge_effects


// Each constant is the DrawnAs instance for one view and geometry pair. These geometries return
// void, so DrawnAs only applies them to the view and draws no region.
inline constexpr TEffectProc EffectExpandFromRight = DrawnAs<edge_effects::AlongX, edge_effects::ExpandFromFar>;
inline constexpr TEffectProc EffectExpandFromLeft = DrawnAs<edge_effects::AlongX, edge_effects::ExpandFromNear>;
inline constexpr TEffectProc EffectSlideInFromRight = DrawnAs<edge_effects::AlongX, edge_effects::SlideInFromFar>;
inline constexpr TEffectProc EffectSlideInFromLeft = DrawnAs<edge_effects::AlongX, edge_effects::SlideInFromNear>;
inline constexpr TEffectProc EffectRevealFromLeft = DrawnAs<edge_effects::AlongX, edge_effects::RevealFromNear>;
inline constexpr TEffectProc EffectRevealFromRight = DrawnAs<edge_effects::AlongX, edge_effects::RevealFromFar>;
inline constexpr TEffectProc EffectExpandInFromRight = DrawnAs<edge_effects::AlongX, edge_effects::ExpandInFromFar>;
inline constexpr TEffectProc EffectExpandInFromLeft = DrawnAs<edge_effects::AlongX, edge_effects::ExpandInFromNear>;
inline constexpr TEffectProc EffectExpandInToMiddle = DrawnAs<edge_effects::AlongX, edge_effects::ExpandInToMiddle>;
inline constexpr TEffectProc EffectExpandOutFromMiddle = DrawnAs<edge_effects::AlongX, edge_effects::ExpandOutFromMiddle>;
inline constexpr TEffectProc EffectRevealOutFromMiddle = DrawnAs<edge_effects::AlongX, edge_effects::RevealOutFromMiddle>;
inline constexpr TEffectProc EffectRevealInFromSides = DrawnAs<edge_effects::AlongX, edge_effects::RevealInFromSides>;
inline constexpr TEffectProc EffectExpandInFromSides = DrawnAs<edge_effects::AlongX, edge_effects::ExpandInFromSides>;
inline constexpr TEffectProc EffectUnrollFromLeft = DrawnAs<edge_effects::AlongX, edge_effects::UnrollFromNear>;
inline constexpr TEffectProc EffectUnrollFromRight = DrawnAs<edge_effects::AlongX, edge_effects::UnrollFromFar>;
inline constexpr TEffectProc EffectBuildUpFromRight = DrawnAs<edge_effects::AlongX, edge_effects::BuildUpFromNear>;
inline constexpr TEffectProc EffectBuildUpFromLeft = DrawnAs<edge_effects::AlongX, edge_effects::BuildUpFromFar>;
// From here the same geometries in the same order run on AlongY.
inline constexpr TEffectProc EffectExpandFromBottom = DrawnAs<edge_effects::AlongY, edge_effects::ExpandFromFar>;
inline constexpr TEffectProc EffectExpandFromTop = DrawnAs<edge_effects::AlongY, edge_effects::ExpandFromNear>;
inline constexpr TEffectProc EffectSlideInFromBottom = DrawnAs<edge_effects::AlongY, edge_effects::SlideInFromFar>;
inline constexpr TEffectProc EffectSlideInFromTop = DrawnAs<edge_effects::AlongY, edge_effects::SlideInFromNear>;
inline constexpr TEffectProc EffectRevealFromTop = DrawnAs<edge_effects::AlongY, edge_effects::RevealFromNear>;
inline constexpr TEffectProc EffectRevealFromBottom = DrawnAs<edge_effects::AlongY, edge_effects::RevealFromFar>;
inline constexpr TEffectProc EffectExpandInFromBottom = DrawnAs<edge_effects::AlongY, edge_effects::ExpandInFromFar>;
inline constexpr TEffectProc EffectExpandInFromTop = DrawnAs<edge_effects::AlongY, edge_effects::ExpandInFromNear>;
inline constexpr TEffectProc EffectExpandInToMiddleHorz = DrawnAs<edge_effects::AlongY, edge_effects::ExpandInToMiddle>;
inline constexpr TEffectProc EffectExpandOutFromMiddleHorz = DrawnAs<edge_effects::AlongY, edge_effects::ExpandOutFromMiddle>;
inline constexpr TEffectProc EffectRevealOutFromMiddleHorz = DrawnAs<edge_effects::AlongY, edge_effects::RevealOutFromMiddle>;
inline constexpr TEffectProc EffectRevealInFromTopBottom = DrawnAs<edge_effects::AlongY, edge_effects::RevealInFromSides>;
inline constexpr TEffectProc EffectExpandInFromTopBottom = DrawnAs<edge_effects::AlongY, edge_effects::ExpandInFromSides>;
inline constexpr TEffectProc EffectUnrollFromTop = DrawnAs<edge_effects::AlongY, edge_effects::UnrollFromNear>;
inline constexpr TEffectProc EffectUnrollFromBottom = DrawnAs<edge_effects::AlongY, edge_effects::UnrollFromFar>;
inline constexpr TEffectProc EffectBuildUpFromBottom = DrawnAs<edge_effects::AlongY, edge_effects::BuildUpFromNear>;
inline constexpr TEffectProc EffectBuildUpFromTop = DrawnAs<edge_effects::AlongY, edge_effects::BuildUpFromFar>;

// Rows number from Style 1 in order, so the k-th row from 0 is Style 1 + k. Inserting or moving a
// row renumbers every row after it, and the string beside each procedure is that row's label.
inline constexpr auto EdgeEffects = EffectFamily(1, {
    {"Expand from right", EffectExpandFromRight},
    {"Expand from left", EffectExpandFromLeft},
    {"Slide in from right", EffectSlideInFromRight},
    {"Slide in from left", EffectSlideInFromLeft},
    {"Reveal from left", EffectRevealFromLeft},
    {"Reveal from right", EffectRevealFromRight},
    {"Expand in from right", EffectExpandInFromRight},
    {"Expand in from left", EffectExpandInFromLeft},
    {"Expand in to middle", EffectExpandInToMiddle},
    {"Expand out from middle", EffectExpandOutFromMiddle},
    {"Reveal out from middle", EffectRevealOutFromMiddle},
    {"Reveal in from sides", EffectRevealInFromSides},
    {"Expand in from sides", EffectExpandInFromSides},
    {"Unroll from left", EffectUnrollFromLeft},
    {"Unroll from right", EffectUnrollFromRight},
    {"Build up from right", EffectBuildUpFromRight},
    {"Build up from left", EffectBuildUpFromLeft},
    {"Expand from bottom", EffectExpandFromBottom},
    {"Expand from top", EffectExpandFromTop},
    {"Slide in from bottom", EffectSlideInFromBottom},
    {"Slide in from top", EffectSlideInFromTop},
    {"Reveal from top", EffectRevealFromTop},
    {"Reveal from bottom", EffectRevealFromBottom},
    {"Expand in from bottom", EffectExpandInFromBottom},
    {"Expand in from top", EffectExpandInFromTop},
    {"Expand in to middle (horiz)", EffectExpandInToMiddleHorz},
    {"Expand out from middle (horiz)", EffectExpandOutFromMiddleHorz},
    {"Reveal from middle (horiz)", EffectRevealOutFromMiddleHorz},
    {"Slide in from top / bottom", EffectRevealInFromTopBottom},
    {"Expand in from top / bottom", EffectExpandInFromTopBottom},
    {"Unroll from top", EffectUnrollFromTop},
    {"Unroll from bottom", EffectUnrollFromBottom},
    {"Expand from bottom", EffectBuildUpFromBottom},
    {"Expand in from top", EffectBuildUpFromTop},
});


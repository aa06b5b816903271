#pragma once
// The cross-fade, the four pivots, the speckle reveals and the random
// squares. The fade and the pivots read and write whole 32-bit pixels.
#include <algorithm>
#include <numbers>
#include <vector>

#include "effects/EffectDrawing.h"

namespace pixel_effects {

constexpr long double Pi = std::numbers::pi_v<long double>;

inline void Fade(const TEffectCall& f) { BlendBitmaps(f.Frame, f.NewPicture, f.Progress); }

// The new picture swings in about a point just outside the corner; the angle
// falls from a quarter turn towards 0 as p grows, clockwise from the top left
// and the bottom right, anticlockwise from the other two.
template <TCorner Corner>
void Pivot(const TEffectCall& f) {
  const bool left = Corner == TCorner::TopLeft || Corner == TCorner::BottomLeft;
  const bool top = Corner == TCorner::TopLeft || Corner == TCorner::TopRight;
  const bool clockwise = left == top;
  const long double angle = clockwise ? (100 - f.Progress) * Pi / 200 : (f.Progress - 100) * Pi / 200;
  RotateBitmap(f.Frame, f.NewPicture, left ? -1 : f.R.Right, top ? -1 : f.R.Bottom, angle);
}

template <TSpeckleKind XK, TSpeckleKind YK>
HRGN Speckle(const TEffectMetrics& m) { return CreateSpeckleRegion(m.Wp, m.Hp, m.W, m.H, XK, YK); }

// The seed is set from the size on every frame, so each grid point draws the
// same number on every frame and a square once shown stays shown.
inline void RandomSquares(const TEffectCall& f) {
  const TEffectMetrics m = f.Metrics();
  RandSeed.store(static_cast<uint32_t>(m.W) * static_cast<uint32_t>(m.H), std::memory_order_relaxed);
  const int q = AtLeastOne(m.Z > 1 ? m.Z / 2 : m.Z);
  std::vector<TRect>& squares = FrameScratch<TRect, struct RandomSquaresTag>();
  for (int x = 0; x < m.W; x += q)
    for (int y = 0; y < m.H; y += q)
      if (Random(100) < f.Progress) squares.push_back({x - q, y - q, x + q, y + q});
  if (squares.empty()) return;  // nothing chosen: the old content stays
  DrawThroughRegion(f.Frame, f.NewPicture, RegionFromRects(squares));
}

}  // namespace pixel_effects

inline constexpr TEffectProc EffectFade = DrawnAs<AsCalled, pixel_effects::Fade>;
inline constexpr TEffectProc EffectPivotFromTopLeft = DrawnAs<AsCalled, pixel_effects::Pivot<TCorner::TopLeft>>;
inline constexpr TEffectProc EffectPivotFromBottomLeft = DrawnAs<AsCalled, pixel_effects::Pivot<TCorner::BottomLeft>>;
inline constexpr TEffectProc EffectPivotFromTopRight = DrawnAs<AsCalled, pixel_effects::Pivot<TCorner::TopRight>>;
inline constexpr TEffectProc EffectPivotFromBottomRight = DrawnAs<AsCalled, pixel_effects::Pivot<TCorner::BottomRight>>;
inline constexpr TEffectProc EffectSpeckleAppearFromRight = DrawnAs<FrameMetrics, pixel_effects::Speckle<spFromFar, spNone>>;
inline constexpr TEffectProc EffectSpeckleAppearFromLeft = DrawnAs<FrameMetrics, pixel_effects::Speckle<spFromNear, spNone>>;
inline constexpr TEffectProc EffectSpeckleAppearFromBottom = DrawnAs<FrameMetrics, pixel_effects::Speckle<spNone, spFromFar>>;
inline constexpr TEffectProc EffectSpeckleAppearFromTop = DrawnAs<FrameMetrics, pixel_effects::Speckle<spNone, spFromNear>>;
inline constexpr TEffectProc EffectRandomSquaresAppear = DrawnAs<AsCalled, pixel_effects::RandomSquares>;

inline constexpr auto PixelEffects = EffectFamily(118, {
    {"Fade", EffectFade, true},
    {"Pivot from top left", EffectPivotFromTopLeft, true},
    {"Pivot from bottom left", EffectPivotFromBottomLeft, true},
    {"Pivot from top right", EffectPivotFromTopRight, true},
    {"Pivot from bottom right", EffectPivotFromBottomRight, true},
    {"Speckle appear from right", EffectSpeckleAppearFromRight},
    {"Speckle appear from left", EffectSpeckleAppearFromLeft},
    {"Speckle appear from bottom", EffectSpeckleAppearFromBottom},
    {"Speckle appear from top", EffectSpeckleAppearFromTop},
    {"Random squares appear", EffectRandomSquaresAppear},
});

/*
 * Each of 28 reveal styles becomes one TEffectProc made with DrawnAs, which pairs FrameMetrics
 * with one region builder. Each builder reads only W, H, Wp, Hp and, for the one-sided bars, Z
 * from TEffectMetrics, and returns a single HRGN. The rounded shapes, and the frame rectangle in
 * CircleToCentre, are reshaped from a region handed out by ReusedRegion. CircleToCentre returns
 * its scratch shape through ReuseRegion once the combine has read it. EffectFamily then lists
 * every effect under a display name, starting at style 58.
 */
#pragma once
// Styles 58 to 85: one clip region per frame, grown with the progress, and
// the new picture drawn once through it. Curved fronts are rounded
// rectangles far larger than the frame; bars and shreds come from the shared
// region makers; the circular reveals are rounded rectangles about the middle.
#include "effects/EffectDrawing.h"

namespace region_effects {

// CreateRoundRectRgn's shape built in a reused region.
inline HRGN RoundRect(int left, int top, int right, int bottom, int w, int h) {
  HRGN rgn = ReusedRegion();
  SetRoundRectRgn(rgn.get(), left, top, right, bottom, w, h);
  return rgn;
}

}  // namespace region_effects

namespace region_effects {

// ---- curved edges and corners -----------------------------------------------

inline HRGN CurvedFromLeft(const TEffectMetrics& m) { return RoundRect(-2 * m.W, -5, 2 * m.Wp, m.H + 5, 2 * m.W, 2 * m.W); }
// Only the curved left side moves, at x = W - 2 * Wp, while the flat right side stays parked at 3
// * W. With W = 300 and Wp = 60 the front's leftmost point is at x = 180.
inline HRGN CurvedFromRight(const TEffectMetrics& m) {
  return RoundRect(m.W - 2 * m.Wp, -5, 3 * m.W, m.H + 5, 2 * m.W, 2 * m.W);
}
// Vertical twin of the left-hand front. -5 and W + 5 put the flat sides 5 pixels beyond the
// frame's left and right edges, and the front's lowest point is at y = 2 * Hp.
inline HRGN CurvedFromTop(const TEffectMetrics& m) { return RoundRect(-5, -2 * m.H, m.W + 5, 2 * m.Hp, 2 * m.H, 2 * m.H); }
// Top edge at H - 2 * Hp with the bottom parked at 3 * H. With H = 100 and Hp = 30 the front's
// highest point is at y = 40.
inline HRGN CurvedFromBottom(const TEffectMetrics& m) {
  return RoundRect(-5, m.H - 2 * m.Hp, m.W + 5, 3 * m.H, 2 * m.H, 2 * m.H);
}

// Only this rectangle's bottom-right corner comes near the frame. It sits at (2 * Wp, 2 * Hp), for
// instance (80, 60) when Wp = 40 and Hp = 30.
inline HRGN CurvedFromTopLeft(const TEffectMetrics& m) {
  return RoundRect(-2 * m.W, -2 * m.H, 2 * m.Wp, 2 * m.Hp, 2 * m.W, 2 * m.H);
}
// Left edge at W - 2 * Wp and bottom at 2 * Hp, with the other two sides parked at 3 * W and -2 *
// H.
inline HRGN CurvedFromTopRight(const TEffectMetrics& m) {
  return RoundRect(m.W - 2 * m.Wp, -2 * m.H, 3 * m.W, 2 * m.Hp, 2 * m.W, 2 * m.H);
}
// The bottom-left twin of the top-left front: the top edge moves as H - 2 * Hp and the bottom is
// parked at 3 * H.
inline HRGN CurvedFromBottomLeft(const TEffectMetrics& m) {
  return RoundRect(-2 * m.W, m.H - 2 * m.Hp, 2 * m.Wp, 3 * m.H, 2 * m.W, 2 * m.H);
}
// A circular front where the other corners have an elliptic one.
inline HRGN CurvedFromBottomRight(const TEffectMetrics& m) {
  // With W = 400 and H = 200 the rounding here spans 200 columns, against 400 in the other three
  // corner makers.
  return RoundRect(m.W - 2 * m.Wp, m.H - 2 * m.Hp, 3 * m.W, 3 * m.H, 2 * m.H, 2 * m.H);
}

// ---- bars and shreds ------------------------------------------------------------

template <TBarKind Kind>
HRGN BarsAcross(const TEffectMetrics& m) { return CreateBarRegion(2 * m.Wp, 0, m.W, m.H, m.Z, Kind, bkNone); }
// The vertical kind takes Kind, with bkNone across. Progress goes in the second slot doubled as 2
// * Hp, and Z is passed along.
template <TBarKind Kind>
HRGN BarsDown(const TEffectMetrics& m) { return CreateBarRegion(0, 2 * m.Hp, m.W, m.H, m.Z, bkNone, Kind); }
// Both sets at once from opposite sides, never snapped.
inline HRGN BarsFromBothSides(const TEffectMetrics& m) {
  // Passes Wp where BarsAcross passes 2 * Wp, and 0 where BarsAcross passes Z.
  return CreateBarRegion(m.Wp, 0, m.W, m.H, 0, bkBothSides, bkNone);
}
inline HRGN BarsFromTopAndBottom(const TEffectMetrics& m) {
  return CreateBarRegion(0, m.Hp, m.W, m.H, 0, bkNone, bkBothSides);
}

// The shred kind sits in the horizontal slot with skNone in the vertical one. Progress is passed
// undoubled, and there is no Z argument.
template <TShredKind Kind>
HRGN ShredAcross(const TEffectMetrics& m) { return CreateShredRegion(m.Wp, 0, m.W, m.H, Kind, skNone); }
template <TShredKind Kind>
HRGN ShredDown(const TEffectMetrics& m) { return CreateShredRegion(0, m.Hp, m.W, m.H, skNone, Kind); }

// ---- circular reveals -------------------------------------------------------------

inline HRGN CircleFromCentre(const TEffectMetrics& m) {
  const int cx = m.W / 2, cy = m.H / 2;
  // Half-size Wp by Hp about the middle, with a corner ellipse nine tenths of the full size. With
  // Wp = 100 the shape is 200 wide with a 180-wide corner. 9 * Wp / 5 rounds down, so Wp = 7 gives
  // 12.
  return RoundRect(cx - m.Wp, cy - m.Hp, cx + m.Wp, cy + m.Hp, 9 * m.Wp / 5, 9 * m.Hp / 5);
}

// The frame outside a shape that shrinks from about twice the frame's size.
inline HRGN CircleToCentre(const TEffectMetrics& m) {
  HRGN frame = ReusedRegion();
  // The frame rectangle also comes from a reused region and becomes the result.
  SetRectRgn(frame.get(), 0, 0, m.W, m.H);
  // Centred on (W / 2, H / 2) with half-sizes W - Wp and H - Hp, so at Wp = 0 it spans x = -W / 2
  // to 3 * W / 2.
  HRGN shape = RoundRect(m.Wp - m.W / 2, m.Hp - m.H / 2, 3 * m.W / 2 - m.Wp, 3 * m.H / 2 - m.Hp,
                         9 * (m.W - m.Wp) / 5, 9 * (m.H - m.Hp) / 5);
  // XOR keeps the frame outside the shape, plus the shape's pieces beyond the frame rectangle;
  // frame is both a source and the destination.
  CombineRgn(frame.get(), frame.get(), shape.get(), RGN_XOR);
  // The scratch shape is handed to ReuseRegion only after CombineRgn has read it; frame goes back
  // to the caller.
  ReuseRegion(std::move(shape));
  return frame;
}

}  // namespace region_effects

inline constexpr TEffectProc EffectCurvedRevealFromLeft = DrawnAs<FrameMetrics, region_effects::CurvedFromLeft>;
inline constexpr TEffectProc EffectCurvedRevealFromRight = DrawnAs<FrameMetrics, region_effects::CurvedFromRight>;
// In this list bkFromFar gives bars from the right and bkFromNear bars from the left. In the
// vertical set the same kinds give bars from the bottom and from the top.
inline constexpr TEffectProc EffectBarsInFromRight = DrawnAs<FrameMetrics, region_effects::BarsAcross<bkFromFar>>;
inline constexpr TEffectProc EffectBarsInFromLeft = DrawnAs<FrameMetrics, region_effects::BarsAcross<bkFromNear>>;
inline constexpr TEffectProc EffectBarsLeftThenRight = DrawnAs<FrameMetrics, region_effects::BarsAcross<bkNearThenFar>>;
inline constexpr TEffectProc EffectBarsRightThenLeft = DrawnAs<FrameMetrics, region_effects::BarsAcross<bkFarThenNear>>;
inline constexpr TEffectProc EffectBarsFromBothSides = DrawnAs<FrameMetrics, region_effects::BarsFromBothSides>;
inline constexpr TEffectProc EffectUnevenShredFromRight = DrawnAs<FrameMetrics, region_effects::ShredAcross<skFromFar>>;
inline constexpr TEffectProc EffectUnevenShredFromLeft = DrawnAs<FrameMetrics, region_effects::ShredAcross<skFromNear>>;
inline constexpr TEffectProc EffectUnevenShredOutFromMiddleHorz = DrawnAs<FrameMetrics, region_effects::ShredAcross<skOutFromMiddle>>;
inline constexpr TEffectProc EffectUnevenShredInToMiddleHorz = DrawnAs<FrameMetrics, region_effects::ShredAcross<skInToMiddle>>;
inline constexpr TEffectProc EffectCurvedRevealFromTop = DrawnAs<FrameMetrics, region_effects::CurvedFromTop>;
inline constexpr TEffectProc EffectCurvedRevealFromBottom = DrawnAs<FrameMetrics, region_effects::CurvedFromBottom>;
inline constexpr TEffectProc EffectBarsFromBottom = DrawnAs<FrameMetrics, region_effects::BarsDown<bkFromFar>>;
inline constexpr TEffectProc EffectBarsFromTop = DrawnAs<FrameMetrics, region_effects::BarsDown<bkFromNear>>;
inline constexpr TEffectProc EffectBarsTopThenBottom = DrawnAs<FrameMetrics, region_effects::BarsDown<bkNearThenFar>>;
inline constexpr TEffectProc EffectBarsBottomThenTop = DrawnAs<FrameMetrics, region_effects::BarsDown<bkFarThenNear>>;
inline constexpr TEffectProc EffectBarsFromTopAndBottom = DrawnAs<FrameMetrics, region_effects::BarsFromTopAndBottom>;
inline constexpr TEffectProc EffectUnevenShredFromBottom = DrawnAs<FrameMetrics, region_effects::ShredDown<skFromFar>>;
inline constexpr TEffectProc EffectUnevenShredFromTop = DrawnAs<FrameMetrics, region_effects::ShredDown<skFromNear>>;
inline constexpr TEffectProc EffectUnevenShredOutFromHorizon = DrawnAs<FrameMetrics, region_effects::ShredDown<skOutFromMiddle>>;
inline constexpr TEffectProc EffectUnevenShredInToHorizon = DrawnAs<FrameMetrics, region_effects::ShredDown<skInToMiddle>>;
inline constexpr TEffectProc EffectCurvedRevealFromTopLeft = DrawnAs<FrameMetrics, region_effects::CurvedFromTopLeft>;
inline constexpr TEffectProc EffectCurvedRevealFromTopRight = DrawnAs<FrameMetrics, region_effects::CurvedFromTopRight>;
inline constexpr TEffectProc EffectCurvedRevealFromBottomLeft = DrawnAs<FrameMetrics, region_effects::CurvedFromBottomLeft>;
inline constexpr TEffectProc EffectCurvedRevealFromBottomRight = DrawnAs<FrameMetrics, region_effects::CurvedFromBottomRight>;
inline constexpr TEffectProc EffectCircularRevealFromCenter = DrawnAs<FrameMetrics, region_effects::CircleFromCentre>;
inline constexpr TEffectProc EffectCircularRevealToCenter = DrawnAs<FrameMetrics, region_effects::CircleToCentre>;

// The 28 entries follow the order of the effect constants above and cover styles 58 to 85.
inline constexpr auto RegionEffectsFirst = EffectFamily(58, {
    {"Curved Reveal from left", EffectCurvedRevealFromLeft},
    {"Curved Reveal from right", EffectCurvedRevealFromRight},
    {"Bars in from right", EffectBarsInFromRight},
    {"Bars in from left", EffectBarsInFromLeft},
    {"Bars left then right", EffectBarsLeftThenRight},
    {"Bars right then left", EffectBarsRightThenLeft},
    {"Bars from both sides", EffectBarsFromBothSides},
    {"Uneven shred from right", EffectUnevenShredFromRight},
    {"Uneven shred from left", EffectUnevenShredFromLeft},
    {"Uneven shred out from middle (horiz)", EffectUnevenShredOutFromMiddleHorz},
    {"Uneven shred in to middle (horiz)", EffectUnevenShredInToMiddleHorz},
    {"Curved Reveal from top", EffectCurvedRevealFromTop},
    {"Curved Reveal from bottom", EffectCurvedRevealFromBottom},
    {"Bars from bottom", EffectBarsFromBottom},
    {"Bars from top", EffectBarsFromTop},
    {"Bars top then bottom", EffectBarsTopThenBottom},
    {"Bars bottom then top", EffectBarsBottomThenTop},
    {"Bars from top and bottom", EffectBarsFromTopAndBottom},
    {"Unven shred from bottom", EffectUnevenShredFromBottom},
    {"Uneven shred from top", EffectUnevenShredFromTop},
    {"Uneven shred from horizon", EffectUnevenShredOutFromHorizon},
    {"Uneven shred in to horizon", EffectUnevenShredInToHorizon},
    {"Curved reveal from top left", EffectCurvedRevealFromTopLeft},
    {"Curved reveal from top right", EffectCurvedRevealFromTopRight},
    {"Curved reveal from bottom left", EffectCurvedRevealFromBottomLeft},
    {"Curved reveal from bottom right", EffectCurvedRevealFromBottomRight},
    {"Circular reveal from centre", EffectCircularRevealFromCenter},
    {"Circular reveal to centre", EffectCircularRevealToCenter},
});

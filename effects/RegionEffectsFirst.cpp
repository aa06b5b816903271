// Styles 58 to 85: one clip region per frame, grown with the progress, and
// the new picture drawn once through it. Curved fronts are rounded
// rectangles far larger than the frame; bars and shreds come from the shared
// region makers; the circular reveals are rounded rectangles about the middle.
#include "effects/EffectDrawing.h"
#include "effects/EffectProcs.h"

namespace {

// ---- curved edges and corners -----------------------------------------------

HRGN CurvedFromLeft(const TEffectMetrics& m) { return CreateRoundRectRgn(-2 * m.W, -5, 2 * m.Wp, m.H + 5, 2 * m.W, 2 * m.W); }
// Mirror of the left-hand front: the flat right side is parked far off at 3 * W and only the
// curved left side moves, sitting at x = W - 2 * Wp. With W = 200 and Wp = 50 the front's leftmost
// point is at x = 100, and a larger Wp pushes it further left. The 5-pixel overhang above and
// below keeps the rectangle's flat top and bottom off the frame.
HRGN CurvedFromRight(const TEffectMetrics& m) {
  return CreateRoundRectRgn(m.W - 2 * m.Wp, -5, 3 * m.W, m.H + 5, 2 * m.W, 2 * m.W);
}
HRGN CurvedFromTop(const TEffectMetrics& m) { return CreateRoundRectRgn(-5, -2 * m.H, m.W + 5, 2 * m.Hp, 2 * m.H, 2 * m.H); }
HRGN CurvedFromBottom(const TEffectMetrics& m) {
  return CreateRoundRectRgn(-5, m.H - 2 * m.Hp, m.W + 5, 3 * m.H, 2 * m.H, 2 * m.H);
}

// Both axes move at once and the corner ellipse is 2 * W by 2 * H, so the front is a quarter
// ellipse that follows the frame's proportions. The far corner at (-2 * W, -2 * H) stays well
// clear of the frame.
HRGN CurvedFromTopLeft(const TEffectMetrics& m) {
  return CreateRoundRectRgn(-2 * m.W, -2 * m.H, 2 * m.Wp, 2 * m.Hp, 2 * m.W, 2 * m.H);
}
HRGN CurvedFromTopRight(const TEffectMetrics& m) {
  return CreateRoundRectRgn(m.W - 2 * m.Wp, -2 * m.H, 3 * m.W, 2 * m.Hp, 2 * m.W, 2 * m.H);
}
HRGN CurvedFromBottomLeft(const TEffectMetrics& m) {
  return CreateRoundRectRgn(-2 * m.W, m.H - 2 * m.Hp, 2 * m.Wp, 3 * m.H, 2 * m.W, 2 * m.H);
}
// A circular front where the other corners have an elliptic one.
HRGN CurvedFromBottomRight(const TEffectMetrics& m) {
  return CreateRoundRectRgn(m.W - 2 * m.Wp, m.H - 2 * m.Hp, 3 * m.W, 3 * m.H, 2 * m.H, 2 * m.H);
}

// ---- bars and shreds ------------------------------------------------------------

template <int Kind>
HRGN BarsAcross(const TEffectMetrics& m) { return CreateBarRegion(2 * m.Wp, 0, m.W, m.H, m.Z, Kind, 0); }
// Kind goes unchanged into CreateBarRegion's vertical-kind slot with 0 in the horizontal one, the
// mirror of BarsAcross, which puts 2 * Wp first where this puts 2 * Hp second. The list below uses
// kinds 1, 2, 4 and 5 here, leaving 3 to the two-sided makers.
template <int Kind>
HRGN BarsDown(const TEffectMetrics& m) { return CreateBarRegion(0, 2 * m.Hp, m.W, m.H, m.Z, 0, Kind); }
// Both sets at once from opposite sides, never snapped.
HRGN BarsFromBothSides(const TEffectMetrics& m) { return CreateBarRegion(m.Wp, 0, m.W, m.H, 0, 3, 0); }
HRGN BarsFromTopAndBottom(const TEffectMetrics& m) { return CreateBarRegion(0, m.Hp, m.W, m.H, 0, 0, 3); }

// Shreds pass Wp undoubled, where the one-sided bars pass 2 * Wp, and take no Z argument.
template <int Kind>
HRGN ShredAcross(const TEffectMetrics& m) { return CreateShredRegion(m.Wp, 0, m.W, m.H, Kind, 0); }
template <int Kind>
HRGN ShredDown(const TEffectMetrics& m) { return CreateShredRegion(0, m.Hp, m.W, m.H, 0, Kind); }

// ---- circular reveals -------------------------------------------------------------

HRGN CircleFromCentre(const TEffectMetrics& m) {
  // Integer halves, so for W = 201 the centre is taken as x = 100.
  const int cx = m.W / 2, cy = m.H / 2;
  // The corner ellipse is 9/5 of the half-size, that is nine tenths of the full size. With Wp = 50
  // the shape is 100 wide with a 90-wide corner ellipse, leaving a 10-pixel straight run along its
  // top and bottom.
  return CreateRoundRectRgn(cx - m.Wp, cy - m.Hp, cx + m.Wp, cy + m.Hp, 9 * m.Wp / 5, 9 * m.Hp / 5);
}

// The frame outside a shape that shrinks from about twice the frame's size.
HRGN CircleToCentre(const TEffectMetrics& m) {
  HRGN frame = CreateRectRgnIndirect(Rect(0, 0, m.W, m.H));
  // Centred on the middle with half-width W - Wp and half-height H - Hp. With W = 200, Wp = 0
  // gives x = -100 to 300, and Wp = 50 gives -50 to 250.
  HRGN shape = CreateRoundRectRgn(m.Wp - m.W / 2, m.Hp - m.H / 2, 3 * m.W / 2 - m.Wp, 3 * m.H / 2 - m.Hp,
                                  9 * (m.W - m.Wp) / 5, 9 * (m.H - m.Hp) / 5);
  // XOR drops the shape from the frame rectangle and adds the shape's pieces that lie beyond 0..W
  // by 0..H. frame is both a source and the destination.
  CombineRgn(frame.get(), frame.get(), shape.get(), RGN_XOR);
  return frame;
}

using RegionOf = HRGN (*)(const TEffectMetrics&);

// Metrics are worked out once per call, and the region is built from them before NewPicture is
// drawn through it.
void RevealThrough(RegionOf region, TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  DrawThroughRegion(Frame, NewPicture, region(MetricsOf(R, Step, Progress)));
}

}  // namespace

// Gives each effect the common five-argument signature. Step and Progress reach the region maker
// only through MetricsOf.
#define REGION_EFFECT(name, region) \
  void name(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { \
    RevealThrough(region, Frame, NewPicture, R, Step, Progress);                           \
  }

// One exported effect per line, running through styles 58 to 85 in order. The horizontal group (58
// to 68) comes before the vertical group (69 to 79), then the corners and the circles.
REGION_EFFECT(EffectCurvedRevealFromLeft, CurvedFromLeft)                  // 58
REGION_EFFECT(EffectCurvedRevealFromRight, CurvedFromRight)                // 59
REGION_EFFECT(EffectBarsInFromRight, BarsAcross<1>)                        // 60
REGION_EFFECT(EffectBarsInFromLeft, BarsAcross<2>)                         // 61
REGION_EFFECT(EffectBarsLeftThenRight, BarsAcross<4>)                      // 62
REGION_EFFECT(EffectBarsRightThenLeft, BarsAcross<5>)                      // 63
REGION_EFFECT(EffectBarsFromBothSides, BarsFromBothSides)                  // 64
REGION_EFFECT(EffectUnevenShredFromRight, ShredAcross<1>)                  // 65
REGION_EFFECT(EffectUnevenShredFromLeft, ShredAcross<2>)                   // 66
REGION_EFFECT(EffectUnevenShredOutFromMiddleHorz, ShredAcross<3>)          // 67
REGION_EFFECT(EffectUnevenShredInToMiddleHorz, ShredAcross<4>)             // 68
REGION_EFFECT(EffectCurvedRevealFromTop, CurvedFromTop)                    // 69
REGION_EFFECT(EffectCurvedRevealFromBottom, CurvedFromBottom)              // 70
REGION_EFFECT(EffectBarsFromBottom, BarsDown<1>)                           // 71
REGION_EFFECT(EffectBarsFromTop, BarsDown<2>)                              // 72
REGION_EFFECT(EffectBarsTopThenBottom, BarsDown<4>)                        // 73
REGION_EFFECT(EffectBarsBottomThenTop, BarsDown<5>)                        // 74
REGION_EFFECT(EffectBarsFromTopAndBottom, BarsFromTopAndBottom)            // 75
REGION_EFFECT(EffectUnevenShredFromBottom, ShredDown<1>)                   // 76
REGION_EFFECT(EffectUnevenShredFromTop, ShredDown<2>)                      // 77
REGION_EFFECT(EffectUnevenShredOutFromHorizon, ShredDown<3>)               // 78
REGION_EFFECT(EffectUnevenShredInToHorizon, ShredDown<4>)                  // 79
REGION_EFFECT(EffectCurvedRevealFromTopLeft, CurvedFromTopLeft)            // 80
REGION_EFFECT(EffectCurvedRevealFromTopRight, CurvedFromTopRight)          // 81
REGION_EFFECT(EffectCurvedRevealFromBottomLeft, CurvedFromBottomLeft)      // 82
REGION_EFFECT(EffectCurvedRevealFromBottomRight, CurvedFromBottomRight)    // 83
REGION_EFFECT(EffectCircularRevealFromCenter, CircleFromCentre)            // 84
REGION_EFFECT(EffectCircularRevealToCenter, CircleToCentre)                // 85

// Styles 35 to 57: a rectangular front that moves along both axes at once,
// from a corner, about the centre, or as four quarters closing on the middle.
// Each frame is one or four copies from the new picture; Step plays no part.
#include <algorithm>

#include "effects/EffectDrawing.h"
#include "effects/EffectProcs.h"

namespace {

// A per-frame view holding references to the frame being drawn and to the new picture, with the
// sizes; it must not outlive either bitmap.
struct Corners {
  TBitmap& frame;
  TBitmap& picture;
  int W, H, Wp, Hp;

  TRect Whole() const { return Rect(0, 0, W, H); }
  // The Wp x Hp rectangle in the middle of the frame.
  TRect Centre() const { return Rect((W - Wp) / 2, (H - Hp) / 2, (W + Wp) / 2, (H + Hp) / 2); }
  // The only drawing path: dest is in frame coordinates and src in picture coordinates, and the
  // two may differ in size or lie partly outside the frame.
  void Copy(const TRect& dest, const TRect& src) const { frame.Canvas().CopyRect(dest, picture.Canvas(), src); }
  void CopyInPlace(const TRect& r) const { Copy(r, r); }
};

// The inner call has three arguments, so it resolves to the metrics overload rather than back to
// this one; Step is passed there, but no drawing function reads it.
Corners MetricsOf(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  const TEffectMetrics m = MetricsOf(R, Step, Progress);
  return {Frame, NewPicture, m.W, m.H, m.Wp, m.Hp};
}

// The whole picture goes into the Wp x Hp rectangle pinned to one corner, which becomes the full
// frame as Wp and Hp reach W and H.
void ExpandFromBottomRight(const Corners& f) { f.Copy({f.W - f.Wp, f.H - f.Hp, f.W, f.H}, f.Whole()); }
void ExpandFromTopRight(const Corners& f) { f.Copy({f.W - f.Wp, 0, f.W, f.Hp}, f.Whole()); }
void ExpandFromTopLeft(const Corners& f) { f.Copy({0, 0, f.Wp, f.Hp}, f.Whole()); }
void ExpandFromBottomLeft(const Corners& f) { f.Copy({0, f.H - f.Hp, f.Wp, f.H}, f.Whole()); }

void SlideInFromBottomRight(const Corners& f) {
  // Dest stays W x H and only moves, its top-left at (W - Wp, H - Hp), so just a Wp x Hp part lies
  // inside the frame; W 400, Wp 100 put dest at x 300 to 700.
  f.Copy({f.W - f.Wp, f.H - f.Hp, 2 * f.W - f.Wp, 2 * f.H - f.Hp}, f.Whole());
}
// Starting at Hp - H puts the rectangle above the frame, so the picture's bottom rows show first.
void SlideInFromTopRight(const Corners& f) { f.Copy({f.W - f.Wp, f.Hp - f.H, 2 * f.W - f.Wp, f.Hp}, f.Whole()); }
void SlideInFromTopLeft(const Corners& f) { f.Copy({f.Wp - f.W, f.Hp - f.H, f.Wp, f.Hp}, f.Whole()); }
void SlideInFromBottomLeft(const Corners& f) { f.Copy({f.Wp - f.W, f.H - f.Hp, f.Wp, 2 * f.H - f.Hp}, f.Whole()); }

// The rectangle is copied onto the same place, uncovering the picture where it lies instead of
// moving it.
void RevealFromTopLeft(const Corners& f) { f.CopyInPlace({0, 0, f.Wp, f.Hp}); }
void RevealFromBottomLeft(const Corners& f) { f.CopyInPlace({0, f.H - f.Hp, f.Wp, f.H}); }
void RevealFromBottomRight(const Corners& f) { f.CopyInPlace({f.W - f.Wp, f.H - f.Hp, f.W, f.H}); }
void RevealFromTopRight(const Corners& f) { f.CopyInPlace({f.W - f.Wp, 0, f.W, f.Hp}); }

// A Wp x Hp corner of the picture fills 2W - Wp by 2H - Hp from the same corner, of which only W x
// H is inside the frame; at Wp = W both are the whole frame.
void ContractToTopLeft(const Corners& f) { f.Copy({0, 0, 2 * f.W - f.Wp, 2 * f.H - f.Hp}, {0, 0, f.Wp, f.Hp}); }
void ContractToBottomLeft(const Corners& f) {
  f.Copy({0, f.Hp - f.H, 2 * f.W - f.Wp, f.H}, {0, f.H - f.Hp, f.Wp, f.H});
}
void ContractToBottomRight(const Corners& f) {
  f.Copy({f.Wp - f.W, f.Hp - f.H, f.W, f.H}, {f.W - f.Wp, f.H - f.Hp, f.W, f.H});
}
void ContractToTopRight(const Corners& f) { f.Copy({f.Wp - f.W, 0, f.W, 2 * f.H - f.Hp}, {f.W - f.Wp, 0, f.W, f.Hp}); }
void ContractToMiddle(const Corners& f) {
  // Dest from Wp - W to 2W - Wp is centred on W / 2 like the source: W 400, Wp 100 give dest -300
  // to 700 for source 150 to 250.
  f.Copy({f.Wp - f.W, f.Hp - f.H, 2 * f.W - f.Wp, 2 * f.H - f.Hp}, f.Centre());
}

void ExpandOutFromCentre(const Corners& f) { f.Copy(f.Centre(), f.Whole()); }
void RevealOutFromCentre(const Corners& f) { f.CopyInPlace(f.Centre()); }

void RevealInToCentre(const Corners& f) {
  // Strips Hp / 2 and Wp / 2 deep grow in from all four edges.
  f.CopyInPlace({0, 0, f.W, f.Hp / 2});
  f.CopyInPlace({0, f.H - f.Hp / 2, f.W, f.H});
  f.CopyInPlace({0, 0, f.Wp / 2, f.H});
  f.CopyInPlace({f.W - f.Wp / 2, 0, f.W, f.H});
}

void QuartersRevealInToMiddle(const Corners& f) {
  // The +1 here and -1 below make the pieces meet once Wp reaches W, odd sizes included: W 101
  // gives left 51 and right 50.
  const int left = f.Wp / 2 + 1, top = f.Hp / 2 + 1;
  const int right = f.W - f.Wp / 2 - 1, bottom = f.H - f.Hp / 2 - 1;
  f.CopyInPlace({0, 0, left, top});
  f.CopyInPlace({0, bottom, left, f.H});
  f.CopyInPlace({right, bottom, f.W, f.H});
  f.CopyInPlace({right, 0, f.W, top});
}

void QuartersExpandToMiddle(const Corners& f) {
  const int left = f.Wp / 2 + 1, top = f.Hp / 2 + 1;
  const int right = f.W - f.Wp / 2, bottom = f.H - f.Hp / 2;
  // The picture splits at W / 2 + 1, so at Wp = W the left edge equals splitX and the left
  // quarters keep their own width.
  const int splitX = f.W / 2 + 1, splitY = f.H / 2 + 1;
  f.Copy({0, 0, left, top}, {0, 0, splitX, splitY});
  f.Copy({0, bottom, left, f.H}, {0, splitY, splitX, f.H});
  f.Copy({right, bottom, f.W, f.H}, {splitX, splitY, f.W, f.H});
  f.Copy({right, 0, f.W, top}, {splitX, 0, f.W, splitY});
}

void QuartersSlideInToMiddle(const Corners& f) {
  const int halfW = f.W / 2, halfH = f.H / 2;
  const int gapX = (f.W - f.Wp) / 2, gapY = (f.H - f.Hp) / 2;
  // The second quarter starts one column before the middle and the third one
  // row before it; on a frame one pixel across that is -1, outside the
  // picture. That column (row) lands outside the frame at the same scale, so
  // both rectangles start at 0 instead.
  const int sharedX = std::max(halfW - 1, 0), sharedY = std::max(halfH - 1, 0);
  // Each quarter moves along one axis: this one in from the left, the second down from the top,
  // the third in from the right, the fourth up from the bottom. Dest width Wp / 2 + 1 + gapX stays
  // close to the source's, e.g. W 400, Wp 100: dest -150 to 51 for source 0 to 201.
  f.Copy({-gapX, 0, f.Wp / 2 + 1, halfH + 1}, {0, 0, halfW + 1, halfH + 1});
  f.Copy({sharedX, -gapY, f.W, f.Hp / 2 + 1}, {sharedX, 0, f.W, halfH + 1});
  f.Copy({f.W - f.Wp / 2, sharedY, f.W + gapX, f.H}, {halfW + 1, sharedY, f.W, f.H});
  f.Copy({0, f.H - f.Hp / 2, halfW + 1, f.H + gapY}, {0, halfH + 1, halfW + 1, f.H});
}

}  // namespace

FRAME_VIEW_EFFECT(EffectExpandFromBottomRight, ExpandFromBottomRight)             // 35
FRAME_VIEW_EFFECT(EffectExpandFromTopRight, ExpandFromTopRight)                   // 36
FRAME_VIEW_EFFECT(EffectExpandFromTopLeft, ExpandFromTopLeft)                     // 37
FRAME_VIEW_EFFECT(EffectExpandFromBottomLeft, ExpandFromBottomLeft)               // 38
FRAME_VIEW_EFFECT(EffectSlideInFromBottomRight, SlideInFromBottomRight)           // 39
FRAME_VIEW_EFFECT(EffectSlideInFromTopRight, SlideInFromTopRight)                 // 40
FRAME_VIEW_EFFECT(EffectSlideInFromTopLeft, SlideInFromTopLeft)                   // 41
FRAME_VIEW_EFFECT(EffectSlideInFromBottomLeft, SlideInFromBottomLeft)             // 42
FRAME_VIEW_EFFECT(EffectRevealFromTopLeft, RevealFromTopLeft)                     // 43
FRAME_VIEW_EFFECT(EffectRevealFromBottomLeft, RevealFromBottomLeft)               // 44
FRAME_VIEW_EFFECT(EffectRevealFromBottomRight, RevealFromBottomRight)             // 45
FRAME_VIEW_EFFECT(EffectRevealFromTopRight, RevealFromTopRight)                   // 46
FRAME_VIEW_EFFECT(EffectAppearAndContractToTopLeft, ContractToTopLeft)            // 47
FRAME_VIEW_EFFECT(EffectAppearAndContractToBottomLeft, ContractToBottomLeft)      // 48
FRAME_VIEW_EFFECT(EffectAppearAndContractToBottomRight, ContractToBottomRight)    // 49
FRAME_VIEW_EFFECT(EffectAppearAndContractToTopRight, ContractToTopRight)          // 50
FRAME_VIEW_EFFECT(EffectAppearAndContractToMiddle, ContractToMiddle)              // 51
FRAME_VIEW_EFFECT(EffectExpandOutFromCenter, ExpandOutFromCentre)                 // 52
FRAME_VIEW_EFFECT(EffectRevealOutFromCenter, RevealOutFromCentre)                 // 53
FRAME_VIEW_EFFECT(EffectRevealInToCenter, RevealInToCentre)                       // 54
FRAME_VIEW_EFFECT(EffectQuartersRevealInToMiddle, QuartersRevealInToMiddle)       // 55
FRAME_VIEW_EFFECT(EffectQuartersExpandToMiddle, QuartersExpandToMiddle)           // 56
FRAME_VIEW_EFFECT(EffectQuartersSlideInToMiddle, QuartersSlideInToMiddle)         // 57

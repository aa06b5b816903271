/*
 * Draws each frame by copying rectangles of the new picture into the frame through a Corners view
 * that CornersOf builds from the call's frame, new picture and metrics. The drawing functions
 * differ only in the destination and source rectangles they derive from W, H and the progress
 * sizes Wp and Hp. The single-copy effects all end as the whole picture copied onto the whole
 * frame once Wp = W and Hp = H. DrawnAs joins CornersOf with each function into a TEffectProc, and
 * EffectFamily lists the twenty-three in style order.
 */
#pragma once
// Styles 35 to 57: a rectangular front that moves along both axes at once,
// from a corner, about the centre, or as four quarters closing on the middle.
// Each frame is one or four copies from the new picture; Step plays no part.
#include <algorithm>

#include "effects/EffectDrawing.h"

namespace corner_effects {

// It holds the frame and new picture by reference, so a Corners value must not outlive the
// TEffectCall it came from.
struct Corners {
  TBitmap& frame;
  TBitmap& picture;
  int W, H, Wp, Hp;

  TRect Whole() const { return Rect(0, 0, W, H); }
  // The Wp x Hp rectangle in the middle of the frame.
  TRect Centre() const { return Rect((W - Wp) / 2, (H - Hp) / 2, (W + Wp) / 2, (H + Hp) / 2); }
  // Dest is in frame coordinates and src in picture coordinates; they may differ in size, and dest
  // may reach outside the frame, where nothing shows.
  void Copy(const TRect& dest, const TRect& src) const { frame.Canvas().CopyRect(dest, picture.Canvas(), src); }
  void CopyInPlace(const TRect& r) const { Copy(r, r); }
};

// The metrics are read once and only W, H, Wp and Hp are kept for the drawing functions.
inline Corners CornersOf(const TEffectCall& call) {
  const TEffectMetrics m = call.Metrics();
  return {call.Frame, call.NewPicture, m.W, m.H, m.Wp, m.Hp};
}

// At W 400, H 300, Wp 100, Hp 75 the whole picture goes into (300, 225)-(400, 300).
inline void ExpandFromBottomRight(const Corners& f) { f.Copy({f.W - f.Wp, f.H - f.Hp, f.W, f.H}, f.Whole()); }
inline void ExpandFromTopRight(const Corners& f) { f.Copy({f.W - f.Wp, 0, f.W, f.Hp}, f.Whole()); }
inline void ExpandFromTopLeft(const Corners& f) { f.Copy({0, 0, f.Wp, f.Hp}, f.Whole()); }
inline void ExpandFromBottomLeft(const Corners& f) { f.Copy({0, f.H - f.Hp, f.Wp, f.H}, f.Whole()); }

inline void SlideInFromBottomRight(const Corners& f) {
  // Dest keeps its full W x H size and only moves, its top-left at (W - Wp, H - Hp), so the
  // picture's top-left Wp x Hp part is what falls inside the frame.
  f.Copy({f.W - f.Wp, f.H - f.Hp, 2 * f.W - f.Wp, 2 * f.H - f.Hp}, f.Whole());
}
inline void SlideInFromTopRight(const Corners& f) { f.Copy({f.W - f.Wp, f.Hp - f.H, 2 * f.W - f.Wp, f.Hp}, f.Whole()); }
// Negative starts put the rectangle above and left of the frame, leaving its bottom-right Wp x Hp
// part visible.
inline void SlideInFromTopLeft(const Corners& f) { f.Copy({f.Wp - f.W, f.Hp - f.H, f.Wp, f.Hp}, f.Whole()); }
inline void SlideInFromBottomLeft(const Corners& f) { f.Copy({f.Wp - f.W, f.H - f.Hp, f.Wp, 2 * f.H - f.Hp}, f.Whole()); }

// Reveals copy a rectangle onto the same place, so the picture is uncovered where it lies and
// nothing moves or changes size.
inline void RevealFromTopLeft(const Corners& f) { f.CopyInPlace({0, 0, f.Wp, f.Hp}); }
inline void RevealFromBottomLeft(const Corners& f) { f.CopyInPlace({0, f.H - f.Hp, f.Wp, f.H}); }
inline void RevealFromBottomRight(const Corners& f) { f.CopyInPlace({f.W - f.Wp, f.H - f.Hp, f.W, f.H}); }
inline void RevealFromTopRight(const Corners& f) { f.CopyInPlace({f.W - f.Wp, 0, f.W, f.Hp}); }

// A Wp x Hp corner of the picture spans 2W - Wp: at W 400, Wp 100 that is 100 source columns over
// 700 pixels, and the 400 inside the frame show about 57 of them, widening to all 400 at Wp = W.
inline void ContractToTopLeft(const Corners& f) { f.Copy({0, 0, 2 * f.W - f.Wp, 2 * f.H - f.Hp}, {0, 0, f.Wp, f.Hp}); }
inline void ContractToBottomLeft(const Corners& f) {
  // Anchored at the bottom: dest reaches up to Hp - H, so only its part from 0 to H lies inside
  // the frame.
  f.Copy({0, f.Hp - f.H, 2 * f.W - f.Wp, f.H}, {0, f.H - f.Hp, f.Wp, f.H});
}
inline void ContractToBottomRight(const Corners& f) {
  f.Copy({f.Wp - f.W, f.Hp - f.H, f.W, f.H}, {f.W - f.Wp, f.H - f.Hp, f.W, f.H});
}
inline void ContractToTopRight(const Corners& f) { f.Copy({f.Wp - f.W, 0, f.W, 2 * f.H - f.Hp}, {f.W - f.Wp, 0, f.W, f.Hp}); }
inline void ContractToMiddle(const Corners& f) {
  // Dest from Wp - W to 2W - Wp is centred on W / 2 like Centre(): W 400, Wp 100 give dest -300 to
  // 700 for source 150 to 250.
  f.Copy({f.Wp - f.W, f.Hp - f.H, 2 * f.W - f.Wp, 2 * f.H - f.Hp}, f.Centre());
}

inline void ExpandOutFromCentre(const Corners& f) { f.Copy(f.Centre(), f.Whole()); }
inline void RevealOutFromCentre(const Corners& f) { f.CopyInPlace(f.Centre()); }

inline void RevealInToCentre(const Corners& f) {
  // Strips Hp / 2 and Wp / 2 deep grow in from the top, bottom, left and right; where they overlap
  // at the corners the same pixels are copied twice.
  f.CopyInPlace({0, 0, f.W, f.Hp / 2});
  f.CopyInPlace({0, f.H - f.Hp / 2, f.W, f.H});
  f.CopyInPlace({0, 0, f.Wp / 2, f.H});
  f.CopyInPlace({f.W - f.Wp / 2, 0, f.W, f.H});
}

inline void QuartersRevealInToMiddle(const Corners& f) {
  // The +1 and -1 let the corner pieces meet once Wp reaches W, odd sizes included: W 101 gives
  // left 51 and right 50.
  const int left = f.Wp / 2 + 1, top = f.Hp / 2 + 1;
  const int right = f.W - f.Wp / 2 - 1, bottom = f.H - f.Hp / 2 - 1;
  f.CopyInPlace({0, 0, left, top});
  f.CopyInPlace({0, bottom, left, f.H});
  f.CopyInPlace({right, bottom, f.W, f.H});
  f.CopyInPlace({right, 0, f.W, top});
}

inline void QuartersExpandToMiddle(const Corners& f) {
  const int left = f.Wp / 2 + 1, top = f.Hp / 2 + 1;
  const int right = f.W - f.Wp / 2, bottom = f.H - f.Hp / 2;
  // The picture is cut at W / 2 + 1 and H / 2 + 1; at Wp = W the left dest edge equals splitX, so
  // the left quarters keep their own width and the top ones their own height.
  const int splitX = f.W / 2 + 1, splitY = f.H / 2 + 1;
  f.Copy({0, 0, left, top}, {0, 0, splitX, splitY});
  f.Copy({0, bottom, left, f.H}, {0, splitY, splitX, f.H});
  f.Copy({right, bottom, f.W, f.H}, {splitX, splitY, f.W, f.H});
  f.Copy({right, 0, f.W, top}, {splitX, 0, f.W, splitY});
}

inline void QuartersSlideInToMiddle(const Corners& f) {
  const int halfW = f.W / 2, halfH = f.H / 2;
  // gapX and gapY are how far the quarters still have to travel; both fall to 0 at Wp = W and Hp =
  // H.
  const int gapX = (f.W - f.Wp) / 2, gapY = (f.H - f.Hp) / 2;
  // The second quarter starts one column before the middle and the third one
  // row before it; on a frame one pixel across that is -1, outside the
  // picture. That column (row) lands outside the frame at the same scale, so
  // both rectangles start at 0 instead.
  const int sharedX = std::max(halfW - 1, 0), sharedY = std::max(halfH - 1, 0);
  // Each quarter slides along one axis only: this one in from the left, the next down from the
  // top, the third in from the right, the last up from the bottom.
  f.Copy({-gapX, 0, f.Wp / 2 + 1, halfH + 1}, {0, 0, halfW + 1, halfH + 1});
  // The second quarter keeps its columns and only moves down: H 300, Hp 100 give gapY 100, so
  // source rows 0 to 151 land at -100 to 51, the same height.
  f.Copy({sharedX, -gapY, f.W, f.Hp / 2 + 1}, {sharedX, 0, f.W, halfH + 1});
  f.Copy({f.W - f.Wp / 2, sharedY, f.W + gapX, f.H}, {halfW + 1, sharedY, f.W, f.H});
  f.Copy({0, f.H - f.Hp / 2, halfW + 1, f.H + gapY}, {0, halfH + 1, halfW + 1, f.H});
}

}  // namespace corner_effects

// CornersOf, the first argument of DrawnAs, turns the TEffectCall into the Corners that each
// drawing function takes.
inline constexpr TEffectProc EffectExpandFromBottomRight = DrawnAs<corner_effects::CornersOf, corner_effects::ExpandFromBottomRight>;
inline constexpr TEffectProc EffectExpandFromTopRight = DrawnAs<corner_effects::CornersOf, corner_effects::ExpandFromTopRight>;
inline constexpr TEffectProc EffectExpandFromTopLeft = DrawnAs<corner_effects::CornersOf, corner_effects::ExpandFromTopLeft>;
inline constexpr TEffectProc EffectExpandFromBottomLeft = DrawnAs<corner_effects::CornersOf, corner_effects::ExpandFromBottomLeft>;
inline constexpr TEffectProc EffectSlideInFromBottomRight = DrawnAs<corner_effects::CornersOf, corner_effects::SlideInFromBottomRight>;
inline constexpr TEffectProc EffectSlideInFromTopRight = DrawnAs<corner_effects::CornersOf, corner_effects::SlideInFromTopRight>;
inline constexpr TEffectProc EffectSlideInFromTopLeft = DrawnAs<corner_effects::CornersOf, corner_effects::SlideInFromTopLeft>;
inline constexpr TEffectProc EffectSlideInFromBottomLeft = DrawnAs<corner_effects::CornersOf, corner_effects::SlideInFromBottomLeft>;
inline constexpr TEffectProc EffectRevealFromTopLeft = DrawnAs<corner_effects::CornersOf, corner_effects::RevealFromTopLeft>;
inline constexpr TEffectProc EffectRevealFromBottomLeft = DrawnAs<corner_effects::CornersOf, corner_effects::RevealFromBottomLeft>;
inline constexpr TEffectProc EffectRevealFromBottomRight = DrawnAs<corner_effects::CornersOf, corner_effects::RevealFromBottomRight>;
inline constexpr TEffectProc EffectRevealFromTopRight = DrawnAs<corner_effects::CornersOf, corner_effects::RevealFromTopRight>;
inline constexpr TEffectProc EffectAppearAndContractToTopLeft = DrawnAs<corner_effects::CornersOf, corner_effects::ContractToTopLeft>;
inline constexpr TEffectProc EffectAppearAndContractToBottomLeft = DrawnAs<corner_effects::CornersOf, corner_effects::ContractToBottomLeft>;
inline constexpr TEffectProc EffectAppearAndContractToBottomRight = DrawnAs<corner_effects::CornersOf, corner_effects::ContractToBottomRight>;
inline constexpr TEffectProc EffectAppearAndContractToTopRight = DrawnAs<corner_effects::CornersOf, corner_effects::ContractToTopRight>;
inline constexpr TEffectProc EffectAppearAndContractToMiddle = DrawnAs<corner_effects::CornersOf, corner_effects::ContractToMiddle>;
inline constexpr TEffectProc EffectExpandOutFromCenter = DrawnAs<corner_effects::CornersOf, corner_effects::ExpandOutFromCentre>;
inline constexpr TEffectProc EffectRevealOutFromCenter = DrawnAs<corner_effects::CornersOf, corner_effects::RevealOutFromCentre>;
inline constexpr TEffectProc EffectRevealInToCenter = DrawnAs<corner_effects::CornersOf, corner_effects::RevealInToCentre>;
inline constexpr TEffectProc EffectQuartersRevealInToMiddle = DrawnAs<corner_effects::CornersOf, corner_effects::QuartersRevealInToMiddle>;
inline constexpr TEffectProc EffectQuartersExpandToMiddle = DrawnAs<corner_effects::CornersOf, corner_effects::QuartersExpandToMiddle>;
inline constexpr TEffectProc EffectQuartersSlideInToMiddle = DrawnAs<corner_effects::CornersOf, corner_effects::QuartersSlideInToMiddle>;

// The twenty-three entries run in style order from 35, each name beside the proc it labels.
inline constexpr auto CornerEffects = EffectFamily(35, {
    {"Expand from bottom right", EffectExpandFromBottomRight},
    {"Expand from top right", EffectExpandFromTopRight},
    {"Expand from top left", EffectExpandFromTopLeft},
    {"Expand from bottom left", EffectExpandFromBottomLeft},
    {"Slide in from bottom right", EffectSlideInFromBottomRight},
    {"Slide in from top right", EffectSlideInFromTopRight},
    {"Slide in from top left", EffectSlideInFromTopLeft},
    {"Slide in from bottom left", EffectSlideInFromBottomLeft},
    {"Reveal from top left", EffectRevealFromTopLeft},
    {"Reveal from bottom left", EffectRevealFromBottomLeft},
    {"Reveal from bottom right", EffectRevealFromBottomRight},
    {"Reveal from top right", EffectRevealFromTopRight},
    {"Appear and Contract to top left", EffectAppearAndContractToTopLeft},
    {"Appear and Contract to bottom left", EffectAppearAndContractToBottomLeft},
    {"Appear and Contract to bottom right", EffectAppearAndContractToBottomRight},
    {"Appear and Contract to top right", EffectAppearAndContractToTopRight},
    {"Appear and Contract to middle", EffectAppearAndContractToMiddle},
    {"Expand out from centre", EffectExpandOutFromCenter},
    {"Reveal out from centre", EffectRevealOutFromCenter},
    {"Reveal in to centre", EffectRevealInToCenter},
    {"Quarters Reveal in to middle", EffectQuartersRevealInToMiddle},
    {"Quarters Expand to middle", EffectQuartersExpandToMiddle},
    {"Quarters Slide in to middle", EffectQuartersSlideInToMiddle},
});

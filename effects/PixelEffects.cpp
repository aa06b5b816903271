// Styles 118 to 127: the cross-fade, the four pivots, the speckle reveals and
// the random squares.
#include <algorithm>
#include <numbers>
#include <vector>

#include "effects/EffectDrawing.h"
#include "effects/EffectProcs.h"

namespace {

constexpr long double Pi = std::numbers::pi_v<long double>;

// The angle falls from a quarter turn towards 0 as p grows; the sign picks the swing.
long double SwingAngle(int Progress, bool clockwise) {
  return clockwise ? (100 - Progress) * Pi / 200 : (Progress - 100) * Pi / 200;
}

void Speckle(TBitmap& Frame, const TBitmap& NewPicture, const TRect& R, int Step, int Progress, int XK, int YK) {
  int W, H, Wp, Hp, Z;
  CalcEffectMetrics(R, Step, Progress, W, H, Wp, Hp, Z);
  DrawThroughRegion(Frame, NewPicture, CreateSpeckleRegion(Wp, Hp, W, H, XK, YK));
}

}  // namespace

void EffectFade(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  BlendBitmaps(Frame, NewPicture, Progress);
}

void EffectPivotFromTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  RotateBitmap(Frame, NewPicture, -1, -1, SwingAngle(Progress, true));
}

void EffectPivotFromBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  RotateBitmap(Frame, NewPicture, -1, R.Bottom, SwingAngle(Progress, false));
}

void EffectPivotFromTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  RotateBitmap(Frame, NewPicture, R.Right, -1, SwingAngle(Progress, false));
}

void EffectPivotFromBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  RotateBitmap(Frame, NewPicture, R.Right, R.Bottom, SwingAngle(Progress, true));
}

void EffectSpeckleAppearFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  Speckle(Frame, NewPicture, R, Step, Progress, 1, 0);
}

void EffectSpeckleAppearFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  Speckle(Frame, NewPicture, R, Step, Progress, 2, 0);
}

void EffectSpeckleAppearFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  Speckle(Frame, NewPicture, R, Step, Progress, 0, 1);
}

void EffectSpeckleAppearFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  Speckle(Frame, NewPicture, R, Step, Progress, 0, 2);
}

// The seed is set from the size on every frame, so each grid point draws the
// same number on every frame and a square once shown stays shown.
void EffectRandomSquaresAppear(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  int W, H, Wp, Hp, Z;
  CalcEffectMetrics(R, Step, Progress, W, H, Wp, Hp, Z);
  RandSeed.store(static_cast<uint32_t>(W) * static_cast<uint32_t>(H), std::memory_order_relaxed);
  const int q = std::max(Z > 1 ? Z / 2 : Z, 1);  // a pitch of 0 would never advance
  std::vector<TRect> squares;
  for (int x = 0; x < W; x += q)
    for (int y = 0; y < H; y += q)
      if (Random(100) < Progress) squares.push_back({x - q, y - q, x + q, y + q});
  if (squares.empty()) return;  // nothing chosen: the old content stays
  DrawThroughRegion(Frame, NewPicture, RegionFromRects(squares));
}

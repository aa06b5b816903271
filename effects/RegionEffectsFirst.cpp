// PLACEHOLDER: shows the new picture at once until this family is drawn.
#include "effects/EffectProcs.h"

namespace {
void ShowNewPicture(TBitmap& Frame, TBitmap& NewPicture) {
  Frame.Canvas().CopyRect(Rect(0, 0, Frame.Width(), Frame.Height()), NewPicture.Canvas(),
                          Rect(0, 0, NewPicture.Width(), NewPicture.Height()));
}
}  // namespace

void EffectCurvedRevealFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCurvedRevealFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectBarsInFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectBarsInFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectBarsLeftThenRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectBarsRightThenLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectBarsFromBothSides(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnevenShredFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnevenShredFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnevenShredOutFromMiddleHorz(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnevenShredInToMiddleHorz(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCurvedRevealFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCurvedRevealFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectBarsFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectBarsFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectBarsTopThenBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectBarsBottomThenTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectBarsFromTopAndBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnevenShredFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnevenShredFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnevenShredOutFromHorizon(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnevenShredInToHorizon(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCurvedRevealFromTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCurvedRevealFromTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCurvedRevealFromBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCurvedRevealFromBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCircularRevealFromCenter(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCircularRevealToCenter(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }

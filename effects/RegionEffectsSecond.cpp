// PLACEHOLDER: shows the new picture at once until this family is drawn.
#include "effects/EffectProcs.h"

namespace {
void ShowNewPicture(TBitmap& Frame, TBitmap& NewPicture) {
  Frame.Canvas().CopyRect(Rect(0, 0, Frame.Width(), Frame.Height()), NewPicture.Canvas(),
                          Rect(0, 0, NewPicture.Width(), NewPicture.Height()));
}
}  // namespace

void EffectCrissCrossRevealFromBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCrissCrossRevealFromTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCrissCrossRevealFromBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCrissCrossRevealFromTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCrissCrossRevealBounceFromTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCrissCrossRevealBounceFromBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCrissCrossRevealBounceFromTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCrissCrossRevealBounceFromBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCrissCrossRightTopBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCrissCrossLeftTopBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCrissCrossLeftRightBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCrissCrossLeftRightTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCrissCrossAllSides(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectCrissCrossBottomLeftTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnevenShredFromBottomAndRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnevenShredFromTopAndRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnevenShredFromBottomAndLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnevenShredFromTopAndLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnevenShredFromHorizAndRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnevenShredFromHorizAndLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnevenShredFromBottomAndVertMiddle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnevenShredFromTopAndVertMiddle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnevenShredFromCenter(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnevenShredToCenter(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectRevealDiagonalFromTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectRevealDiagonalFromTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectRevealDiagonalFromBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectRevealDiagonalFromBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectDiagonalSweepAnticlockwise(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectDiagonalSweepClockwise(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectStarburstClockwise(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectTriangularShredToTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }

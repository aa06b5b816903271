// PLACEHOLDER: shows the new picture at once until this family is drawn.
#include "effects/EffectProcs.h"

namespace {
void ShowNewPicture(TBitmap& Frame, TBitmap& NewPicture) {
  Frame.Canvas().CopyRect(Rect(0, 0, Frame.Width(), Frame.Height()), NewPicture.Canvas(),
                          Rect(0, 0, NewPicture.Width(), NewPicture.Height()));
}
}  // namespace

void EffectFade(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectPivotFromTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectPivotFromBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectPivotFromTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectPivotFromBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectSpeckleAppearFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectSpeckleAppearFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectSpeckleAppearFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectSpeckleAppearFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectRandomSquaresAppear(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }

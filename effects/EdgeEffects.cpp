// PLACEHOLDER: shows the new picture at once until this family is drawn.
#include "effects/EffectProcs.h"

namespace {
void ShowNewPicture(TBitmap& Frame, TBitmap& NewPicture) {
  Frame.Canvas().CopyRect(Rect(0, 0, Frame.Width(), Frame.Height()), NewPicture.Canvas(),
                          Rect(0, 0, NewPicture.Width(), NewPicture.Height()));
}
}  // namespace

void EffectExpandFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectExpandFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectSlideInFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectSlideInFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectRevealFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectRevealFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectExpandInFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectExpandInFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectExpandInToMiddle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectExpandOutFromMiddle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectRevealOutFromMiddle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectRevealInFromSides(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectExpandInFromSides(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnrollFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnrollFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectBuildUpFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectBuildUpFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectExpandFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectExpandFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectSlideInFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectSlideInFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectRevealFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectRevealFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectExpandInFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectExpandInFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectExpandInToMiddleHorz(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectExpandOutFromMiddleHorz(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectRevealOutFromMiddleHorz(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectRevealInFromTopBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectExpandInFromTopBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnrollFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectUnrollFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectBuildUpFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectBuildUpFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }

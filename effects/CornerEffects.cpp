// PLACEHOLDER: shows the new picture at once until this family is drawn.
#include "effects/EffectProcs.h"

namespace {
void ShowNewPicture(TBitmap& Frame, TBitmap& NewPicture) {
  Frame.Canvas().CopyRect(Rect(0, 0, Frame.Width(), Frame.Height()), NewPicture.Canvas(),
                          Rect(0, 0, NewPicture.Width(), NewPicture.Height()));
}
}  // namespace

void EffectExpandFromBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectExpandFromTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectExpandFromTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectExpandFromBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectSlideInFromBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectSlideInFromTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectSlideInFromTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectSlideInFromBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectRevealFromTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectRevealFromBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectRevealFromBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectRevealFromTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectAppearAndContractToTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectAppearAndContractToBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectAppearAndContractToBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectAppearAndContractToTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectAppearAndContractToMiddle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectExpandOutFromCenter(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectRevealOutFromCenter(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectRevealInToCenter(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectQuartersRevealInToMiddle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectQuartersExpandToMiddle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }
void EffectQuartersSlideInToMiddle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) { ShowNewPicture(Frame, NewPicture); }

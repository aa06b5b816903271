#include "control/koImgBtn.h"

void TkoImgBtn::SetPicIdle(const TPicture& Value) {
  Picture().Assign(&Value);
  FPicIdle.Assign(&Value);
}

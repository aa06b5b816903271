#pragma once
#include "platform/forms/ExtCtrls.h"
#include "platform/graphics/Picture.h"

class TkoImgBtn : public TImage {
 public:
  explicit TkoImgBtn(TComponent* AOwner) : TImage(AOwner) {}
  void SetPicIdle(const TPicture& Value);
  void SetPicDown(const TPicture& Value) { FPicDown.Assign(&Value); }
  void SetPicUp(const TPicture& Value) { FPicUp.Assign(&Value); }
  TPicture& PicIdle() { return FPicIdle; }
  TPicture& PicDown() { return FPicDown; }
  TPicture& PicUp() { return FPicUp; }
  bool Supported = true;

 private:
  TPicture FPicIdle, FPicDown, FPicUp;
};

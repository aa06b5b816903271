#pragma once
#include "platform/forms/ExtCtrls.h"
#include "platform/graphics/Picture.h"

class TKoFullPicture : public TPanel {
 public:
  explicit TKoFullPicture(TComponent* AOwner);
  TPicture& KoLoadPicture() { return FPicture; }
  void SetKoLoadPicture(const TPicture& Value);

 protected:
  void Paint() override;

 private:
  TPicture FPicture;
};

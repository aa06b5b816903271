#pragma once
#include "platform/forms/Controls.h"

class TKoSkinForm : public TGraphicControl {
 public:
  explicit TKoSkinForm(TComponent* AOwner);
  TBitmap& Glyph() { return FGlyph; }
  void SetGlyph(const TBitmap& Value);
  TColor TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(TColor Value);

 protected:
  void Paint() override;

 private:
  void ApplySkin();
  TBitmap FGlyph;
  TColor FTransparentColor = 0xFF00FF;
};

#include "control/KoSkinForm.h"

#include "platform/forms/Forms.h"

TKoSkinForm::TKoSkinForm(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 200, 100); }

void TKoSkinForm::SetGlyph(const TBitmap& Value) {
  FGlyph = Value;
  ApplySkin();
}

void TKoSkinForm::SetTransparentColor(TColor Value) {
  FTransparentColor = Value;
  ApplySkin();
}

void TKoSkinForm::ApplySkin() {
  auto* form = dynamic_cast<TForm*>(Owner());
  if (FGlyph.Empty() || !form) return;
  SetBounds(0, 0, FGlyph.Width(), FGlyph.Height());
  form->SetClientHeight(Height());
  form->SetClientWidth(Width());
}

void TKoSkinForm::Paint() {
  if (!FGlyph.Empty()) Canvas().Draw(0, 0, FGlyph);
}

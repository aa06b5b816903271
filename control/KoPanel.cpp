#include "control/KoPanel.h"

TKoPanel::TKoPanel(TComponent* AOwner) : TPanel(AOwner) {
  SetBounds(0, 0, 180, 100);
  SetBevelOuter(bvNone);
  FKoText.Add("Please input to bless the language!");
}

void TKoPanel::Paint() {
  Canvas().Brush.Color = Color();
  Canvas().FillRect(ClientRect());
  Canvas().Font = FKoFont;
  if (FKoText.Count() > 0) Canvas().TextOut(10, 10, FKoText[0]);
}

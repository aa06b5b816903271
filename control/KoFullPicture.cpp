#include "control/KoFullPicture.h"

TKoFullPicture::TKoFullPicture(TComponent* AOwner) : TPanel(AOwner) { SetBevelOuter(bvNone); }

void TKoFullPicture::SetKoLoadPicture(const TPicture& Value) {
  FPicture.Assign(&Value);
  Repaint();
}

void TKoFullPicture::Paint() {
  TCanvas& c = Canvas();
  if (FPicture.Empty()) {
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
    return;
  }
  for (int x = 0; x < Width(); x += FPicture.Width())
    for (int y = 0; y < Height(); y += FPicture.Height()) c.Draw(x, y, *FPicture.Graphic());
}

#include "control/KoFullPicture.h"

TKoFullPicture::TKoFullPicture(TComponent* AOwner) : TPanel(AOwner), FPicture(std::make_unique<TPicture>()) {
  Repaint();
}

TKoFullPicture::~TKoFullPicture() { FPicture.reset(); }  // a late paint then shows the colour

void TKoFullPicture::SetKoLoadPicture(const TPicture& Value) {
  FPicture->Assign(&Value);
  FillBackground();
  Repaint();
}

void TKoFullPicture::FillBackground() {
  Canvas().Brush.Color = Color();
  Canvas().Brush.Style = bsSolid;
  Canvas().FillRect(ClientRect());
}

void TKoFullPicture::Paint() {
  TBitmap bitmap(Width(), Height());  // starts white
  if (FPicture && !FPicture->Empty()) {
    DrawTiled(bitmap.Canvas(), *FPicture, ClientRect());
  } else {
    bitmap.Canvas().Brush.Color = Color();
    bitmap.Canvas().FillRect(ClientRect());
  }
  BitBlt(Canvas(), 0, 0, Width(), Height(), bitmap.Canvas(), 0, 0, SRCCOPY);
}

void TKoFullPicture::Resize() {
  TPanel::Resize();
  Repaint();
}

void TKoFullPicture::WndProc(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) return;  // Paint covers it all
  TPanel::WndProc(Message);
  if (Message.Msg == CM_TEXTCHANGED) Repaint();
}

void DrawTiled(TCanvas& Canvas, const TPicture& Picture, const TRect& Rect) {
  const TGraphic* graphic = Picture.Graphic();
  if (!graphic || graphic->Width() <= 0 || graphic->Height() <= 0) return;  // a zero step would never end
  const int pw = graphic->Width(), ph = graphic->Height();
  const int w = Rect.Right - Rect.Left, h = Rect.Bottom - Rect.Top;
  for (int x = 0; x < pw + w; x += pw)
    for (int y = 0; y < ph + h; y += ph) Canvas.Draw(x, y, *graphic);
}

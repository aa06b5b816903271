#include "control/KoFullPicture.h"

#include <algorithm>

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
  // Only the part that the canvas holds and lets through: the panel may be
  // far larger than its window shows.
  TRect part;
  if (!IntersectRect(part, Canvas().Reach(), ClientRect())) return;
  TBitmap bitmap(part.Width(), part.Height());  // starts white
  bitmap.Canvas().SetOrigin(Point(part.Left, part.Top));
  if (FPicture && !FPicture->Empty()) {
    DrawTiled(bitmap.Canvas(), *FPicture, ClientRect());
  } else {
    bitmap.Canvas().Brush.Color = Color();
    bitmap.Canvas().FillRect(ClientRect());
  }
  BitBlt(Canvas(), part.Left, part.Top, part.Width(), part.Height(), bitmap.Canvas(), part.Left, part.Top, SRCCOPY);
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
  // Tiles wholly outside what the canvas can reach are left out.
  const TRect reach = Canvas.Reach();
  const int x0 = std::max(reach.Left, 0) / pw * pw, y0 = std::max(reach.Top, 0) / ph * ph;
  const int x1 = std::min(pw + w, reach.Right), y1 = std::min(ph + h, reach.Bottom);
  for (int x = x0; x < x1; x += pw)
    for (int y = y0; y < y1; y += ph) Canvas.Draw(x, y, *graphic);
}

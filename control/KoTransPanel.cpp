#include "control/KoTransPanel.h"

TKoTransPanel::TKoTransPanel(TComponent* AOwner) : TPanel(AOwner) {
  SetBounds(Left(), Top(), 180, 100);
  SetBevelInner(bvNone);
  SetBevelOuter(bvNone);
}

void TKoTransPanel::SetKoTransparent(bool Value) {
  FKoTransparent = Value;
  Repaint();
}

void TKoTransPanel::Paint() { PaintBackgroundThrough(Canvas(), *this, FKoTransparent); }

void TKoTransPanel::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:  // Paint covers it all
      return;
    case WM_SIZE:  // no realigning, no resize event
      Repaint();
      return;
    case CM_TEXTCHANGED:
      TPanel::WndProc(Message);
      Repaint();
      return;
    default:
      TPanel::WndProc(Message);
  }
}

void PaintParentBehind(TCanvas& Canvas, TControl& Control) {
  TWinControl* parent = Control.Parent();
  if (!parent) return;
  parent->PaintInto(Canvas, -Control.Left(), -Control.Top(), parent->ClientRect());
}

void PaintBackgroundThrough(TCanvas& Target, TControl& Control, bool Transparent) {
  TBitmap bitmap(Control.Width(), Control.Height());  // starts white
  if (Transparent) {
    PaintParentBehind(bitmap.Canvas(), Control);
  } else {
    bitmap.Canvas().Brush.Color = Control.Color();
    bitmap.Canvas().FillRect(Control.ClientRect());
  }
  bitmap.Canvas().Brush.Style = bsClear;
  BitBlt(Target, 0, 0, Control.Width(), Control.Height(), bitmap.Canvas(), 0, 0, SRCCOPY);
}

/*
 * A panel without bevels whose Paint fills all of it with one background: either its Color or,
 * when see-through, the parent's image at its place. The background is drawn off-screen and copied
 * in one piece. WndProc skips background erasing and repaints on resizing and on caption change.
 * SetKoTransparent sets the parent-background style flag before it repaints.
 */
#include "control/KoTransPanel.h"

TKoTransPanel::TKoTransPanel(TComponent* AOwner) : TPanel(AOwner) {
  SetBounds(Left(), Top(), 180, 100);
  SetBevelInner(bvNone);
  SetBevelOuter(bvNone);
}

void TKoTransPanel::SetKoTransparent(bool Value) {
  FKoTransparent = Value;
  ShowParentBehind(*this, Value);
  Repaint();
}

// Only the background is drawn here; no bevel or caption.
void TKoTransPanel::Paint() { PaintBackgroundThrough(Canvas(), *this, FKoTransparent); }

void TKoTransPanel::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:  // Paint covers it all
      return;
    case WM_SIZE:  // no realigning, no resize event
      Repaint();
      return;
    case CM_TEXTCHANGED:
      // The base runs first, so the new caption is in place before the repaint.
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
  // Only the part that Target holds and lets through: the control may be
  // far larger than its window shows.
  TRect part;
  if (!IntersectRect(part, Target.Reach(), Rect(0, 0, Control.Width(), Control.Height()))) return;
  TBitmap bitmap(part.Width(), part.Height());  // starts white
  TCanvas& canvas = bitmap.Canvas();
  // Drawing goes in the control's coordinates. With part (100, 50)-(300, 150) the bitmap is
  // 200x100, and control point (100, 50) is its pixel (0, 0).
  canvas.SetOrigin(Point(part.Left, part.Top));
  if (Transparent) {
    PaintParentBehind(canvas, Control);
  } else {
    canvas.Brush.Color = Control.Color();
    canvas.FillRect(Control.ClientRect());
  }
  canvas.Brush.Style = bsClear;
  // The same part is copied to the same place on Target in one operation.
  BitBlt(Target, part.Left, part.Top, part.Width(), part.Height(), canvas, part.Left, part.Top, SRCCOPY);
}

void ShowParentBehind(TControl& Control, bool Transparent) {
  const TControlStyle style = Control.ControlStyle();
  // Only csParentBackground changes; every other style bit stays.
  Control.SetControlStyle(Transparent ? style | csParentBackground : style & ~csParentBackground);
}

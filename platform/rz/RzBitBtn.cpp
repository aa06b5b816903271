/*
 * Draws a flat button and tracks hover and press from window messages. WndProc first lets the base
 * class handle each message. It then updates hot_ and down_ on mouse enter, mouse leave and
 * left-button messages, and repaints only when one of them changed. Paint reads both flags to
 * choose the face colour, the edge and the caption offset.
 */
#include "platform/rz/RzBitBtn.h"

namespace {

// Draws the top-left colour on the left and top sides and the other colour on the right and
// bottom, inside r because Right and Bottom are exclusive.
void Edge(TCanvas& c, const TRect& r, TColor topLeft, TColor bottomRight) {
  c.Pen.Style = psSolid;
  c.Pen.Width = 1;
  c.Pen.Color = topLeft;
  c.Polyline({Point(r.Left, r.Bottom - 1), Point(r.Left, r.Top), Point(r.Right - 1, r.Top)});
  c.Pen.Color = bottomRight;
  c.Polyline({Point(r.Right - 1, r.Top), Point(r.Right - 1, r.Bottom - 1), Point(r.Left - 1, r.Bottom - 1)});
}

}  // namespace

TRzBitBtn::TRzBitBtn(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 75, 25);
  SetColor(clBtnFace);
}

void TRzBitBtn::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  const bool lit = hotTrack_ && hot_;
  c.Brush.Style = bsSolid;
  c.Brush.Color = lit ? hotTrackColor_ : Color();
  c.FillRect(r);
  // While pressed the colours swap so the edge looks sunk, and the caption moves one pixel right
  // and down.
  if (down_)
    Edge(c, r, clBtnShadow, clBtnHighlight);
  else
    Edge(c, r, clBtnHighlight, clBtnShadow);
  if (Caption().empty()) return;
  TRect text = r;
  if (down_) text = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
  c.Font = Font();
  c.Brush.Style = bsClear;
  c.DrawText(Caption(), text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

void TRzBitBtn::WndProc(TMessage& m) {
  TCustomControl::WndProc(m);
  // Working on copies lets the change test below compare new and old. Other messages return
  // without a repaint.
  bool hot = hot_, down = down_;
  switch (m.Msg) {
    case CM_MOUSEENTER:
      hot = true;
      break;
    case CM_MOUSELEAVE:
      hot = false;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      down = true;
      break;
    case WM_LBUTTONUP:
      down = false;
      break;
    default:
      return;
  }
  if (hot == hot_ && down == down_) return;
  hot_ = hot;
  down_ = down;
  Invalidate();
}

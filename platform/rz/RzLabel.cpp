/*
 * A label that paints its caption plain, raised or recessed, and can size itself to fit. Every
 * setter goes through Changed, which resizes first when AutoSize is on and then hands over to the
 * base class. Caption edits arrive as CM_TEXTCHANGED in WndProc and take the same path. Measuring
 * uses a 1x1 bitmap per thread, so sizes are known without the control's own canvas.
 */
#include "platform/rz/RzLabel.h"

namespace {

// The raised and recessed looks take one pixel on each side of the text.
constexpr int kRelief = 1;

// Each thread has its own canvas, so fonts set while measuring cannot collide across threads.
TBitmap& MeasuringBitmap() {
  thread_local TBitmap bitmap(1, 1);
  return bitmap;
}

}  // namespace

TRzLabel::TRzLabel(TComponent* AOwner) : TGraphicControl(AOwner) {}

void TRzLabel::SetTextStyle(TTextStyle v) {
  textStyle_ = v;
  Changed();
}

void TRzLabel::SetHighlightColor(TColor c) {
  highlightColor_ = c;
  Changed();
}

void TRzLabel::SetShadowColor(TColor c) {
  shadowColor_ = c;
  Changed();
}

void TRzLabel::SetTransparent(bool v) {
  transparent_ = v;
  Changed();
}

void TRzLabel::SetAutoSize(bool v) {
  autoSize_ = v;
  Changed();
}

int TRzLabel::TextWidth(const std::string& text) const {
  TCanvas& canvas = MeasuringBitmap().Canvas();
  canvas.Font = Font();
  return canvas.TextWidth(text);
}

int TRzLabel::TextHeight(const std::string& text) const {
  TCanvas& canvas = MeasuringBitmap().Canvas();
  canvas.Font = Font();
  return canvas.TextHeight(text);
}

void TRzLabel::AdjustBounds() {
  if (!autoSize_) return;
  const int w = TextWidth(Caption()) + 2 * kRelief;
  // An empty caption is measured as "W" so the label keeps a line's height; its width is then just
  // 2.
  const int h = TextHeight(Caption().empty() ? std::string("W") : Caption()) + 2 * kRelief;
  // Bounds change only when the size differs, which avoids a needless resize.
  if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
}

void TRzLabel::Changed() {
  AdjustBounds();
  TGraphicControl::Changed();
}

void TRzLabel::WndProc(TMessage& message) {
  TGraphicControl::WndProc(message);
  if (message.Msg == CM_TEXTCHANGED) Changed();
}

void TRzLabel::Paint() {
  TCanvas& canvas = Canvas();
  if (!transparent_) {
    canvas.Brush.Color = Color();
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(ClientRect());
  }
  canvas.Brush.Style = bsClear;
  canvas.Font = Font();
  const std::string& text = Caption();
  // Each pass offsets x and y by the same amount.
  auto drawAt = [&](int offset, TColor color) {
    canvas.Font.Color = color;
    canvas.TextOut(offset, offset, text);
  };
  switch (textStyle_) {
    // Raised draws the highlight at (0,0) and the shadow at (2,2), then the text at (1,1) covers
    // both, leaving light above-left and dark below-right. tsNormal draws only the pass at (1,1).
    case tsRaised:
      drawAt(0, highlightColor_);
      drawAt(2 * kRelief, shadowColor_);
      break;
    case tsRecessed:
      drawAt(0, shadowColor_);
      drawAt(2 * kRelief, highlightColor_);
      break;
    case tsNormal: break;
  }
  drawAt(kRelief, Font().Color);
}

/*
 * Shows scrolling text on a panel: a label inside it moves kStep pixels on each timer tick in the
 * direction KoStyle gives, and re-enters from the opposite edge once it has fully left. The text
 * starts from config.ini and is kept in FKoText. Paint copies font and text to the label, and
 * moves the label back to the margin whenever the text differs from FShownText. KoInterval and
 * KoEnabled reach the timer only through UpdateTimer.
 */
#include "control/KoPanel.h"

#include "control/KoTransPanel.h"
#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/sys/ProgramFile.h"

namespace {

// Pixels moved per tick.
constexpr int kStep = 5;
constexpr int kMargin = 10;

std::string DefaultText() {
  // Read from config.ini in the program's folder, with the built-in text when the key is absent.
  const TIniFile ini(ExtractFilePath(ProgramFilePath()) + "config.ini");
  return ini.ReadString("Control", "KoPanel", "Please input to bless the language!");
}

}  // namespace

TKoPanel::TKoPanel(TComponent* AOwner)
    : TPanel(AOwner), FKoText(std::make_unique<TStringList>()), FShownText(std::make_unique<TStringList>()) {
  SetBounds(Left(), Top(), 180, 100);
  SetBevelInner(bvNone);
  SetBevelOuter(bvNone);
  FKoFont.Color = clBlack;
  FKoText->Add(DefaultText());
  *FShownText = *FKoText;
  FLabel = new TLabel(this);  // owned by the panel
  FLabel->SetWordWrap(true);
  FLabel->SetTransparent(true);
  FLabel->SetAutoSize(true);
  FLabel->SetCaption(FKoText->Text());
  // Placed before SetParent, so the label first appears at its start position.
  PutLabelAtStart();
  FLabel->SetParent(this);
  FLabel->OnClick = [this](TObject* sender) { LabelClick(sender); };
  FTimer = new TTimer(this);  // owned by the panel
  FTimer->SetOnTimer([this](TObject* sender) { TimerTick(sender); });
  UpdateTimer();
}

TKoPanel::~TKoPanel() {
  FLabel->Free();
  FKoText.reset();
  FShownText.reset();
  FTimer->Free();
}

void TKoPanel::PutLabelAtStart() {
  // The width is the panel's width less one margin, and the height then follows the wrapped text.
  FLabel->SetBounds(kMargin, kMargin, Width() - kMargin, FLabel->Height());
  FLabel->SetAutoSize(true);  // the height follows the text at this width
}

void TKoPanel::SetKoStyle(TKoStyle Value) {
  if (Value == FKoStyle) return;
  FKoStyle = Value;
  FLabel->SetWordWrap(true);
  FLabel->SetTransparent(true);
  FLabel->SetAutoSize(true);
  FLabel->SetCaption(FKoText->Text());
  PutLabelAtStart();
  Repaint();
}

void TKoPanel::SetKoText(const TStringList& Value) {
  *FKoText = Value;
  Repaint();
}

void TKoPanel::SetKoInterval(int Value) {
  // Zero, negative and unchanged intervals are ignored.
  if (Value == FKoInterval || Value <= 0) return;
  FKoInterval = Value;
  UpdateTimer();
}

void TKoPanel::SetKoFont(const TFont& Value) {
  FKoFont = Value;
  // Only the label's bounds are set again here. The font itself reaches the label in Paint.
  FLabel->SetBounds(kMargin, kMargin, FLabel->Width(), FLabel->Height());
  Repaint();
}

void TKoPanel::SetKoTransparent(bool Value) {
  FKoTransparent = Value;
  ShowParentBehind(*this, Value);
  Repaint();
}

void TKoPanel::SetKoEnabled(bool Value) {
  FKoEnabled = Value;
  UpdateTimer();
}

void TKoPanel::UpdateTimer() {
  FTimer->SetInterval(static_cast<unsigned>(FKoInterval));
  FTimer->SetEnabled(FKoEnabled);
}

void TKoPanel::TimerTick(TObject* /*Sender*/) {
  // The timer is stopped while the label moves, so a tick never runs on top of the one before.
  FTimer->SetEnabled(false);
  const bool vertical = FKoStyle == KoBToT || FKoStyle == KoTToB;
  // Only vertical motion wraps the text, and sideways it runs as one line.
  FLabel->SetWordWrap(vertical);
  const int lh = FLabel->Height(), lw = FLabel->Width(), h = Height(), w = Width();
  int left = FLabel->Left(), top = FLabel->Top();
  switch (FKoStyle) {
    case KoBToT:
      top -= kStep;
      // The label re-enters at the bottom only once it has fully left at the top. For example,
      // with lh 26, top goes from -25 to -30, which is below -26, so it jumps to h.
      if (top < -lh) top = h;
      break;
    case KoTToB:
      top += kStep;
      if (top > h) top = -lh;
      break;
    case KoLToR:
      left += kStep;
      if (left > w) left = -lw;
      break;
    case KoRToL:
      left -= kStep;
      if (left < -lw) left = w;
      break;
  }
  FLabel->SetBounds(left, top, FLabel->Width(), FLabel->Height());
  FTimer->SetEnabled(true);  // the next tick a full interval after this one's work
}

void TKoPanel::LabelClick(TObject* /*Sender*/) {
  if (OnClick) OnClick(this);
}

// A text given through SetKoText shows, from the margin, at the next paint, when it no longer
// matches FShownText.
void TKoPanel::Paint() {
  FLabel->SetFont(FKoFont);
  SetCaption("");  // a panel takes its name as caption; this one shows none
  FLabel->SetCaption(FKoText->Text());
  if (FShownText->Text() != FKoText->Text()) {
    PutLabelAtStart();
    *FShownText = *FKoText;
  }
  PaintBackgroundThrough(Canvas(), *this, FKoTransparent);
}

void TKoPanel::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:  // Paint covers it all
      return;
    // The size change is handled entirely here and never reaches TPanel, so the label goes back to
    // its start and the panel repaints.
    case WM_SIZE:  // no realigning, no resize event
      PutLabelAtStart();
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

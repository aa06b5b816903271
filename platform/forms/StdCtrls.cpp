/*
 * Implements the label, memo, button and group box controls. The label and group box paint
 * themselves through their canvas; the label also measures its caption on a scratch bitmap to
 * resize itself when AutoSize is on. The memo and button wrap a Qt widget and turn the widget's
 * signals into OnChange and Click, each through Guarded so a failure is reported rather than
 * thrown into Qt. The memo's Lines read and write the editor's document blocks directly, so they
 * and the memo's Text always show the same content.
 */
#include "platform/forms/StdCtrls.h"

#include <QFont>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>

#include "platform/core/Streams.h"
#include "platform/core/SysUtils.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Internal.h"

using namespace forms_detail;

namespace {
// A negative Height is a pixel size: -12 gives 12 px; zero or a positive Height gives the 1 px
// minimum.
QFont ToQFont(const TFont& f) {
  QFont q(ToQString(f.Name));
  q.setPixelSize(std::max(1, -f.Height()));
  q.setBold(f.Style & fsBold);
  q.setItalic(f.Style & fsItalic);
  q.setUnderline(f.Style & fsUnderline);
  q.setStrikeOut(f.Style & fsStrikeOut);
  return q;
}

// CR, LF and CRLF each end a line, CRLF counting once. A final line is kept only when it is not
// empty: "a\r\nb\r\n" gives {"a", "b"}, "a\n\nb" gives {"a", "", "b"}, and "" gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\r' || ch == '\n') {
      lines.push_back(line);
      line.clear();
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += ch;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}
}  // namespace

// ---- TLabel -------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 65, 17);
  SetControlStyle(ControlStyle() | csOpaque | csReplicatable);
}

void TLabel::SetAutoSize(bool v) {
  autoSize_ = v;
  AdjustBounds();
}

void TLabel::SetWordWrap(bool v) {
  if (v == wordWrap_) return;
  wordWrap_ = v;
  AdjustBounds();
  Invalidate();
}

// DT_NOCLIP is always set; exactly one of the three alignment flags is added, and DT_NOPREFIX when
// ShowAccelChar is off.
unsigned TLabel::TextFormat() const {
  unsigned f = DT_NOCLIP;
  f |= alignment_ == taCenter ? DT_CENTER : alignment_ == taRightJustify ? DT_RIGHT : DT_LEFT;
  if (wordWrap_) f |= DT_WORDBREAK;
  if (!ShowAccelChar) f |= DT_NOPREFIX;
  return f;
}

// Measures with DT_CALCRECT on a 1x1 bitmap. With word wrap the width is kept and only the height
// is computed; without it the rectangle starts 0 wide and grows to the text. An empty caption is
// measured as a space, so the label keeps one line's height.
void TLabel::AdjustBounds() {
  if (!autoSize_) return;
  TBitmap measure(1, 1);
  measure.Canvas().Font = Font();
  TRect r = Rect(0, 0, wordWrap_ ? Width() : 0, 0);
  const std::string text = Caption().empty() ? std::string(" ") : Caption();
  measure.Canvas().DrawText(text, r, TextFormat() | DT_CALCRECT);
  SetBounds(Left(), Top(), wordWrap_ ? Width() : r.Width(), r.Height());
}

void TLabel::Changed() {
  AdjustBounds();  // a new font takes a new size
  TGraphicControl::Changed();
}

void TLabel::WndProc(TMessage& m) {
  // The base runs first, so the new caption is in place before it is measured.
  TGraphicControl::WndProc(m);
  if (m.Msg == CM_TEXTCHANGED) AdjustBounds();
}

void TLabel::Paint() {
  TCanvas& c = Canvas();
  // A transparent label leaves whatever lies under it and draws only the text.
  if (!transparent_) {
    c.Brush.Color = Color();
    c.Brush.Style = bsSolid;
    c.FillRect(ClientRect());
  }
  c.Brush.Style = bsClear;
  c.Font = Font();
  TRect r = ClientRect();
  c.DrawText(Caption(), r, TextFormat());
}

// ---- TMemo --------------------------------------------------------------------

namespace {
// Only valid for controls built with a QPlainTextEdit widget, as TMemo is.
QPlainTextEdit& EditorOf(const TWinControl& c) { return *static_cast<QPlainTextEdit*>(c.Widget()); }
}  // namespace

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner, std::make_unique<QPlainTextEdit>()), lines_(*this) {
  SetBounds(0, 0, 185, 89);
  SetColor(clWindow);
  // textChanged also fires for SetText and Lines changes made by the program, so OnChange runs for
  // those too.
  QObject::connect(&EditorOf(*this), &QPlainTextEdit::textChanged, [this] {
    if (OnChange) Guarded([this] { OnChange(this); });
  });
  // The defaults are no scroll bars and wrapping at the widget's width.
  SetScrollBars(ssNone);
  SetWordWrap(true);
  ApplyFont();
}

// Removes every connection from the editor, so the lambda holding this no longer runs once the
// memo is being destroyed.
TMemo::~TMemo() { QObject::disconnect(&EditorOf(*this), nullptr, nullptr, nullptr); }

bool TMemo::ReadOnly() const { return EditorOf(*this).isReadOnly(); }
void TMemo::SetReadOnly(bool v) { EditorOf(*this).setReadOnly(v); }

void TMemo::SetScrollBars(TScrollStyle v) {
  scrollBars_ = v;
  QPlainTextEdit& e = EditorOf(*this);
  e.setVerticalScrollBarPolicy(v == ssVertical || v == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  e.setHorizontalScrollBarPolicy(v == ssHorizontal || v == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetWordWrap(bool v) {
  wordWrap_ = v;
  EditorOf(*this).setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

std::string TMemo::Text() const { return FromQString(EditorOf(*this).toPlainText()); }
void TMemo::SetText(const std::string& text) { EditorOf(*this).setPlainText(ToQString(text)); }

void TMemo::ApplyFont() {
  QPlainTextEdit& e = EditorOf(*this);
  e.setFont(ToQFont(Font()));
  QPalette p = e.palette();
  // A negative Color is painted as 0xFFFFFF instead.
  const TPixel bg = ColorToPixel(Color() < 0 ? 0xFFFFFF : Color());
  p.setColor(QPalette::Base, QColor::fromRgb(bg));
  e.setPalette(p);
}

int TMemoLines::Count() const {
  const QString text = EditorOf(memo_).toPlainText();
  // An empty document still has one block, so empty text counts as 0 lines; text "x\n" counts 2.
  if (text.isEmpty()) return 0;
  return EditorOf(memo_).document()->blockCount();
}

std::string TMemoLines::Strings(int i) const {
  // An index outside [0, Count()) throws EStringListError naming the index.
  if (i < 0 || i >= Count()) throw EStringListError("List index out of bounds (" + std::to_string(i) + ")");
  return FromQString(EditorOf(memo_).document()->findBlockByNumber(i).text());
}

void TMemoLines::Add(const std::string& line) {
  QPlainTextEdit& e = EditorOf(memo_);
  // An empty memo takes the line as its whole text; otherwise the line goes in as a new last
  // block.
  if (e.toPlainText().isEmpty() && Count() == 0)
    e.setPlainText(ToQString(line));
  else
    e.appendPlainText(ToQString(line));
}

void TMemoLines::Clear() { EditorOf(memo_).clear(); }

std::string TMemoLines::Text() const {
  std::string out;
  // Every line ends in CRLF, the last included: lines "a" and "b" give "a\r\nb\r\n".
  for (int i = 0, n = Count(); i < n; ++i) out += Strings(i) + "\r\n";
  return out;
}

void TMemoLines::SetText(const std::string& text) {
  QStringList lines;
  for (const std::string& l : SplitLines(text)) lines << ToQString(l);
  // Lines are joined again with LF alone; a trailing line break in the text adds no empty last
  // line.
  EditorOf(memo_).setPlainText(lines.join('\n'));
}

void TMemoLines::LoadFromFile(const std::string& fileName) {
  TMemoryStream bytes;
  bytes.LoadFromFile(fileName);
  // The file's bytes are taken as they are, with no decoding.
  SetText(std::string(bytes.Bytes().begin(), bytes.Bytes().end()));
}

// ---- TButton ------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner, std::make_unique<QPushButton>()) {
  SetBounds(0, 0, 75, 25);
  SetControlStyle(ControlStyle() & ~csClickEvents);
  // Clicks come from the push button's clicked signal; csClickEvents is taken out of the style
  // above.
  QObject::connect(static_cast<QPushButton*>(Widget()), &QPushButton::clicked, [this] {
    Guarded([this] { Click(); });
  });
  ApplyFont();
}

TButton::~TButton() { QObject::disconnect(Widget(), nullptr, nullptr, nullptr); }

void TButton::Click() {
  // A nonzero ModalResult is handed to the nearest enclosing TForm only, before the base Click
  // runs.
  if (ModalResult != 0) {
    for (TWinControl* p = Parent(); p; p = p->Parent())
      if (auto* form = dynamic_cast<TForm*>(p)) {
        form->SetModalResult(ModalResult);
        break;
      }
  }
  TWinControl::Click();
}

void TButton::ApplyFont() { static_cast<QPushButton*>(Widget())->setFont(ToQFont(Font())); }

void TButton::Changed() {
  ApplyFont();
  TWinControl::Changed();
}

void TButton::WndProc(TMessage& m) {
  // The caption is copied into the push button before the base handles the message.
  if (m.Msg == CM_TEXTCHANGED) static_cast<QPushButton*>(Widget())->setText(ToQString(Caption()));
  TWinControl::WndProc(m);
}

// ---- TGroupBox ----------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 185, 105);
  SetControlStyle(ControlStyle() | csAcceptsControls);
}

void TGroupBox::Paint() {
  TCanvas& c = Canvas();
  c.Font = Font();
  // The frame starts half a text line down, so its top edge runs through the middle of the
  // caption.
  const int th = c.TextHeight("0");
  c.Brush.Style = bsClear;
  c.Pen.Color = static_cast<TColor>(0x80000010);
  c.Rectangle(0, th / 2, Width(), Height());
  if (Caption().empty()) return;
  c.Brush.Style = bsSolid;
  c.Brush.Color = Color();
  // The caption box starts 8 px in and is filled with the control's colour, blanking the frame
  // line behind the text.
  TRect r = Rect(8, 0, 8 + c.TextWidth(Caption()), th);
  c.FillRect(r);
  c.Brush.Style = bsClear;
  c.DrawText(Caption(), r, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
}

/*
 * A label set up to look like a link in the constructor. WndProc recolours its font on mouse enter
 * and leave before the base sees the message, and Click opens URL before the base click runs.
 */
#include "control/koURLLabel.h"

#include "platform/core/Strings.h"
#include "platform/sys/Shell.h"

TkoURLLabel::TkoURLLabel(TComponent* AOwner) : TLabel(AOwner) {
  TFont font = Font();
  font.Style |= fsUnderline;
  font.Color = clBlue;
  SetFont(font);
  SetCursor(crHandPoint);
  SetAutoSize(true);
  SetCaption("Welcome to Tunepost");
}

void TkoURLLabel::SetURL(const std::string& Value) {
  if (Value != FURL) FURL = Value;
}

void TkoURLLabel::SetFontLinkColor(TColor Value) {
  FFontLinkColor = Value;
  SetFontColor(Value);
}

void TkoURLLabel::SetFontColor(TColor Value) {
  TFont font = Font();
  font.Color = Value;
  SetFont(font);
}

void TkoURLLabel::Click() {
  // "no" says there is no address; the opener gets the address as stored.
  const std::string trimmed = Trim(FURL);
  if (!trimmed.empty() && trimmed != "no") ShellOpen(FURL);
  TLabel::Click();
}

void TkoURLLabel::WndProc(TMessage& Message) {
  if (Message.Msg == CM_MOUSEENTER) SetFontColor(FontHoverColor);
  // Leaving restores FFontLinkColor, replacing any font colour set directly.
  if (Message.Msg == CM_MOUSELEAVE) SetFontColor(FFontLinkColor);
  TLabel::WndProc(Message);
}

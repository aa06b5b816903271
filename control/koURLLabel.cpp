#include "control/koURLLabel.h"

#include "platform/core/Strings.h"
#include "platform/sys/Shell.h"

TkoURLLabel::TkoURLLabel(TComponent* AOwner) : TLabel(AOwner) {
  TFont f = Font();
  f.Style = fsUnderline;
  f.Color = 0xFF0000;
  SetFont(f);
  SetCursor(crHandPoint);
  SetCaption("Welcome to Tunepost");
}

void TkoURLLabel::SetFontLinkColor(TColor Value) {
  FFontLinkColor = Value;
  TFont f = Font();
  f.Color = Value;
  SetFont(f);
}

void TkoURLLabel::Click() {
  const std::string t = Trim(FURL);
  if (!t.empty() && t != "no") ShellOpen(FURL);
  TLabel::Click();
}

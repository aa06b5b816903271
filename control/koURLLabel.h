#pragma once
// A label that behaves like a link: hand cursor, a hover colour while the
// mouse is over it, and a click opens its URL with the desktop's opener.
#include <string>

#include "platform/forms/StdCtrls.h"

class TkoURLLabel : public TLabel {
 public:
  explicit TkoURLLabel(TComponent* AOwner);
  const std::string& URL() const { return FURL; }
  void SetURL(const std::string& Value);
  // Shows from the next time the mouse enters.
  TColor FontHoverColor = clRed;
  TColor FontLinkColor() const { return FFontLinkColor; }
  // Recolours the text at once.
  void SetFontLinkColor(TColor Value);

 protected:
  void Click() override;
  void WndProc(TMessage& Message) override;

 private:
  void SetFontColor(TColor Value);
  std::string FURL;
  TColor FFontLinkColor = clBlue;
};

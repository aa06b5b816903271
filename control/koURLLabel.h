#pragma once
#include <string>

#include "platform/forms/StdCtrls.h"

class TkoURLLabel : public TLabel {
 public:
  explicit TkoURLLabel(TComponent* AOwner);
  const std::string& URL() const { return FURL; }
  void SetURL(const std::string& Value) { FURL = Value; }
  TColor FontHoverColor = 0x0000FF;
  TColor FontLinkColor() const { return FFontLinkColor; }
  void SetFontLinkColor(TColor Value);

 protected:
  void Click() override;

 private:
  std::string FURL;
  TColor FFontLinkColor = 0xFF0000;
};

#pragma once
// A caption label whose text can stand out raised or recessed, drawn in a
// highlight and a shadow colour around the text.
#include <string>

#include "platform/forms/Controls.h"

enum TTextStyle { tsNormal, tsRaised, tsRecessed };

class TRzLabel : public TGraphicControl {
 public:
  explicit TRzLabel(TComponent* AOwner);

  TTextStyle TextStyle() const { return textStyle_; }
  void SetTextStyle(TTextStyle v);
  TColor HighlightColor() const { return highlightColor_; }
  void SetHighlightColor(TColor c);
  TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(TColor c);
  // Kept for the settings: this label draws no border and no fly-by look.
  TColor BorderShadow = 0x000000;
  TColor FlyByColor = 0x000000;
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  // Fits the control to its text.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);

  // The size of text in the label's font.
  int TextWidth(const std::string& text) const;
  int TextHeight(const std::string& text) const;

 protected:
  void Paint() override;
  void WndProc(TMessage& message) override;
  void Changed() override;

 private:
  void AdjustBounds();
  TTextStyle textStyle_ = tsRecessed;
  TColor highlightColor_ = 0xFFFFFF;
  TColor shadowColor_ = 0x808080;
  bool transparent_ = false;
  bool autoSize_ = true;
};

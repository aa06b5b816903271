#pragma once
// Gives a borderless window the outline and look of a picture: every glyph
// pixel not of TransparentColor belongs to the window, the others are cut
// away. The skin draws the glyph, sizes itself and the window to it, and a
// press of any button on it drags the window.
#include <memory>

#include "platform/forms/Forms.h"

class TKoSkinForm : public TGraphicControl {
 public:
  // Shapes Owner when it is a form; with any other owner the skin does nothing.
  explicit TKoSkinForm(TComponent* AOwner);
  ~TKoSkinForm() override;

  // Loading into it applies nothing until the next SetGlyph or SetTransparentColor.
  TBitmap& Glyph() { return *FGlyph; }
  void SetGlyph(const TBitmap& Value);
  TColor TransparentColor() const { return FTransparentColor; }
  // Applies the skin again, also for the same value.
  void SetTransparentColor(TColor Value);
  // After each application of a glyph that is not empty.
  TNotifyEvent OnRegionChanged;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void ApplySkin();
  TForm* form = nullptr;
  std::unique_ptr<TBitmap> FGlyph;
  TColor FTransparentColor = 0xFF00FF;
};

// The pixels of Bitmap whose colour is not Colour, one rectangle per run of a row.
TRegion BitmapRegion(const TBitmap& Bitmap, TColor Colour);
// Makes that region the window's shape.
void BitmapToRegion(HWND Window, const TBitmap& Bitmap, TColor Colour);

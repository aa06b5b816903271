#pragma once
// Two-colour gradients: the painter of thirteen patterns, and a windowless
// control that keeps one painted in a bitmap of its own size.
#include <cstdint>
#include <memory>

#include "platform/core/Types.h"
#include "platform/forms/Controls.h"
#include "platform/graphics/Graphics.h"

enum TGradientFillType : uint8_t {
  rgsHorizontal,
  rgsVertical,
  rgsElliptic,
  rgsRectangle,
  rgsVerticalCenter,
  rgsHorizontalCenter,
  rgsNWSE,
  rgsNWSW,
  rgsSENW,
  rgsSWNE,
  rgsSweet,
  rgsStrange,
  rgsNeo,
};

// Paints Kind from FromColor to ToColor into a fresh white bitmap of
// Rect.Right x Rect.Bottom pixels and copies all of it onto Canvas at (0, 0).
// Colours are raw 0x00BBGGRR values: system colours are not resolved. A kind
// out of range copies the white bitmap.
void PaintGradient(TCanvas& Canvas, TGradientFillType Kind, TColor FromColor, TColor ToColor, const TRect& Rect);

// Shows a gradient; paints it again only when its size, colours or kind
// change, so that painting the control is one copy. Its own mouse events
// take the place of the base class's.
class TKoChargeImg : public TGraphicControl {
 public:
  explicit TKoChargeImg(TComponent* AOwner);
  ~TKoChargeImg() override;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  TColor FromColor() const { return FFromColor; }
  void SetFromColor(TColor Value);
  TColor ToColor() const { return FToColor; }
  void SetToColor(TColor Value);
  TGradientFillType GradientFillType() const { return FGradientFillType; }
  void SetGradientFillType(TGradientFillType Value);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The off-screen picture; null until the constructor has made it.
  TBitmap* Buffer() const { return FBuffer.get(); }

 private:
  void RepaintBuffer();

  std::unique_ptr<TBitmap> FBuffer;
  TRect FPaintRect;
  bool FPressed = false;
  TColor FFromColor = 0;
  TColor FToColor = 0;
  TGradientFillType FGradientFillType = rgsHorizontal;
};

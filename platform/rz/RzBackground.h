#pragma once
// A background that fills its parent with a gradient, a picture, or both.
#include <memory>

#include "platform/forms/Controls.h"
#include "platform/graphics/Picture.h"

// Alphabetical, as the settings number them.
enum TGradientDirection {
  gdBigSquareBox,
  gdDiagonalDown,
  gdDiagonalUp,
  gdHorizontalBox,
  gdHorizontalCenter,
  gdHorizontalEnd,
  gdSquareBox,
  gdVerticalBox,
  gdVerticalCenter,
  gdVerticalEnd
};
enum TImageStyle { isCenter, isStretch, isTiled };

class TRzBackground : public TGraphicControl {
 public:
  explicit TRzBackground(TComponent* AOwner);
  ~TRzBackground() override;

  bool Active() const { return active_; }
  void SetActive(bool v);
  bool ShowGradient() const { return showGradient_; }
  void SetShowGradient(bool v);
  bool ShowImage() const { return showImage_; }
  void SetShowImage(bool v);
  // Kept for the settings; this background has no texture of its own.
  bool ShowTexture() const { return showTexture_; }
  void SetShowTexture(bool v);
  TColor GradientColorStart() const { return colorStart_; }
  void SetGradientColorStart(TColor c);
  TColor GradientColorStop() const { return colorStop_; }
  void SetGradientColorStop(TColor c);
  TGradientDirection GradientDirection() const { return direction_; }
  void SetGradientDirection(TGradientDirection d);
  TImageStyle ImageStyle() const { return imageStyle_; }
  void SetImageStyle(TImageStyle s);
  TPicture& Image() { return *image_; }

 protected:
  void Paint() override;

 private:
  void PaintGradient(TCanvas& canvas);
  void PaintImage(TCanvas& canvas);
  void Restyle();

  bool active_ = true;
  bool showGradient_ = true;
  bool showImage_ = false;
  bool showTexture_ = false;
  TColor colorStart_;
  TColor colorStop_;
  TGradientDirection direction_ = gdHorizontalEnd;
  TImageStyle imageStyle_ = isCenter;
  std::unique_ptr<TPicture> image_;
  // The last gradient drawn, kept until its size or look changes.
  TBitmap gradient_;
  bool gradientValid_ = false;
};

// The share of the stop colour (0 to 65536) at pixel (x, y) of a w x h gradient.
int GradientWeight(TGradientDirection direction, int x, int y, int w, int h);

/*
 * Paints a control's background as a two-colour gradient, with an optional picture on top.
 * GradientWeight gives each pixel a share from 0 to 65536 of the stop colour, according to the
 * direction. PaintGradient turns these shares into a cached bitmap, which is rebuilt only after a
 * resize or after Restyle marks it stale. Every setter that changes the look calls Restyle, which
 * also requests a repaint. Changes to the picture trigger a repaint through its OnChange, and the
 * destructor unhooks that handler.
 */
#include "platform/rz/RzBackground.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr TColor kHotLight = static_cast<TColor>(0x8000001A);
constexpr TColor kActiveCaption = static_cast<TColor>(0x80000002);
constexpr int kFull = 65536;

// The colour as plain red, green and blue, system colours resolved by the raster layer.
TPixel PixelOfColor(TColor color) {
  // The raster layer fills a 1x1 bitmap with the colour, which turns system colours such as
  // kHotLight into plain RGB read back from the one pixel.
  TBitmap probe(1, 1);
  probe.Canvas().Brush.Color = color;
  probe.Canvas().Brush.Style = bsSolid;
  probe.Canvas().FillRect(Rect(0, 0, 1, 1));
  return probe.ScanLine(0)[0];
}

// Distance of a pixel centre from the middle, 0 at the centre to kFull at the edge.
int FromMiddle(int i, int n, int scale) { return static_cast<int>(std::abs(2LL * i + 1 - n) * kFull / scale); }
// The position of the pixel centre along n. With n = 4, i = 0 gives 1 * 32768 / 4 = 8192 and i = 3
// gives 57344.
int Along(int i, int n) { return static_cast<int>((2LL * i + 1) * (kFull / 2) / n); }

// Linear blend where weight 0 gives a and kFull gives b; a = 0, b = 255 and weight 32768 give 127.
uint32_t Mix(uint32_t a, uint32_t b, int weight) {
  return static_cast<uint32_t>((static_cast<int64_t>(a) * (kFull - weight) + static_cast<int64_t>(b) * weight) / kFull);
}

}  // namespace

int GradientWeight(TGradientDirection direction, int x, int y, int w, int h) {
  // Raising sizes to 1 keeps the divisions in FromMiddle and Along away from zero.
  w = std::max(w, 1);
  h = std::max(h, 1);
  const int du = FromMiddle(x, w, w);
  const int dv = FromMiddle(y, h, h);
  int t = 0;
  switch (direction) {
    case gdHorizontalEnd: t = Along(y, h); break;
    case gdVerticalEnd: t = Along(x, w); break;
    // The centre and box styles put the full stop colour in the middle and fade towards the start
    // colour at the edges.
    case gdHorizontalCenter: t = kFull - dv; break;
    case gdVerticalCenter: t = kFull - du; break;
    case gdSquareBox: t = kFull - std::max(du, dv); break;
    // The horizontal distance counts only half, so the stop colour reaches further sideways than
    // up and down.
    case gdHorizontalBox: t = kFull - std::max(du / 2, dv); break;
    case gdVerticalBox: t = kFull - std::max(du, dv / 2); break;
    case gdBigSquareBox: {
      const int side = std::max(w, h);
      // Both axes are measured against the longer side, so the box stays square. With w = 200 and
      // h = 100, the top edge gets only about half weight.
      t = kFull - std::max(FromMiddle(x, w, side), FromMiddle(y, h, side));
      break;
    }
    // The average of both ramps runs from the top-left corner to the bottom-right; gdDiagonalUp
    // flips the vertical ramp.
    case gdDiagonalDown: t = (Along(x, w) + Along(y, h)) / 2; break;
    case gdDiagonalUp: t = (Along(x, w) + kFull - Along(y, h)) / 2; break;
  }
  return std::clamp(t, 0, kFull);
}

TRzBackground::TRzBackground(TComponent* AOwner)
    : TGraphicControl(AOwner), colorStart_(kHotLight), colorStop_(kActiveCaption), image_(std::make_unique<TPicture>()) {
  // A change to the picture only repaints; the cached gradient stays valid.
  image_->OnChange = [this](TObject*) { Invalidate(); };
}

// image_ outlives this body, and its handler captures this, so the handler is cleared before the
// control is torn down.
TRzBackground::~TRzBackground() { image_->OnChange = nullptr; }

void TRzBackground::Restyle() {
  // The gradient is rebuilt lazily on the next paint, not here.
  gradientValid_ = false;
  Invalidate();
}

void TRzBackground::SetActive(bool v) {
  active_ = v;
  Restyle();
}
void TRzBackground::SetShowGradient(bool v) {
  showGradient_ = v;
  Restyle();
}
void TRzBackground::SetShowImage(bool v) {
  showImage_ = v;
  Restyle();
}
void TRzBackground::SetShowTexture(bool v) { showTexture_ = v; }
void TRzBackground::SetGradientColorStart(TColor c) {
  colorStart_ = c;
  Restyle();
}
void TRzBackground::SetGradientColorStop(TColor c) {
  colorStop_ = c;
  Restyle();
}
void TRzBackground::SetGradientDirection(TGradientDirection d) {
  direction_ = d;
  Restyle();
}
void TRzBackground::SetImageStyle(TImageStyle s) {
  imageStyle_ = s;
  Restyle();
}

void TRzBackground::Paint() {
  if (!active_) return;
  if (showGradient_) PaintGradient(Canvas());
  if (showImage_) PaintImage(Canvas());
}

void TRzBackground::PaintGradient(TCanvas& canvas) {
  const int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  // Colours are resolved once per rebuild rather than once per pixel.
  if (!gradientValid_ || gradient_.Width() != w || gradient_.Height() != h) {
    gradient_.SetSize(w, h);
    const TPixel from = PixelOfColor(colorStart_), to = PixelOfColor(colorStop_);
    for (int y = 0; y < h; ++y) {
      TPixel* row = gradient_.ScanLine(y);
      for (int x = 0; x < w; ++x) {
        const int t = GradientWeight(direction_, x, y, w, h);
        // The three 8-bit channels at bits 16, 8 and 0 are blended separately and packed back
        // together, which leaves the top byte zero.
        row[x] = (Mix(from >> 16 & 0xFF, to >> 16 & 0xFF, t) << 16) | (Mix(from >> 8 & 0xFF, to >> 8 & 0xFF, t) << 8) |
                 Mix(from & 0xFF, to & 0xFF, t);
      }
    }
    gradientValid_ = true;
  }
  canvas.Draw(0, 0, gradient_);
}

void TRzBackground::PaintImage(TCanvas& canvas) {
  const TGraphic* graphic = image_->Graphic();
  if (!graphic || graphic->Empty()) return;
  const int w = Width(), h = Height(), pw = graphic->Width(), ph = graphic->Height();
  switch (imageStyle_) {
    // The offsets go negative when the picture is larger than the control, cropping it evenly on
    // both sides.
    case isCenter: canvas.Draw((w - pw) / 2, (h - ph) / 2, *graphic); break;
    case isStretch: canvas.StretchDraw(Rect(0, 0, w, h), *graphic); break;
    case isTiled:
      // Tiles start at the top-left; the last column and row are cut off by the control's edge.
      for (int y = 0; y < h; y += ph)
        for (int x = 0; x < w; x += pw) canvas.Draw(x, y, *graphic);
      break;
  }
}

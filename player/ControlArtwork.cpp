/*
 * Draws the information window's frame bitmaps pixel by pixel rather than loading them. Each
 * public function hands Draw a function from (x, y) to a 0xRRGGBB pixel, and Draw fills the whole
 * bitmap with it, row by row. Shading comes from Mix, which blends two colours channel by channel.
 * The close button's three looks share one shape and change only their colours and the cross
 * offset. The default icon's corners use the magenta key colour, so a transparent image leaves
 * them out.
 */
#include "player/ControlArtwork.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Each channel is clamped to 0..255 before packing, so Rgb(300, -5, 10) gives 0xFF000A; constexpr
// lets the colour constants below be fixed at compile time.
constexpr TPixel Rgb(int r, int g, int b) {
  return static_cast<TPixel>((std::clamp(r, 0, 255) << 16) | (std::clamp(g, 0, 255) << 8) | std::clamp(b, 0, 255));
}

// Channels of a and b mixed, t from 0 (a) to 1 (b).
TPixel Mix(TPixel a, TPixel b, double t) {
  // Each channel is rounded to the nearest integer, so t = 0.5 between 0 and 255 gives 128; t is
  // not bounded here, but Rgb clamps any result that overshoots.
  const auto ch = [&](int shift) {
    const int x = static_cast<int>(a >> shift & 0xFF), y = static_cast<int>(b >> shift & 0xFF);
    return static_cast<int>(std::lround(x + (y - x) * t));
  };
  return Rgb(ch(16), ch(8), ch(0));
}

// Every pixel comes from the callback, with x from 0 to w-1 and y from 0 to h-1; the 24-bit format
// is set after all pixels are written.
TBitmap Draw(int w, int h, const std::function<TPixel(int, int)>& pixel) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.ScanLine(y)[x] = pixel(x, y);
  b.SetPixelFormat(pf24bit);
  return b;
}

constexpr TPixel kSkyTop = Rgb(112, 152, 214), kSkyBottom = Rgb(34, 64, 136);
constexpr TPixel kEdgeDark = Rgb(20, 38, 86), kEdgeLight = Rgb(96, 130, 196);
constexpr TPixel kKey = Rgb(255, 0, 255);

// One 16 x 16 look of the close button: a rounded plate with a cross.
TBitmap CloseButton(TPixel plate, TPixel rim, TPixel cross, int shift) {
  return Draw(16, 16, [=](int x, int y) {
    // dx and dy are how far a pixel lies beyond a 12-pixel inner square centred on 7.5; for x = 0
    // and y = 0, both are 2.0, so corner is 2.83 and the pixel takes the title-bar colour.
    const double dx = std::max(std::abs(x - 7.5) - 5.5, 0.0), dy = std::max(std::abs(y - 7.5) - 5.5, 0.0);
    const double corner = std::hypot(dx, dy);
    if (corner > 2.0) return kSkyBottom;  // the title bar's colour behind the plate
    // The rim is one pixel wide along the straight sides and wider at the rounded corners; for x =
    // 1 and y = 1, corner is 1.41, so that pixel is rim.
    if (corner > 1.0 || x == 0 || y == 0 || x == 15 || y == 15) return rim;
    // Shift moves the cross one pixel right and down for the pressed look; the cross covers both
    // diagonals of an 8 x 8 square, each 3 pixels thick.
    const int cx = x - shift, cy = y - shift;
    const bool onCross = cx >= 4 && cx <= 11 && cy >= 4 && cy <= 11 && (std::abs(cx - cy) <= 1 || std::abs(cx + cy - 15) <= 1);
    // The plate darkens toward the rim colour from top to bottom, reaching half of the way at y =
    // 15.
    return onCross ? cross : Mix(plate, rim, y / 30.0);
  });
}

}  // namespace

TBitmap TitleTile() {
  // Row 0 is a light top edge and row 27 a dark bottom edge. Rows 1 to 26 grade from kSkyTop to
  // kSkyBottom; row 14, for example, uses t = 0.5. Column 0 is lifted 8 % toward white.
  return Draw(11, 28, [](int x, int y) {
    if (y == 0) return Rgb(176, 204, 240);
    if (y == 27) return kEdgeDark;
    const TPixel row = Mix(kSkyTop, kSkyBottom, (y - 1) / 26.0);
    return x == 0 ? Mix(row, Rgb(255, 255, 255), 0.08) : row;
  });
}

TBitmap LeftBorderTile() {
  // Dark to light across the four columns, with t = 0, 1/3, 2/3, 1; RightBorderTile mirrors it.
  return Draw(4, 4, [](int x, int) { return Mix(kEdgeDark, kEdgeLight, x / 3.0); });
}

TBitmap RightBorderTile() {
  return Draw(4, 4, [](int x, int) { return Mix(kEdgeLight, kEdgeDark, x / 3.0); });
}

TBitmap BottomStrip() {
  return Draw(640, 4, [](int x, int y) {
    const TPixel row = Mix(kEdgeLight, kEdgeDark, y / 3.0);
    // Each row is then pulled toward kSkyBottom by an amount that grows from the middle outward:
    // about 0 at columns 319 and 320, and about 0.5 at columns 0 and 639.
    return Mix(row, kSkyBottom, 0.5 * std::abs(x - 319.5) / 320.0);
  });
}

TBitmap CloseButtonIdle() { return CloseButton(Rgb(214, 222, 238), Rgb(70, 92, 140), Rgb(40, 52, 84), 0); }
TBitmap CloseButtonHover() { return CloseButton(Rgb(238, 112, 96), Rgb(150, 40, 30), Rgb(255, 255, 255), 0); }
TBitmap CloseButtonPressed() { return CloseButton(Rgb(176, 52, 40), Rgb(110, 24, 18), Rgb(255, 230, 230), 1); }

TBitmap DefaultTitleIcon() {
  return Draw(16, 16, [](int x, int y) {
    // A disc of radius 7.5 around the centre; pixel (0, 15) lies 10.6 away, so it gets kKey.
    const double r = std::hypot(x - 7.5, y - 7.5);
    if (r > 7.5) return kKey;
    if (r > 6.6) return Rgb(22, 58, 140);
    // A 2-pixel-wide glyph on columns 7 and 8: a dot on rows 3 and 4 and a stem on rows 6 to 12,
    // in white over a blue gradient.
    const bool dot = x >= 7 && x <= 8 && y >= 3 && y <= 4;
    const bool stem = x >= 7 && x <= 8 && y >= 6 && y <= 12;
    return dot || stem ? Rgb(255, 255, 255) : Mix(Rgb(80, 140, 230), Rgb(30, 80, 180), y / 15.0);
  });
}

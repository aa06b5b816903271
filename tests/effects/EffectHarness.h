#pragma once
// Shared harness of the effect tests: pictures whose every pixel names its
// own picture and place, a runner that calls one Style the way the frame
// driver does, readers for the result, and an exact model of the copies an
// effect is expected to make.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "effects/TransitionEffects.h"

namespace effecttest {

// ---- tagged pictures -------------------------------------------------------

enum class Picture { Old, New, Other };

// Where a frame pixel came from.
struct Origin {
  Picture picture = Picture::Other;
  int x = 0, y = 0;
  friend bool operator==(const Origin&, const Origin&) = default;
};

constexpr int MaxTaggedSide = 4096;

TPixel TaggedPixel(Picture picture, int x, int y);
Origin Decode(TPixel pixel);
std::string Describe(const Origin& origin);  // "old(3,4)", "new(0,7)", "other(0x...)"

// A 32-bit bitmap whose pixel (x, y) is TaggedPixel(picture, x, y).
TBitmap MakeTagged(Picture picture, int width, int height);

// ---- the frame's geometry -----------------------------------------------------

// CalcEffectMetrics of a W x H frame.
struct Metrics {
  int W, H, Wp, Hp, Z;
  int ZOrOne() const { return Z == 0 ? 1 : Z; }  // a zero divisor counts as 1
};
Metrics MetricsOf(int W, int H, int step, int progress);

// ---- running one Style -----------------------------------------------------

// Restores old into frame and calls the row of style on it, as the frame
// driver does: same size, frame's canvas in COLORONCOLOR, both canvases
// locked, 32-bit pictures for the Styles whose row asks for them.
void ComposeLikeDriver(int style, TBitmap& frame, const TBitmap& old, TBitmap& newPicture, int step, int progress);

struct EffectRun {
  int style = 0, step = 0, progress = 0;
  uint32_t seedBefore = 0, seedAfter = 0;
  TBitmap old, newPicture, frame;

  int Width() const { return frame.Width(); }
  int Height() const { return frame.Height(); }
  TPixel Pixel(int x, int y) const { return frame.ScanLine(y)[x]; }
  Origin At(int x, int y) const { return Decode(Pixel(x, y)); }
  bool OldAt(int x, int y) const { return At(x, y) == Origin{Picture::Old, x, y}; }  // old, in its place
  bool NewAt(int x, int y) const { return At(x, y) == Origin{Picture::New, x, y}; }  // new, in its place
};

// One frame of style on tagged pictures of width x height; RandSeed is set to seed first.
EffectRun RunEffect(int style, int width, int height, int step, int progress, uint32_t seed = 1);

// ---- the expected copies -----------------------------------------------------

// One block transfer from the new picture with signed extents: a negative
// dw (dh) covers [dx + dw, dx) and mirrors. Sampling is nearest at centres:
// destination pixel i, counted from the left (top) of the covered span, takes
// source sx + k with k = floor((2i + 1) * sw / (2 * |dw|)), or sx + sw - 1 - k
// when mirrored.
struct Blit {
  int dx, dy, dw, dh, sx, sy, sw, sh;
};
Blit CopyOf(const TRect& dest, const TRect& src);  // copy dest <- src
Blit InPlace(const TRect& r);                      // copy r <- r

// The old picture with the blits made in order.
TBitmap ExpectedFrame(const TBitmap& old, const TBitmap& newPicture, const std::vector<Blit>& blits);

// Pixel-exact comparison; on failure names the first differing pixels by origin.
::testing::AssertionResult FramesEqual(const TBitmap& actual, const TBitmap& expected);

// The frame is the old picture with exactly these copies made.
::testing::AssertionResult FrameMatchesCopies(const EffectRun& run, const std::vector<Blit>& blits);

// ---- what every Style promises about its pixels --------------------------------

enum class PixelRule {
  Anywhere,  // each pixel is an old or a new pixel, from any place (copies, stretches, pushes, turns)
  InPlace,   // each pixel is the old or the new pixel of its own place (reveals, clipped draws)
  Mixed,     // pixels are blends of the two; no rule
};
PixelRule PixelRuleOf(int style);

// Checks run's pixels against rule; names the first offending pixel.
::testing::AssertionResult PixelsFollow(const EffectRun& run, PixelRule rule);

}  // namespace effecttest

/*
 * Builds an old and a new picture in which each pixel records which picture it belongs to and its
 * own coordinates, then runs an effect Style over them the way the driver does. RunEffect seeds
 * RandSeed, composes the frame through ComposeLikeDriver and records the seed afterwards.
 * ExpectedFrame replays a list of Blits onto a copy of the old picture with nearest-pixel
 * sampling. FramesEqual compares the two frames and reports differences through Decode and
 * Describe. PixelsFollow checks each pixel's origin against the rule PixelRuleOf gives for the
 * Style.
 */
#include "tests/effects/EffectHarness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace effecttest {

namespace {

// Tags sit in the top byte, above 12 bits of y and 12 bits of x, so Decode can tell picture pixels
// apart from any value an effect makes up.
constexpr uint32_t OldTag = 0x40;
constexpr uint32_t NewTag = 0x80;

// Pixel rules that differ from Anywhere, by Style range.
struct RuleRange {
  int first, last;
  PixelRule rule;
};
// The ranges are scanned in order and the first match wins; Styles in no range fall back to
// Anywhere in PixelRuleOf.
constexpr RuleRange RuleRanges[] = {
    {5, 6, PixelRule::InPlace},     {11, 12, PixelRule::InPlace},   {22, 23, PixelRule::InPlace},
    {28, 29, PixelRule::InPlace},   {43, 46, PixelRule::InPlace},   {53, 55, PixelRule::InPlace},
    {58, 117, PixelRule::InPlace},  {118, 118, PixelRule::Mixed},   {123, 127, PixelRule::InPlace},
    {136, 150, PixelRule::InPlace},
};

// Styles whose Effects entry does not ask for a 32-bit frame get a device-format frame in
// ComposeLikeDriver.
bool TakesWholePixels(int style) { return !Effects(style).Needs32BitFrame; }

// Source offset of destination index i when n destination pixels show sw source pixels.
int NearestOffset(int i, int sw, int n) {
  // Samples at the centre of destination pixel i, using 64-bit products so large sides cannot
  // overflow; i 3 of 7 over a 7-pixel source gives 3, and i 0 of 82 over 80 gives 0.
  return static_cast<int>((2LL * i + 1) * sw / (2LL * n));
}

}  // namespace

TPixel TaggedPixel(Picture picture, int x, int y) {
  const uint32_t tag = picture == Picture::Old ? OldTag : NewTag;
  return (tag << 24) | (static_cast<uint32_t>(y) << 12) | static_cast<uint32_t>(x);
}

Origin Decode(TPixel pixel) {
  const uint32_t tag = pixel >> 24;
  // A value with no tag keeps its raw bits in x so Describe can print it in hex.
  if (tag != OldTag && tag != NewTag) return {Picture::Other, static_cast<int>(pixel), 0};
  return {tag == OldTag ? Picture::Old : Picture::New, static_cast<int>(pixel & 0xFFF),
          static_cast<int>((pixel >> 12) & 0xFFF)};
}

std::string Describe(const Origin& origin) {
  char text[48];
  if (origin.picture == Picture::Other)
    std::snprintf(text, sizeof text, "other(0x%08x)", static_cast<unsigned>(origin.x));
  else
    std::snprintf(text, sizeof text, "%s(%d,%d)", origin.picture == Picture::Old ? "old" : "new", origin.x,
                  origin.y);
  return text;
}

TBitmap MakeTagged(Picture picture, int width, int height) {
  if (width > MaxTaggedSide || height > MaxTaggedSide) std::abort();  // the tag holds 12 bits per axis
  TBitmap bitmap(width, height);
  bitmap.SetPixelFormat(pf32bit);
  for (int y = 0; y < height; ++y) {
    TPixel* row = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x) row[x] = TaggedPixel(picture, x, y);
  }
  return bitmap;
}

// Formats are set before the canvases are locked, the old picture is copied in under the locks,
// and COLORONCOLOR stretching takes whole source pixels without blending, which is what
// ExpectedFrame's nearest sampling reproduces.
void ComposeLikeDriver(int style, TBitmap& frame, const TBitmap& old, TBitmap& newPicture, int step, int progress) {
  if (TakesWholePixels(style)) {
    frame.SetPixelFormat(pfDevice);
    frame.SetHandleType(bmDDB);
  } else {
    frame.SetPixelFormat(pf32bit);
    newPicture.SetPixelFormat(pf32bit);
  }
  TCanvasLock newLock(newPicture.Canvas());
  TCanvasLock frameLock(frame.Canvas());
  // The copy moves 4-byte pixels for the whole old picture, so the frame must have the old
  // picture's size.
  std::memcpy(frame.Bits(), old.Bits(), sizeof(TPixel) * static_cast<size_t>(old.Width()) * old.Height());
  frame.Canvas().SetStretchMode(COLORONCOLOR);
  Effects(style).Proc(frame, newPicture, Rect(0, 0, frame.Width(), frame.Height()), step, progress);
}

EffectRun RunEffect(int style, int width, int height, int step, int progress, uint32_t seed) {
  EffectRun run;
  run.style = style;
  run.step = step;
  run.progress = progress;
  run.old = MakeTagged(Picture::Old, width, height);
  run.newPicture = MakeTagged(Picture::New, width, height);
  run.frame = TBitmap(width, height);
  run.seedBefore = seed;
  // The seed is set before the effect and read back after it, so a test can see whether and how
  // far an effect drew random numbers.
  RandSeed.store(seed, std::memory_order_relaxed);
  ComposeLikeDriver(style, run.frame, run.old, run.newPicture, step, progress);
  run.seedAfter = RandSeed.load(std::memory_order_relaxed);
  return run;
}

Metrics MetricsOf(int W, int H, int step, int progress) {
  Metrics m{};
  CalcEffectMetrics(Rect(0, 0, W, H), step, progress, m.W, m.H, m.Wp, m.Hp, m.Z);
  return m;
}

Blit CopyOf(const TRect& dest, const TRect& src) {
  return {dest.Left, dest.Top, dest.Width(), dest.Height(), src.Left, src.Top, src.Width(), src.Height()};
}

Blit InPlace(const TRect& r) { return CopyOf(r, r); }

TBitmap ExpectedFrame(const TBitmap& old, const TBitmap& newPicture, const std::vector<Blit>& blits) {
  // Starts from the old picture and applies the Blits in order, each taking pixels from the new
  // picture, so a later Blit overwrites an earlier one where they overlap.
  TBitmap frame(old);
  const int W = frame.Width(), H = frame.Height();
  for (const Blit& b : blits) {
    const int nw = std::abs(b.dw), nh = std::abs(b.dh);
    // Empty destinations and sources without width or height are skipped; this drops collapsed
    // mirror sources and build-up strips that a large Step empties.
    if (nw == 0 || nh == 0 || b.sw <= 0 || b.sh <= 0) continue;
    // A negative dw or dh makes the destination run back from dx or dy, while the source is read
    // from its far end, turning the copy round.
    const int left = b.dw > 0 ? b.dx : b.dx + b.dw, top = b.dh > 0 ? b.dy : b.dy + b.dh;
    for (int j = 0; j < nh; ++j) {
      const int y = top + j;
      const int k = NearestOffset(j, b.sh, nh);
      const int sy = b.dh > 0 ? b.sy + k : b.sy + b.sh - 1 - k;
      // Rows and columns outside the frame or the source are dropped one at a time, so a Blit that
      // overhangs the picture draws only its visible part.
      if (y < 0 || y >= H || sy < 0 || sy >= newPicture.Height()) continue;
      for (int i = 0; i < nw; ++i) {
        const int x = left + i;
        const int ki = NearestOffset(i, b.sw, nw);
        const int sx = b.dw > 0 ? b.sx + ki : b.sx + b.sw - 1 - ki;
        if (x < 0 || x >= W || sx < 0 || sx >= newPicture.Width()) continue;
        frame.ScanLine(y)[x] = newPicture.ScanLine(sy)[sx];
      }
    }
  }
  return frame;
}

::testing::AssertionResult FramesEqual(const TBitmap& actual, const TBitmap& expected) {
  if (actual.Width() != expected.Width() || actual.Height() != expected.Height())
    return ::testing::AssertionFailure() << "size " << actual.Width() << "x" << actual.Height() << ", expected "
                                         << expected.Width() << "x" << expected.Height();
  std::ostringstream out;
  int mismatches = 0;
  for (int y = 0; y < actual.Height(); ++y)
    for (int x = 0; x < actual.Width(); ++x) {
      const TPixel a = actual.ScanLine(y)[x], e = expected.ScanLine(y)[x];
      if (a == e) continue;
      // Every difference is counted, but only the first eight are described.
      if (++mismatches <= 8)
        out << "\n  (" << x << "," << y << ") is " << Describe(Decode(a)) << ", expected " << Describe(Decode(e));
    }
  if (mismatches == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << mismatches << " pixels differ:" << out.str();
}

::testing::AssertionResult FrameMatchesCopies(const EffectRun& run, const std::vector<Blit>& blits) {
  return FramesEqual(run.frame, ExpectedFrame(run.old, run.newPicture, blits));
}

PixelRule PixelRuleOf(int style) {
  for (const RuleRange& r : RuleRanges)
    if (style >= r.first && style <= r.last) return r.rule;
  return PixelRule::Anywhere;
}

::testing::AssertionResult PixelsFollow(const EffectRun& run, PixelRule rule) {
  // Mixed accepts any frame.
  if (rule == PixelRule::Mixed) return ::testing::AssertionSuccess();
  for (int y = 0; y < run.Height(); ++y)
    for (int x = 0; x < run.Width(); ++x) {
      const Origin o = run.At(x, y);
      // InPlace accepts a pixel only if OldAt or NewAt holds at its own coordinates; Anywhere
      // accepts any tagged pixel whose source coordinates lie inside the frame.
      const bool ok = rule == PixelRule::InPlace
                          ? run.OldAt(x, y) || run.NewAt(x, y)
                          : o.picture != Picture::Other && o.x < run.Width() && o.y < run.Height();
      if (!ok)
        return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << Describe(o);
    }
  return ::testing::AssertionSuccess();
}

}  // namespace effecttest

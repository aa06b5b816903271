/*
 * Checks StretchBlt and BitBlt on TBitmap canvases. Each source pixel encodes its own coordinates,
 * so every destination pixel can be compared with the exact source pixel it should have sampled.
 * Destinations start filled with kBack, so any pixel still holding it was not written. The cases
 * cover centre sampling, negative extents as mirrors, zero extents and empty sources, clipping by
 * bitmap edges and regions, copies onto the same bitmap, raster operations, halftone averaging and
 * extents near the limit of int.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Graphics.h"

namespace {

// Each pixel tells where it came from: x in the low 12 bits, y above, a tag in the top byte.
TPixel Code(int x, int y, uint32_t tag = 1) { return (tag << 24) | (static_cast<uint32_t>(y) << 12) | x; }

// Writes Code(x, y, tag) into every pixel through ScanLine. A later read then tells which source
// pixel landed where, and tag lets two coded sources be told apart.
void Encode(TBitmap& b, uint32_t tag = 1) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.ScanLine(y)[x] = Code(x, y, tag);
}

// The test bitmaps here are at most 10 pixels wide, well inside the 12 bits Code gives x, so every
// code is distinct.
TBitmap Coded(int w, int h, uint32_t tag = 1) {
  TBitmap b(w, h);
  Encode(b, tag);
  return b;
}

// Used as a destination, so that untouched pixels keep p, or as a one-colour source where any
// sampled pixel gives the same value.
TBitmap Filled(int w, int h, TPixel p) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.ScanLine(y)[x] = p;
  return b;
}

// Its top byte differs from the tag 1 that Code puts in coded pixels, so a coded pixel can never
// equal it by chance.
constexpr TPixel kBack = 0xAB123456;

// Centre sampling as the blit promises it, for one axis of positive extents.
int Nearest(int i, int sw, int dw) { return static_cast<int>((2LL * i + 1) * sw / (2LL * dw)); }

}  // namespace

TEST(StretchBlt, SamplesAtPixelCentres) {
  // Pairs of source side and destination side, shrinking and enlarging, including 1-pixel sides.
  // For example, 5->3 makes Nearest pick source columns 1*5/6 = 0, 15/6 = 2 and 25/6 = 4. 3->5
  // picks 0, 0, 1, 2, 2.
  const std::pair<int, int> sizes[] = {{5, 3}, {3, 5}, {7, 7}, {1, 4}, {4, 1}, {10, 3}, {3, 10}};
  for (auto [sw, dw] : sizes) {
    const TBitmap src = Coded(sw, sw);
    TBitmap dst = Filled(dw, dw, kBack);
    // Source and destination are square, so the same Nearest mapping serves x and y.
    StretchBlt(dst.Canvas(), 0, 0, dw, dw, src.Canvas(), 0, 0, sw, sw, SRCCOPY);
    for (int y = 0; y < dw; ++y)
      for (int x = 0; x < dw; ++x)
        ASSERT_EQ(dst.ScanLine(y)[x], Code(Nearest(x, sw, dw), Nearest(y, sw, dw))) << sw << "->" << dw;
  }
}

TEST(StretchBlt, NegativeExtentsMirrorOverTheHalfOpenSpan) {
  const TBitmap src = Coded(4, 2);
  TBitmap dst = Filled(6, 2, kBack);
  // Destination [1, 5) from x = 5 leftwards, the source read forwards: a mirror.
  StretchBlt(dst.Canvas(), 5, 0, -4, 2, src.Canvas(), 0, 0, 4, 2, SRCCOPY);
  // Column 5 is the given origin, but the span is half-open leftwards, so only columns 1 to 4 are
  // drawn. Columns 0 and 5 keep kBack.
  EXPECT_EQ(dst.ScanLine(0)[0], kBack);
  // Destination x = 1 reads source column 3 and x = 4 reads column 0, the reverse of the source
  // order.
  for (int x = 1; x < 5; ++x) EXPECT_EQ(dst.ScanLine(0)[x], Code(4 - x, 0)) << x;
  EXPECT_EQ(dst.ScanLine(0)[5], kBack);
  // Both extents negative: no mirror at all.
  TBitmap both = Filled(4, 2, kBack);
  // The source from (4, 2) with extents -4, -2 covers pixels [0, 4) x [0, 2) backwards. The
  // destination runs backwards the same way, so the two reversals cancel and each pixel lands
  // where it came from.
  StretchBlt(both.Canvas(), 4, 2, -4, -2, src.Canvas(), 4, 2, -4, -2, SRCCOPY);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(both.ScanLine(y)[x], Code(x, y));
  // Vertical mirror of a source given with a negative height.
  TBitmap flip = Filled(4, 2, kBack);
  // Source rows run upwards from y = 2, so destination row 0 takes source row 1.
  StretchBlt(flip.Canvas(), 0, 0, 4, 2, src.Canvas(), 0, 2, 4, -2, SRCCOPY);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(flip.ScanLine(0)[x], Code(x, 1));
}

TEST(StretchBlt, ZeroExtentsAndEmptySourceDrawNothing) {
  const TBitmap src = Coded(4, 4);
  // A default-constructed bitmap, used as a source with no pixels.
  const TBitmap none;
  // Each row zeroes exactly one of the four extents: destination width, destination height, source
  // width, source height.
  const int extents[][4] = {{0, 4, 4, 4}, {4, 0, 4, 4}, {4, 4, 0, 4}, {4, 4, 4, 0}};
  for (const auto& e : extents) {
    TBitmap dst = Filled(4, 4, kBack);
    StretchBlt(dst.Canvas(), 0, 0, e[0], e[1], src.Canvas(), 0, 0, e[2], e[3], SRCCOPY);
    EXPECT_EQ(dst.ScanLine(0)[0], kBack);
  }
  TBitmap dst = Filled(4, 4, kBack);
  // Full extents from an empty source still draw nothing; the far corner keeps kBack.
  StretchBlt(dst.Canvas(), 0, 0, 4, 4, none.Canvas(), 0, 0, 4, 4, SRCCOPY);
  EXPECT_EQ(dst.ScanLine(3)[3], kBack);
}

TEST(StretchBlt, ClipsToBitmapRegionAndSource) {
  const TBitmap src = Coded(8, 8);
  TBitmap dst = Filled(6, 6, kBack);
  // Source partly outside its bitmap: those destination pixels stay.
  StretchBlt(dst.Canvas(), -2, -2, 10, 10, src.Canvas(), -4, -4, 10, 10, SRCCOPY);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const int sx = x - 2, sy = y - 2;
      const TPixel want = sx >= 0 && sy >= 0 ? Code(sx, sy) : kBack;
      EXPECT_EQ(dst.ScanLine(y)[x], want) << x << "," << y;
    }
  // A clip region lets only its pixels through, also for a stretch.
  TBitmap clipped = Filled(8, 8, kBack);
  // A triangle covering the upper-left half. The 4 x 4 source is doubled, so destination (x, y)
  // reads source (x / 2, y / 2) wherever the region contains the pixel.
  HRGN clip = CreatePolygonRgn({{0, 0}, {8, 0}, {0, 8}}, WINDING);
  clipped.Canvas().SelectClipRgn(clip.get());
  StretchBlt(clipped.Canvas(), 0, 0, 8, 8, src.Canvas(), 0, 0, 4, 4, SRCCOPY);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(clipped.ScanLine(y)[x], clip->Contains(x, y) ? Code(x / 2, y / 2) : kBack) << x << "," << y;
  // An empty clip region shows nothing; no region clips nothing.
  TRegion empty;
  clipped.Canvas().SelectClipRgn(&empty);
  StretchBlt(clipped.Canvas(), 0, 0, 8, 8, src.Canvas(), 0, 0, 8, 8, SRCCOPY);
  EXPECT_EQ(clipped.ScanLine(7)[7], kBack);
  clipped.Canvas().SelectClipRgn(nullptr);
  StretchBlt(clipped.Canvas(), 0, 0, 8, 8, src.Canvas(), 0, 0, 8, 8, SRCCOPY);
  // (7, 7) lies outside the earlier triangle, so reaching it shows that selecting nullptr dropped
  // every clip.
  EXPECT_EQ(clipped.ScanLine(7)[7], Code(7, 7));
}

TEST(StretchBlt, SelfCopyReadsTheSourceFirst) {
  struct Case {
    int dx, dy, dw, dh, sx, sy, sw, sh;
  };
  // In order: shift right, left, down and up by one; a diagonal overlap; a 4 x 4 area enlarged
  // over itself; a shrink with overlap; a horizontal mirror over its own source; and the whole
  // bitmap shrunk into a corner.
  const Case cases[] = {
      {1, 0, 7, 8, 0, 0, 7, 8},   {0, 0, 7, 8, 1, 0, 7, 8},  {0, 1, 8, 7, 0, 0, 8, 7}, {0, 0, 8, 7, 0, 1, 8, 7},
      {2, 3, 6, 5, 0, 0, 6, 5},   {0, 0, 8, 8, 2, 2, 4, 4},  {1, 1, 6, 6, 0, 0, 8, 8}, {7, 0, -6, 8, 0, 0, 6, 8},
      {0, 0, 4, 4, 0, 0, 8, 8},
  };
  // Each case is drawn once from an untouched copy into expected and once from the bitmap onto
  // itself. Equality means the self-copy acts as though the whole source were read before any
  // destination pixel changed.
  for (const Case& c : cases) {
    TBitmap self = Coded(8, 8);
    const TBitmap copy = self;
    // expected starts with the same pixels, so the areas outside the destination match as well.
    TBitmap expected = self;
    StretchBlt(expected.Canvas(), c.dx, c.dy, c.dw, c.dh, copy.Canvas(), c.sx, c.sy, c.sw, c.sh, SRCCOPY);
    StretchBlt(self.Canvas(), c.dx, c.dy, c.dw, c.dh, self.Canvas(), c.sx, c.sy, c.sw, c.sh, SRCCOPY);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        ASSERT_EQ(self.ScanLine(y)[x], expected.ScanLine(y)[x]) << c.dx << "," << c.dy << " at " << x << "," << y;
  }
  // With a ROP that reads the destination too.
  TBitmap self = Coded(8, 1);
  const TBitmap copy = self;
  TBitmap expected = self;
  // SRCINVERT combines source with destination, so a self-copy that overwrote pixels before
  // reading them would differ here too.
  BitBlt(expected.Canvas(), 1, 0, 7, 1, copy.Canvas(), 0, 0, SRCINVERT);
  BitBlt(self.Canvas(), 1, 0, 7, 1, self.Canvas(), 0, 0, SRCINVERT);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(self.ScanLine(0)[x], expected.ScanLine(0)[x]);
}

TEST(StretchBlt, RasterOperationsOnAllFourBytes) {
  // s and d differ in every byte, the top one included, so a raster operation that left out any
  // byte would show.
  const TPixel s = 0xF0CC55AA, d = 0x0F0F3366;
  struct Case {
    uint32_t rop;
    TPixel want;
  };
  const Case cases[] = {
      {SRCCOPY, s},       {SRCPAINT, s | d},   {SRCAND, s & d},  {SRCINVERT, s ^ d},    {SRCERASE, s & ~d},
      {NOTSRCCOPY, ~s},   {DSTINVERT, ~d},     {BLACKNESS, 0},   {WHITENESS, 0xFFFFFFFF},
  };
  const TBitmap src = Filled(2, 2, s);
  for (const Case& c : cases) {
    TBitmap dst = Filled(2, 2, d);
    EXPECT_TRUE(BitBlt(dst.Canvas(), 0, 0, 2, 2, src.Canvas(), 0, 0, c.rop));
    EXPECT_EQ(dst.ScanLine(1)[1], c.want) << std::hex << c.rop;
    TBitmap wide = Filled(4, 4, d);
    // The same operation through a 2x stretch; the uniform source makes any sampled pixel equal s.
    StretchBlt(wide.Canvas(), 0, 0, 4, 4, src.Canvas(), 0, 0, 2, 2, c.rop);
    EXPECT_EQ(wide.ScanLine(3)[3], c.want) << std::hex << c.rop;
  }
  TBitmap dst = Filled(2, 2, d);
  // BitBlt reports success as a bool. An unrecognised operation value must report failure and
  // touch no pixel.
  EXPECT_FALSE(BitBlt(dst.Canvas(), 0, 0, 2, 2, src.Canvas(), 0, 0, 0x12345678));
  EXPECT_EQ(dst.ScanLine(0)[0], d);
}

TEST(StretchBlt, HalftoneAveragesAreas) {
  // Black and white columns shrink to grey; a two-colour edge enlarges to a ramp.
  TBitmap stripes(4, 2);
  // Even columns are black and odd ones white. Halving 4 x 2 into 2 x 1 averages one black and one
  // white column per output pixel, about 255 / 2.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) stripes.ScanLine(y)[x] = x % 2 ? 0x00FFFFFF : 0;
  TBitmap small = Filled(2, 1, kBack);
  small.Canvas().SetStretchMode(HALFTONE);
  StretchBlt(small.Canvas(), 0, 0, 2, 1, stripes.Canvas(), 0, 0, 4, 2, SRCCOPY);
  for (int x = 0; x < 2; ++x) {
    const TPixel p = small.ScanLine(0)[x];
    // A tolerance of 1 allows either rounding of 127.5.
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 128, 1);
    // The blue byte equals the red byte, so the averaged grey stays neutral.
    EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
  }
  TBitmap edge(2, 1);
  edge.ScanLine(0)[0] = 0;
  edge.ScanLine(0)[1] = 0x00FFFFFF;
  // Sixteen pixels from two. Nearest sampling would give just two levels, so more than 3 changes
  // of level shows interpolation.
  TBitmap wide = Filled(16, 1, kBack);
  wide.Canvas().SetStretchMode(HALFTONE);
  StretchBlt(wide.Canvas(), 0, 0, 16, 1, edge.Canvas(), 0, 0, 2, 1, SRCCOPY);
  int levels = 0;
  for (int x = 1; x < 16; ++x) {
    // The ramp may stay level but never falls from left to right.
    EXPECT_GE(wide.ScanLine(0)[x] & 0xFF, wide.ScanLine(0)[x - 1] & 0xFF);
    if ((wide.ScanLine(0)[x] & 0xFF) != (wide.ScanLine(0)[x - 1] & 0xFF)) ++levels;
  }
  EXPECT_EQ(wide.ScanLine(0)[0] & 0xFF, 0u);
  EXPECT_EQ(wide.ScanLine(0)[15] & 0xFF, 0xFFu);
  EXPECT_GT(levels, 3);
  // Same size in halftone mode is an exact copy.
  const TBitmap src = Coded(5, 5);
  TBitmap same = Filled(5, 5, kBack);
  same.Canvas().SetStretchMode(HALFTONE);
  // Halftone mode at equal size must reproduce each pixel exactly, with no blending of neighbours.
  StretchBlt(same.Canvas(), 0, 0, 5, 5, src.Canvas(), 0, 0, 5, 5, SRCCOPY);
  EXPECT_EQ(same.ScanLine(4)[3], Code(3, 4));
}

TEST(StretchBlt, HugeExtentsCostOnlyTheVisiblePart) {
  const TBitmap src = Coded(8, 8);
  for (int mode : {COLORONCOLOR, HALFTONE}) {
    TBitmap dst = Filled(4, 4, kBack);
    dst.Canvas().SetStretchMode(mode);
    // A source area 10^9 wide squeezed into 4 pixels. Pixel 0's centre maps to (1 * 10^9) / 8 =
    // 125000000, far outside the 8-pixel source, so nearest sampling leaves kBack.
    StretchBlt(dst.Canvas(), 0, 0, 4, 4, src.Canvas(), 0, 0, 1000000000, 1000000000, SRCCOPY);
    // Nearest: the centre of pixel 0 maps far outside the source; halftone averages what lies inside.
    EXPECT_EQ(dst.ScanLine(0)[0] == kBack, mode == COLORONCOLOR) << mode;
    // Pixel 3 covers only source positions far past 8, so neither mode writes it.
    EXPECT_EQ(dst.ScanLine(3)[3], kBack) << mode;
    // Destination pixel 3 is 10^9 + 3 pixels into this span. (2 * (10^9 + 3) + 1) * 8 / (4 * 10^9)
    // rounds down to 4, so nearest mode reads source (4, 4).
    StretchBlt(dst.Canvas(), -1000000000, -1000000000, 2000000000, 2000000000, src.Canvas(), 0, 0, 8, 8, SRCCOPY);
    if (mode == COLORONCOLOR) {
      EXPECT_EQ(dst.ScanLine(3)[3], Code(4, 4));
    }
    EXPECT_NE(dst.ScanLine(3)[3], kBack) << mode;
  }
}

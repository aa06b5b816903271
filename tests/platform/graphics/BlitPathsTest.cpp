// The blit's fast paths against the nearest-pixel mapping worked out pixel by pixel.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/BlitDetail.h"
#include "platform/graphics/Graphics.h"

namespace {

// Packs tag into the top byte, y from bit 12 and x into the low bits, so pixels within 4096
// columns and rows all differ, and a pixel never equals one with another tag: Code(3, 0, 2) is
// 0x02000003.
TPixel Code(int x, int y, uint32_t tag) { return (tag << 24) | (static_cast<uint32_t>(y) << 12) | x; }

TBitmap Coded(int w, int h, uint32_t tag) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.ScanLine(y)[x] = Code(x, y, tag);
  return b;
}

// One axis as the blit promises it: destination index to source index, or none.
struct ModelAxis {
  // d0 and n are the destination start and length after a negative extent is normalised, s0 and m
  // the same for the source; mirror is set when exactly one of the two extents is negative.
  int d0, n, s0, m;
  bool mirror;
  ModelAxis(int d, int dw, int s, int sw)
      : d0(dw < 0 ? d + dw : d), n(dw < 0 ? -dw : dw), s0(sw < 0 ? s + sw : s), m(sw < 0 ? -sw : sw),
        mirror((dw < 0) != (sw < 0)) {}
  // Maps a destination index to the source index nearest its pixel centre: k = floor((2(i - d0) +
  // 1) * m / (2n)). With n = 61 and m = 41, index 0 gives 41 / 122 = 0 and index 60 gives 4961 /
  // 122 = 40. Mirroring counts k from the far end. The 64-bit product keeps large extents from
  // overflowing.
  std::optional<int> SourceOf(int i) const {
    if (i < d0 || i >= d0 + n) return std::nullopt;
    const int k = static_cast<int>((2LL * (i - d0) + 1) * m / (2LL * n));
    return mirror ? s0 + m - 1 - k : s0 + k;
  }
};

// Only SRCINVERT and SRCAND are modelled apart from copying; any other rop is treated as a copy.
TPixel ApplyRop(uint32_t rop, TPixel s, TPixel d) {
  switch (rop) {
    case SRCINVERT:
      return s ^ d;
    case SRCAND:
      return s & d;
    default:
      return s;
  }
}

struct PathCase {
  std::string name;
  int srcW, srcH;  // ignored when drawing onto itself
  bool self;
  bool clipped;
  int dx, dy, dw, dh, sx, sy, sw, sh;
  uint32_t rop = SRCCOPY;
  std::optional<TPixel> key = std::nullopt;
};

// The destination's size in every case.
constexpr int kW = 61, kH = 19;

// Pixel by pixel from a copy of the source taken before drawing.
TBitmap Expected(const TBitmap& before, const TBitmap& source, const TRegion* clip, const PathCase& c) {
  // Starts from the destination as it was, so untouched pixels keep their value. A pixel changes
  // only when both axes map it into the source bitmap, the clip contains it, and the source pixel
  // differs from the key in its low 24 bits; the top byte is ignored.
  TBitmap out = before;
  const ModelAxis ax(c.dx, c.dw, c.sx, c.sw), ay(c.dy, c.dh, c.sy, c.sh);
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) {
      const auto sx = ax.SourceOf(x), sy = ay.SourceOf(y);
      if (!sx || !sy || *sx < 0 || *sy < 0 || *sx >= source.Width() || *sy >= source.Height()) continue;
      if (clip && !clip->Contains(x, y)) continue;
      const TPixel s = source.ScanLine(*sy)[*sx];
      if (c.key && ((s ^ *c.key) & 0x00FFFFFFu) == 0) continue;
      out.ScanLine(y)[x] = ApplyRop(c.rop, s, out.ScanLine(y)[x]);
    }
  return out;
}

}  // namespace

TEST(StretchBltPaths, MatchThePixelByPixelMapping) {
  const TPixel keyed = Code(3, 0, 2);  // column 3 of every source row carries the key's colour
  const PathCase cases[] = {
      {"x enlarged a half", 41, kH, false, false, 0, 0, kW, kH, 0, 0, 41, kH},
      {"x enlarged five times", 13, kH, false, false, -3, 0, 65, kH, 0, 0, 13, kH},
      {"x shrunk to 0.6", 101, kH, false, false, 0, 0, kW, kH, 0, 0, 101, kH},
      {"x shrunk a third", 183, kH, false, false, 0, 0, kW, kH, 0, 0, 183, kH},
      {"x mirrored", kW, kH, false, false, kW, 0, -kW, kH, 0, 0, kW, kH},
      {"x mirrored and enlarged", 37, kH, false, false, 1, 0, kW - 2, kH, 37, 0, -37, kH},
      {"y enlarged", kW, 7, false, false, 0, 0, kW, kH, 0, 0, kW, 7},
      {"y shrunk and mirrored", kW, 40, false, false, 0, kH, kW, -kH, 0, 0, kW, 40},
      {"both scaled under a clip", 23, 11, false, true, 0, 0, kW, kH, 0, 0, 23, 11},
      {"partly outside the source", 30, 10, false, false, 0, 0, kW, kH, -7, -3, 45, 17},
      {"partly outside the destination", 50, 30, false, true, -9, -4, 80, 29, 0, 0, 50, 30},
      {"narrow source enlarged", 5, kH, false, false, 0, 0, kW, kH, 0, 0, 5, kH},
      {"window clamped at the row end", 20, kH, false, false, 0, 0, 13, kH, 0, 0, 20, kH},
      {"keyed and enlarged", 41, kH, false, false, 0, 0, kW, kH, 0, 0, 41, kH, SRCCOPY, keyed},
      {"inverting and shrunk", 90, kH, false, true, 0, 0, kW, kH, 0, 0, 90, kH, SRCINVERT},
      {"self: squeezed right", 0, 0, true, false, 17, 0, kW - 17, kH, 0, 0, kW, kH},
      {"self: squeezed left", 0, 0, true, false, 0, 0, kW - 17, kH, 0, 0, kW, kH},
      {"self: stretched right", 0, 0, true, true, 5, 0, kW - 5, kH, 0, 0, 30, kH},
      {"self: squeezed down", 0, 0, true, false, 0, 6, kW, kH - 6, 0, 0, kW, kH},
      {"self: squeezed up", 0, 0, true, false, 0, 0, kW, kH - 6, 0, 0, kW, kH},
      {"self: enlarged over its source rows", 0, 0, true, false, 0, 0, kW, kH, 0, 4, kW, 9},
      {"self: both scaled under a clip", 0, 0, true, true, 3, 2, 50, 15, 0, 0, kW, kH},
      {"self: mirrored onto itself", 0, 0, true, false, 0, kH, kW, -kH, 0, 0, kW, kH},
      {"self: mirrored apart", 0, 0, true, false, 0, 10, 40, 9, 40, 9, -30, -9},
      {"self: row by row inverting", 0, 0, true, false, 0, 0, kW, kH, 9, 0, 40, kH, SRCINVERT},
      {"self: keyed", 0, 0, true, false, 0, 0, kW, kH, 0, 0, 40, kH, SRCCOPY, Code(3, 0, 1)},
  };
  // One polygon clip with ALTERNATE filling, shared by every clipped case.
  HRGN clip = CreatePolygonRgn({{2, 0}, {kW, 5}, {30, kH}, {0, 12}}, ALTERNATE);
  for (const PathCase& c : cases) {
    TBitmap dst = Coded(kW, kH, 1);
    // Self cases draw dst onto itself, so src stays empty.
    TBitmap src = c.self ? TBitmap() : Coded(c.srcW, c.srcH, 2);
    // Column 3 of every source row is overwritten with the key colour, so keyed cases have whole
    // columns to skip.
    if (c.key && !c.self)
      for (int y = 0; y < src.Height(); ++y) src.ScanLine(y)[3] = *c.key;
    const TBitmap before = dst;
    const TBitmap& source = c.self ? dst : src;
    // Taken before drawing: in self cases the blit overwrites its own source, and the model reads
    // this copy, so the blit must give what the untouched pixels would have given.
    const TBitmap sourceBefore = source;
    if (c.clipped) dst.Canvas().SelectClipRgn(clip.get());
    graphics_detail::StretchBltKeyed(dst.Canvas(), c.dx, c.dy, c.dw, c.dh, source.Canvas(), c.sx, c.sy, c.sw,
                                     c.sh, c.rop, c.key);
    const TBitmap want = Expected(before, sourceBefore, c.clipped ? clip.get() : nullptr, c);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        ASSERT_EQ(dst.ScanLine(y)[x], want.ScanLine(y)[x]) << c.name << " at " << x << "," << y;
  }
}

TEST(StretchBltPaths, ColumnSamplerKernelsAgreeWithTheTable) {
  struct TableCase {
    std::string name;
    int lo, hi, srcWidth;
    int (*source)(int x);  // source column of destination column x, within [0, srcWidth)
    int x0, x1;            // the span sampled
  };
  const TableCase cases[] = {
      {"enlarged", 3, 60, 40, [](int x) { return (x - 3) * 2 / 3; }, 3, 60},
      {"shrunk by two", 0, 64, 130, [](int x) { return 2 * x + 1; }, 0, 64},
      {"shrunk past two", 0, 64, 150, [](int x) { return x * 9 / 4; }, 0, 64},
      {"mirrored", 0, 48, 48, [](int x) { return 47 - x; }, 0, 48},
      {"span inside a group", 0, 64, 40, [](int x) { return x / 2; }, 5, 13},
      {"span across groups", 2, 66, 40, [](int x) { return (x - 2) / 2; }, 7, 59},
      {"window at the row end", 0, 16, 18, [](int x) { return x + x / 8; }, 0, 16},
      {"straight", 0, 40, 50, [](int x) { return x + 7; }, 3, 37},
  };
  for (const TableCase& c : cases) {
    std::vector<int> table;
    // For each destination column from lo to hi, the source column the case's function gives;
    // "enlarged" maps column 3 to 0 and column 60 to 57 * 2 / 3 = 38.
    for (int x = c.lo; x < c.hi; ++x) table.push_back(c.source(x));
    std::vector<TPixel> source(static_cast<size_t>(c.srcWidth));
    for (int i = 0; i < c.srcWidth; ++i) source[static_cast<size_t>(i)] = Code(i, 0, 3);
    // Each case runs with vector off and on, so both kernels must produce the same row.
    for (bool vector : {false, true}) {
      const graphics_detail::ColumnSampler sampler(c.lo, c.hi, table.data(), 0, c.srcWidth, vector);
      // Zero-filled, and Sample must write only columns x0 to x1 - 1; every other column must
      // still be 0 afterwards.
      std::vector<TPixel> row(static_cast<size_t>(c.hi), 0);
      sampler.Sample(row.data(), source.data(), c.x0, c.x1);
      for (int x = 0; x < c.hi; ++x) {
        const TPixel want = x >= c.x0 && x < c.x1 ? source[static_cast<size_t>(c.source(x))] : 0;
        ASSERT_EQ(row[static_cast<size_t>(x)], want) << c.name << (vector ? " vector" : " portable") << " at " << x;
      }
    }
  }
}

// The one stretch blit: nearest-pixel and area-averaging stretches, every ROP,
// clipping by region bands, mirroring and copies of a bitmap onto itself.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/graphics/BlitDetail.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Spans.h"

// AVX2 kernels are compiled for x86 and chosen at run time when the CPU has them.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BLIT_AVX2_KERNELS 1
#endif

using graphics_detail::ColumnSampler;
using graphics_detail::ForEachVisibleSpan;

// ---- sampling rows through a column table ------------------------------------

namespace {

#ifdef BLIT_AVX2_KERNELS
bool CanUseAvx2() { return __builtin_cpu_supports("avx2"); }

// Each group of eight destination pixels is a permutation of the eight source pixels at its base.
[[gnu::target("avx2")]] void PermuteGroupsOf8(TPixel* d, const TPixel* s, const int* base, const int32_t* lane,
                                              int groups) {
  for (int g = 0; g < groups; ++g) {
    const __m256i window = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + base[g]));
    const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lane + 8 * g));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 8 * g), _mm256_permutevar8x32_epi32(window, index));
  }
}

// As above from sixteen source pixels: lanes 8 to 15 pick from the upper half.
[[gnu::target("avx2")]] void PermuteGroupsOf16(TPixel* d, const TPixel* s, const int* base, const int32_t* lane,
                                               int groups) {
  const __m256i seven = _mm256_set1_epi32(7);
  for (int g = 0; g < groups; ++g) {
    const TPixel* w = s + base[g];
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 8));
    const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lane + 8 * g));
    const __m256i fromLow = _mm256_permutevar8x32_epi32(low, index);
    const __m256i fromHigh = _mm256_permutevar8x32_epi32(high, index);
    const __m256i pixels = _mm256_blendv_epi8(fromLow, fromHigh, _mm256_cmpgt_epi32(index, seven));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 8 * g), pixels);
  }
}
#else
bool CanUseAvx2() { return false; }
#endif

}  // namespace

namespace graphics_detail {

ColumnSampler::ColumnSampler(int lo, int hi, const int* src, int readLo, int readHi, bool allowVector)
    : lo_(lo), hi_(hi), xs_(src - lo) {
  if (lo >= hi) return;
  straight_ = true;
  for (int x = lo + 1; x < hi && straight_; ++x) straight_ = xs_[x] == xs_[x - 1] + 1;
  shift_ = xs_[lo] - lo;
  if (!straight_ && allowVector && CanUseAvx2()) PlanGroups(readLo, readHi);
}

void ColumnSampler::PlanGroups(int readLo, int readHi) {
  const int groups = (hi_ - lo_) / 8;
  int widest = 0;
  for (int g = 0; g < groups; ++g) {
    const int* xs = xs_ + lo_ + 8 * g;
    widest = std::max(widest, *std::max_element(xs, xs + 8) - *std::min_element(xs, xs + 8) + 1);
  }
  const int window = widest <= 8 ? 8 : widest <= 16 ? 16 : 0;
  if (groups == 0 || window == 0 || readHi - readLo < window) return;
  window_ = window;
  base_.resize(static_cast<size_t>(groups));
  lane_.resize(static_cast<size_t>(groups) * 8);
  for (int g = 0; g < groups; ++g) {
    const int* xs = xs_ + lo_ + 8 * g;
    // The window stays inside the readable columns; its lanes shift accordingly.
    const int base = std::min(*std::min_element(xs, xs + 8), readHi - window);
    base_[static_cast<size_t>(g)] = base;
    for (int j = 0; j < 8; ++j) lane_[static_cast<size_t>(g) * 8 + j] = xs[j] - base;
  }
}

void ColumnSampler::SampleScalar(TPixel* d, const TPixel* s, int x0, int x1) const {
  // Four loads before four stores: d may alias s as far as the compiler knows.
  int x = x0;
  for (; x + 4 <= x1; x += 4) {
    const TPixel a = s[xs_[x]], b = s[xs_[x + 1]], c = s[xs_[x + 2]], e = s[xs_[x + 3]];
    d[x] = a;
    d[x + 1] = b;
    d[x + 2] = c;
    d[x + 3] = e;
  }
  for (; x < x1; ++x) d[x] = s[xs_[x]];
}

void ColumnSampler::Sample(TPixel* d, const TPixel* s, int x0, int x1) const {
  if (x0 >= x1) return;
  if (straight_) {
    std::memmove(d + x0, s + x0 + shift_, sizeof(TPixel) * static_cast<size_t>(x1 - x0));
    return;
  }
  // Whole groups of eight, counted from lo, go through the vector kernel; the ends one by one.
  const int g0 = (x0 - lo_ + 7) / 8, g1 = (x1 - lo_) / 8;
  if (window_ == 0 || g0 >= g1) {
    SampleScalar(d, s, x0, x1);
    return;
  }
  const int a = lo_ + 8 * g0, b = lo_ + 8 * g1;
  SampleScalar(d, s, x0, a);
#ifdef BLIT_AVX2_KERNELS
  const int* base = base_.data() + g0;
  const int32_t* lane = lane_.data() + 8 * static_cast<size_t>(g0);
  if (window_ == 8)
    PermuteGroupsOf8(d + a, s, base, lane, g1 - g0);
  else
    PermuteGroupsOf16(d + a, s, base, lane, g1 - g0);
#endif
  SampleScalar(d, s, b, x1);
}

}  // namespace graphics_detail

namespace {

// One axis of the mapping: destination [d0, d0 + n) from source [s0, s0 + m).
struct Axis {
  int d0, n, s0, m;
  bool mirror;
};

Axis MakeAxis(int d, int dw, int s, int sw) {
  return {dw < 0 ? d + dw : d, dw < 0 ? -dw : dw, sw < 0 ? s + sw : s, sw < 0 ? -sw : sw, (dw < 0) != (sw < 0)};
}

// The nearest source index of destination index i, sampled at the pixel centre.
int NearestSource(const Axis& a, int i) {
  const long long k = ((2LL * (i - a.d0) + 1) * a.m) / (2LL * a.n);
  return static_cast<int>(a.mirror ? a.s0 + a.m - 1 - k : a.s0 + k);
}

// Destination indices [lo, hi) within [0, limit) whose nearest source lies in [0, srcLimit),
// with their sources in table. The mapping is monotone, so the valid ones are contiguous.
struct NearestTable {
  int lo = 0, hi = 0;
  std::vector<int> src;  // src[i - lo]
};

NearestTable BuildNearest(const Axis& a, int limit, int srcLimit) {
  NearestTable t;
  int lo = std::max(a.d0, 0), hi = std::min(a.d0 + a.n, limit);
  if (lo >= hi) return t;
  auto valid = [&](int i) {
    const int s = NearestSource(a, i);
    return s >= 0 && s < srcLimit;
  };
  while (lo < hi && !valid(lo)) ++lo;
  while (hi > lo && !valid(hi - 1)) --hi;
  t.lo = lo;
  t.hi = hi;
  t.src.resize(static_cast<size_t>(hi - lo));
  for (int i = lo; i < hi; ++i) t.src[static_cast<size_t>(i - lo)] = NearestSource(a, i);
  return t;
}

enum class RopKind { Copy, Paint, And, Invert, Erase, NotCopy, DstInvert, Black, White, Unknown };

RopKind KindOf(uint32_t rop) {
  switch (rop) {
    case SRCCOPY:
      return RopKind::Copy;
    case SRCPAINT:
      return RopKind::Paint;
    case SRCAND:
      return RopKind::And;
    case SRCINVERT:
      return RopKind::Invert;
    case SRCERASE:
      return RopKind::Erase;
    case NOTSRCCOPY:
      return RopKind::NotCopy;
    case DSTINVERT:
      return RopKind::DstInvert;
    case BLACKNESS:
      return RopKind::Black;
    case WHITENESS:
      return RopKind::White;
    default:
      return RopKind::Unknown;
  }
}

template <RopKind K>
inline TPixel Apply(TPixel s, TPixel d) {
  if constexpr (K == RopKind::Copy) return s;
  if constexpr (K == RopKind::Paint) return s | d;
  if constexpr (K == RopKind::And) return s & d;
  if constexpr (K == RopKind::Invert) return s ^ d;
  if constexpr (K == RopKind::Erase) return s & ~d;
  if constexpr (K == RopKind::NotCopy) return ~s;
  if constexpr (K == RopKind::DstInvert) return ~d;
  if constexpr (K == RopKind::Black) return 0;
  if constexpr (K == RopKind::White) return 0xFFFFFFFFu;
  return d;
}

template <typename F>
bool DispatchRop(RopKind kind, F&& f) {
  switch (kind) {
    case RopKind::Copy:
      f.template operator()<RopKind::Copy>();
      return true;
    case RopKind::Paint:
      f.template operator()<RopKind::Paint>();
      return true;
    case RopKind::And:
      f.template operator()<RopKind::And>();
      return true;
    case RopKind::Invert:
      f.template operator()<RopKind::Invert>();
      return true;
    case RopKind::Erase:
      f.template operator()<RopKind::Erase>();
      return true;
    case RopKind::NotCopy:
      f.template operator()<RopKind::NotCopy>();
      return true;
    case RopKind::DstInvert:
      f.template operator()<RopKind::DstInvert>();
      return true;
    case RopKind::Black:
      f.template operator()<RopKind::Black>();
      return true;
    case RopKind::White:
      f.template operator()<RopKind::White>();
      return true;
    case RopKind::Unknown:
      break;
  }
  return false;
}

bool UsesSource(RopKind k) { return k != RopKind::DstInvert && k != RopKind::Black && k != RopKind::White; }

// Pixels to read from: the source bitmap itself, or a private copy of part of it.
struct SourceView {
  const TPixel* base;  // pixel (0, 0) in source coordinates
  long stride;
  int readLo, readHi;  // the columns that may be read
  const TPixel* Row(int y) const { return base + y * stride; }
};

SourceView ViewOf(const TBitmap& bmp) { return {bmp.Bits(), bmp.Stride(), 0, bmp.Width()}; }

// Copies source rows [y0, y1) and columns [x0, x1) so that a bitmap can be drawn onto itself.
// The buffer is kept per thread for the next call while it is small; a large one is given back.
class SourceCopy {
 public:
  SourceCopy() = default;
  SourceCopy(const SourceCopy&) = delete;
  SourceCopy& operator=(const SourceCopy&) = delete;
  ~SourceCopy() {
    if (Pixels().capacity() > kKeptPixels) std::vector<TPixel>().swap(Pixels());
  }

  SourceView Take(const TBitmap& bmp, int x0, int x1, int y0, int y1) {
    const int w = x1 - x0;
    std::vector<TPixel>& pixels = Pixels();
    pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(y1 - y0));
    for (int y = y0; y < y1; ++y)
      std::memcpy(pixels.data() + static_cast<size_t>(y - y0) * w, bmp.ScanLine(y) + x0, sizeof(TPixel) * w);
    return {pixels.data() - x0 - static_cast<long>(y0) * w, w, x0, x1};
  }

 private:
  static constexpr size_t kKeptPixels = size_t{1} << 18;
  static std::vector<TPixel>& Pixels() {
    thread_local std::vector<TPixel> pixels;
    return pixels;
  }
};

void MinMax(const std::vector<int>& v, int& lo, int& hi) {
  lo = *std::min_element(v.begin(), v.end());
  hi = *std::max_element(v.begin(), v.end()) + 1;
}

struct BlitJob {
  TBitmap& dst;
  const TRegion* clip;
  RopKind rop;
  std::optional<TPixel> key;  // source pixels of this colour are left out
};

bool KeyedOut(const BlitJob& job, TPixel s) { return job.key && ((s ^ *job.key) & 0x00FFFFFFu) == 0; }

// A same-size, unmirrored copy: rows straight across, memmove for plain copies.
void BlitOneToOne(const BlitJob& job, const SourceView& src, const TRect& v, int shiftX, int shiftY, bool bottomUp,
                  bool rightToLeft) {
  DispatchRop(job.rop, [&]<RopKind K>() {
    ForEachVisibleSpan(job.clip, v, bottomUp, [&](int y, int x0, int x1) {
      TPixel* d = job.dst.ScanLine(y) + x0;
      const TPixel* s = src.Row(y + shiftY) + x0 + shiftX;
      const int n = x1 - x0;
      if constexpr (K == RopKind::Copy) {
        if (!job.key) {
          if (n > 16 || (s < d && d < s + n)) {
            std::memmove(d, s, sizeof(TPixel) * static_cast<size_t>(n));
          } else {
            for (int i = 0; i < n; ++i) d[i] = s[i];
          }
          return;
        }
      }
      if (rightToLeft) {
        for (int i = n - 1; i >= 0; --i)
          if (!KeyedOut(job, s[i])) d[i] = Apply<K>(s[i], d[i]);
      } else {
        for (int i = 0; i < n; ++i)
          if (!KeyedOut(job, s[i])) d[i] = Apply<K>(s[i], d[i]);
      }
    });
  });
}

// Onto itself with rows mapped monotonically, the rows whose source lies above them go bottom-up
// first and the others top-down after: then no row is overwritten before it is read. Rows
// [first, last) are the ones reading above; nullopt when the mapping gives no such order.
struct UpwardRows {
  int first, last;
};

std::optional<UpwardRows> RowsReadingAbove(const NearestTable& rows) {
  const int* ys = rows.src.data() - rows.lo;
  int first = rows.hi, last = rows.hi;
  for (int y = rows.lo; y < rows.hi; ++y)
    if (ys[y] < y) {
      first = y;
      break;
    }
  for (last = first; last < rows.hi && ys[last] < last;) ++last;
  for (int y = last; y < rows.hi; ++y)
    if (ys[y] < y) return std::nullopt;
  for (int y = rows.lo + 1; y < rows.hi; ++y)
    if (ys[y] < ys[y - 1]) return std::nullopt;
  return UpwardRows{first, last};
}

// The visible rows, in the order above when drawing onto itself.
template <typename F>
void ForEachRowInSafeOrder(const TRegion* clip, const TRect& v, std::optional<UpwardRows> upward, F&& fn) {
  if (!upward) {
    ForEachVisibleSpan(clip, v, false, fn);
    return;
  }
  ForEachVisibleSpan(clip, TRect{v.Left, upward->first, v.Right, upward->last}, true, fn);
  ForEachVisibleSpan(clip, TRect{v.Left, v.Top, v.Right, std::min(v.Bottom, upward->first)}, false, fn);
  ForEachVisibleSpan(clip, TRect{v.Left, std::max(v.Top, upward->last), v.Right, v.Bottom}, false, fn);
}

// With upward set, the source is the destination bitmap itself, read in that order.
void BlitNearest(const BlitJob& job, const SourceView& src, const TRect& v, const NearestTable& cols,
                 const NearestTable& rows, std::optional<UpwardRows> upward) {
  const ColumnSampler sampler(cols.lo, cols.hi, cols.src.data(), src.readLo, src.readHi);
  std::vector<TPixel> lineBuffer(static_cast<size_t>(cols.hi - cols.lo));
  TPixel* line = lineBuffer.data() - cols.lo;  // indexed by destination column
  const int* ys = rows.src.data() - rows.lo;
  const bool inPlace = upward.has_value();
  DispatchRop(job.rop, [&]<RopKind K>() {
    // The row drawn last and its last span: a row of the same source row and span is a copy of it.
    bool drewRow = false;
    int lastY = 0, lastX0 = 0, lastX1 = 0;
    ForEachRowInSafeOrder(job.clip, v, upward, [&](int y, int x0, int x1) {
      TPixel* d = job.dst.ScanLine(y);
      const TPixel* s = src.Row(ys[y]);
      const size_t bytes = sizeof(TPixel) * static_cast<size_t>(x1 - x0);
      if constexpr (K == RopKind::Copy) {
        if (!job.key) {
          if (drewRow && std::abs(lastY - y) == 1 && ys[lastY] == ys[y] && x0 == lastX0 && x1 == lastX1) {
            std::memcpy(d + x0, job.dst.ScanLine(lastY) + x0, bytes);
          } else if (inPlace && ys[y] == y && !sampler.Straight()) {
            sampler.Sample(line, s, x0, x1);
            std::memcpy(d + x0, line + x0, bytes);
          } else {
            sampler.Sample(d, s, x0, x1);
          }
          drewRow = true;
          lastY = y;
          lastX0 = x0;
          lastX1 = x1;
          return;
        }
      }
      sampler.Sample(line, s, x0, x1);
      for (int x = x0; x < x1; ++x)
        if (!KeyedOut(job, line[x])) d[x] = Apply<K>(line[x], d[x]);
    });
  });
}

void FillWithoutSource(const BlitJob& job, const TRect& v) {
  DispatchRop(job.rop, [&]<RopKind K>() {
    ForEachVisibleSpan(job.clip, v, false, [&](int y, int x0, int x1) {
      TPixel* d = job.dst.ScanLine(y);
      for (int x = x0; x < x1; ++x) d[x] = Apply<K>(0, d[x]);
    });
  });
}

// ---- area averaging --------------------------------------------------------

// Per destination index: taps into the source with weights summing to 256 (none: left as is).
struct Taps {
  int lo = 0, hi = 0;
  std::vector<int> first;  // index into src/weight, one more than hi - lo
  std::vector<int> src;
  std::vector<int> weight;
};

void AddTapsFor(Taps& t, const Axis& a, int i, int srcLimit) {
  // Source interval of this destination pixel in units relative to s0.
  std::vector<std::pair<int, double>> raw;
  const double scale = static_cast<double>(a.m) / a.n;
  if (a.m > a.n) {
    const double lo = (i - a.d0) * scale, hi = lo + scale;
    // Only the part of the source interval that lies inside the source bitmap.
    const long long kMin = a.mirror ? static_cast<long long>(a.s0) + a.m - srcLimit : -static_cast<long long>(a.s0);
    const long long kMax = a.mirror ? static_cast<long long>(a.s0) + a.m : static_cast<long long>(srcLimit) - a.s0;
    const long long first = std::max<long long>(static_cast<long long>(lo), kMin);
    const long long last = std::min<long long>({static_cast<long long>(std::ceil(hi)), kMax, a.m});
    for (long long k = first; k < last; ++k)
      raw.push_back({static_cast<int>(k), std::min<double>(hi, k + 1.0) - std::max<double>(lo, static_cast<double>(k))});
  } else {
    // Enlarging: linear between the two nearest source centres.
    double c = (i - a.d0 + 0.5) * scale - 0.5;
    c = std::clamp(c, 0.0, static_cast<double>(a.m - 1));
    const int k = static_cast<int>(c);
    const double f = c - k;
    raw.push_back({k, 1 - f});
    if (f > 0 && k + 1 < a.m) raw.push_back({k + 1, f});
  }
  double total = 0;
  const size_t start = t.src.size();
  for (auto& [k, w] : raw) {
    const int s = a.mirror ? a.s0 + a.m - 1 - k : a.s0 + k;
    if (s < 0 || s >= srcLimit || w <= 0) continue;
    t.src.push_back(s);
    t.weight.push_back(0);
    total += w;
  }
  if (t.src.size() == start) return;
  int sum = 0;
  size_t j = start;
  size_t biggest = start;
  for (auto& [k, w] : raw) {
    const int s = a.mirror ? a.s0 + a.m - 1 - k : a.s0 + k;
    if (s < 0 || s >= srcLimit || w <= 0) continue;
    t.weight[j] = static_cast<int>(w / total * 256);
    sum += t.weight[j];
    if (t.weight[j] > t.weight[biggest]) biggest = j;
    ++j;
  }
  t.weight[biggest] += 256 - sum;
}

Taps BuildTaps(const Axis& a, int limit, int srcLimit) {
  Taps t;
  t.lo = std::max(a.d0, 0);
  t.hi = std::min(a.d0 + a.n, limit);
  if (t.lo >= t.hi) return t;
  for (int i = t.lo; i < t.hi; ++i) {
    t.first.push_back(static_cast<int>(t.src.size()));
    AddTapsFor(t, a, i, srcLimit);
  }
  t.first.push_back(static_cast<int>(t.src.size()));
  return t;
}

void BlitAveraged(const BlitJob& job, const SourceView& src, const Taps& cols, const Taps& rows) {
  const int w = cols.hi - cols.lo;
  std::vector<uint32_t> acc(static_cast<size_t>(w) * 4);
  std::vector<TPixel> line(static_cast<size_t>(w));
  std::vector<bool> have(static_cast<size_t>(w));
  for (int i = 0; i < w; ++i) have[i] = cols.first[i + 1] > cols.first[i];
  DispatchRop(job.rop, [&]<RopKind K>() {
    for (int y = rows.lo; y < rows.hi; ++y) {
      const int r0 = rows.first[y - rows.lo], r1 = rows.first[y - rows.lo + 1];
      if (r0 == r1) continue;
      std::fill(acc.begin(), acc.end(), 0u);
      for (int r = r0; r < r1; ++r) {
        const TPixel* s = src.Row(rows.src[r]);
        const uint32_t wy = static_cast<uint32_t>(rows.weight[r]);
        for (int i = 0; i < w; ++i) {
          uint32_t b = 0, g = 0, rr = 0, x = 0;
          for (int c = cols.first[i]; c < cols.first[i + 1]; ++c) {
            const TPixel p = s[cols.src[c]];
            const uint32_t wx = static_cast<uint32_t>(cols.weight[c]);
            b += (p & 0xFF) * wx;
            g += ((p >> 8) & 0xFF) * wx;
            rr += ((p >> 16) & 0xFF) * wx;
            x += (p >> 24) * wx;
          }
          uint32_t* a = &acc[static_cast<size_t>(i) * 4];
          a[0] += b * wy;
          a[1] += g * wy;
          a[2] += rr * wy;
          a[3] += x * wy;
        }
      }
      for (int i = 0; i < w; ++i) {
        const uint32_t* a = &acc[static_cast<size_t>(i) * 4];
        auto ch = [](uint32_t v) { return (v + 32768) >> 16; };
        line[i] = ch(a[0]) | (ch(a[1]) << 8) | (ch(a[2]) << 16) | (ch(a[3]) << 24);
      }
      ForEachVisibleSpan(job.clip, TRect{cols.lo, y, cols.hi, y + 1}, false, [&](int, int x0, int x1) {
        TPixel* d = job.dst.ScanLine(y);
        for (int x = x0; x < x1; ++x) {
          const TPixel p = line[x - cols.lo];
          if (have[x - cols.lo] && !KeyedOut(job, p)) d[x] = Apply<K>(p, d[x]);
        }
      });
    }
  });
}

}  // namespace

namespace graphics_detail {

bool StretchBltKeyed(TCanvas& dest, int dx, int dy, int dw, int dh, const TCanvas& source, int sx, int sy, int sw,
                     int sh, uint32_t rop, std::optional<TPixel> key) {
  const RopKind kind = KindOf(rop);
  if (kind == RopKind::Unknown) return false;
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return true;
  TBitmap& dst = dest.Bitmap();
  const TBitmap& srcBmp = source.Bitmap();
  BlitJob job{dst, dest.DeviceClip(), kind, key};
  // From here on, the bitmaps' own pixels.
  dx -= dest.Origin().X;
  dy -= dest.Origin().Y;
  sx -= source.Origin().X;
  sy -= source.Origin().Y;
  const Axis ax = MakeAxis(dx, dw, sx, sw), ay = MakeAxis(dy, dh, sy, sh);
  if (!UsesSource(kind)) {
    TRect v{std::max(ax.d0, 0), std::max(ay.d0, 0), std::min(ax.d0 + ax.n, dst.Width()),
            std::min(ay.d0 + ay.n, dst.Height())};
    FillWithoutSource(job, v);
    return true;
  }
  if (srcBmp.Width() == 0 || srcBmp.Height() == 0) return true;
  const bool self = &dst == &srcBmp;
  SourceView view = ViewOf(srcBmp);
  SourceCopy copy;

  if (dest.StretchMode() == HALFTONE && (ax.n != ax.m || ay.n != ay.m)) {
    const Taps cols = BuildTaps(ax, dst.Width(), srcBmp.Width());
    const Taps rows = BuildTaps(ay, dst.Height(), srcBmp.Height());
    if (cols.lo >= cols.hi || rows.lo >= rows.hi || cols.src.empty() || rows.src.empty()) return true;
    if (self) {
      int x0, x1, y0, y1;
      MinMax(cols.src, x0, x1);
      MinMax(rows.src, y0, y1);
      view = copy.Take(srcBmp, x0, x1, y0, y1);
    }
    BlitAveraged(job, view, cols, rows);
    return true;
  }

  if (ax.n == ax.m && ay.n == ay.m && !ax.mirror && !ay.mirror) {
    const int shiftX = ax.s0 - ax.d0, shiftY = ay.s0 - ay.d0;
    TRect v{std::max({ax.d0, 0, -shiftX}), std::max({ay.d0, 0, -shiftY}),
            std::min({ax.d0 + ax.n, dst.Width(), srcBmp.Width() - shiftX}),
            std::min({ay.d0 + ay.n, dst.Height(), srcBmp.Height() - shiftY})};
    if (v.IsEmpty()) return true;
    // Onto itself: rows in the order that reads each source row before it is overwritten.
    BlitOneToOne(job, view, v, shiftX, shiftY, self && shiftY < 0, self && shiftY == 0 && shiftX < 0);
    return true;
  }

  const NearestTable cols = BuildNearest(ax, dst.Width(), srcBmp.Width());
  const NearestTable rows = BuildNearest(ay, dst.Height(), srcBmp.Height());
  const TRect v{cols.lo, rows.lo, cols.hi, rows.hi};
  if (v.IsEmpty()) return true;
  std::optional<UpwardRows> upward;
  if (self) {
    int x0, x1, y0, y1;
    MinMax(cols.src, x0, x1);
    MinMax(rows.src, y0, y1);
    const bool overlaps = x0 < v.Right && v.Left < x1 && y0 < v.Bottom && v.Top < y1;
    if (overlaps) {
      upward = RowsReadingAbove(rows);
      if (!upward) view = copy.Take(srcBmp, x0, x1, y0, y1);
    }
  }
  BlitNearest(job, view, v, cols, rows, upward);
  return true;
}

}  // namespace graphics_detail

bool StretchBlt(TCanvas& dest, int dx, int dy, int dw, int dh, const TCanvas& source, int sx, int sy, int sw,
                int sh, uint32_t rop) {
  const bool done = graphics_detail::StretchBltKeyed(dest, dx, dy, dw, dh, source, sx, sy, sw, sh, rop, std::nullopt);
  dest.Bitmap().NotifyChanged();
  return done;
}

bool BitBlt(TCanvas& dest, int dx, int dy, int w, int h, const TCanvas& source, int sx, int sy, uint32_t rop) {
  return StretchBlt(dest, dx, dy, w, h, source, sx, sy, w, h, rop);
}

#include "effects/TransitionEffects.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "effects/BlindEffects.h"
#include "effects/CornerEffects.h"
#include "effects/EdgeEffects.h"
#include "effects/PixelEffects.h"
#include "effects/PushEffects.h"
#include "effects/RegionEffectsFirst.h"
#include "effects/RegionEffectsSecond.h"

// ---- the table ---------------------------------------------------------------

namespace {

void LeaveFrameAsItIs(TBitmap&, TBitmap&, const TRect&, int, int) {}

// Not constexpr: reached only when a family is out of place, so the table fails to compile.
void FamilyOutOfStyleOrder() {}

// The families' rows one after another; each family must start where the one before ended.
template <std::size_t... N>
consteval std::array<TEffect, (N + ...)> JoinFamilies(const TEffectFamily<N>&... families) {
  std::array<TEffect, (N + ...)> table{};
  std::size_t next = 0;
  auto append = [&](const auto& family) {
    if (family.FirstStyle != static_cast<int>(next) + 1) FamilyOutOfStyleOrder();
    for (const TEffect& row : family.Rows) table[next++] = row;
  };
  (append(families), ...);
  return table;
}

constexpr std::array EffectTable = JoinFamilies(EdgeEffects, CornerEffects, RegionEffectsFirst, RegionEffectsSecond,
                                                PixelEffects, PushEffects, BlindEffects);
static_assert(EffectTable.size() == EffectCount, "one row for every Style");

const TEffect NoEffect = {"", LeaveFrameAsItIs};

}  // namespace

const TEffect& Effects(int style) {
  if (style < 1 || style > EffectCount) return NoEffect;
  return EffectTable[static_cast<size_t>(style - 1)];
}

// ---- arithmetic ----------------------------------------------------------------

std::atomic<uint32_t> RandSeed{0};

int Random(int n) {
  const uint32_t seed = RandSeed.load(std::memory_order_relaxed) * 134775813u + 1u;
  RandSeed.store(seed, std::memory_order_relaxed);
  if (n <= 0) return 0;
  return static_cast<int>((static_cast<uint64_t>(seed) * static_cast<uint32_t>(n)) >> 32);
}

void Randomize() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ns = static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
  RandSeed.store(static_cast<uint32_t>(ns), std::memory_order_relaxed);
}

void CalcEffectMetrics(const TRect& R, int Step, int Progress, int& W, int& H, int& Wp, int& Hp, int& Z) {
  W = R.Right - R.Left;
  H = R.Bottom - R.Top;
  if (W >= H) {
    Wp = MulDiv(W, Progress, 100);
    Hp = MulDiv(Wp, H, W);
    Z = MulDiv(W, Step, 90);
  } else {
    Hp = MulDiv(H, Progress, 100);
    Wp = MulDiv(Hp, W, H);
    Z = MulDiv(H, Step, 90);
  }
}

// ---- drawing -------------------------------------------------------------------

void StretchCopyFlipped(TCanvas& Canvas, const TRect& DestRect, TBitmap& Bitmap, const TRect& SourceRect,
                        bool FlipHorizontal, bool FlipVertical) {
  TRect S;
  IntersectRect(S, SourceRect, Rect(0, 0, Bitmap.Width(), Bitmap.Height()));
  TRect D = DestRect;
  if (FlipHorizontal) {
    D.Left = DestRect.Right + 1;
    D.Right = DestRect.Left - 1;
  }
  if (FlipVertical) {
    D.Top = DestRect.Bottom + 1;
    D.Bottom = DestRect.Top - 1;
  }
  StretchBlt(Canvas, D.Left, D.Top, D.Right - D.Left, D.Bottom - D.Top, Bitmap.Canvas(), S.Left, S.Top,
             S.Width(), S.Height(), SRCCOPY);
}

namespace {

inline uint32_t BlendChannel(uint32_t t, uint32_t s, uint32_t keep, uint32_t take) {
  return (keep * t + take * s) / 100;
}

inline TPixel BlendPixel(TPixel t, TPixel s, uint32_t keep, uint32_t take) {
  const uint32_t b = BlendChannel(t & 0xFF, s & 0xFF, keep, take);
  const uint32_t g = BlendChannel((t >> 8) & 0xFF, (s >> 8) & 0xFF, keep, take);
  const uint32_t r = BlendChannel((t >> 16) & 0xFF, (s >> 16) & 0xFF, keep, take);
  return (t & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

// Blends n pixels; returns how many it did, a multiple of four.
int BlendFour(TPixel* t, const TPixel* s, int n, uint32_t keep, uint32_t take) {
#ifdef __SSE2__
  // v div 100 for v <= 25500 is (v * 41944) >> 22, exactly.
  const __m128i zero = _mm_setzero_si128();
  const __m128i keepWeight = _mm_set1_epi16(static_cast<short>(keep));
  const __m128i takeWeight = _mm_set1_epi16(static_cast<short>(take));
  const __m128i reciprocal = _mm_set1_epi16(static_cast<short>(41944));
  const __m128i fourthByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  auto half = [&](__m128i tb, __m128i sb) {
    const __m128i v = _mm_add_epi16(_mm_mullo_epi16(tb, keepWeight), _mm_mullo_epi16(sb, takeWeight));
    return _mm_srli_epi16(_mm_mulhi_epu16(v, reciprocal), 6);
  };
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    const __m128i tv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + x));
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
    const __m128i lo = half(_mm_unpacklo_epi8(tv, zero), _mm_unpacklo_epi8(sv, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(tv, zero), _mm_unpackhi_epi8(sv, zero));
    const __m128i blended = _mm_packus_epi16(lo, hi);
    const __m128i out = _mm_or_si128(_mm_andnot_si128(fourthByte, blended), _mm_and_si128(fourthByte, tv));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t + x), out);
  }
  return x;
#else
  return 0;
#endif
}

}  // namespace

void BlendBitmaps(TBitmap& Target, const TBitmap& Source, int Percent) {
  // A smaller target would be overrun: blend only what both hold.
  const int w = std::min(Target.Width(), Source.Width());
  const int h = std::min(Target.Height(), Source.Height());
  const uint32_t take = static_cast<uint32_t>(std::clamp(Percent, 0, 100));
  const uint32_t keep = 100 - take;
  for (int y = 0; y < h; ++y) {
    TPixel* t = Target.ScanLine(y);
    const TPixel* s = Source.ScanLine(y);
    for (int x = BlendFour(t, s, w, keep, take); x < w; ++x) t[x] = BlendPixel(t[x], s[x], keep, take);
  }
}

namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// Narrows [lo, hi] to the x for which start + x * step lies in [min, max].
void KeepWhereWithin(int64_t start, int64_t step, int64_t min, int64_t max, int64_t& lo, int64_t& hi) {
  if (step == 0) {
    if (start < min || start > max) hi = lo - 1;
    return;
  }
  if (step > 0) {
    lo = std::max(lo, CeilDiv(min - start, step));
    hi = std::min(hi, FloorDiv(max - start, step));
  } else {
    lo = std::max(lo, CeilDiv(max - start, step));
    hi = std::min(hi, FloorDiv(min - start, step));
  }
}

// Rows ahead whose source is fetched early: a turned row reads lines of many
// source rows, in an order that no prefetcher foresees.
constexpr int64_t FetchRowsAhead = 8;

// Pixels lo to hi of one row of the rotation, a and b being the sums at lo.
// Every fourth pixel fetches the source of its pixel FetchRowsAhead rows on,
// where the sums are a - ahead * S and b + ahead * C.
void RotateRow(TPixel* row, const TPixel* source, int W, int H, int PivotX, int PivotY, int64_t lo, int64_t hi,
               int64_t a, int64_t b, int64_t C, int64_t S) {
  const int64_t aheadA = -FetchRowsAhead * S, aheadB = FetchRowsAhead * C;
  const int64_t pixels = static_cast<int64_t>(W) * H;
  for (int64_t x = lo; x <= hi; ++x, a += C, b += S) {
    const int64_t sx = PivotX + (a >> 16);
    const int64_t sk = PivotY + (b >> 16);
    row[x] = source[(H - 1 - sk) * W + sx];
    if ((x & 3) == 0) {
      const int64_t ahead = (H - 1 - PivotY - ((b + aheadB) >> 16)) * W + PivotX + ((a + aheadA) >> 16);
      if (ahead >= 0 && ahead < pixels) __builtin_prefetch(source + ahead);
    }
  }
}

// Near a whole turn's quarter the source row changes only every few pixels:
// the row is copied in runs from one source row, found by division, without a
// product per pixel. The same pixels as RotateRow. The run of the row
// FetchRowsAhead later lies that many source rows on (up for C > 0), in the same place.
void RotateRowInRuns(TPixel* row, const TPixel* source, int W, int H, int PivotX, int PivotY, int64_t lo,
                     int64_t hi, int64_t a, int64_t b, int64_t C, int64_t S) {
  const int64_t ahead = C > 0 ? -FetchRowsAhead : FetchRowsAhead;
  for (int64_t x = lo; x <= hi;) {
    const int64_t k = b >> 16;
    // Steps until b >> 16 leaves k.
    const int64_t steps = S > 0 ? CeilDiv(((k + 1) << 16) - b, S) : S < 0 ? (b - (k << 16)) / -S + 1 : hi - x + 1;
    const int64_t end = std::min(hi + 1, x + steps);
    const int64_t sourceRow = H - 1 - (PivotY + k);
    const TPixel* from = source + sourceRow * W;
    if (sourceRow + ahead >= 0 && sourceRow + ahead < H) __builtin_prefetch(from + ahead * W + PivotX + (a >> 16));
    for (; x < end; ++x, a += C) row[x] = from[PivotX + (a >> 16)];
    b += steps * S;
  }
}

// Runs of at least this many pixels pay for the division that finds them.
constexpr int64_t LongRunsBelow = 65536 / 8;

}  // namespace

void RotateBitmap(TBitmap& Target, const TBitmap& Source, int PivotX, int PivotY, long double Angle) {
  const int W = Source.Width();
  const int H = Source.Height();
  if (Target.Width() != W || Target.Height() != H) return;  // the rotation is defined on equal sizes only
  const int64_t C = static_cast<int64_t>(std::cos(-Angle) * 65536.0L);
  const int64_t S = static_cast<int64_t>(std::sin(-Angle) * 65536.0L);
  const TPixel* source = Source.Bits();
  for (int k = 0; k < H; ++k) {
    TPixel* row = Target.ScanLine(H - 1 - k);
    const int64_t v = static_cast<int64_t>(k) - PivotY + 1;
    const int64_t u0 = 1 - static_cast<int64_t>(PivotX);
    // Stepping x adds C and S to the two sums: the same numbers as the products, without them.
    const int64_t a0 = u0 * C - v * S;
    const int64_t b0 = u0 * S + v * C;
    // sx = PivotX + (a >> 16) lies in [0, W) exactly when a lies in [-PivotX << 16, (W - PivotX) << 16).
    int64_t lo = 0, hi = W - 1;
    KeepWhereWithin(a0, C, -static_cast<int64_t>(PivotX) * 65536, (static_cast<int64_t>(W) - PivotX) * 65536 - 1, lo, hi);
    KeepWhereWithin(b0, S, -static_cast<int64_t>(PivotY) * 65536, (static_cast<int64_t>(H) - PivotY) * 65536 - 1, lo, hi);
    if (std::abs(S) <= LongRunsBelow)
      RotateRowInRuns(row, source, W, H, PivotX, PivotY, lo, hi, a0 + lo * C, b0 + lo * S, C, S);
    else
      RotateRow(row, source, W, H, PivotX, PivotY, lo, hi, a0 + lo * C, b0 + lo * S, C, S);
  }
}

void RotatePoints(TPoint* Points, int LastIndex, int CenterX, int CenterY, long double Angle) {
  const long double c = std::cos(Angle);
  const long double s = std::sin(Angle);
  for (int i = 0; i <= LastIndex; ++i) {
    const long double dx = static_cast<long double>(Points[i].X) - CenterX;
    const long double dy = static_cast<long double>(Points[i].Y) - CenterY;
    // llrintl rounds halves to even under the default rounding mode.
    Points[i].X = CenterX + static_cast<int>(std::llrint(dx * c - dy * s));
    Points[i].Y = CenterY + static_cast<int>(std::llrint(dx * s + dy * c));
  }
}

// ---- regions -------------------------------------------------------------------

namespace {

TRect Normalised(const TRect& r) {
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
          std::max(r.Top, r.Bottom)};
}

// Spans of the rectangles that cover one band of rows; active is sorted by Left.
// Room for a span per box is made at once: a list that grew span by span
// would be moved a few times on its way to its size.
void MergeSpans(const std::vector<const TRect*>& active, std::vector<TRegion::Span>& spans) {
  spans.reserve(active.size());
  for (const TRect* r : active) {
    if (!spans.empty() && r->Left <= spans.back().Right)
      spans.back().Right = std::max(spans.back().Right, r->Right);
    else
      spans.push_back({r->Left, r->Right});
  }
}

struct RectsTag;

// Collects the rectangles of one region maker, remembering whether any was
// made, in a list kept on this thread from frame to frame.
struct RectList {
  std::vector<TRect>& rects = FrameScratch<TRect, RectsTag>();
  void Add(int l, int t, int r, int b) { rects.push_back({l, t, r, b}); }
  HRGN Region() const { return rects.empty() ? nullptr : RegionFromRects(rects); }
};

// The regions handed back on this thread; a few cover the effects that build two at once.
constexpr size_t KeptRegions = 4;

std::vector<HRGN>& KeptRegionList() {
  thread_local std::vector<HRGN> kept;
  return kept;
}

// The lists of the sweep in RegionFromRects, kept on this thread from call to call.
struct RectSweep {
  std::vector<TRect> boxes;
  std::vector<int> edges;
  std::vector<const TRect*> active;  // the boxes over the current band, sorted by Left
};

}  // namespace

HRGN ReusedRegion() {
  std::vector<HRGN>& kept = KeptRegionList();
  if (kept.empty()) return std::make_unique<TRegion>();
  HRGN rgn = std::move(kept.back());
  kept.pop_back();
  return rgn;
}

void ReuseRegion(HRGN rgn) {
  std::vector<HRGN>& kept = KeptRegionList();
  if (rgn && kept.size() < KeptRegions) kept.push_back(std::move(rgn));
}

HRGN RegionFromRects(const std::vector<TRect>& rects) {
  thread_local RectSweep sweep;
  std::vector<TRect>& boxes = sweep.boxes;
  boxes.clear();
  for (const TRect& r : rects) {
    const TRect n = Normalised(r);
    if (!n.IsEmpty()) boxes.push_back(n);
  }
  HRGN rgn = ReusedRegion();
  TRegionBuilder out(*rgn);
  std::sort(boxes.begin(), boxes.end(), [](const TRect& a, const TRect& b) { return a.Top < b.Top; });

  std::vector<int>& edges = sweep.edges;
  edges.clear();
  for (const TRect& r : boxes) {
    edges.push_back(r.Top);
    edges.push_back(r.Bottom);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  std::vector<const TRect*>& active = sweep.active;
  active.clear();
  auto byLeft = [](const TRect* a, const TRect* b) { return a->Left < b->Left; };
  size_t next = 0;
  for (size_t e = 0; e + 1 < edges.size(); ++e) {
    const int y0 = edges[e], y1 = edges[e + 1];
    std::erase_if(active, [y0](const TRect* r) { return r->Bottom <= y0; });
    for (; next < boxes.size() && boxes[next].Top <= y0; ++next)
      active.insert(std::upper_bound(active.begin(), active.end(), &boxes[next], byLeft), &boxes[next]);
    if (!active.empty()) MergeSpans(active, out.StartBand(y0, y1));
  }
  out.Finish();
  return rgn;
}

namespace {

void AddBarsAcross(RectList& list, int XE, int W, int H, int Snap, int XK) {
  if (XK == bkNone) return;
  if (XE <= W) {
    if (XE + Snap > W) XE = W;
    for (int y = 0; y < H + 5; y += 10) {
      if (XK == bkFromFar || XK == bkFarThenNear) list.Add(W - XE, y, W, y + 5);
      if (XK == bkFromNear || XK == bkNearThenFar) list.Add(0, y, XE, y + 5);
      if (XK == bkBothSides) {
        list.Add(W - XE, y, W, y + 5);
        list.Add(0, y + 5, XE, y + 10);
      }
    }
    return;
  }
  for (int y = 5; y < H + 5; y += 10) {
    list.Add(0, y - 5, W, y);
    if (XK == bkFromFar || XK == bkNearThenFar) list.Add(2 * W - XE, y, W, y + 5);
    if (XK == bkFromNear || XK == bkFarThenNear) list.Add(0, y, XE - W, y + 5);
  }
}

void AddBarsDown(RectList& list, int YE, int W, int H, int Snap, int YK) {
  if (YK == bkNone) return;
  if (YE <= H) {
    if (YE + Snap > H) YE = H;
    for (int x = 0; x < W + 5; x += 10) {
      if (YK == bkFromFar || YK == bkFarThenNear) list.Add(x, H - YE, x + 5, H);
      if (YK == bkFromNear || YK == bkNearThenFar) list.Add(x, 0, x + 5, YE);
      if (YK == bkBothSides) {
        list.Add(x, H - YE, x + 5, H);
        list.Add(x + 5, 0, x + 10, YE);
      }
    }
    return;
  }
  for (int x = 5; x < W + 5; x += 10) {
    list.Add(x - 5, 0, x, H);
    if (YK == bkFromFar || YK == bkNearThenFar) list.Add(x, 2 * H - YE, x + 5, H);
    if (YK == bkFromNear || YK == bkFarThenNear) list.Add(x, 0, x + 5, YE - H);
  }
}

// Random(c) - Random(c), the draw added first.
int Jitter(int c) {
  const int added = Random(c);
  const int subtracted = Random(c);
  return added - subtracted;
}

void AddShredsAcross(RectList& list, int XE, int W, int H, int XK) {
  const int c = XE < W ? W / 7 : 0;
  for (int y = 0; y < H; y += 5) {
    const int bottom = y + 5 + H % 5;
    if (XK == skFromFar) {
      list.Add(W - XE + Jitter(c), y, W, bottom);
    } else if (XK == skFromNear) {
      list.Add(0, y, XE + Jitter(c), bottom);
    } else if (XK == skOutFromMiddle) {
      const int j1 = Jitter(c);
      const int j2 = Jitter(c);
      list.Add((W - XE + j1) / 2, y, W / 2, bottom);
      list.Add(W / 2, y, (W + XE + j2) / 2, bottom);
    } else {
      const int j1 = Jitter(c);
      const int j2 = Jitter(c);
      list.Add(W - (XE + j1) / 2, y, W, bottom);
      list.Add(0, y, (XE + j2) / 2, bottom);
    }
  }
}

void AddShredsDown(RectList& list, int YE, int W, int H, int YK) {
  const int c = YE < H ? H / 7 : 0;
  for (int x = 0; x < W; x += 5) {
    const int right = x + 5 + W % 5;
    if (YK == skFromFar) {
      list.Add(x, H - YE + Jitter(c), right, H);
    } else if (YK == skFromNear) {
      list.Add(x, 0, right, YE + Jitter(c));
    } else if (YK == skOutFromMiddle) {
      const int j1 = Jitter(c);
      const int j2 = Jitter(c);
      list.Add(x, (H - YE + j1) / 2, right, H / 2);
      list.Add(x, H / 2, right, (H + YE + j2) / 2);
    } else {
      const int j1 = Jitter(c);
      const int j2 = Jitter(c);
      list.Add(x, H - (YE + j1) / 2, right, H);
      list.Add(x, 0, right, (YE + j2) / 2);
    }
  }
}

// The speckled zone ahead of a front: its cell size, cell count and the
// count of cells near the front that are kept more often.
struct SpeckleZone {
  int f, n, t;
  explicit SpeckleZone(int e) : f(std::max(e / 20, 2)), n(e / f), t(((3 * e) / f) / 4) {}
  bool Keep(int i) const {
    const int r = Random(i);
    return (i <= t ? 1 : 0) >= r;
  }
};

void AddSpecklesAcross(RectList& list, int XE, int W, int H, int XK) {
  const SpeckleZone zone(XE < W ? W / 10 : 0);
  const int f = zone.f;
  for (int y = 0; y < H; y += f / 2) {
    if (XK == spFromFar) {
      list.Add(W - XE, y, W, y + f);
      for (int i = zone.n; i >= 1; --i)
        if (zone.Keep(i)) list.Add(W - XE - i * f, y, W - XE - i * f + f, y + f);
    } else {
      list.Add(0, y, XE, y + f);
      for (int i = zone.n; i >= 1; --i)
        if (zone.Keep(i)) list.Add(XE + i * f - f, y, XE + i * f, y + f);
    }
  }
}

void AddSpecklesDown(RectList& list, int YE, int W, int H, int YK) {
  const SpeckleZone zone(YE < H ? H / 10 : 0);
  const int f = zone.f;
  for (int x = 0; x < W; x += f / 2) {
    if (YK == spFromFar) {
      list.Add(x, H - YE, x + f, H);
      for (int i = zone.n; i >= 1; --i)
        if (zone.Keep(i)) list.Add(x, H - YE - i * f, x + f, H - YE - i * f + f);
    } else {
      list.Add(x, 0, x + f, YE);
      for (int i = zone.n; i >= 1; --i)
        if (zone.Keep(i)) list.Add(x, YE + i * f - f, x + f, YE + i * f);
    }
  }
}

}  // namespace

HRGN CreateBarRegion(int XE, int YE, int W, int H, int Snap, int XK, int YK) {
  RectList list;
  AddBarsAcross(list, XE, W, H, Snap, XK);
  AddBarsDown(list, YE, W, H, Snap, YK);
  return list.Region();
}

HRGN CreateShredRegion(int XE, int YE, int W, int H, int XK, int YK) {
  if (XK == skNone && YK == skNone) return nullptr;
  RectList list;
  if (XK != skNone) AddShredsAcross(list, XE, W, H, XK);
  if (YK != skNone) AddShredsDown(list, YE, W, H, YK);
  return RegionFromRects(list.rects);
}

HRGN CreateSpeckleRegion(int XE, int YE, int W, int H, int XK, int YK) {
  if (XK == spNone && YK == spNone) return nullptr;
  RectList list;
  if (XK != spNone) AddSpecklesAcross(list, XE, W, H, XK);
  if (YK != spNone) AddSpecklesDown(list, YE, W, H, YK);
  return RegionFromRects(list.rects);
}

HRGN CreateTriangleRegion(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  const TPoint points[3] = {{X1, Y1}, {X2, Y2}, {X3, Y3}};
  HRGN rgn = ReusedRegion();
  SetPolygonRgn(rgn.get(), points, 3, WINDING);
  return rgn;
}

std::vector<TPoint> SectorPoints(int CenterX, int CenterY, int Radius, long double StartAngle,
                                 long double EndAngle, int Count) {
  std::vector<TPoint> points{{CenterX, CenterY}};
  if (Count < 1) return points;
  const long double d = (EndAngle - StartAngle) / Count;
  long double a = StartAngle;
  for (int k = 1; k <= Count; ++k, a += d)
    points.push_back({CenterX + static_cast<int>(std::llrint(Radius * std::cos(a))),
                      CenterY + static_cast<int>(std::llrint(Radius * std::sin(a)))});
  return points;
}

HRGN CreateSectorRegion(int CenterX, int CenterY, int Radius, long double StartAngle, long double EndAngle,
                        int Count) {
  // Fewer than one arc point is no sector at all.
  if (Count < 1) return std::make_unique<TRegion>();
  const std::vector<TPoint> points = SectorPoints(CenterX, CenterY, Radius, StartAngle, EndAngle, Count);
  HRGN rgn = ReusedRegion();
  SetPolygonRgn(rgn.get(), points.data(), static_cast<int>(points.size()), WINDING);
  return rgn;
}

#include "effects/TransitionEffects.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "effects/EffectProcs.h"

// ---- the table ---------------------------------------------------------------

namespace {

void LeaveFrameAsItIs(TBitmap&, TBitmap&, const TRect&, int, int) {}

const std::array<TEffect, EffectCount> EffectTable = {{
    {"Expand from right", EffectExpandFromRight},  // 1
    {"Expand from left", EffectExpandFromLeft},  // 2
    {"Slide in from right", EffectSlideInFromRight},  // 3
    {"Slide in from left", EffectSlideInFromLeft},  // 4
    {"Reveal from left", EffectRevealFromLeft},  // 5
    {"Reveal from right", EffectRevealFromRight},  // 6
    {"Expand in from right", EffectExpandInFromRight},  // 7
    {"Expand in from left", EffectExpandInFromLeft},  // 8
    {"Expand in to middle", EffectExpandInToMiddle},  // 9
    {"Expand out from middle", EffectExpandOutFromMiddle},  // 10
    {"Reveal out from middle", EffectRevealOutFromMiddle},  // 11
    {"Reveal in from sides", EffectRevealInFromSides},  // 12
    {"Expand in from sides", EffectExpandInFromSides},  // 13
    {"Unroll from left", EffectUnrollFromLeft},  // 14
    {"Unroll from right", EffectUnrollFromRight},  // 15
    {"Build up from right", EffectBuildUpFromRight},  // 16
    {"Build up from left", EffectBuildUpFromLeft},  // 17
    {"Expand from bottom", EffectExpandFromBottom},  // 18
    {"Expand from top", EffectExpandFromTop},  // 19
    {"Slide in from bottom", EffectSlideInFromBottom},  // 20
    {"Slide in from top", EffectSlideInFromTop},  // 21
    {"Reveal from top", EffectRevealFromTop},  // 22
    {"Reveal from bottom", EffectRevealFromBottom},  // 23
    {"Expand in from bottom", EffectExpandInFromBottom},  // 24
    {"Expand in from top", EffectExpandInFromTop},  // 25
    {"Expand in to middle (horiz)", EffectExpandInToMiddleHorz},  // 26
    {"Expand out from middle (horiz)", EffectExpandOutFromMiddleHorz},  // 27
    {"Reveal from middle (horiz)", EffectRevealOutFromMiddleHorz},  // 28
    {"Slide in from top / bottom", EffectRevealInFromTopBottom},  // 29
    {"Expand in from top / bottom", EffectExpandInFromTopBottom},  // 30
    {"Unroll from top", EffectUnrollFromTop},  // 31
    {"Unroll from bottom", EffectUnrollFromBottom},  // 32
    {"Expand from bottom", EffectBuildUpFromBottom},  // 33
    {"Expand in from top", EffectBuildUpFromTop},  // 34
    {"Expand from bottom right", EffectExpandFromBottomRight},  // 35
    {"Expand from top right", EffectExpandFromTopRight},  // 36
    {"Expand from top left", EffectExpandFromTopLeft},  // 37
    {"Expand from bottom left", EffectExpandFromBottomLeft},  // 38
    {"Slide in from bottom right", EffectSlideInFromBottomRight},  // 39
    {"Slide in from top right", EffectSlideInFromTopRight},  // 40
    {"Slide in from top left", EffectSlideInFromTopLeft},  // 41
    {"Slide in from bottom left", EffectSlideInFromBottomLeft},  // 42
    {"Reveal from top left", EffectRevealFromTopLeft},  // 43
    {"Reveal from bottom left", EffectRevealFromBottomLeft},  // 44
    {"Reveal from bottom right", EffectRevealFromBottomRight},  // 45
    {"Reveal from top right", EffectRevealFromTopRight},  // 46
    {"Appear and Contract to top left", EffectAppearAndContractToTopLeft},  // 47
    {"Appear and Contract to bottom left", EffectAppearAndContractToBottomLeft},  // 48
    {"Appear and Contract to bottom right", EffectAppearAndContractToBottomRight},  // 49
    {"Appear and Contract to top right", EffectAppearAndContractToTopRight},  // 50
    {"Appear and Contract to middle", EffectAppearAndContractToMiddle},  // 51
    {"Expand out from centre", EffectExpandOutFromCenter},  // 52
    {"Reveal out from centre", EffectRevealOutFromCenter},  // 53
    {"Reveal in to centre", EffectRevealInToCenter},  // 54
    {"Quarters Reveal in to middle", EffectQuartersRevealInToMiddle},  // 55
    {"Quarters Expand to middle", EffectQuartersExpandToMiddle},  // 56
    {"Quarters Slide in to middle", EffectQuartersSlideInToMiddle},  // 57
    {"Curved Reveal from left", EffectCurvedRevealFromLeft},  // 58
    {"Curved Reveal from right", EffectCurvedRevealFromRight},  // 59
    {"Bars in from right", EffectBarsInFromRight},  // 60
    {"Bars in from left", EffectBarsInFromLeft},  // 61
    {"Bars left then right", EffectBarsLeftThenRight},  // 62
    {"Bars right then left", EffectBarsRightThenLeft},  // 63
    {"Bars from both sides", EffectBarsFromBothSides},  // 64
    {"Uneven shred from right", EffectUnevenShredFromRight},  // 65
    {"Uneven shred from left", EffectUnevenShredFromLeft},  // 66
    {"Uneven shred out from middle (horiz)", EffectUnevenShredOutFromMiddleHorz},  // 67
    {"Uneven shred in to middle (horiz)", EffectUnevenShredInToMiddleHorz},  // 68
    {"Curved Reveal from top", EffectCurvedRevealFromTop},  // 69
    {"Curved Reveal from bottom", EffectCurvedRevealFromBottom},  // 70
    {"Bars from bottom", EffectBarsFromBottom},  // 71
    {"Bars from top", EffectBarsFromTop},  // 72
    {"Bars top then bottom", EffectBarsTopThenBottom},  // 73
    {"Bars bottom then top", EffectBarsBottomThenTop},  // 74
    {"Bars from top and bottom", EffectBarsFromTopAndBottom},  // 75
    {"Unven shred from bottom", EffectUnevenShredFromBottom},  // 76
    {"Uneven shred from top", EffectUnevenShredFromTop},  // 77
    {"Uneven shred from horizon", EffectUnevenShredOutFromHorizon},  // 78
    {"Uneven shred in to horizon", EffectUnevenShredInToHorizon},  // 79
    {"Curved reveal from top left", EffectCurvedRevealFromTopLeft},  // 80
    {"Curved reveal from top right", EffectCurvedRevealFromTopRight},  // 81
    {"Curved reveal from bottom left", EffectCurvedRevealFromBottomLeft},  // 82
    {"Curved reveal from bottom right", EffectCurvedRevealFromBottomRight},  // 83
    {"Circular reveal from centre", EffectCircularRevealFromCenter},  // 84
    {"Circular reveal to centre", EffectCircularRevealToCenter},  // 85
    {"Criss Cross reveal from bottom right", EffectCrissCrossRevealFromBottomRight},  // 86
    {"Criss Cross reveal from top right", EffectCrissCrossRevealFromTopRight},  // 87
    {"Criss Cross reveal from bottom left", EffectCrissCrossRevealFromBottomLeft},  // 88
    {"Criss Cross reveal from top left", EffectCrissCrossRevealFromTopLeft},  // 89
    {"Criss Cross reveal bounce from top left", EffectCrissCrossRevealBounceFromTopLeft},  // 90
    {"Criss Cross reveal bounce from bottom left", EffectCrissCrossRevealBounceFromBottomLeft},  // 91
    {"Criss Cross reveal bounce from top right", EffectCrissCrossRevealBounceFromTopRight},  // 92
    {"Criss Cross reveal bounce from bottom right", EffectCrissCrossRevealBounceFromBottomRight},  // 93
    {"Criss Cross reveal from right top and bottom", EffectCrissCrossRightTopBottom},  // 94
    {"Criss Cross reveal from left top and bottom", EffectCrissCrossLeftTopBottom},  // 95
    {"Criss Cross reveal from left right and bottom", EffectCrissCrossLeftRightBottom},  // 96
    {"Criss Cross reveal from left right and top", EffectCrissCrossLeftRightTop},  // 97
    {"Criss Cross reveal from top left right and bottom", EffectCrissCrossAllSides},  // 98
    {"Criss Cross reveal from bottom left top right", EffectCrissCrossBottomLeftTopRight},  // 99
    {"Uneven shred from bottom and right", EffectUnevenShredFromBottomAndRight},  // 100
    {"Uneven shred from top and right", EffectUnevenShredFromTopAndRight},  // 101
    {"Uneven shred from bottom and left", EffectUnevenShredFromBottomAndLeft},  // 102
    {"Uneven shred from top and left", EffectUnevenShredFromTopAndLeft},  // 103
    {"Uneven shred from horiz and right", EffectUnevenShredFromHorizAndRight},  // 104
    {"Uneven shred from horiz and left", EffectUnevenShredFromHorizAndLeft},  // 105
    {"Uneven shred from bottom and vert middle", EffectUnevenShredFromBottomAndVertMiddle},  // 106
    {"Uneven shred from top and vert middle", EffectUnevenShredFromTopAndVertMiddle},  // 107
    {"Uneven shred from centre", EffectUnevenShredFromCenter},  // 108
    {"Uneven shred to centre", EffectUnevenShredToCenter},  // 109
    {"Reveal diagonal from top left", EffectRevealDiagonalFromTopLeft},  // 110
    {"Reveal diagonal from top right", EffectRevealDiagonalFromTopRight},  // 111
    {"Reveal diagonal from bottom left", EffectRevealDiagonalFromBottomLeft},  // 112
    {"Reveal diagonal from bottom right", EffectRevealDiagonalFromBottomRight},  // 113
    {"Diagonal sweep from top left bottom right anticlockwise", EffectDiagonalSweepAnticlockwise},  // 114
    {"Diagonal sweep from top left bottom right clockwise", EffectDiagonalSweepClockwise},  // 115
    {"Starburst clockwise from center", EffectStarburstClockwise},  // 116
    {"Triangular shred to top left", EffectTriangularShredToTopLeft},  // 117
    {"Fade", EffectFade},  // 118
    {"Pivot from top left", EffectPivotFromTopLeft},  // 119
    {"Pivot from bottom left", EffectPivotFromBottomLeft},  // 120
    {"Pivot from top right", EffectPivotFromTopRight},  // 121
    {"Pivot from bottom right", EffectPivotFromBottomRight},  // 122
    {"Speckle appear from right", EffectSpeckleAppearFromRight},  // 123
    {"Speckle appear from left", EffectSpeckleAppearFromLeft},  // 124
    {"Speckle appear from bottom", EffectSpeckleAppearFromBottom},  // 125
    {"Speckle appear from top", EffectSpeckleAppearFromTop},  // 126
    {"Random squares appear", EffectRandomSquaresAppear},  // 127
    {"Push right", EffectPushRight},  // 128
    {"Push left", EffectPushLeft},  // 129
    {"Push and squeeze right", EffectPushAndSqueezeRight},  // 130
    {"Push and squeeze left", EffectPushAndSqueezeLeft},  // 131
    {"Push down", EffectPushDown},  // 132
    {"Push up", EffectPushUp},  // 133
    {"Push and sqeeze down", EffectPushAndSqueezeDown},  // 134
    {"Push and sqeeze up", EffectPushAndSqueezeUp},  // 135
    {"Blind vertically", EffectBlindVertically},  // 136
    {"Blind horizontally", EffectBlindHorizontally},  // 137
    {"Uneven blind from left", EffectUnevenBlindFromLeft},  // 138
    {"Uneven blind from right", EffectUnevenBlindFromRight},  // 139
    {"Uneven blind from top", EffectUnevenBlindFromTop},  // 140
    {"Uneven blind from bottom", EffectUnevenBlindFromBottom},  // 141
    {"Rectangular shred", EffectRectangularShred},  // 142
    {"Sweep clockwise", EffectSweepClockwise},  // 143
    {"Sweep anticlockwise", EffectSweepAnticlockwise},  // 144
    {"Rectangles apear from left and disapear to right", EffectRectanglesLeftToRight},  // 145
    {"Rectangles apear from right and disapear to left", EffectRectanglesRightToLeft},  // 146
    {"Rectangles apear from up and disapear to bottom", EffectRectanglesTopToBottom},  // 147
    {"Rectangles apear from bottom and disapear to up", EffectRectanglesBottomToTop},  // 148
    {"Rotational rectangle", EffectRotationalRectangle},  // 149
    {"Rotational star", EffectRotationalStar},  // 150
}};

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
    int64_t a = a0 + lo * C, b = b0 + lo * S;
    for (int64_t x = lo; x <= hi; ++x, a += C, b += S) {
      const int64_t sx = PivotX + (a >> 16);
      const int64_t sk = PivotY + (b >> 16);
      row[x] = source[(H - 1 - sk) * W + sx];
    }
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
std::vector<TRegion::Span> MergedSpans(const std::vector<const TRect*>& active,
                                       std::vector<TRegion::Span>& scratch) {
  // Merged in reused scratch and copied out at their exact count, so no band
  // holds room for every active box (the allocator would trim and fault it in again).
  scratch.clear();
  for (const TRect* r : active) {
    if (!scratch.empty() && r->Left <= scratch.back().Right)
      scratch.back().Right = std::max(scratch.back().Right, r->Right);
    else
      scratch.push_back({r->Left, r->Right});
  }
  return {scratch.begin(), scratch.end()};
}

// Collects the rectangles of one region maker, remembering whether any was made.
struct RectList {
  std::vector<TRect> rects;
  void Add(int l, int t, int r, int b) { rects.push_back({l, t, r, b}); }
  HRGN Region() const { return rects.empty() ? nullptr : RegionFromRects(rects); }
};

}  // namespace

HRGN RegionFromRects(const std::vector<TRect>& rects) {
  std::vector<TRect> boxes;
  boxes.reserve(rects.size());
  for (const TRect& r : rects) {
    const TRect n = Normalised(r);
    if (!n.IsEmpty()) boxes.push_back(n);
  }
  if (boxes.empty()) return std::make_unique<TRegion>();
  std::sort(boxes.begin(), boxes.end(), [](const TRect& a, const TRect& b) { return a.Top < b.Top; });

  std::vector<int> edges;
  edges.reserve(boxes.size() * 2);
  for (const TRect& r : boxes) {
    edges.push_back(r.Top);
    edges.push_back(r.Bottom);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  std::vector<TRegion::Band> bands;
  std::vector<const TRect*> active;  // the boxes over the current band, sorted by Left
  std::vector<TRegion::Span> scratch;
  auto byLeft = [](const TRect* a, const TRect* b) { return a->Left < b->Left; };
  size_t next = 0;
  for (size_t e = 0; e + 1 < edges.size(); ++e) {
    const int y0 = edges[e], y1 = edges[e + 1];
    std::erase_if(active, [y0](const TRect* r) { return r->Bottom <= y0; });
    for (; next < boxes.size() && boxes[next].Top <= y0; ++next)
      active.insert(std::upper_bound(active.begin(), active.end(), &boxes[next], byLeft), &boxes[next]);
    if (!active.empty()) bands.push_back({y0, y1, MergedSpans(active, scratch)});
  }
  return std::make_unique<TRegion>(TRegion::FromBands(std::move(bands)));
}

namespace {

void AddBarsAcross(RectList& list, int XE, int W, int H, int Snap, int XK) {
  if (XK == 0) return;
  if (XE <= W) {
    if (XE + Snap > W) XE = W;
    for (int y = 0; y < H + 5; y += 10) {
      if (XK == 1 || XK == 5) list.Add(W - XE, y, W, y + 5);
      if (XK == 2 || XK == 4) list.Add(0, y, XE, y + 5);
      if (XK == 3) {
        list.Add(W - XE, y, W, y + 5);
        list.Add(0, y + 5, XE, y + 10);
      }
    }
    return;
  }
  for (int y = 5; y < H + 5; y += 10) {
    list.Add(0, y - 5, W, y);
    if (XK == 1 || XK == 4) list.Add(2 * W - XE, y, W, y + 5);
    if (XK == 2 || XK == 5) list.Add(0, y, XE - W, y + 5);
  }
}

void AddBarsDown(RectList& list, int YE, int W, int H, int Snap, int YK) {
  if (YK == 0) return;
  if (YE <= H) {
    if (YE + Snap > H) YE = H;
    for (int x = 0; x < W + 5; x += 10) {
      if (YK == 1 || YK == 5) list.Add(x, H - YE, x + 5, H);
      if (YK == 2 || YK == 4) list.Add(x, 0, x + 5, YE);
      if (YK == 3) {
        list.Add(x, H - YE, x + 5, H);
        list.Add(x + 5, 0, x + 10, YE);
      }
    }
    return;
  }
  for (int x = 5; x < W + 5; x += 10) {
    list.Add(x - 5, 0, x, H);
    if (YK == 1 || YK == 4) list.Add(x, 2 * H - YE, x + 5, H);
    if (YK == 2 || YK == 5) list.Add(x, 0, x + 5, YE - H);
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
    if (XK == 1) {
      list.Add(W - XE + Jitter(c), y, W, bottom);
    } else if (XK == 2) {
      list.Add(0, y, XE + Jitter(c), bottom);
    } else if (XK == 3) {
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
    if (YK == 1) {
      list.Add(x, H - YE + Jitter(c), right, H);
    } else if (YK == 2) {
      list.Add(x, 0, right, YE + Jitter(c));
    } else if (YK == 3) {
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
    if (XK == 1) {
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
    if (YK == 1) {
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
  if (XK == 0 && YK == 0) return nullptr;
  RectList list;
  if (XK != 0) AddShredsAcross(list, XE, W, H, XK);
  if (YK != 0) AddShredsDown(list, YE, W, H, YK);
  return RegionFromRects(list.rects);
}

HRGN CreateSpeckleRegion(int XE, int YE, int W, int H, int XK, int YK) {
  if (XK == 0 && YK == 0) return nullptr;
  RectList list;
  if (XK != 0) AddSpecklesAcross(list, XE, W, H, XK);
  if (YK != 0) AddSpecklesDown(list, YE, W, H, YK);
  return RegionFromRects(list.rects);
}

HRGN CreateTriangleRegion(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  const TPoint points[3] = {{X1, Y1}, {X2, Y2}, {X3, Y3}};
  return CreatePolygonRgn(points, 3, WINDING);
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
  return CreatePolygonRgn(SectorPoints(CenterX, CenterY, Radius, StartAngle, EndAngle, Count), WINDING);
}

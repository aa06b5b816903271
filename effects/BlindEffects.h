/*
 * Builds one HRGN per frame for fifteen styles from the call's TEffectMetrics and Progress. The
 * blinds gather rectangles into a FrameScratch list and hand it to RegionFromRects. The shred
 * writes a banded region straight from one list of columns and one of rows. The sweep asks
 * CreateSectorRegion for a sector, and the turning shapes set a rotated polygon into a
 * ReusedRegion. At a Progress of 100 the bars fill their pitch, the sweep closes a full circle and
 * the shapes have made exactly one turn.
 */
#pragma once
// Styles 136 to 150: regular and uneven blinds, the rectangular shred, the
// sweeps, blinds with centred bands, and the turning rectangle and star.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "effects/EffectDrawing.h"

namespace blind_effects {

// Long double keeps the angle products in Sweep and TurnedPolygon at that width.
constexpr long double Pi = std::numbers::pi_v<long double>;

using Rects = std::vector<TRect>;

// The bars and bands of one axis: extent along it, other across it.
struct BarAxis {
  TAxis axis;
  int extent, other;

  // Across measures along the width W, so its bars are full-height columns; Down measures along H
  // and gives full-width rows.
  BarAxis(TAxis a, const TEffectMetrics& m)
      : axis(a), extent(a == TAxis::Across ? m.W : m.H), other(a == TAxis::Across ? m.H : m.W) {}
  // Bar(from, to) covers [from, to) along the axis and the whole other side, e.g. Across with H
  // 480 gives Bar(40, 60) = {40, 0, 60, 480}.
  TRect Bar(int from, int to) const {
    return axis == TAxis::Across ? TRect{from, 0, to, other} : TRect{0, from, other, to};
  }
};

// Bars of a fixed width at each pitch from the anchor on.
inline void AddBars(Rects& rects, const BarAxis& a, int pitch, int bar, TBarsFrom from) {
  // A pitch of 0 would stop either loop from advancing.
  pitch = AtLeastOne(pitch);
  if (from == TBarsFrom::Start) {
    // Bars start at 0, pitch, 2 * pitch and so on while the start is inside the extent, and the
    // last may run past the far edge: extent 100, pitch 30, bar 15 give [0,15), [30,45), [60,75),
    // [90,105).
    for (int at = 0; at < a.extent; at += pitch) rects.push_back(a.Bar(at, at + bar));
    return;
  }
  // Here bars end at extent, extent - pitch and so on down to 0, anchoring the pattern at the far
  // edge; the same numbers give [85,100), [55,70), [25,40), [-5,10).
  for (int end = a.extent; end >= 0; end -= pitch) rects.push_back(a.Bar(end - bar, end));
}

// Bands of half-width d about the middle of each slot of the pitch.
inline void AddCentredBands(Rects& rects, const BarAxis& a, int pitch, int d) {
  pitch = AtLeastOne(pitch);
  // Centres lie at pitch / 2 plus each multiple of pitch and each band is 2d wide; the loop runs
  // while a band still starts inside the extent, e.g. pitch 40, d 10: [10,30), [50,70), and so on.
  for (int c = pitch / 2; c - d < a.extent; c += pitch) rects.push_back(a.Bar(c - d, c + d));
}

// The regular pitch along an axis: the side divided into Z slots.
inline int RegularPitch(const BarAxis& a, const TEffectMetrics& m) { return AtLeastOne(a.extent / AtLeastOne(m.Z)); }

// ---- blinds -------------------------------------------------------------------

template <TAxis Axis>
HRGN RegularBlind(const TEffectCall& f) {
  const TEffectMetrics m = f.Metrics();
  const BarAxis a(Axis, m);
  const int pitch = RegularPitch(a, m);
  Rects& rects = FrameScratch<TRect, struct RegularBlindTag>();
  // The bar is pitch * Progress / 100 in integer arithmetic: pitch 80 at Progress 50 gives
  // 40-pixel bars, and at 100 neighbouring bars touch and tile the whole extent.
  AddBars(rects, a, pitch, pitch * f.Progress / 100, TBarsFrom::Start);
  return RegionFromRects(rects);
}

// The pitch is the progress extent itself; the bar fills p per cent of it.
inline void UnevenBars(Rects& rects, const TEffectMetrics& m, int Progress, TAxis axis, TBarsFrom from) {
  // Wp or Hp serves as the pitch, so spacing and bar width both change with progress: Wp 120 at
  // Progress 30 gives bars 36 wide every 120 pixels.
  const int pitch = AtLeastOne(axis == TAxis::Across ? m.Wp : m.Hp);
  AddBars(rects, BarAxis(axis, m), pitch, pitch * Progress / 100, from);
}

template <TAxis Axis, TBarsFrom From>
HRGN UnevenBlind(const TEffectCall& f) {
  Rects& rects = FrameScratch<TRect, struct UnevenBlindTag>();
  UnevenBars(rects, f.Metrics(), f.Progress, Axis, From);
  return RegionFromRects(rects);
}

// Centred bands across the other axis at the regular pitch, then the uneven bars.
template <TAxis BarsAxis, TBarsFrom From>
HRGN BandsAndBars(const TEffectCall& f) {
  const TEffectMetrics m = f.Metrics();
  // Bands run across the axis the bars do not use: vertical bars (Across) get horizontal bands,
  // spaced by the regular pitch of H / Z.
  const BarAxis bands(BarsAxis == TAxis::Across ? TAxis::Down : TAxis::Across, m);
  const int pitch = RegularPitch(bands, m);
  Rects& rects = FrameScratch<TRect, struct BandsAndBarsTag>();
  // Half the band width is pitch * Progress / 200, so bands reach about a full pitch at 100; pitch
  // 60 at Progress 50 gives d 15 and bands 30 deep.
  AddCentredBands(rects, bands, pitch, pitch * f.Progress / 200);
  // The bars are appended after the bands, so the region gets both sets of rectangles.
  UnevenBars(rects, m, f.Progress, BarsAxis, From);
  return RegionFromRects(rects);
}

// ---- the rectangular shred --------------------------------------------------------

// The intervals [k * pitch - half, k * pitch + half) for k = 0 to n, joined where they meet.
inline void GridIntervals(int n, int pitch, int half, std::vector<TRegion::Span>& spans) {
  spans.clear();
  for (int k = 0; k <= n; ++k) {
    const int left = k * pitch - half, right = k * pitch + half;
    // With a pitch that is not negative, each left edge is at or after the previous one, so only
    // the newest span can meet the next interval, and touching ones merge too. E.g. n 2, pitch 50,
    // half 30: [-30,30), [20,80), [70,130) join into [-30,130); with half 20 they stay three
    // spans.
    if (!spans.empty() && left <= spans.back().Right)
      spans.back().Right = std::max(spans.back().Right, right);
    else
      spans.push_back({left, right});
  }
}

// The (n + 1)^2 rectangles about the grid points are the product of one set of
// columns and one set of rows, so the region is built from those two alone.
inline HRGN GridRegion(int n, int CW, int HW, int CH, int HH) {
  HRGN rgn = ReusedRegion();
  TRegionBuilder out(*rgn);
  if (HW <= 0 || HH <= 0) return rgn;  // every rectangle is empty
  // Columns and rows take separate scratch vectors because both are in use while the bands are
  // written.
  std::vector<TRegion::Span>& columns = FrameScratch<TRegion::Span, struct GridColumnsTag>();
  std::vector<TRegion::Span>& rows = FrameScratch<TRegion::Span, struct GridRowsTag>();
  GridIntervals(n, CW, HW, columns);
  GridIntervals(n, CH, HH, rows);
  // Each row span opens one band whose spans are the whole column list; GridIntervals returns rows
  // sorted and disjoint, so bands are started top to bottom.
  for (const TRegion::Span& band : rows) out.StartBand(band.Left, band.Right) = columns;
  out.Finish();
  return rgn;
}

inline HRGN RectangularShred(const TEffectMetrics& m) {
  const int Z = AtLeastOne(m.Z);
  // Each rectangle's half sizes shrink as Z grows: Wp 160 with Z 8 gives HW 20, a rectangle 40
  // pixels wide.
  const int HW = m.Wp / Z, HH = m.Hp / Z;
  // Z 1, 2 and 3 all give n = 1, and Z 8 gives n = 4.
  const int n = AtLeastOne(Z > 1 ? Z / 2 : Z);
  // Grid points at k * CW run from 0 to n * CW, at most W, so rectangles sit centred on the edges
  // and spill past them: W 640, n 4 give CW 160 and columns [-20,20), [140,180) up to [620,660).
  const int CW = m.W / n, CH = m.H / n;
  return GridRegion(n, CW, HW, CH, HH);
}

// ---- sweeps and turning shapes ------------------------------------------------------

template <TTurn Turn>
HRGN Sweep(const TEffectCall& f) {
  const TEffectMetrics m = f.Metrics();
  // Only the sign sets the direction; the end angle lies Progress * turn / 50 from the start, a
  // quarter turn at 25 and the full circle at 100.
  const long double turn = Turn == TTurn::Clockwise ? Pi : -Pi;
  const int XC = m.W / 2, YC = m.H / 2;
  // The centre-to-corner distance rounded up, so a full sector reaches every corner; squaring in
  // long double avoids int overflow. W 640, H 480 give XC 320, YC 240, r 400.
  const int r = static_cast<int>(std::ceil(std::sqrt(static_cast<long double>(XC) * XC + static_cast<long double>(YC) * YC)));
  return CreateSectorRegion(XC, YC, r, -Pi / 2, f.Progress * turn / 50 - Pi / 2, f.Progress);
}

// The points arrive by value and are turned about (XC, YC) by Progress * Pi / 50, one full turn at
// 100, then filled with WINDING.
inline HRGN TurnedPolygon(std::vector<TPoint> points, int XC, int YC, int Progress) {
  RotatePoints(points.data(), static_cast<int>(points.size()) - 1, XC, YC, Progress * Pi / 50);
  HRGN rgn = ReusedRegion();
  SetPolygonRgn(rgn.get(), points.data(), static_cast<int>(points.size()), WINDING);
  return rgn;
}

inline HRGN RotationalRectangle(const TEffectCall& f) {
  const TEffectMetrics m = f.Metrics();
  // a and b are half of Wp and Hp, so before turning the rectangle is Wp x Hp about the centre.
  const int XC = m.W / 2, YC = m.H / 2, a = m.Wp / 2, b = m.Hp / 2;
  return TurnedPolygon({{XC - a, YC - b}, {XC + a, YC - b}, {XC + a, YC + b}, {XC - a, YC + b}}, XC, YC, f.Progress);
}

inline HRGN RotationalStar(const TEffectCall& f) {
  const TEffectMetrics m = f.Metrics();
  const int XC = m.W / 2, YC = m.H / 2, a = m.Wp / 2, b = m.Hp / 2;
  // Points alternate tip and notch: tips lie on the axes at 2 * Wp and 2 * Hp from the centre,
  // four times a and b, and notches at the corners of the Wp x Hp rectangle, giving four points.
  return TurnedPolygon({{XC - 2 * m.Wp, YC},
                        {XC - a, YC - b},
                        {XC, YC - 2 * m.Hp},
                        {XC + a, YC - b},
                        {XC + 2 * m.Wp, YC},
                        {XC + a, YC + b},
                        {XC, YC + 2 * m.Hp},
                        {XC - a, YC + b}},
                       XC, YC, f.Progress);
}

}  // namespace blind_effects

// Each DrawnAs pairs an adapter with a builder: AsCalled where the builder takes the TEffectCall,
// and FrameMetrics for the shred, which takes TEffectMetrics.
inline constexpr TEffectProc EffectBlindVertically = DrawnAs<AsCalled, blind_effects::RegularBlind<TAxis::Across>>;
inline constexpr TEffectProc EffectBlindHorizontally = DrawnAs<AsCalled, blind_effects::RegularBlind<TAxis::Down>>;
inline constexpr TEffectProc EffectUnevenBlindFromLeft = DrawnAs<AsCalled, blind_effects::UnevenBlind<TAxis::Across, TBarsFrom::Start>>;
inline constexpr TEffectProc EffectUnevenBlindFromRight = DrawnAs<AsCalled, blind_effects::UnevenBlind<TAxis::Across, TBarsFrom::End>>;
inline constexpr TEffectProc EffectUnevenBlindFromTop = DrawnAs<AsCalled, blind_effects::UnevenBlind<TAxis::Down, TBarsFrom::Start>>;
inline constexpr TEffectProc EffectUnevenBlindFromBottom = DrawnAs<AsCalled, blind_effects::UnevenBlind<TAxis::Down, TBarsFrom::End>>;
inline constexpr TEffectProc EffectRectangularShred = DrawnAs<FrameMetrics, blind_effects::RectangularShred>;
inline constexpr TEffectProc EffectSweepClockwise = DrawnAs<AsCalled, blind_effects::Sweep<TTurn::Clockwise>>;
inline constexpr TEffectProc EffectSweepAnticlockwise = DrawnAs<AsCalled, blind_effects::Sweep<TTurn::Anticlockwise>>;
inline constexpr TEffectProc EffectRectanglesLeftToRight = DrawnAs<AsCalled, blind_effects::BandsAndBars<TAxis::Across, TBarsFrom::Start>>;
inline constexpr TEffectProc EffectRectanglesRightToLeft = DrawnAs<AsCalled, blind_effects::BandsAndBars<TAxis::Across, TBarsFrom::End>>;
inline constexpr TEffectProc EffectRectanglesTopToBottom = DrawnAs<AsCalled, blind_effects::BandsAndBars<TAxis::Down, TBarsFrom::Start>>;
inline constexpr TEffectProc EffectRectanglesBottomToTop = DrawnAs<AsCalled, blind_effects::BandsAndBars<TAxis::Down, TBarsFrom::End>>;
inline constexpr TEffectProc EffectRotationalRectangle = DrawnAs<AsCalled, blind_effects::RotationalRectangle>;
inline constexpr TEffectProc EffectRotationalStar = DrawnAs<AsCalled, blind_effects::RotationalStar>;

// Entry order gives the style numbers: the first is 136 and the fifteenth 150.
inline constexpr auto BlindEffects = EffectFamily(136, {
    {"Blind vertically", EffectBlindVertically},
    {"Blind horizontally", EffectBlindHorizontally},
    {"Uneven blind from left", EffectUnevenBlindFromLeft},
    {"Uneven blind from right", EffectUnevenBlindFromRight},
    {"Uneven blind from top", EffectUnevenBlindFromTop},
    {"Uneven blind from bottom", EffectUnevenBlindFromBottom},
    {"Rectangular shred", EffectRectangularShred},
    {"Sweep clockwise", EffectSweepClockwise},
    {"Sweep anticlockwise", EffectSweepAnticlockwise},
    {"Rectangles apear from left and disapear to right", EffectRectanglesLeftToRight},
    {"Rectangles apear from right and disapear to left", EffectRectanglesRightToLeft},
    {"Rectangles apear from up and disapear to bottom", EffectRectanglesTopToBottom},
    {"Rectangles apear from bottom and disapear to up", EffectRectanglesBottomToTop},
    {"Rotational rectangle", EffectRotationalRectangle},
    {"Rotational star", EffectRotationalStar},
});

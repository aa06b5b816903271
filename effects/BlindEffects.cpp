// Styles 136 to 150: regular and uneven blinds, the rectangular shred, the
// sweeps, blinds with centred bands, and the turning rectangle and star.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "effects/EffectDrawing.h"
#include "effects/EffectProcs.h"

namespace {

constexpr long double Pi = std::numbers::pi_v<long double>;

using Rects = std::vector<TRect>;

// Bars of a fixed width at each pitch from the leading edge (0) on.
void AddBarsFromStart(Rects& rects, int extent, int pitch, int bar, bool across, int other) {
  // A pitch of at least 1 keeps the loop moving. Extent 100, pitch 25 and bar 10 give [0, 10),
  // [25, 35), [50, 60) and [75, 85).
  pitch = AtLeastOne(pitch);
  for (int at = 0; at < extent; at += pitch)
    rects.push_back(across ? TRect{at, 0, at + bar, other} : TRect{0, at, other, at + bar});
}

// Bars anchored at the far edge, stepping back while their far edge is not below 0.
void AddBarsFromEnd(Rects& rects, int extent, int pitch, int bar, bool across, int other) {
  pitch = AtLeastOne(pitch);
  // Extent 100, pitch 30 and bar 12 give ends 100, 70, 40 and 10, so the bars are [88, 100), [58,
  // 70), [28, 40) and [-2, 10).
  for (int end = extent; end >= 0; end -= pitch)
    rects.push_back(across ? TRect{end - bar, 0, end, other} : TRect{0, end - bar, other, end});
}

// Bands of half-width d about the middle of each slot of the pitch.
void AddCentredBands(Rects& rects, int extent, int pitch, int d, bool across, int other) {
  pitch = AtLeastOne(pitch);
  // Extent 100, pitch 40 and d 5 give centres 20, 60 and 100, so the bands are [15, 25), [55, 65)
  // and [95, 105); the last band still starts inside.
  for (int c = pitch / 2; c - d < extent; c += pitch)
    rects.push_back(across ? TRect{c - d, 0, c + d, other} : TRect{0, c - d, other, c + d});
}

void DrawRects(TBitmap& Frame, const TBitmap& NewPicture, const Rects& rects) {
  DrawThroughRegion(Frame, NewPicture, RegionFromRects(rects));
}

// ---- blinds -------------------------------------------------------------------

void RegularBlind(TBitmap& Frame, const TBitmap& NewPicture, const TRect& R, int Step, int Progress, bool across) {
  const TEffectMetrics m = MetricsOf(R, Step, Progress);
  // Z and the pitch are kept at 1 or more, so neither the division nor the bar loop can stall. W
  // 400 and Z 8 give pitch 50, and Progress 40 makes bars 20 wide.
  const int Z = AtLeastOne(m.Z);
  const int pitch = AtLeastOne(across ? m.W / Z : m.H / Z);
  Rects rects;
  AddBarsFromStart(rects, across ? m.W : m.H, pitch, pitch * Progress / 100, across, across ? m.H : m.W);
  DrawRects(Frame, NewPicture, rects);
}

// The pitch is the progress extent itself; the bar fills p per cent of it.
void UnevenBars(Rects& rects, const TEffectMetrics& m, int Progress, bool across, bool fromEnd) {
  const int pitch = AtLeastOne(across ? m.Wp : m.Hp);
  // Progress 0 gives empty bars and 100 gives bars a full pitch wide, so the slots close up.
  const int bar = pitch * Progress / 100;
  const int extent = across ? m.W : m.H, other = across ? m.H : m.W;
  if (fromEnd)
    AddBarsFromEnd(rects, extent, pitch, bar, across, other);
  else
    AddBarsFromStart(rects, extent, pitch, bar, across, other);
}

void UnevenBlind(TBitmap& Frame, const TBitmap& NewPicture, const TRect& R, int Step, int Progress, bool across,
                 bool fromEnd) {
  Rects rects;
  UnevenBars(rects, MetricsOf(R, Step, Progress), Progress, across, fromEnd);
  DrawRects(Frame, NewPicture, rects);
}

// Centred bands across the other axis at the regular pitch, then the uneven bars.
void BandsAndBars(TBitmap& Frame, const TBitmap& NewPicture, const TRect& R, int Step, int Progress, bool barsAcross,
                  bool fromEnd) {
  const TEffectMetrics m = MetricsOf(R, Step, Progress);
  const int Z = AtLeastOne(m.Z);
  const bool bandsAcross = !barsAcross;
  const int pitch = AtLeastOne(bandsAcross ? m.W / Z : m.H / Z);
  Rects rects;
  // The half-width is pitch * Progress / 200: pitch 50 at Progress 40 gives bands 20 wide, and at
  // 100 each band fills its slot.
  AddCentredBands(rects, bandsAcross ? m.W : m.H, pitch, pitch * Progress / 200, bandsAcross,
                  bandsAcross ? m.H : m.W);
  // Both sets go into one list, so a single region holds the bands and the bars together.
  UnevenBars(rects, m, Progress, barsAcross, fromEnd);
  DrawRects(Frame, NewPicture, rects);
}

// ---- the rectangular shred --------------------------------------------------------

// The intervals [k * pitch - half, k * pitch + half) for k = 0 to n, joined where they meet.
std::vector<TRegion::Span> GridIntervals(int n, int pitch, int half) {
  std::vector<TRegion::Span> spans;
  for (int k = 0; k <= n; ++k) {
    const int left = k * pitch - half, right = k * pitch + half;
    // Intervals come in rising order, so only the last one needs checking. Pitch 10 and half 6
    // make [-6, 6) and [4, 16) into one span [-6, 16).
    if (!spans.empty() && left <= spans.back().Right)
      spans.back().Right = std::max(spans.back().Right, right);
    else
      spans.push_back({left, right});
  }
  return spans;
}

// The (n + 1)^2 rectangles about the grid points are the product of one set of
// columns and one set of rows, so the region is built from those two alone.
HRGN GridRegion(int n, int CW, int HW, int CH, int HH) {
  if (HW <= 0 || HH <= 0) return std::make_unique<TRegion>();  // every rectangle is empty
  const std::vector<TRegion::Span> columns = GridIntervals(n, CW, HW);
  std::vector<TRegion::Band> bands;
  // Each row interval becomes one band holding the same column spans.
  for (const TRegion::Span& rows : GridIntervals(n, CH, HH)) bands.push_back({rows.Left, rows.Right, columns});
  return std::make_unique<TRegion>(TRegion::FromBands(std::move(bands)));
}

// ---- turning shapes --------------------------------------------------------------

void DrawTurnedPolygon(TBitmap& Frame, const TBitmap& NewPicture, std::vector<TPoint> points, int XC, int YC,
                       int Progress) {
  // The angle is Progress * Pi / 50 radians about (XC, YC): Progress 25 turns a quarter, and 100 a
  // full turn.
  RotatePoints(points.data(), static_cast<int>(points.size()) - 1, XC, YC, Progress * Pi / 50);
  DrawThroughRegion(Frame, NewPicture, CreatePolygonRgn(points, WINDING));
}

void Sweep(TBitmap& Frame, const TBitmap& NewPicture, const TRect& R, int Step, int Progress, long double turn) {
  const TEffectMetrics m = MetricsOf(R, Step, Progress);
  const int XC = m.W / 2, YC = m.H / 2;
  // The radius reaches the corners: W 400 and H 300 give centre (200, 150) and r 250.
  const int r = static_cast<int>(std::ceil(std::sqrt(static_cast<long double>(XC) * XC + static_cast<long double>(YC) * YC)));
  DrawThroughRegion(Frame, NewPicture,
                    CreateSectorRegion(XC, YC, r, -Pi / 2, Progress * turn / 50 - Pi / 2, Progress));
}

}  // namespace

void EffectBlindVertically(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  // With across true the bars are columns at the full height.
  RegularBlind(Frame, NewPicture, R, Step, Progress, true);
}

void EffectBlindHorizontally(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  RegularBlind(Frame, NewPicture, R, Step, Progress, false);
}

void EffectUnevenBlindFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  UnevenBlind(Frame, NewPicture, R, Step, Progress, true, false);
}

void EffectUnevenBlindFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  UnevenBlind(Frame, NewPicture, R, Step, Progress, true, true);
}

void EffectUnevenBlindFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  UnevenBlind(Frame, NewPicture, R, Step, Progress, false, false);
}

void EffectUnevenBlindFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  UnevenBlind(Frame, NewPicture, R, Step, Progress, false, true);
}

void EffectRectangularShred(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  const TEffectMetrics m = MetricsOf(R, Step, Progress);
  const int Z = AtLeastOne(m.Z);
  const int HW = m.Wp / Z, HH = m.Hp / Z;
  // Grid points at k * CW for k = 0 to n include both edges. W 400 and Z 8 give n 4 and CW 100, so
  // columns lie about 0, 100, 200, 300 and 400, each 2 * HW wide.
  const int n = AtLeastOne(Z > 1 ? Z / 2 : Z);
  const int CW = m.W / n, CH = m.H / n;
  DrawThroughRegion(Frame, NewPicture, GridRegion(n, CW, HW, CH, HH));
}

void EffectSweepClockwise(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  Sweep(Frame, NewPicture, R, Step, Progress, Pi);
}

void EffectSweepAnticlockwise(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  Sweep(Frame, NewPicture, R, Step, Progress, -Pi);
}

void EffectRectanglesLeftToRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  // Bars across x, with centred bands running as rows.
  BandsAndBars(Frame, NewPicture, R, Step, Progress, true, false);
}

void EffectRectanglesRightToLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  BandsAndBars(Frame, NewPicture, R, Step, Progress, true, true);
}

void EffectRectanglesTopToBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  BandsAndBars(Frame, NewPicture, R, Step, Progress, false, false);
}

void EffectRectanglesBottomToTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  BandsAndBars(Frame, NewPicture, R, Step, Progress, false, true);
}

void EffectRotationalRectangle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  const TEffectMetrics m = MetricsOf(R, Step, Progress);
  const int XC = m.W / 2, YC = m.H / 2, a = m.Wp / 2, b = m.Hp / 2;
  // A rectangle of 2a by 2b about the centre, turned with Progress.
  DrawTurnedPolygon(Frame, NewPicture, {{XC - a, YC - b}, {XC + a, YC - b}, {XC + a, YC + b}, {XC - a, YC + b}}, XC,
                    YC, Progress);
}

void EffectRotationalStar(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  const TEffectMetrics m = MetricsOf(R, Step, Progress);
  const int XC = m.W / 2, YC = m.H / 2, a = m.Wp / 2, b = m.Hp / 2;
  // Eight points alternate four tips, 2 * m.Wp or 2 * m.Hp from the centre on the axes, with the
  // rectangle corners (±a, ±b) between them.
  DrawTurnedPolygon(Frame, NewPicture,
                    {{XC - 2 * m.Wp, YC},
                     {XC - a, YC - b},
                     {XC, YC - 2 * m.Hp},
                     {XC + a, YC - b},
                     {XC + 2 * m.Wp, YC},
                     {XC + a, YC + b},
                     {XC, YC + 2 * m.Hp},
                     {XC - a, YC + b}},
                    XC, YC, Progress);
}

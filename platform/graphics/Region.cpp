/*
 * Stores a region as bands: row ranges sorted top to bottom, each holding a sorted list of
 * disjoint spans that do not touch, with touching bands of equal spans merged. Set operations
 * sweep the two band lists row range by row range (CombineBands) and, within each stretch, the two
 * span lists edge by edge (CombineSpans). The results are written through a TRegionBuilder, which
 * reuses band slots and spare span vectors, and which drops or merges each band as it settles.
 * UnionWith rebuilds only the slice of bands that the other region touches. The handle functions
 * rasterise rectangles, rounded boxes, ellipses and polygons row by row by pixel centres into the
 * same builder.
 */
#include "platform/graphics/Region.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <optional>
#include <span>

namespace {

using Span = TRegion::Span;
using Band = TRegion::Band;
using Spans = std::vector<Span>;

enum class Op { Or, And, Xor, Diff };

// Decides whether a point stays in the result from its membership of each side; for example, Diff
// keeps points that are in a but not in b.
bool Keeps(Op op, bool inA, bool inB) {
  switch (op) {
    case Op::Or:
      return inA || inB;
    case Op::And:
      return inA && inB;
    case Op::Xor:
      return inA != inB;
    case Op::Diff:
      return inA && !inB;
  }
  return false;
}

// Appends [l, r) to out, joining it to the last span when they touch.
void AppendSpan(Spans& out, int l, int r) {
  // Empty or reversed spans are ignored. Right >= l joins spans that touch, so appending [0,2) and
  // then [2,5) gives [0,5).
  if (l >= r) return;
  if (!out.empty() && out.back().Right >= l) {
    out.back().Right = std::max(out.back().Right, r);
    return;
  }
  out.push_back({l, r});
}

// Adds a short span list to a long one in place: the short spans are spliced in by binary search.
void SpliceInto(Spans& out, const Spans& small) {
  for (const Span& s : small) {
    // Spans that s overlaps or touches: from the first ending at or after s.Left to the last starting at or before s.Right.
    auto first = std::lower_bound(out.begin(), out.end(), s.Left, [](const Span& p, int x) { return p.Right < x; });
    auto last = std::upper_bound(first, out.end(), s.Right, [](int x, const Span& p) { return x < p.Left; });
    // Example: with out [0,2),[5,7),[10,12) and s [2,6), first is [0,2), whose Right 2 is not
    // below 2, and last is [10,12). [0,2) and [5,7) collapse into [0,7). When first == last, s
    // touches nothing and is inserted at the position that keeps the order.
    if (first == last) {
      out.insert(first, s);
      continue;
    }
    first->Left = std::min(first->Left, s.Left);
    first->Right = std::max((last - 1)->Right, s.Right);
    out.erase(first + 1, last);
  }
}

// "Much" means more than eight times as many spans. An empty b therefore counts whenever a has any
// span.
bool MuchLonger(const Spans& a, const Spans& b) { return a.size() > 8 * b.size(); }

void SpliceUnion(const Spans& big, const Spans& small, Spans& out) {
  out = big;
  SpliceInto(out, small);
}

// Walks the edges of both sorted span lists once.
void CombineSpans(const Spans& a, const Spans& b, Op op, Spans& out) {
  out.clear();
  // For a lopsided union, the short list is spliced into a copy of the long one by binary search.
  // This costs about the short list's length times log of the long one, rather than a walk over
  // every edge.
  if (op == Op::Or && (MuchLonger(a, b) || MuchLonger(b, a))) {
    if (a.size() >= b.size())
      SpliceUnion(a, b, out);
    else
      SpliceUnion(b, a, out);
    return;
  }
  size_t ia = 0, ib = 0;
  bool inA = false, inB = false;
  int start = 0;
  bool inside = false;
  // Each span gives two edges: even indices are Left and odd indices are Right. An exhausted side
  // reads as INT_MAX, so the other side drains alone.
  while (ia < a.size() * 2 || ib < b.size() * 2) {
    const int ea = ia < a.size() * 2 ? (ia % 2 ? a[ia / 2].Right : a[ia / 2].Left) : INT_MAX;
    const int eb = ib < b.size() * 2 ? (ib % 2 ? b[ib / 2].Right : b[ib / 2].Left) : INT_MAX;
    const int x = std::min(ea, eb);
    // Both sides toggle at an equal x before Keeps is asked. For Or, a span of a that ends where
    // one of b begins, such as [0,2) and [2,4), never leaves the result at x = 2 and comes out as
    // [0,4).
    if (ea == x) {
      inA = !inA;
      ++ia;
    }
    if (eb == x) {
      inB = !inB;
      ++ib;
    }
    // Example for Diff, a [0,10) and b [3,5): at 0 the result opens, at 3 it closes with [0,3), at
    // 5 it reopens, and at 10 it closes with [5,10).
    const bool now = Keeps(op, inA, inB);
    if (now && !inside) start = x;
    if (!now && inside) AppendSpan(out, start, x);
    inside = now;
  }
}

bool SameSpans(const Spans& a, const Spans& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](const Span& p, const Span& q) {
           return p.Left == q.Left && p.Right == q.Right;
         });
}

// Appends a band, merging it with the previous one when they touch and match.
void PushBand(std::vector<Band>& out, int top, int bottom, Spans spans) {
  if (top >= bottom || spans.empty()) return;
  if (!out.empty() && out.back().Bottom == top && SameSpans(out.back().Spans, spans)) {
    out.back().Bottom = bottom;
    return;
  }
  out.push_back({top, bottom, std::move(spans)});
}

// Sweeps the row boundaries of two band lists and combines each stretch of rows into out.
void CombineBands(const std::vector<Band>& a, const std::vector<Band>& b, Op op, TRegionBuilder& out) {
  // kNone is used for a side that does not cover the current stretch of rows.
  static const Spans kNone;
  size_t ia = 0, ib = 0;
  int y = INT_MIN;
  while (ia < a.size() || ib < b.size()) {
    const int aTop = ia < a.size() ? a[ia].Top : INT_MAX;
    const int bTop = ib < b.size() ? b[ib].Top : INT_MAX;
    // y jumps over rows that neither side covers, to the nearest pending top, so every stretch is
    // covered by at least one side.
    y = std::max(y, std::min(aTop, bTop));
    const bool inA = ia < a.size() && a[ia].Top <= y;
    const bool inB = ib < b.size() && b[ib].Top <= y;
    int next = INT_MAX;
    // next is the nearest boundary: the bottom of a covering band or the top of a pending one. For
    // a [0,10) and b [5,15), the stretches are [0,5) with a alone, [5,10) with both and [10,15)
    // with b alone.
    if (ia < a.size()) next = std::min(next, inA ? a[ia].Bottom : a[ia].Top);
    if (ib < b.size()) next = std::min(next, inB ? b[ib].Bottom : b[ib].Top);
    const Spans& fromA = inA ? a[ia].Spans : kNone;
    const Spans& fromB = inB ? b[ib].Spans : kNone;
    // Room for every span of both at once, rather than growing span by span.
    Spans& spans = out.StartBand(y, next);
    spans.reserve(fromA.size() + fromB.size());
    // An empty result, such as And where only one side covers, leaves an empty band that the
    // builder drops when it settles.
    CombineSpans(fromA, fromB, op, spans);
    y = next;
    // Both sides may advance when their bands end on the same row.
    if (ia < a.size() && a[ia].Bottom <= y) ++ia;
    if (ib < b.size() && b[ib].Bottom <= y) ++ib;
  }
}

// Unknown modes map to Or; CombineRgn rejects unknown modes before they get here.
Op OpOfMode(int mode) {
  switch (mode) {
    case RGN_AND:
      return Op::And;
    case RGN_XOR:
      return Op::Xor;
    case RGN_DIFF:
      return Op::Diff;
    default:
      return Op::Or;
  }
}

// The union of a and b, taking over a's span lists where a band of a ends up whole or with
// a few spans added, so that untouched and lightly touched bands are not copied.
std::vector<Band> UnionConsuming(std::span<Band> a, const std::vector<Band>& b) {
  std::vector<Band> out;
  out.reserve(a.size() + b.size());
  static const Spans kNone;
  size_t ia = 0, ib = 0;
  int y = INT_MIN;
  while (ia < a.size() || ib < b.size()) {
    const int aTop = ia < a.size() ? a[ia].Top : INT_MAX;
    const int bTop = ib < b.size() ? b[ib].Top : INT_MAX;
    y = std::max(y, std::min(aTop, bTop));
    const bool inA = ia < a.size() && a[ia].Top <= y;
    const bool inB = ib < b.size() && b[ib].Top <= y;
    int next = INT_MAX;
    if (ia < a.size()) next = std::min(next, inA ? a[ia].Bottom : a[ia].Top);
    if (ib < b.size()) next = std::min(next, inB ? b[ib].Bottom : b[ib].Top);
    // a's band is finished with these rows: its spans may be taken rather than copied.
    const bool lastOfA = inA && next == a[ia].Bottom;
    Spans spans;
    // The span list is taken when a's band ends with this stretch and b is absent or far shorter.
    // ia moves past that band below, so the emptied vector is never read again. A band of a that
    // covers several stretches is copied for the earlier ones and taken only on its last.
    if (inA && lastOfA && (!inB || MuchLonger(a[ia].Spans, b[ib].Spans))) {
      spans = std::move(a[ia].Spans);
      if (inB) SpliceInto(spans, b[ib].Spans);
    } else {
      CombineSpans(inA ? a[ia].Spans : kNone, inB ? b[ib].Spans : kNone, Op::Or, spans);
    }
    // PushBand drops empty results and extends the previous band when the spans match and the rows
    // touch.
    PushBand(out, y, next, std::move(spans));
    y = next;
    if (ia < a.size() && a[ia].Bottom <= y) ++ia;
    if (ib < b.size() && b[ib].Bottom <= y) ++ib;
  }
  return out;
}

}  // namespace

std::vector<Span>& TRegionBuilder::StartBand(int top, int bottom) {
  // The previous band is settled first, so it is final or dropped before its slot can be reused.
  Settle();
  std::vector<Band>& bands = target_.bands_;
  // Slots past settled_ left by the target's earlier contents are reused. A new slot takes a spare
  // span vector when one exists, keeping that vector's capacity.
  if (settled_ == bands.size()) {
    if (target_.spare_.empty()) {
      bands.push_back({top, bottom, {}});
    } else {
      bands.push_back({top, bottom, std::move(target_.spare_.back())});
      target_.spare_.pop_back();
    }
  }
  Band& band = bands[settled_];
  band.Top = top;
  band.Bottom = bottom;
  band.Spans.clear();
  open_ = true;
  return band.Spans;
}

// Writes into the open band at settled_, so StartBand must have been called first.
void TRegionBuilder::AddSpan(int left, int right) { AppendSpan(target_.bands_[settled_].Spans, left, right); }

// The open band becomes final, or is dropped or merged into the one above it.
void TRegionBuilder::Settle() {
  if (!open_) return;
  open_ = false;
  std::vector<Band>& bands = target_.bands_;
  Band& band = bands[settled_];
  // Leaving settled_ unchanged hands the slot to the next StartBand, or to Finish to retire.
  if (band.Top >= band.Bottom || band.Spans.empty()) return;
  if (settled_ > 0 && bands[settled_ - 1].Bottom == band.Top && SameSpans(bands[settled_ - 1].Spans, band.Spans)) {
    bands[settled_ - 1].Bottom = band.Bottom;
    return;
  }
  ++settled_;
}

void TRegionBuilder::Finish() {
  // Finish runs once, whatever the number of calls.
  if (finished_) return;
  finished_ = true;
  Settle();
  std::vector<Band>& bands = target_.bands_;
  // The retired slots give their span vectors to spare_ for later builders on this region.
  for (size_t i = settled_; i < bands.size(); ++i) target_.spare_.push_back(std::move(bands[i].Spans));
  bands.erase(bands.begin() + static_cast<std::ptrdiff_t>(settled_), bands.end());
}

void TRegion::AssignCombined(const TRegion& a, const TRegion& b, int mode) {
  const Op op = OpOfMode(mode);
  // Where one side is empty the other decides alone.
  const bool eitherEmpty = a.IsEmpty() || b.IsEmpty();
  // And with an empty side is always empty.
  if (eitherEmpty && op == Op::And) {
    TRegionBuilder(*this).Finish();
    return;
  }
  if (eitherEmpty) {
    // Diff keeps a, which is empty when a is the empty side. Or and Xor keep the non-empty side,
    // and two empty regions give a.
    const TRegion& alone = op == Op::Diff || b.IsEmpty() ? a : b;
    if (&alone != this) bands_ = alone.bands_;
    return;
  }
  // When neither source is this region, the result is built straight into it.
  if (this != &a && this != &b) {
    TRegionBuilder out(*this);
    CombineBands(a.bands_, b.bands_, op, out);
    return;
  }
  // A source is this region: the result is built beside it and takes its place, and the
  // storage it leaves is kept on this thread for the next such combine.
  thread_local TRegion scratch;
  {
    TRegionBuilder out(scratch);
    CombineBands(a.bands_, b.bands_, op, out);
  }
  // After the swap, scratch holds this region's former bands, whose slots and span vectors the
  // next aliasing combine on this thread reuses.
  std::swap(bands_, scratch.bands_);
}

TRegion TRegion::FromBands(std::vector<Band> bands) {
  TRegion r;
  // Empty bands are dropped, and touching bands with equal spans are merged.
  for (Band& band : bands) PushBand(r.bands_, band.Top, band.Bottom, std::move(band.Spans));
  return r;
}

TRegion::TRegion(const TRect& r) {
  // Reversed corners are normalised, and a zero width or height gives no band.
  const int l = std::min(r.Left, r.Right), rr = std::max(r.Left, r.Right);
  const int t = std::min(r.Top, r.Bottom), b = std::max(r.Top, r.Bottom);
  if (l < rr && t < b) bands_.push_back({t, b, {{l, rr}}});
}

TRect TRegion::Bounds() const {
  if (bands_.empty()) return {};
  // Top comes from the first band and bottom from the last. Left and right come from each band's
  // first and last spans, which needs every kept band to have a span; PushBand and Settle never
  // keep an empty one.
  TRect r{INT_MAX, bands_.front().Top, INT_MIN, bands_.back().Bottom};
  for (const Band& band : bands_) {
    r.Left = std::min(r.Left, band.Spans.front().Left);
    r.Right = std::max(r.Right, band.Spans.back().Right);
  }
  return r;
}

bool TRegion::Contains(int x, int y) const {
  // The search finds the first band with Bottom > y, then checks that its Top <= y. Spans are
  // searched the same way, so right edges are exclusive: with spans [0,2),[5,7), x = 2 finds
  // [5,7), whose Left of 5 is past x, so the point is outside.
  auto band = std::upper_bound(bands_.begin(), bands_.end(), y, [](int v, const Band& b) { return v < b.Bottom; });
  if (band == bands_.end() || band->Top > y) return false;
  auto span = std::upper_bound(band->Spans.begin(), band->Spans.end(), x,
                               [](int v, const Span& s) { return v < s.Right; });
  return span != band->Spans.end() && span->Left <= x;
}

void TRegion::Offset(int dx, int dy) {
  // Every coordinate moves by the same amount, so the bands and spans stay in order without
  // re-sorting.
  for (Band& band : bands_) {
    band.Top += dy;
    band.Bottom += dy;
    for (Span& s : band.Spans) {
      s.Left += dx;
      s.Right += dx;
    }
  }
}

std::vector<TRect> TRegion::Rects() const {
  std::vector<TRect> out;
  // Produces one rectangle per span of each band.
  for (const Band& band : bands_)
    for (const Span& s : band.Spans) out.push_back({s.Left, band.Top, s.Right, band.Bottom});
  return out;
}

TRegion TRegion::Union(const TRegion& a, const TRegion& b) {
  TRegion r;
  r.AssignCombined(a, b, RGN_OR);
  return r;
}

TRegion TRegion::Intersect(const TRegion& a, const TRegion& b) {
  TRegion r;
  r.AssignCombined(a, b, RGN_AND);
  return r;
}

TRegion TRegion::Xor(const TRegion& a, const TRegion& b) {
  TRegion r;
  r.AssignCombined(a, b, RGN_XOR);
  return r;
}

TRegion TRegion::Subtract(const TRegion& a, const TRegion& b) {
  TRegion r;
  r.AssignCombined(a, b, RGN_DIFF);
  return r;
}

void TRegion::UnionWith(const TRegion& r) {
  // An empty r, or union with itself, leaves the region as it is.
  if (r.IsEmpty() || &r == this) return;
  if (bands_.empty()) {
    bands_ = r.bands_;
    return;
  }
  // Only the bands that r's rows touch, plus one neighbour each side for merging, are rebuilt.
  const int top = r.bands_.front().Top, bottom = r.bands_.back().Bottom;
  // first is the first band ending below r's top, and last is the first band starting at or below
  // r's bottom.
  auto first = std::upper_bound(bands_.begin(), bands_.end(), top, [](int v, const Band& b) { return v < b.Bottom; });
  auto last = std::lower_bound(first, bands_.end(), bottom, [](const Band& b, int v) { return b.Top < v; });
  // The slice is widened by one band on each side, so that the rebuilt bands can merge with their
  // neighbours.
  if (first != bands_.begin()) --first;
  if (last != bands_.end()) ++last;
  std::vector<Band> merged = UnionConsuming(std::span<Band>(first, last), r.bands_);
  // When the slice keeps its band count, the results are moved over it in place, which avoids an
  // erase and insert that would shift the tail.
  if (merged.size() == static_cast<size_t>(last - first)) {
    std::move(merged.begin(), merged.end(), first);
    return;
  }
  const auto at = bands_.erase(first, last);
  bands_.insert(at, std::make_move_iterator(merged.begin()), std::make_move_iterator(merged.end()));
}

TRegion TRegion::FromRows(int top, const std::vector<std::vector<Span>>& rows) {
  TRegion r;
  TRegionBuilder out(r);
  for (size_t i = 0; i < rows.size(); ++i) {
    // Each row becomes its own band, and the builder merges equal consecutive rows. For example,
    // with top 5, rows [[0,3)] and [[0,3)] become a single band 5..7.
    out.StartBand(top + static_cast<int>(i), top + static_cast<int>(i) + 1);
    for (const Span& s : rows[i]) out.AddSpan(s.Left, s.Right);
  }
  out.Finish();
  return r;
}

bool TRegion::EqualTo(const TRegion& other) const {
  if (bands_.size() != other.bands_.size()) return false;
  for (size_t i = 0; i < bands_.size(); ++i) {
    const Band &a = bands_[i], &b = other.bands_[i];
    if (a.Top != b.Top || a.Bottom != b.Bottom || !SameSpans(a.Spans, b.Spans)) return false;
  }
  return true;
}

// ---- region handles --------------------------------------------------------

namespace {

// Pixel x is inside when its centre x + 0.5 lies in [l, r), or in [l, r] for closed shapes.
std::optional<Span> CentreSpan(double l, double r, bool closed = false) {
  // A pixel x is inside when its centre x + 0.5 is in range. Open l=2.3, r=4.5 gives a=ceil(1.8)=2
  // and b=ceil(4.0)-1=3, so [2,4). Closed, b=floor(4.0)=4 gives [2,5), since pixel 4's centre 4.5
  // is at r.
  const double a = std::ceil(l - 0.5), b = closed ? std::floor(r - 0.5) : std::ceil(r - 0.5) - 1;
  if (a > b) return std::nullopt;
  return Span{static_cast<int>(a), static_cast<int>(b) + 1};
}

void AppendCentreSpan(Spans& row, double l, double r, bool closed = false) {
  if (const auto span = CentreSpan(l, r, closed)) AppendSpan(row, span->Left, span->Right);
}

HRGN MakeRegion(TRegion r) { return std::make_unique<TRegion>(std::move(r)); }

// A box with its corners cut by quarter ellipses of rx, ry (0 keeps the corner square).
// Shapes are rasterised only within these rows; no bitmap reaches beyond them.
constexpr long long kRowLimit = 1LL << 16;

// The first row in [lo, hi) for which pred holds, pred being false and then true.
template <typename P>
int FirstRowWhere(int lo, int hi, P pred) {
  // pred must be false and then true over the range. When it never holds, the search returns hi.
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (pred(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

void AddSingleSpanBand(TRegionBuilder& out, int y0, int y1, std::optional<Span> span) {
  if (y0 >= y1 || !span) return;
  out.StartBand(y0, y1).push_back(*span);
}

// Fills out with a box with its corners cut by quarter ellipses of rx, ry (0 keeps them square).
void RoundedBoxInto(TRegion& rgn, int l, int t, int r, int b, double rx, double ry) {
  TRegionBuilder out(rgn);
  // Rows are clamped to ±kRowLimit, so the per-row loops below are bounded.
  const int top = static_cast<int>(std::max<long long>(t, -kRowLimit));
  const int bottom = static_cast<int>(std::min<long long>(b, kRowLimit));
  if (top >= bottom) return;
  // Rows under the top corners, the straight middle, and rows over the bottom corners.
  auto inTopCorners = [&](int y) { return ry > 0 && y + 0.5 < t + ry; };
  auto inBottomCorners = [&](int y) { return ry > 0 && y + 0.5 > b - ry; };
  // middleTop is the first row whose centre is at or below t + ry. For the ellipse 0,0,10,6 (rx 5,
  // ry 3), rows 0 to 2 are top corner rows, and rows 3 to 5 have centres beyond 3, so middleBottom
  // is also 3 and there is no straight middle.
  const int middleTop = FirstRowWhere(top, bottom, [&](int y) { return !inTopCorners(y); });
  const int middleBottom = std::max(middleTop, FirstRowWhere(middleTop, bottom, inBottomCorners));
  auto cornerRow = [&](int y) -> std::optional<Span> {
    const double yc = y + 0.5;
    // dy is the row centre's distance into the corner, normalised by ry, measured from t + ry
    // upward or from b - ry downward. The inset follows the ellipse: for rx 3 and dy 0.833 it is
    // about 1.34.
    const double dy = inBottomCorners(y) ? (yc - (b - ry)) / ry : (t + ry - yc) / ry;
    if (dy > 1) return std::nullopt;
    const double inset = dy > 0 ? rx - rx * std::sqrt(1 - dy * dy) : 0;
    return CentreSpan(l + inset, r - inset, true);
  };
  for (int y = top; y < middleTop; ++y) AddSingleSpanBand(out, y, y + 1, cornerRow(y));
  AddSingleSpanBand(out, middleTop, middleBottom, CentreSpan(l, r, true));
  for (int y = middleBottom; y < bottom; ++y) AddSingleSpanBand(out, y, y + 1, cornerRow(y));
}

void RectInto(TRegion& rgn, int l, int t, int r, int b) {
  TRegionBuilder out(rgn);
  if (l < r && t < b) out.StartBand(t, b).push_back({l, r});
}

struct Edge {
  double x0, y0, x1, y1;
  int dir;
};

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return MakeRegion(TRegion(Rect(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const TRect& r) { return MakeRegion(TRegion(r)); }

void SetRectRgn(TRegion* rgn, int left, int top, int right, int bottom) {
  if (!rgn) return;
  RectInto(*rgn, std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
}

void SetRoundRectRgn(TRegion* rgn, int left, int top, int right, int bottom, int w, int h) {
  if (!rgn) return;
  const int l = std::min(left, right), r = std::max(left, right);
  const int t = std::min(top, bottom), b = std::max(top, bottom);
  // A degenerate box goes to RectInto with an empty box, so no band is started.
  if (l >= r || t >= b) return RectInto(*rgn, 0, 0, 0, 0);
  // The corner sizes are clamped to the box. Below 2 the box stays a plain rectangle, and
  // otherwise the radii are half of w and h.
  w = std::min(std::abs(w), r - l);
  h = std::min(std::abs(h), b - t);
  if (w < 2 || h < 2) return RectInto(*rgn, l, t, r, b);
  RoundedBoxInto(*rgn, l, t, r, b, w / 2.0, h / 2.0);
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h) {
  HRGN rgn = MakeRegion({});
  SetRoundRectRgn(rgn.get(), left, top, right, bottom, w, h);
  return rgn;
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  const int l = std::min(left, right), r = std::max(left, right);
  const int t = std::min(top, bottom), b = std::max(top, bottom);
  HRGN rgn = MakeRegion({});
  // The radii are half the box, so the four corners meet and form an ellipse.
  if (l < r && t < b) RoundedBoxInto(*rgn, l, t, r, b, (r - l) / 2.0, (b - t) / 2.0);
  return rgn;
}

namespace {

// What walking a polygon's rows needs besides its points.
struct PolygonWork {
  std::vector<Edge> edges;
  std::vector<const Edge*> active;
  std::vector<std::pair<double, int>> crossings;
  Spans row;
};

template <typename F>
void WalkPolygonRows(const TPoint* points, int count, int fillMode, int top, int bottom, PolygonWork& work, F&& fn) {
  // Fewer than three points, or null points, draw nothing.
  if (!points || count < 3) return;
  std::vector<Edge>& edges = work.edges;
  edges.clear();
  long long minY = LLONG_MAX, maxY = LLONG_MIN;
  // The modulo adds the closing edge from the last point to the first. Horizontal edges are
  // skipped, and each edge is stored top-down, with dir +1 when the original edge ran downward and
  // -1 otherwise.
  for (int i = 0; i < count; ++i) {
    const TPoint p = points[i], q = points[(i + 1) % count];
    minY = std::min<long long>(minY, p.Y);
    maxY = std::max<long long>(maxY, p.Y);
    if (p.Y == q.Y) continue;
    if (p.Y < q.Y)
      edges.push_back({double(p.X), double(p.Y), double(q.X), double(q.Y), 1});
    else
      edges.push_back({double(q.X), double(q.Y), double(p.X), double(p.Y), -1});
  }
  if (edges.empty()) return;
  // Sorting by top lets the edges be activated with a single forward index.
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  // The rows walked are clamped to the points' extent, to ±kRowLimit and to [top, bottom).
  minY = std::max({minY, -kRowLimit, static_cast<long long>(top)});
  maxY = std::min({maxY, kRowLimit, static_cast<long long>(bottom)});
  std::vector<const Edge*>& active = work.active;
  std::vector<std::pair<double, int>>& crossings = work.crossings;
  Spans& row = work.row;
  active.clear();
  size_t nextEdge = 0;
  for (long long y = minY; y < maxY; ++y) {
    const double yc = y + 0.5;
    while (nextEdge < edges.size() && edges[nextEdge].y0 < yc) active.push_back(&edges[nextEdge++]);
    // Edges ending above the row centre leave the active list, and ones ending exactly at it stay.
    std::erase_if(active, [yc](const Edge* e) { return e->y1 < yc; });
    crossings.clear();
    for (const Edge* e : active) {
      if (e->y0 > yc || e->y1 < yc) continue;
      // The crossing x is interpolated at the row centre. Stored edges have y1 > y0, so the
      // division never divides by zero.
      const double x = e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
      crossings.push_back({x, e->dir});
    }
    std::sort(crossings.begin(), crossings.end());
    row.clear();
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      // WINDING adds dir and fills where the sum is non-zero. The other mode counts crossings and
      // fills on odd counts, so crossings at 0, 2, 4 and 6 give [0,2) and [4,6).
      winding += fillMode == WINDING ? crossings[i].second : 1;
      const bool inside = fillMode == WINDING ? winding != 0 : (winding & 1) != 0;
      if (inside) AppendCentreSpan(row, crossings[i].first, crossings[i + 1].first);
    }
    // fn is called for every row in range, including rows with no spans.
    fn(static_cast<int>(y), static_cast<const Spans&>(row));
  }
}

}  // namespace

void ForEachPolygonRow(const TPoint* points, int count, int fillMode, int top, int bottom,
                       const std::function<void(int, const std::vector<TRegion::Span>&)>& fn) {
  PolygonWork work;  // its own: fn may walk another polygon
  WalkPolygonRows(points, count, fillMode, top, bottom, work, fn);
}

void SetPolygonRgn(TRegion* rgn, const TPoint* points, int count, int fillMode) {
  if (!rgn) return;
  // The walk's lists are kept on this thread for its next polygon.
  thread_local PolygonWork work;
  TRegionBuilder out(*rgn);
  WalkPolygonRows(points, count, fillMode, INT_MIN, INT_MAX, work, [&](int y, const Spans& spans) {
    // Rows without spans start empty bands, which the builder drops.
    out.StartBand(y, y + 1).assign(spans.begin(), spans.end());
  });
}

HRGN CreatePolygonRgn(const TPoint* points, int count, int fillMode) {
  HRGN rgn = MakeRegion({});
  SetPolygonRgn(rgn.get(), points, count, fillMode);
  return rgn;
}

static int RegionKind(const TRegion& r) {
  if (r.IsEmpty()) return NULLREGION;
  // A single band holding a single span is SIMPLEREGION, and every other non-empty region is
  // COMPLEXREGION.
  return r.Bands().size() == 1 && r.Bands().front().Spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CombineRgn(TRegion* dest, const TRegion* a, const TRegion* b, int mode) {
  if (!dest || !a) return RGN_ERROR;
  if (mode == RGN_COPY) {
    // RGN_COPY needs no b, and copying onto itself does nothing.
    if (dest != a) *dest = *a;
    return RegionKind(*dest);
  }
  if (!b) return RGN_ERROR;
  switch (mode) {
    case RGN_OR:
      // When dest is one of the sources, the union is done in place through UnionWith. When dest,
      // a and b are all the same region, the union changes nothing.
      if (dest == a) {
        if (a == b) return RegionKind(*dest);
        dest->UnionWith(*b);
      } else if (dest == b) {
        dest->UnionWith(*a);
      } else {
        dest->AssignCombined(*a, *b, RGN_OR);
      }
      break;
    case RGN_AND:
    case RGN_XOR:
    case RGN_DIFF:
      // AssignCombined handles a dest that aliases a source by building into its per-thread
      // scratch region.
      dest->AssignCombined(*a, *b, mode);
      break;
    default:
      return RGN_ERROR;
  }
  return RegionKind(*dest);
}

int OffsetRgn(TRegion* rgn, int dx, int dy) {
  if (!rgn) return RGN_ERROR;
  rgn->Offset(dx, dy);
  return RegionKind(*rgn);
}

// A null region contains no point.
bool PtInRegion(const TRegion* rgn, int x, int y) { return rgn && rgn->Contains(x, y); }

int GetRgnBox(const TRegion* rgn, TRect* box) {
  if (!rgn) return RGN_ERROR;
  // box is optional, and an empty region gives a default TRect.
  if (box) *box = rgn->Bounds();
  return RegionKind(*rgn);
}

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
    if (first == last) {
      out.insert(first, s);
      continue;
    }
    first->Left = std::min(first->Left, s.Left);
    first->Right = std::max((last - 1)->Right, s.Right);
    out.erase(first + 1, last);
  }
}

bool MuchLonger(const Spans& a, const Spans& b) { return a.size() > 8 * b.size(); }

void SpliceUnion(const Spans& big, const Spans& small, Spans& out) {
  out = big;
  SpliceInto(out, small);
}

// Walks the edges of both sorted span lists once.
void CombineSpans(const Spans& a, const Spans& b, Op op, Spans& out) {
  out.clear();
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
  while (ia < a.size() * 2 || ib < b.size() * 2) {
    const int ea = ia < a.size() * 2 ? (ia % 2 ? a[ia / 2].Right : a[ia / 2].Left) : INT_MAX;
    const int eb = ib < b.size() * 2 ? (ib % 2 ? b[ib / 2].Right : b[ib / 2].Left) : INT_MAX;
    const int x = std::min(ea, eb);
    if (ea == x) {
      inA = !inA;
      ++ia;
    }
    if (eb == x) {
      inB = !inB;
      ++ib;
    }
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

// Sweeps the row boundaries of two band lists and combines each stretch of rows.
std::vector<Band> CombineBands(const std::vector<Band>& a, const std::vector<Band>& b, Op op) {
  std::vector<Band> out;
  static const Spans kNone;
  size_t ia = 0, ib = 0;
  int y = INT_MIN;
  Spans spans;
  while (ia < a.size() || ib < b.size()) {
    const int aTop = ia < a.size() ? a[ia].Top : INT_MAX;
    const int bTop = ib < b.size() ? b[ib].Top : INT_MAX;
    y = std::max(y, std::min(aTop, bTop));
    const bool inA = ia < a.size() && a[ia].Top <= y;
    const bool inB = ib < b.size() && b[ib].Top <= y;
    int next = INT_MAX;
    if (ia < a.size()) next = std::min(next, inA ? a[ia].Bottom : a[ia].Top);
    if (ib < b.size()) next = std::min(next, inB ? b[ib].Bottom : b[ib].Top);
    spans.clear();
    CombineSpans(inA ? a[ia].Spans : kNone, inB ? b[ib].Spans : kNone, op, spans);
    PushBand(out, y, next, std::move(spans));
    spans = Spans();
    y = next;
    if (ia < a.size() && a[ia].Bottom <= y) ++ia;
    if (ib < b.size() && b[ib].Bottom <= y) ++ib;
  }
  return out;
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
    if (inA && lastOfA && (!inB || MuchLonger(a[ia].Spans, b[ib].Spans))) {
      spans = std::move(a[ia].Spans);
      if (inB) SpliceInto(spans, b[ib].Spans);
    } else {
      CombineSpans(inA ? a[ia].Spans : kNone, inB ? b[ib].Spans : kNone, Op::Or, spans);
    }
    PushBand(out, y, next, std::move(spans));
    y = next;
    if (ia < a.size() && a[ia].Bottom <= y) ++ia;
    if (ib < b.size() && b[ib].Bottom <= y) ++ib;
  }
  return out;
}

}  // namespace

TRegion TRegion::FromBands(std::vector<Band> bands) {
  TRegion r;
  for (Band& band : bands) PushBand(r.bands_, band.Top, band.Bottom, std::move(band.Spans));
  return r;
}

TRegion::TRegion(const TRect& r) {
  const int l = std::min(r.Left, r.Right), rr = std::max(r.Left, r.Right);
  const int t = std::min(r.Top, r.Bottom), b = std::max(r.Top, r.Bottom);
  if (l < rr && t < b) bands_.push_back({t, b, {{l, rr}}});
}

TRect TRegion::Bounds() const {
  if (bands_.empty()) return {};
  TRect r{INT_MAX, bands_.front().Top, INT_MIN, bands_.back().Bottom};
  for (const Band& band : bands_) {
    r.Left = std::min(r.Left, band.Spans.front().Left);
    r.Right = std::max(r.Right, band.Spans.back().Right);
  }
  return r;
}

bool TRegion::Contains(int x, int y) const {
  auto band = std::upper_bound(bands_.begin(), bands_.end(), y, [](int v, const Band& b) { return v < b.Bottom; });
  if (band == bands_.end() || band->Top > y) return false;
  auto span = std::upper_bound(band->Spans.begin(), band->Spans.end(), x,
                               [](int v, const Span& s) { return v < s.Right; });
  return span != band->Spans.end() && span->Left <= x;
}

void TRegion::Offset(int dx, int dy) {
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
  for (const Band& band : bands_)
    for (const Span& s : band.Spans) out.push_back({s.Left, band.Top, s.Right, band.Bottom});
  return out;
}

TRegion TRegion::Union(const TRegion& a, const TRegion& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  TRegion r;
  r.bands_ = CombineBands(a.bands_, b.bands_, Op::Or);
  return r;
}

TRegion TRegion::Intersect(const TRegion& a, const TRegion& b) {
  if (a.IsEmpty() || b.IsEmpty()) return {};
  TRegion r;
  r.bands_ = CombineBands(a.bands_, b.bands_, Op::And);
  return r;
}

TRegion TRegion::Xor(const TRegion& a, const TRegion& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  TRegion r;
  r.bands_ = CombineBands(a.bands_, b.bands_, Op::Xor);
  return r;
}

TRegion TRegion::Subtract(const TRegion& a, const TRegion& b) {
  if (a.IsEmpty() || b.IsEmpty()) return a;
  TRegion r;
  r.bands_ = CombineBands(a.bands_, b.bands_, Op::Diff);
  return r;
}

void TRegion::UnionWith(const TRegion& r) {
  if (r.IsEmpty() || &r == this) return;
  if (bands_.empty()) {
    bands_ = r.bands_;
    return;
  }
  // Only the bands that r's rows touch, plus one neighbour each side for merging, are rebuilt.
  const int top = r.bands_.front().Top, bottom = r.bands_.back().Bottom;
  auto first = std::upper_bound(bands_.begin(), bands_.end(), top, [](int v, const Band& b) { return v < b.Bottom; });
  auto last = std::lower_bound(first, bands_.end(), bottom, [](const Band& b, int v) { return b.Top < v; });
  if (first != bands_.begin()) --first;
  if (last != bands_.end()) ++last;
  std::vector<Band> merged = UnionConsuming(std::span<Band>(first, last), r.bands_);
  if (merged.size() == static_cast<size_t>(last - first)) {
    std::move(merged.begin(), merged.end(), first);
    return;
  }
  const auto at = bands_.erase(first, last);
  bands_.insert(at, std::make_move_iterator(merged.begin()), std::make_move_iterator(merged.end()));
}

TRegion TRegion::FromRows(int top, const std::vector<std::vector<Span>>& rows) {
  std::vector<Band> bands;
  for (size_t i = 0; i < rows.size(); ++i) {
    Spans spans;
    for (const Span& s : rows[i]) AppendSpan(spans, s.Left, s.Right);
    PushBand(bands, top + static_cast<int>(i), top + static_cast<int>(i) + 1, std::move(spans));
  }
  return FromBands(std::move(bands));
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
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (pred(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// Collects rows of at most one span each into bands, joining equal neighbours.
class SingleSpanBands {
 public:
  void AddRows(int y0, int y1, std::optional<Span> span) {
    if (y0 >= y1 || !span) return;
    if (!bands_.empty() && bands_.back().Bottom == y0 && bands_.back().Spans.front().Left == span->Left &&
        bands_.back().Spans.front().Right == span->Right) {
      bands_.back().Bottom = y1;
      return;
    }
    bands_.push_back({y0, y1, {*span}});
  }
  TRegion Finish() { return TRegion::FromBands(std::move(bands_)); }

 private:
  std::vector<Band> bands_;
};

TRegion RoundedBox(int l, int t, int r, int b, double rx, double ry) {
  const int top = static_cast<int>(std::max<long long>(t, -kRowLimit));
  const int bottom = static_cast<int>(std::min<long long>(b, kRowLimit));
  if (top >= bottom) return {};
  // Rows under the top corners, the straight middle, and rows over the bottom corners.
  auto inTopCorners = [&](int y) { return ry > 0 && y + 0.5 < t + ry; };
  auto inBottomCorners = [&](int y) { return ry > 0 && y + 0.5 > b - ry; };
  const int middleTop = FirstRowWhere(top, bottom, [&](int y) { return !inTopCorners(y); });
  const int middleBottom = std::max(middleTop, FirstRowWhere(middleTop, bottom, inBottomCorners));
  auto cornerRow = [&](int y) -> std::optional<Span> {
    const double yc = y + 0.5;
    const double dy = inBottomCorners(y) ? (yc - (b - ry)) / ry : (t + ry - yc) / ry;
    if (dy > 1) return std::nullopt;
    const double inset = dy > 0 ? rx - rx * std::sqrt(1 - dy * dy) : 0;
    return CentreSpan(l + inset, r - inset, true);
  };
  SingleSpanBands bands;
  for (int y = top; y < middleTop; ++y) bands.AddRows(y, y + 1, cornerRow(y));
  bands.AddRows(middleTop, middleBottom, CentreSpan(l, r, true));
  for (int y = middleBottom; y < bottom; ++y) bands.AddRows(y, y + 1, cornerRow(y));
  return bands.Finish();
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

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h) {
  const int l = std::min(left, right), r = std::max(left, right);
  const int t = std::min(top, bottom), b = std::max(top, bottom);
  if (l >= r || t >= b) return MakeRegion({});
  w = std::min(std::abs(w), r - l);
  h = std::min(std::abs(h), b - t);
  if (w < 2 || h < 2) return MakeRegion(TRegion(Rect(l, t, r, b)));
  return MakeRegion(RoundedBox(l, t, r, b, w / 2.0, h / 2.0));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  const int l = std::min(left, right), r = std::max(left, right);
  const int t = std::min(top, bottom), b = std::max(top, bottom);
  if (l >= r || t >= b) return MakeRegion({});
  return MakeRegion(RoundedBox(l, t, r, b, (r - l) / 2.0, (b - t) / 2.0));
}

void ForEachPolygonRow(const TPoint* points, int count, int fillMode, int top, int bottom,
                       const std::function<void(int, const std::vector<TRegion::Span>&)>& fn) {
  if (!points || count < 3) return;
  std::vector<Edge> edges;
  long long minY = LLONG_MAX, maxY = LLONG_MIN;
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
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  minY = std::max({minY, -kRowLimit, static_cast<long long>(top)});
  maxY = std::min({maxY, kRowLimit, static_cast<long long>(bottom)});
  std::vector<const Edge*> active;
  std::vector<std::pair<double, int>> crossings;
  Spans row;
  size_t nextEdge = 0;
  for (long long y = minY; y < maxY; ++y) {
    const double yc = y + 0.5;
    while (nextEdge < edges.size() && edges[nextEdge].y0 < yc) active.push_back(&edges[nextEdge++]);
    std::erase_if(active, [yc](const Edge* e) { return e->y1 < yc; });
    crossings.clear();
    for (const Edge* e : active) {
      if (e->y0 > yc || e->y1 < yc) continue;
      const double x = e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
      crossings.push_back({x, e->dir});
    }
    std::sort(crossings.begin(), crossings.end());
    row.clear();
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += fillMode == WINDING ? crossings[i].second : 1;
      const bool inside = fillMode == WINDING ? winding != 0 : (winding & 1) != 0;
      if (inside) AppendCentreSpan(row, crossings[i].first, crossings[i + 1].first);
    }
    fn(static_cast<int>(y), row);
  }
}

HRGN CreatePolygonRgn(const TPoint* points, int count, int fillMode) {
  std::vector<Spans> rows;
  int first = 0;
  ForEachPolygonRow(points, count, fillMode, INT_MIN, INT_MAX, [&](int y, const Spans& spans) {
    if (rows.empty()) first = y;
    rows.push_back(spans);
  });
  return MakeRegion(TRegion::FromRows(first, rows));
}

static int RegionKind(const TRegion& r) {
  if (r.IsEmpty()) return NULLREGION;
  return r.Bands().size() == 1 && r.Bands().front().Spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CombineRgn(TRegion* dest, const TRegion* a, const TRegion* b, int mode) {
  if (!dest || !a) return RGN_ERROR;
  if (mode == RGN_COPY) {
    if (dest != a) *dest = *a;
    return RegionKind(*dest);
  }
  if (!b) return RGN_ERROR;
  switch (mode) {
    case RGN_OR:
      if (dest == a) {
        if (a == b) return RegionKind(*dest);
        dest->UnionWith(*b);
      } else if (dest == b) {
        dest->UnionWith(*a);
      } else {
        *dest = TRegion::Union(*a, *b);
      }
      break;
    case RGN_AND:
      *dest = TRegion::Intersect(*a, *b);
      break;
    case RGN_XOR:
      *dest = TRegion::Xor(*a, *b);
      break;
    case RGN_DIFF:
      *dest = TRegion::Subtract(*a, *b);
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

bool PtInRegion(const TRegion* rgn, int x, int y) { return rgn && rgn->Contains(x, y); }

int GetRgnBox(const TRegion* rgn, TRect* box) {
  if (!rgn) return RGN_ERROR;
  if (box) *box = rgn->Bounds();
  return RegionKind(*rgn);
}

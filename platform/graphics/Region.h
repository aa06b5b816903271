#pragma once
// Regions: sets of pixels kept as sorted spans in bands of rows, the way the
// clip of a canvas and the mask of a window need them. A region that is empty
// is still a region; "no region" is a null HRGN.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Types.h"

class TRegion {
 public:
  struct Span {
    int Left, Right;  // [Left, Right)
  };
  // Rows [Top, Bottom) that share one sorted list of disjoint, non-touching spans.
  struct Band {
    int Top, Bottom;
    std::vector<Span> Spans;
  };

  TRegion() = default;
  explicit TRegion(const TRect& r);  // reversed corners are normalised; zero width or height is empty
  // A copy takes the bands alone; assigning one refills the storage this region holds.
  TRegion(const TRegion& other) : bands_(other.bands_) {}
  TRegion& operator=(const TRegion& other) {
    bands_ = other.bands_;
    return *this;
  }
  TRegion(TRegion&&) noexcept = default;
  TRegion& operator=(TRegion&&) noexcept = default;

  bool IsEmpty() const { return bands_.empty(); }
  TRect Bounds() const;  // all zero when empty
  bool Contains(int x, int y) const;
  void Offset(int dx, int dy);
  // The region as disjoint rectangles, band by band, top to bottom, left to right.
  std::vector<TRect> Rects() const;
  const std::vector<Band>& Bands() const { return bands_; }

  static TRegion Union(const TRegion& a, const TRegion& b);
  static TRegion Intersect(const TRegion& a, const TRegion& b);
  static TRegion Xor(const TRegion& a, const TRegion& b);
  static TRegion Subtract(const TRegion& a, const TRegion& b);
  // In-place union; costs about the rows that r touches.
  void UnionWith(const TRegion& r);

  // Builds from per-row spans (spans of one row sorted, disjoint); merges equal rows into bands.
  static TRegion FromRows(int top, const std::vector<std::vector<Span>>& rows);
  // Builds from bands sorted by Top and not overlapping; empty bands are dropped, equal neighbours merged.
  static TRegion FromBands(std::vector<Band> bands);

  friend bool operator==(const TRegion& a, const TRegion& b) { return a.EqualTo(b); }

 private:
  friend class TRegionBuilder;
  friend int CombineRgn(TRegion* dest, const TRegion* a, const TRegion* b, int mode);
  bool EqualTo(const TRegion& other) const;
  // this := a <mode> b for the combine modes, built in this region's own storage; a or b may be this.
  void AssignCombined(const TRegion& a, const TRegion& b, int mode);
  std::vector<Band> bands_;  // sorted by Top, not overlapping, no empty band, equal neighbours merged
  // Span lists of bands dropped by earlier builds, kept for the next build to fill.
  std::vector<std::vector<Span>> spare_;
};

// Rebuilds a region from the top down in the storage it already holds: the
// span lists of its bands, and those it kept from earlier builds, are refilled
// rather than allocated, so a region remade every frame allocates only as it grows.
// The region must not be read until Finish.
class TRegionBuilder {
 public:
  explicit TRegionBuilder(TRegion& target) : target_(target) {}
  TRegionBuilder(const TRegionBuilder&) = delete;
  TRegionBuilder& operator=(const TRegionBuilder&) = delete;
  ~TRegionBuilder() { Finish(); }

  // Opens the band of rows [top, bottom), below the bands before it, with an empty span list
  // to fill in order; a band left empty is dropped, one equal to the band it touches above is merged.
  std::vector<TRegion::Span>& StartBand(int top, int bottom);
  // Appends [left, right) to the open band, joining it to the last span when they overlap or touch.
  void AddSpan(int left, int right);
  void Finish();

 private:
  void Settle();
  TRegion& target_;
  size_t settled_ = 0;  // bands of target_ that are final
  bool open_ = false;
  bool finished_ = false;
};

using HRGN = std::unique_ptr<TRegion>;

// Fill modes of polygon regions.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// Combine modes.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// Results of CombineRgn.
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const TRect& r);
// Ellipse corners of width w and height h, clamped to the box.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
// The same shapes built into an existing region, reusing its storage; a null region is left alone.
void SetRectRgn(TRegion* rgn, int left, int top, int right, int bottom);
void SetRoundRectRgn(TRegion* rgn, int left, int top, int right, int bottom, int w, int h);
void SetPolygonRgn(TRegion* rgn, const TPoint* points, int count, int fillMode);
// Pixel-centre rule; fewer than 3 points or zero area give an empty region, never null.
HRGN CreatePolygonRgn(const TPoint* points, int count, int fillMode);
// The rows of that region in [top, bottom), one call per row from its top, without building it.
void ForEachPolygonRow(const TPoint* points, int count, int fillMode, int top, int bottom,
                       const std::function<void(int y, const std::vector<TRegion::Span>& spans)>& fn);
inline HRGN CreatePolygonRgn(const std::vector<TPoint>& points, int fillMode) {
  return CreatePolygonRgn(points.data(), static_cast<int>(points.size()), fillMode);
}
// dest := a <mode> b (RGN_COPY takes a alone). A null source leaves dest unchanged
// and gives RGN_ERROR. dest may be a or b.
int CombineRgn(TRegion* dest, const TRegion* a, const TRegion* b, int mode);
int OffsetRgn(TRegion* rgn, int dx, int dy);
bool PtInRegion(const TRegion* rgn, int x, int y);
int GetRgnBox(const TRegion* rgn, TRect* box);
inline void DeleteObject(HRGN& rgn) { rgn.reset(); }

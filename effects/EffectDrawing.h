#pragma once
// What the effect families share: the call an effect procedure receives, the
// one way a family makes a procedure from a geometry, the family's rows, and
// small drawing steps.
//
// A family file holds, for each Style, its body and its row. A body is
// either a function of the TEffectProc signature or DrawnAs<View, Geometry>:
// View turns the call into the family's view of the frame (along an axis,
// from a corner, its metrics), Geometry draws on that view, or returns the
// region through which the new picture is drawn.
#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "effects/TransitionEffects.h"

struct TEffectMetrics {
  int W, H, Wp, Hp, Z;
};

inline TEffectMetrics MetricsOf(const TRect& R, int Step, int Progress) {
  TEffectMetrics m{};
  CalcEffectMetrics(R, Step, Progress, m.W, m.H, m.Wp, m.Hp, m.Z);
  return m;
}

// One call of an effect procedure, as the frame driver makes it.
struct TEffectCall {
  TBitmap& Frame;
  TBitmap& NewPicture;
  const TRect& R;
  int Step;
  int Progress;

  TEffectMetrics Metrics() const { return MetricsOf(R, Step, Progress); }
};

// The two views that several families use: the call itself, and its metrics alone.
inline const TEffectCall& AsCalled(const TEffectCall& call) { return call; }
inline TEffectMetrics FrameMetrics(const TEffectCall& call) { return call.Metrics(); }

// The new picture inside rgn, the old content outside; rgn is handed back
// for the next frame's region and no clip is left behind. A null region clips
// nothing, so the whole new picture shows.
inline void DrawThroughRegion(TBitmap& Frame, const TBitmap& NewPicture, HRGN rgn) {
  TCanvas& canvas = Frame.Canvas();
  SelectClipRgn(canvas, rgn.get());
  if (rgn) ReuseRegion(std::move(rgn));
  canvas.Draw(0, 0, NewPicture);
  SelectClipRgn(canvas, nullptr);
}

// A list, emptied, that keeps its capacity from frame to frame on this
// thread; each Owner (the effect's own tag type) has its own.
template <typename T, typename Owner>
std::vector<T>& FrameScratch() {
  thread_local std::vector<T> list;
  list.clear();
  return list;
}

template <auto View, auto Geometry>
void DrawnAs(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress) {
  const TEffectCall call{Frame, NewPicture, R, Step, Progress};
  if constexpr (std::is_same_v<decltype(Geometry(View(call))), HRGN>)
    DrawThroughRegion(Frame, NewPicture, Geometry(View(call)));
  else
    Geometry(View(call));
}

// The rows of one family: consecutive Styles from FirstStyle on.
template <std::size_t N>
struct TEffectFamily {
  int FirstStyle;
  std::array<TEffect, N> Rows;
};

template <std::size_t N>
constexpr TEffectFamily<N> EffectFamily(int FirstStyle, const TEffect (&Rows)[N]) {
  TEffectFamily<N> family{FirstStyle, {}};
  std::copy(Rows, Rows + N, family.Rows.begin());
  return family;
}

// The corners of the frame and the two axes, for the families that name them.
enum class TCorner { TopLeft, TopRight, BottomLeft, BottomRight };
enum class TAxis { Across, Down };  // across: along x; down: along y
enum class TTurn { Clockwise, Anticlockwise };
// Where a set of bars is anchored: at the leading edge (0), or at the far
// edge, stepping back while their far edge is not below 0.
enum class TBarsFrom { Start, End };

// A pitch or divisor of 0 would never advance a loop or would divide by zero.
inline int AtLeastOne(int v) { return std::max(v, 1); }

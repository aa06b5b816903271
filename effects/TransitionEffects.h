#pragma once
// The table of the 150 named transition effects, the per-frame geometry and
// the drawing routines the effects share, and the program-wide random
// generator.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Arith.h"
#include "platform/core/Types.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Region.h"

// Draws the frame for Progress (1 to 99) into Frame, which holds the old
// snapshot on entry and is exactly as large as NewPicture. Reads NewPicture
// only; keeps no state; frees what it makes; leaves no clip on Frame's canvas.
using TEffectProc = void (*)(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);

struct TEffect {
  const char* Name;
  TEffectProc Proc;
  // The procedure reads and writes whole 32-bit pixels of both bitmaps.
  bool Needs32BitFrame = false;
};

constexpr int EffectCount = 150;
// Row s (1 to 150) serves Style s. Any other style gets a row with an empty
// name whose procedure leaves the frame as it is.
const TEffect& Effects(int style);

// The program's one generator: seed := seed * 134775813 + 1, result the upper
// 32 bits of seed * n. Not locked; the seed is atomic so threads only share the sequence.
extern std::atomic<uint32_t> RandSeed;
int Random(int n);
void Randomize();  // seeds from the clock

void CalcEffectMetrics(const TRect& R, int Step, int Progress, int& W, int& H, int& Wp, int& Hp, int& Z);

void StretchCopyFlipped(TCanvas& Canvas, const TRect& DestRect, TBitmap& Bitmap, const TRect& SourceRect,
                        bool FlipHorizontal, bool FlipVertical);
void BlendBitmaps(TBitmap& Target, const TBitmap& Source, int Percent);
void RotateBitmap(TBitmap& Target, const TBitmap& Source, int PivotX, int PivotY, long double Angle);
void RotatePoints(TPoint* Points, int LastIndex, int CenterX, int CenterY, long double Angle);

// A region for a frame's shape to be built in with the Set...Rgn calls or a
// TRegionBuilder: one that an earlier frame on this thread handed back, so
// that its storage is reused, or a new one. It may hold an old shape until built.
HRGN ReusedRegion();
// Hands a region that is no longer needed back to this thread's few kept ones.
void ReuseRegion(HRGN rgn);

// One region from many rectangles, built in a single sweep (far cheaper than a
// union per rectangle). Reversed corners are normalised; never null.
HRGN RegionFromRects(const std::vector<TRect>& rects);

// The centre and Count points on the circle that CreateSectorRegion joins.
std::vector<TPoint> SectorPoints(int CenterX, int CenterY, int Radius, long double StartAngle,
                                 long double EndAngle, int Count);

// The kinds of the region makers along one axis. Far is the right (bottom)
// side, near the left (top); none asks for no part along that axis.
enum TBarKind : int { bkNone, bkFromFar, bkFromNear, bkBothSides, bkNearThenFar, bkFarThenNear };
enum TShredKind : int { skNone, skFromFar, skFromNear, skOutFromMiddle, skInToMiddle };
enum TSpeckleKind : int { spNone, spFromFar, spFromNear };

// Region makers; the caller owns the result. Null only when no part is asked for.
HRGN CreateBarRegion(int XE, int YE, int W, int H, int Snap, int XK, int YK);
HRGN CreateShredRegion(int XE, int YE, int W, int H, int XK, int YK);
HRGN CreateSpeckleRegion(int XE, int YE, int W, int H, int XK, int YK);
HRGN CreateTriangleRegion(int X1, int Y1, int X2, int Y2, int X3, int Y3);
HRGN CreateSectorRegion(int CenterX, int CenterY, int Radius, long double StartAngle, long double EndAngle,
                        int Count);

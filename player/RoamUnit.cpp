/*
 * A thread loop moves the information window one step per pass and then sleeps for the pause
 * AniSpeed picks. Each move runs on the main thread through Synchronize. RoamStep works out the
 * new corner from the window's current bounds, and MoveWindow applies it.
 */
#include "player/RoamUnit.h"

#include <array>

#include "effects/TransitionEffects.h"
#include "platform/forms/Forms.h"
#include "player/ControlUnit.h"

std::unique_ptr<TMoviePictureTextThread> RoamThread;
int AniSpeed = 0;

namespace {
constexpr int kStride = 2;
// Indexed by Direction; diagonals change both axes by kStride.
constexpr std::array<TPoint, 8> kDirections = {{
    {0, -kStride},         // 0 up
    {-kStride, 0},         // 1 left
    {0, kStride},          // 2 down
    {kStride, 0},          // 3 right
    {-kStride, -kStride},  // 4 up and left
    {kStride, -kStride},   // 5 up and right
    {-kStride, kStride},   // 6 down and left
    {kStride, kStride},    // 7 down and right
}};
}  // namespace

uint32_t RoamPauseMs(int Speed) {
  switch (Speed) {
    case 0: return 100;
    case 1: return 50;
    case 2: return 200;
    default: return 1;
  }
}

TPoint DirectionOffset(int Direction) {
  // Out-of-range directions give no movement, so the window stands still.
  return Direction >= 0 && Direction < 8 ? kDirections[static_cast<size_t>(Direction)] : TPoint{0, 0};
}

TPoint RoamStep(const TRect& Place, int ScreenWidth, int ScreenHeight, int& Direction,
                const std::function<int()>& NewDirection) {
  int left = Place.Left, top = Place.Top;
  const int width = Place.Width(), height = Place.Height();
  // Example: at left 0 with new Direction 1, left becomes 2, then the offset returns it to 0, so
  // the next step touches again and draws another direction.
  if (left <= 0 || top <= 0 || left + width >= ScreenWidth || top + height >= ScreenHeight) {
    Direction = NewDirection();
    if (left <= 0) left += kStride;
    if (top <= 0) top += kStride;
    if (left + width >= ScreenWidth) left -= kStride;
    if (top + height >= ScreenHeight) top -= kStride;
  }
  const TPoint d = DirectionOffset(Direction);
  return TPoint{left + d.X, top + d.Y};
}

void TMoviePictureTextThread::Execute() {
  while (!Terminated()) {
    Synchronize([this] { MoveWindow(); });
    Pause(RoamPauseMs(AniSpeed));
  }
}

void TMoviePictureTextThread::MoveWindow() {
  if (!FrmControl) {
    // With no window to move, the loop ends at its next Terminated check.
    Terminate();
    return;
  }
  TForm& window = *FrmControl;
  const TPoint at = RoamStep(window.BoundsRect(), Screen->Width(), Screen->Height(), Direction,
                             [] { return Random(8); });
  window.SetBounds(at.X, at.Y, window.Width(), window.Height());
}

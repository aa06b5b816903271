#pragma once
// The information window's roaming: two pixels a step in one of eight
// directions, a new random direction whenever the window touches an edge of
// the screen, so that it wanders and bounces.
#include <functional>
#include <memory>

#include "platform/core/Types.h"
#include "platform/forms/Classes.h"

class TMoviePictureTextThread : public TThread {
 public:
  TMoviePictureTextThread() : TThread(false) {}
  // One step, on the main thread: the edge test, then the move by Direction.
  void MoveWindow();
  int Direction = 0;

 protected:
  void Execute() override;
};

// Stopped and joined before the window it moves is freed.
extern std::unique_ptr<TMoviePictureTextThread> RoamThread;
// NoteMain_ComAni: the pause after each step.
extern int AniSpeed;

// Milliseconds after each step: 0 100, 1 50, 2 200. Any other value has no
// pause of its own; one millisecond still gives the processor away.
uint32_t RoamPauseMs(int Speed);
// The top and left change of a step in Direction 0 to 7.
TPoint DirectionOffset(int Direction);
// The window's new top-left corner after one step from Place on a screen of
// ScreenWidth x ScreenHeight. Touching an edge takes a new Direction from
// NewDirection and pushes the window back 2 pixels from each touched edge,
// tested in the order left, top, right, bottom against the place so far.
TPoint RoamStep(const TRect& Place, int ScreenWidth, int ScreenHeight, int& Direction,
                const std::function<int()>& NewDirection);

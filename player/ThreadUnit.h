#pragma once
// The show's polling threads: every 100 ms each hands its step to the main
// thread and waits until it has run.
#include <vector>

#include "platform/forms/Classes.h"

class TFrmMain;

class TPollingThread : public TThread {
 public:
  using TThread::TThread;
 protected:
  void Execute() override;
  // The step, on the main thread.
  virtual void Poll() = 0;
};

class TMediaThread : public TPollingThread {
 public:
  using TPollingThread::TPollingThread;
  // Arms the dwell timer while the item now showing counts as finished.
  void CheckMedia();

 protected:
  void Poll() override { CheckMedia(); }
};

class TMusicThread : public TPollingThread {
 public:
  using TPollingThread::TPollingThread;
  // Starts the music, stops it for items that want silence and resumes it
  // after them, and starts the next track when one ends.
  void CheckMusic();

 protected:
  void Poll() override { CheckMusic(); }

 private:
  // Plays the track at the show's music index; one that cannot be opened is
  // left out from then on, and the index moves to a track still in play.
  void StartTrack(TFrmMain& Form);
  // Moves the music index to the next track not left out; one must be left.
  void MoveToTrackInPlay(TFrmMain& Form) const;
  bool HasPlayableTrack() const;
  std::vector<bool> unplayable_;
  bool firstPassDone_ = false;
};

// The first track by music mode: 0 in order from the first, 1 and 2 a random
// one, any other mode the first.
int FirstMusicIndex(int Mode, int Count);
// The track after Index: mode 0 the next with wrap-around, 1 a random one,
// any other mode the same again.
int NextMusicIndex(int Mode, int Index, int Count);

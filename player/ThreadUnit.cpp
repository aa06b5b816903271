#include "player/ThreadUnit.h"

#include <utility>

#include "effects/TransitionEffects.h"
#include "platform/forms/SyncObjs.h"
#include "player/MainUnit.h"

namespace {
constexpr uint32_t kPollMs = 100;

// Whether the movie player stands at the end of its clip. One that could not
// be opened has nothing to wait for: it counts as finished, so the show moves on.
bool MovieFinished(const TMediaPlayer& player) {
  return player.DeviceID() == 0 || player.Length() == player.Position();
}
}  // namespace

int FirstMusicIndex(int Mode, int Count) { return Mode == 1 || Mode == 2 ? Random(Count) : 0; }

int NextMusicIndex(int Mode, int Index, int Count) {
  if (Mode == 0) return Index + 1 == Count ? 0 : Index + 1;
  if (Mode == 1) return Random(Count);
  return Index;
}

void TPollingThread::Execute() {
  while (!Terminated()) {
    Synchronize([this] { Poll(); });
    Pause(kPollMs);  // the show's end does not wait out the rest of it
  }
}

namespace {
// A Flash item is finished within its last nine frames; without a control it
// passes over at once.
void CheckFlash(TFrmMain& form) {
  if (!FlashPlayer) {
    form.Timer1->SetEnabled(true);
    return;
  }
  if (FlashPlayer->Movie() == PlaceholderMovie) return;
  form.FlashFrame = FlashPlayer->CurrentFrame();
  form.Timer1->SetEnabled(FlashPlayer->CurrentFrame() > form.FlashTotalFrames - 10);
}
}  // namespace

void TMediaThread::CheckMedia() {
  TFrmMain& form = *FrmMain;
  switch (form.CurrentKind) {
    case TMediaKind::Image: form.Timer1->SetEnabled(!form.Image_Show->Busy()); break;
    case TMediaKind::Flash: CheckFlash(form); break;
    case TMediaKind::Movie: form.Timer1->SetEnabled(MovieFinished(*form.MediaPlayer1)); break;
    case TMediaKind::None: break;
  }
}

void TMusicThread::CheckMusic() {
  TFrmMain& form = *FrmMain;
  TMediaPlayer& music = *form.MediaPlayer_Music;
  if (MusicStarted == 0) {
    // The first pass may come before the first picture has reached the
    // screen; opening a track holds the main thread, so it waits a pass.
    if (!std::exchange(firstPassDone_, true)) return;
    form.MusicIndex = FirstMusicIndex(form.MusicMode, form.MusicFiles.Count());
    StartTrack(form);
    ++MusicStarted;
  }
  if (music.DeviceID() == 0) {
    // The last track could not be opened: the next one still in play follows.
    if (HasPlayableTrack()) StartTrack(form);
    return;
  }
  if (MuteMusic) {
    MusicStopped = true;
    music.Stop();
    return;
  }
  if (MusicStopped) {
    music.Play();
    MusicStopped = false;
  }
  if (music.Position() == music.Length()) {
    form.MusicIndex = NextMusicIndex(form.MusicMode, form.MusicIndex, form.MusicFiles.Count());
    StartTrack(form);
  }
}

void TMusicThread::StartTrack(TFrmMain& Form) {
  unplayable_.resize(static_cast<size_t>(Form.MusicFiles.Count()));
  if (unplayable_[static_cast<size_t>(Form.MusicIndex)]) MoveToTrackInPlay(Form);
  try {
    Form.PlayMusic(Form.MusicIndex, Form.MusicFiles);
  } catch (const EMCIDeviceError&) {
    unplayable_[static_cast<size_t>(Form.MusicIndex)] = true;
    if (HasPlayableTrack()) MoveToTrackInPlay(Form);
  }
}

void TMusicThread::MoveToTrackInPlay(TFrmMain& Form) const {
  const int count = Form.MusicFiles.Count();
  // In order the next one, at random another one; a repeated track gives way to the next.
  const bool random = Form.MusicMode == 1 || Form.MusicMode == 2;
  do {
    Form.MusicIndex = random ? Random(count) : NextMusicIndex(0, Form.MusicIndex, count);
  } while (unplayable_[static_cast<size_t>(Form.MusicIndex)]);
}

bool TMusicThread::HasPlayableTrack() const {
  for (bool out : unplayable_)
    if (!out) return true;
  return false;
}

#pragma once
// The Flash control: plays SWF movies with Ruffle inside a web view, over the
// control's background colour or, without one, the movie's own. The layer
// reads the movie's header itself, so TotalFrames is known as soon as Movie
// is set; the rest of a compressed movie is inflated on a thread of its own
// meanwhile. It adds a frame report to ActionScript 1 and 2 movies as it
// loads them, so CurrentFrame is the frame on screen; for ActionScript 3
// movies it follows the movie's clock.
#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/flash/SwfFile.h"
#include "platform/forms/Controls.h"

class QWidget;
namespace flash_detail {
class FlashView;
class FlashPage;
}

// The control cannot be created, or a call on it failed.
class EOleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TShockwaveFlash : public TWinControl {
 public:
  // Starts the engine; raises EOleError when it or Ruffle's files are missing.
  explicit TShockwaveFlash(TComponent* AOwner);
  ~TShockwaveFlash() override;

  // A file that is not a readable SWF movie (a placeholder, say) unloads.
  const std::string& Movie() const { return movie_; }
  void SetMovie(const std::string& Movie);
  // 0 low, 1 high, others medium; for the next movie loaded.
  int Quality() const { return quality_; }
  void SetQuality(int Quality) { quality_ = Quality; }
  // A colour as 0x00BBGGRR under the movie; negative: none, the movie's own shows.
  int BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(int Color);
  int TotalFrames() const { return totalFrames_; }
  // The movie always fills the control; 100 (and 0) show all of it.
  void Zoom(int Factor);
  void Play();
  // Frames counted from 0; beyond the last frame, the last. While the movie
  // is still loading no frame of it is there to go to: it starts where its
  // load starts, and is neither fetched nor read again for the jump.
  void GotoFrame(int Frame);
  int CurrentFrame() const;

  // The folder of Ruffle's files and the page; empty: the installed or built one.
  static void SetFilesFolder(const std::string& Folder);
  static std::string FilesFolder();

  // Whether the page is up and the engine has loaded a first movie.
  bool EngineReady() const;
  // Counts the frame reports received (for waiting on the movie's start).
  int FrameReports() const { return frameReports_; }
  // Whether the movie set is still being made ready (for waiting on it).
  bool Preparing() const { return preparation_ != nullptr; }
  // Whether the movie has been handed to the page and shows no frame yet.
  bool Loading() const { return sentLoad_ == load_ && shownLoad_ != load_; }
  // Counts the movies handed to the page.
  int LoadsSent() const { return loadsSent_; }
  // Whether the program holds the movie ready: from when it is until the page has fetched it.
  bool HoldsMovie() const { return movieBytes_ != nullptr; }

 protected:
  // Input that reaches the default handling is passed on to the movie.
  void WndProc(TMessage& message) override;

 private:
  friend class flash_detail::FlashView;
  friend class flash_detail::FlashPage;
  void PageReady();
  void Prepare(std::vector<uint8_t> file);
  void MovieReady(int preparation, std::optional<TSwfPrepared> movie);
  void MovieFetched(int load);
  void UnloadPage();
  void FrameReported(int load, int frame);
  void LoadCurrent(int startFrame, bool play);
  void QueueLoad();
  void SendLoad();
  // The control's bounds changed how the movie must be scaled.
  void Refit();
  void CommitGoto();
  // A movie is set that plays, ready or still being made ready.
  bool HasMovie() const { return totalFrames_ > 0; }
  bool Clocked() const { return actionScript3_ && HasMovie(); }
  // ActionScript 3 movies: CurrentFrame follows the time since this frame began.
  void StartClockAt(int frame);
  double ClockRate() const { return std::max(frameRate_, 1.0); }

  flash_detail::FlashView* view_ = nullptr;  // owned by the widget
  std::string movie_;
  std::shared_ptr<const std::vector<uint8_t>> movieBytes_;  // as a plain FWS file; null until ready and once fetched
  bool maySound_ = true;                                     // of the movie ready
  std::unique_ptr<TSwfPreparation> preparation_;             // of the movie set, until it is ready
  int preparationId_ = 0;                                    // results of earlier preparations are stale
  int quality_ = 1;
  int backgroundColor_ = -1;
  int totalFrames_ = 0;    // as the header counts them
  int framesPresent_ = 0;  // in the file: the last stands for those missing
  double frameRate_ = 12;
  bool actionScript3_ = false;
  int currentFrame_ = 0;
  int load_ = 0;  // reports of earlier loads are stale
  int sentLoad_ = -1;   // the last load handed to the page
  int shownLoad_ = -1;  // the last load that reported a frame
  int loadsSent_ = 0;
  int frameReports_ = 0;
  bool passOn_ = false;
  bool loadQueued_ = false;
  TSwfStart start_;  // of the load queued
  int pendingGoto_ = -1;
  bool pendingPlay_ = false;
  std::chrono::steady_clock::time_point clockStart_;
};

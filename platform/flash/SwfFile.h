#pragma once
// What the Flash control reads of a SWF file itself: the header (frame size,
// rate and count, whether the movie runs ActionScript 3), the movie made
// ready on a thread of its own, and how it reads with a report of each frame
// it shows. Every read is bounds-checked; compressed bodies are inflated only
// as far as asked.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

// A compressed body that does not inflate.
class ESwfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using TSwfBytes = std::span<const uint8_t>;

// Twips, read as unsigned numbers.
struct TSwfRect {
  uint32_t XMin = 0, XMax = 0, YMin = 0, YMax = 0;
};

struct TSwfInfo {
  bool Compressed = false;  // "CWS"
  uint8_t Version = 0;
  TSwfRect Frame;
  double FrameRate = 0;  // frames a second
  int FrameCount = 0;
  bool ActionScript3 = false;
};

// Count (at most 32) bits from bit First on, bit 0 the most significant bit
// of the first byte, as one big-endian number; nullopt past the end.
std::optional<uint32_t> SwfBits(TSwfBytes Bytes, size_t First, unsigned Count);
// The bytes a RECT takes whose first byte is First.
size_t SwfRectSize(uint8_t First);
// The RECT at the start of Bytes; nullopt when it does not fit.
std::optional<TSwfRect> ReadSwfRect(TSwfBytes Bytes);
// Inflates the zlib stream Body until Limit bytes came out or it ended;
// raises ESwfError when it does not inflate that far.
std::vector<uint8_t> InflateSwfBody(TSwfBytes Body, size_t Limit);
// The same, appended to Out, with room made at once for Expected bytes (at most Limit);
// raises ESwfError too when Stop is asked for on the way.
void InflateSwfBodyOnto(std::vector<uint8_t>& Out, TSwfBytes Body, size_t Limit, size_t Expected = 0,
                        std::stop_token Stop = {});
// "FWS" or "CWS" at the start.
bool IsFws(TSwfBytes File);
bool IsCws(TSwfBytes File);

// The header of a FWS or CWS file; nullopt for anything else or a file too
// short for it. Raises ESwfError when a CWS head does not inflate.
std::optional<TSwfInfo> ReadSwfInfo(TSwfBytes File);

// The movie as a plain FWS file, bodies of CWS files inflated up to Limit
// bytes; nullopt for anything but FWS and CWS. Raises ESwfError.
std::optional<std::vector<uint8_t>> InflatedSwf(TSwfBytes File, size_t Limit, std::stop_token Stop = {});

// The top-level frames (ShowFrame tags) of an FWS movie, up to a damaged tag.
int SwfFramesPresent(TSwfBytes Fws);

// Whether an FWS movie may make a sound: it holds a sound (in its own
// timeline, a sprite's or a button's), runs ActionScript 3, or has an action
// that may load something from elsewhere. Judged up to a damaged tag.
bool SwfMaySound(TSwfBytes Fws);

// The command a frame report calls, with the frame number (from 0) as its text.
inline constexpr const char* SwfFrameCommand = "drowsel_frame";

struct TSwfStart {
  int Frame = -1;    // jump there on the first frame; -1: start at the start
  bool Play = true;  // go on playing from there, else stand on it
};

// A movie read as runs, in turn, of another's own bytes and of bytes made for
// it: a movie changed in a few places without a copy of the whole.
class TSwfSplice {
 public:
  // All of a movie of Size bytes, unchanged.
  static TSwfSplice Whole(size_t Size);
  size_t Size() const { return size_; }
  // Copies up to Most bytes from At on into Out, the movie's own bytes taken
  // from Movie; the count copied.
  size_t Read(TSwfBytes Movie, size_t At, uint8_t* Out, size_t Most) const;
  // All of it, read from Movie.
  std::vector<uint8_t> Bytes(TSwfBytes Movie) const;

  // Appends the movie's own bytes From to To, or bytes made for it.
  void Keep(size_t From, size_t To);
  void Add(const std::vector<uint8_t>& Made);
  // Sets a made byte, counted from the first made byte.
  void SetMade(size_t At, uint8_t Byte) { made_.at(At) = Byte; }

 private:
  struct TRun {
    size_t At = 0;  // where it starts in what is read
    bool Made = false;
    size_t From = 0;  // where its bytes start in the movie or in made_
  };
  std::vector<TRun> runs_;
  std::vector<uint8_t> made_;
  size_t size_ = 0;
};

// How an FWS movie reads with its top-level frames each reporting their
// number through an FSCommand as they are shown, drawing nothing more; with
// Start, its first frame jumps to Start.Frame. Tags past a damaged one are
// kept unchanged.
TSwfSplice FrameReportSplice(TSwfBytes Fws, const TSwfStart& Start = {});
// That movie, as one copy.
std::vector<uint8_t> WithFrameReports(TSwfBytes Fws, const TSwfStart& Start = {});

// A movie made ready to play: a plain FWS file and its top-level frames.
struct TSwfPrepared {
  std::shared_ptr<const std::vector<uint8_t>> Fws;
  int FramesPresent = 0;
  bool MaySound = true;
};

// Makes a movie's file ready on a thread of its own, a compressed body
// inflated up to Limit bytes, and then calls Done on that thread with it, or
// with nothing when it is no movie or does not inflate. Destroying the
// preparation stops the work and waits for the thread: Done is called at
// most once, and never after the destructor returned.
class TSwfPreparation {
 public:
  using TDone = std::function<void(std::optional<TSwfPrepared>)>;
  TSwfPreparation(std::vector<uint8_t> File, size_t Limit, TDone Done);
  ~TSwfPreparation();
  TSwfPreparation(const TSwfPreparation&) = delete;
  TSwfPreparation& operator=(const TSwfPreparation&) = delete;

 private:
  std::jthread thread_;
};

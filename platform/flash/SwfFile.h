#pragma once
// What the Flash control reads of a SWF file itself: the header (frame size,
// rate and count, whether the movie runs ActionScript 3), and a copy of the
// movie that reports each frame it shows. Every read is bounds-checked;
// compressed bodies are inflated only as far as asked.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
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
// The same, appended to Out, with room made at once for Expected bytes (at most Limit).
void InflateSwfBodyOnto(std::vector<uint8_t>& Out, TSwfBytes Body, size_t Limit, size_t Expected = 0);
// "FWS" or "CWS" at the start.
bool IsFws(TSwfBytes File);
bool IsCws(TSwfBytes File);

// The header of a FWS or CWS file; nullopt for anything else or a file too
// short for it. Raises ESwfError when a CWS head does not inflate.
std::optional<TSwfInfo> ReadSwfInfo(TSwfBytes File);

// The movie as a plain FWS file, bodies of CWS files inflated up to Limit
// bytes; nullopt for anything but FWS and CWS. Raises ESwfError.
std::optional<std::vector<uint8_t>> InflatedSwf(TSwfBytes File, size_t Limit);

// The top-level frames (ShowFrame tags) of an FWS movie, up to a damaged tag.
int SwfFramesPresent(TSwfBytes Fws);

// The command a frame report calls, with the frame number (from 0) as its text.
inline constexpr const char* SwfFrameCommand = "drowsel_frame";

struct TSwfStart {
  int Frame = -1;    // jump there on the first frame; -1: start at the start
  bool Play = true;  // go on playing from there, else stand on it
};

// An FWS movie whose top-level frames each report their number through an
// FSCommand as they are shown, drawing nothing more; with Start, its first
// frame jumps to Start.Frame. Tags past a damaged one are kept unchanged.
std::vector<uint8_t> WithFrameReports(TSwfBytes Fws, const TSwfStart& Start = {});

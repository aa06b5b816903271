/*
 * Reads and rewrites SWF movies held as byte spans. It checks the signature, inflates a
 * zlib-compressed (CWS) body into a plain FWS file with its length field rewritten, and walks the
 * tag list to count ShowFrame tags and to guess whether the movie may make or load sound.
 * FrameReportSplice describes a new file without copying the movie: a DoAction tag goes before
 * each ShowFrame and either reports the frame number through an FSCommand or, on the first frame,
 * jumps to the start frame. TSwfSplice records that file as runs of kept movie bytes and made
 * bytes. TSwfPreparation does the inflating, frame counting and sound check on a thread of its own
 * and passes the result, or nullopt on failure, to its callback unless it was stopped.
 */
#include "platform/flash/SwfFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/core/LittleEndian.h"

namespace {

constexpr size_t kHeaderSize = 8;  // signature, version, file length
// The RECT, the rate and count, and the first tag (the file attributes): all
// that the header reading needs of a compressed body.
constexpr size_t kHeadLimit = 17 + 4 + 10 + 4;
constexpr uint16_t kTagEnd = 0, kTagShowFrame = 1, kTagDoAction = 12, kTagDefineSprite = 39,
                   kTagFileAttributes = 69;
constexpr uint8_t kActionEnd = 0x00, kActionPlay = 0x06, kActionStop = 0x07, kActionGotoFrame = 0x81,
                  kActionGetUrl = 0x83;
constexpr uint8_t kAttributeActionScript3 = 0x08;

// Little-endian reads with no bounds check: callers first make sure the bytes at at onward lie
// within b.
uint16_t U16(TSwfBytes b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
uint32_t U32(TSwfBytes b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}

bool HasSignature(TSwfBytes file, char first) {
  return file.size() >= 3 && file[0] == static_cast<uint8_t>(first) && file[1] == 'W' && file[2] == 'S';
}

// One tag of the body: where it starts, its code, and where its data lie.
struct TTag {
  uint16_t Code = 0;
  size_t Start = 0, Data = 0, End = 0;
};

// The tag at offset At, or nullopt when it runs past the end.
std::optional<TTag> TagAt(TSwfBytes body, size_t at) {
  // The short header holds the tag code in its top ten bits and the length in its low six. A
  // length of 0x3F means a 32-bit length follows. Example: head 0x0040 gives code 1 (ShowFrame),
  // length 0, so Data and End are both at + 2. A tag whose data would run past the body gives
  // nullopt, which ends every walk over the tags.
  if (body.size() < 2 || at > body.size() - 2) return std::nullopt;
  const uint16_t head = U16(body, at);
  TTag tag{static_cast<uint16_t>(head >> 6), at, at + 2, 0};
  size_t length = head & 0x3F;
  if (length == 0x3F) {
    if (tag.Data > body.size() - 4) return std::nullopt;
    length = U32(body, tag.Data);
    tag.Data += 4;
  }
  if (length > body.size() - tag.Data) return std::nullopt;
  tag.End = tag.Data + length;
  return tag;
}

// Where the tags start in a body (the data after the 8 header bytes).
std::optional<size_t> FirstTag(TSwfBytes body) {
  if (body.empty()) return std::nullopt;
  // The body starts with the RECT, then the 2-byte frame rate and the 2-byte frame count, hence +
  // 4. Example: a first byte 0x78 makes a 9-byte RECT, so the tags start at 13.
  const size_t at = SwfRectSize(body[0]) + 4;
  if (at > body.size()) return std::nullopt;
  return at;
}

void PutTag(std::vector<uint8_t>& out, uint16_t code, const std::vector<uint8_t>& data) {
  // Lengths up to 62 fit the short form. From 63 on the long form is needed, because 0x3F in the
  // short field marks a long length.
  if (data.size() < 0x3F) {
    PutU16(out, static_cast<uint32_t>(code << 6 | data.size()));
  } else {
    PutU16(out, static_cast<uint32_t>(code << 6 | 0x3F));
    PutU32(out, static_cast<uint32_t>(data.size()));
  }
  out.insert(out.end(), data.begin(), data.end());
}

void PutString(std::vector<uint8_t>& out, const std::string& s) {
  out.insert(out.end(), s.begin(), s.end());
  out.push_back(0);
}

// getURL("FSCommand:<command>", "<frame>"): the FSCommand reaches the page.
void PutFrameReport(std::vector<uint8_t>& actions, int frame) {
  // The GetURL record is code 0x83, then a 16-bit length covering both strings and their two
  // terminating zeros, hence + 2.
  const std::string url = std::string("FSCommand:") + SwfFrameCommand, target = std::to_string(frame);
  actions.push_back(kActionGetUrl);
  PutU16(actions, static_cast<uint32_t>(url.size() + target.size() + 2));
  PutString(actions, url);
  PutString(actions, target);
}

void PutJump(std::vector<uint8_t>& actions, const TSwfStart& start) {
  actions.push_back(kActionGotoFrame);
  PutU16(actions, 2);
  // GotoFrame takes a 16-bit frame index, so the start frame is clamped into 0..65535. The Play or
  // Stop after it decides whether the movie runs on from there or halts.
  PutU16(actions, static_cast<uint32_t>(std::clamp(start.Frame, 0, 0xFFFF)));
  actions.push_back(start.Play ? kActionPlay : kActionStop);
}

constexpr uint8_t kActionGetUrl2 = 0x9A;  // what loadMovie and loadVariables become

// Whether actions name a method that loads a sound, a clip or a stream.
bool NamesALoader(TSwfBytes actions) {
  // A plain substring search over the raw bytes finds the names wherever they sit. A chance match
  // only counts the movie as one that may sound.
  const std::string_view text(reinterpret_cast<const char*>(actions.data()), actions.size());
  for (const std::string_view name : {"loadSound", "loadClip", "NetStream"})
    if (text.find(name) != std::string_view::npos) return true;
  return false;
}

// Whether a list of action records may bring a sound from elsewhere: it
// loads a URL or names a loader. A damaged list counts as one that may.
bool ActionsMayLoad(TSwfBytes actions) {
  // Actions below 0x80 are a single byte. From 0x80 on, a 16-bit length follows the code. The walk
  // ends at ActionEnd or at the end of the span.
  for (size_t at = 0; at < actions.size() && actions[at] != kActionEnd;) {
    const uint8_t code = actions[at];
    if (code == kActionGetUrl || code == kActionGetUrl2) return true;
    if (code < 0x80) {
      ++at;
      continue;
    }
    if (actions.size() - at < 3) return true;
    const size_t next = at + 3 + U16(actions, at + 1);
    if (next > actions.size()) return true;
    at = next;
  }
  return NamesALoader(actions);
}

// The same for actions held among other data (buttons, clip events), read
// byte by byte: a guess too many only keeps the sound on.
bool DataMayLoad(TSwfBytes data) {
  // Any byte equal to a GetURL code counts, even one that is not an action. This errs only toward
  // keeping the sound on.
  return std::find_if(data.begin(), data.end(), [](uint8_t b) { return b == kActionGetUrl || b == kActionGetUrl2; }) !=
             data.end() ||
         NamesALoader(data);
}

bool TimelineMaySound(TSwfBytes tags, size_t at, bool inSprite);

bool TagMaySound(uint16_t code, TSwfBytes data, bool inSprite) {
  constexpr uint8_t kHasClipActions = 0x80;
  switch (code) {
    case 14:  // DefineSound
    case 15:  // StartSound
    case 17:  // DefineButtonSound
    case 18:  // SoundStreamHead
    case 19:  // SoundStreamBlock
    case 45:  // SoundStreamHead2
    case 89:  // StartSound2
    case 72:  // DoABC: ActionScript 3 may make sounds of its own
    case 82:
      return true;
    case kTagDoAction:
      return ActionsMayLoad(data);
    case 59:  // DoInitAction, after the sprite's id
      // DoInitAction data begins with the 2-byte sprite id. Data shorter than that counts as may
      // sound.
      return data.size() < 2 || ActionsMayLoad(data.subspan(2));
    case 26:  // PlaceObject2
    case 70:  // PlaceObject3
      // Clip actions are present only when the top bit of the first flag byte is set. Without them
      // the placement cannot load anything.
      return !data.empty() && (data[0] & kHasClipActions) && DataMayLoad(data);
    case 7:   // DefineButton
    case 34:  // DefineButton2
      return DataMayLoad(data);
    case kTagDefineSprite:
      // A sprite inside a sprite is no movie to judge.
      return inSprite || data.size() < 4 || TimelineMaySound(data, 4, true);
    default:
      return false;
  }
}

bool TimelineMaySound(TSwfBytes tags, size_t at, bool inSprite) {
  // Walks until the End tag or the first tag that does not fit. A cut-off list ends the walk with
  // false for the rest.
  for (auto tag = TagAt(tags, at); tag && tag->Code != kTagEnd; tag = TagAt(tags, tag->End))
    if (TagMaySound(tag->Code, tags.subspan(tag->Data, tag->End - tag->Data), inSprite)) return true;
  return false;
}

// Whether the file attributes, the first tag, mark the movie as ActionScript 3.
bool MarkedActionScript3(TSwfBytes body, size_t firstTag) {
  const auto tag = TagAt(body, firstTag);
  // The flag byte of FileAttributes carries the ActionScript 3 bit. A missing or empty tag means
  // not ActionScript 3.
  return tag && tag->Code == kTagFileAttributes && tag->End > tag->Data && (body[tag->Data] & kAttributeActionScript3);
}

}  // namespace

std::optional<uint32_t> SwfBits(TSwfBytes Bytes, size_t First, unsigned Count) {
  // The checks compare against the bits remaining instead of adding to First. Bits are taken most
  // significant first, across byte boundaries, as SWF packs its bit fields. Example: Bytes {0xB0},
  // First 0, Count 3 gives 0b101 = 5.
  if (Count > 32 || First > Bytes.size() * 8 || Count > Bytes.size() * 8 - First) return std::nullopt;
  uint32_t value = 0;
  for (size_t bit = First; bit < First + Count; ++bit) value = value << 1 | ((Bytes[bit / 8] >> (7 - bit % 8)) & 1u);
  return value;
}

// A 5-bit field width comes first, then four fields of that width, rounded up to whole bytes.
// Example: 0x78 >> 3 = 15, 5 + 60 = 65 bits, 9 bytes.
size_t SwfRectSize(uint8_t First) { return (5 + 4 * static_cast<size_t>(First >> 3) + 7) / 8; }

std::optional<TSwfRect> ReadSwfRect(TSwfBytes Bytes) {
  if (Bytes.empty() || SwfRectSize(Bytes[0]) > Bytes.size()) return std::nullopt;
  const unsigned n = Bytes[0] >> 3;
  const TSwfBytes rect = Bytes.first(SwfRectSize(Bytes[0]));
  // The four fields are taken in file order. Each dereference is sound because the size check
  // above covers every bit read.
  return TSwfRect{*SwfBits(rect, 5, n), *SwfBits(rect, 5 + n, n), *SwfBits(rect, 5 + 2 * n, n),
                  *SwfBits(rect, 5 + 3 * n, n)};
}

std::vector<uint8_t> InflateSwfBody(TSwfBytes Body, size_t Limit) {
  std::vector<uint8_t> out;
  InflateSwfBodyOnto(out, Body, Limit);
  return out;
}

void InflateSwfBodyOnto(std::vector<uint8_t>& out, TSwfBytes Body, size_t Limit, size_t Expected,
                        std::stop_token Stop) {
  // Expected only reserves room ahead. It is capped at Limit, so a header claiming a huge length
  // reserves no more than Limit.
  out.reserve(out.size() + std::min(Expected, Limit));
  const size_t start = out.size();
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw ESwfError("The compressed movie cannot be read");
  z.next_in = const_cast<Bytef*>(Body.data());
  constexpr size_t kChunk = 1 << 16;
  size_t fed = 0;
  int rc = Z_OK;
  // The loop ends at Limit bytes of output, at the end of the stream, on an error, or on a stop
  // request.
  while (out.size() - start < Limit && rc == Z_OK && !Stop.stop_requested()) {
    if (z.avail_in == 0) {
      // zlib counts input in uInt, so a larger body is fed in slices of at most that size.
      const size_t take = std::min<size_t>(Body.size() - fed, std::numeric_limits<uInt>::max());
      if (take == 0) break;  // the stream stops early: what came out is all there is
      z.next_in = const_cast<Bytef*>(Body.data() + fed);
      z.avail_in = static_cast<uInt>(take);
      fed += take;
    }
    // Output grows by at most 64 KiB per round and never past Limit. The resize after inflate
    // trims it to what was actually written.
    const size_t before = out.size(), room = std::min(kChunk, Limit - (before - start));
    out.resize(before + room);
    z.next_out = out.data() + before;
    z.avail_out = static_cast<uInt>(room);
    rc = inflate(&z, Z_NO_FLUSH);
    out.resize(before + room - z.avail_out);
    // Z_BUF_ERROR with no input left only asks for more. The next round feeds more, or breaks when
    // none remains, so a cut-off stream yields what came out instead of throwing.
    if (rc == Z_BUF_ERROR && z.avail_in == 0) rc = Z_OK;  // wants more input
  }
  inflateEnd(&z);
  // Stopping at Limit leaves rc at Z_OK, so a movie cut at the limit is returned rather than
  // rejected. inflateEnd has already run before either throw.
  if (rc != Z_OK && rc != Z_STREAM_END) throw ESwfError("The compressed movie is damaged");
  if (Stop.stop_requested()) throw ESwfError("The movie was no longer wanted");
}

bool IsFws(TSwfBytes File) { return HasSignature(File, 'F'); }
bool IsCws(TSwfBytes File) { return HasSignature(File, 'C'); }

std::optional<TSwfInfo> ReadSwfInfo(TSwfBytes File) {
  if ((!IsFws(File) && !IsCws(File)) || File.size() < kHeaderSize) return std::nullopt;
  std::vector<uint8_t> inflated;
  TSwfBytes body = File.subspan(kHeaderSize);
  if (IsCws(File)) {
    // Only kHeadLimit bytes are inflated, so the header is read without inflating the whole movie.
    inflated = InflateSwfBody(body, kHeadLimit);
    body = inflated;
  }
  const auto rect = ReadSwfRect(body);
  const auto tags = FirstTag(body);
  if (!rect || !tags) return std::nullopt;
  // The frame rate is 8.8 fixed point, hence /256: 0x0C00 gives 12.0. The frame count is the 16
  // bits just before the first tag.
  TSwfInfo info{IsCws(File), File[3], *rect, U16(body, *tags - 4) / 256.0, U16(body, *tags - 2), false};
  info.ActionScript3 = MarkedActionScript3(body, *tags);
  return info;
}

std::optional<std::vector<uint8_t>> InflatedSwf(TSwfBytes File, size_t Limit, std::stop_token Stop) {
  if ((!IsFws(File) && !IsCws(File)) || File.size() < kHeaderSize) return std::nullopt;
  // The 8 header bytes are kept, with the signature set to F because the output is uncompressed.
  // The version byte stays as it was.
  std::vector<uint8_t> out(File.begin(), File.begin() + kHeaderSize);
  out[0] = 'F';
  if (IsCws(File)) {
    // Inflated in place, room made at once for the length the file gives.
    InflateSwfBodyOnto(out, File.subspan(kHeaderSize), Limit, U32(File, 4), Stop);
  } else {
    // A plain body is copied, cut at Limit bytes like an inflated one.
    out.insert(out.end(), File.begin() + kHeaderSize, File.begin() + static_cast<std::ptrdiff_t>(
                                                                        std::min(File.size(), kHeaderSize + Limit)));
  }
  std::vector<uint8_t> length;
  // The length field is rewritten to the size actually produced, capped at UINT32_MAX.
  PutU32(length, static_cast<uint32_t>(std::min<size_t>(out.size(), UINT32_MAX)));
  std::copy(length.begin(), length.end(), out.begin() + 4);
  return out;
}

int SwfFramesPresent(TSwfBytes Fws) {
  if (Fws.size() < kHeaderSize) return 0;
  const TSwfBytes body = Fws.subspan(kHeaderSize);
  const auto first = FirstTag(body);
  int frames = 0;
  for (auto tag = first ? TagAt(body, *first) : std::nullopt; tag && tag->Code != kTagEnd; tag = TagAt(body, tag->End))
    frames += tag->Code == kTagShowFrame;
  return frames;
}

bool SwfMaySound(TSwfBytes Fws) {
  if (Fws.size() < kHeaderSize) return false;
  const TSwfBytes body = Fws.subspan(kHeaderSize);
  const auto first = FirstTag(body);
  if (!first) return false;
  // A movie marked ActionScript 3 always counts as one that may sound.
  return MarkedActionScript3(body, *first) || TimelineMaySound(body, *first, false);
}

TSwfSplice TSwfSplice::Whole(size_t Size) {
  TSwfSplice whole;
  whole.Keep(0, Size);
  return whole;
}

size_t TSwfSplice::Read(TSwfBytes Movie, size_t At, uint8_t* Out, size_t Most) const {
  size_t done = 0;
  // runs_ is ordered by output offset. upper_bound finds the first run starting after At, so the
  // run before it holds At. Example: a made run at 0 and a kept run at 8 (from movie offset 8);
  // reading 10 bytes at 5 gives 3 made bytes, then 7 movie bytes from offset 8.
  auto run = std::upper_bound(runs_.begin(), runs_.end(), At, [](size_t at, const TRun& r) { return at < r.At; });
  for (; run != runs_.begin() && done < Most && At + done < size_; ++run) {
    const TRun& r = *std::prev(run);
    const size_t end = run == runs_.end() ? size_ : run->At, offset = At + done - r.At;
    const size_t take = std::min(Most - done, end - (At + done));
    const uint8_t* from = (r.Made ? made_.data() : Movie.data()) + r.From + offset;
    // A kept run reaching past the given movie stops the read, so Read returns fewer bytes than
    // asked.
    if (!r.Made && r.From + offset + take > Movie.size()) break;  // not the movie it was made of
    std::copy_n(from, take, Out + done);
    done += take;
    if (run == runs_.end()) break;
  }
  return done;
}

std::vector<uint8_t> TSwfSplice::Bytes(TSwfBytes Movie) const {
  std::vector<uint8_t> out(size_);
  // Sized to the whole splice, then trimmed to what Read delivered.
  out.resize(Read(Movie, 0, out.data(), out.size()));
  return out;
}

void TSwfSplice::Keep(size_t From, size_t To) {
  if (To <= From) return;
  // A kept range that continues the last kept run lengthens that run instead of adding a new one.
  const bool follows = !runs_.empty() && !runs_.back().Made && runs_.back().From + (size_ - runs_.back().At) == From;
  if (!follows) runs_.push_back({size_, false, From});
  size_ += To - From;
}

void TSwfSplice::Add(const std::vector<uint8_t>& Made) {
  if (Made.empty()) return;
  // Made bytes that follow the last made run join it in the same way.
  const bool follows = !runs_.empty() && runs_.back().Made && runs_.back().From + (size_ - runs_.back().At) == made_.size();
  if (!follows) runs_.push_back({size_, true, made_.size()});
  made_.insert(made_.end(), Made.begin(), Made.end());
  size_ += Made.size();
}

TSwfSplice FrameReportSplice(TSwfBytes Fws, const TSwfStart& Start) {
  const auto first = Fws.size() < kHeaderSize ? std::nullopt : FirstTag(Fws.subspan(kHeaderSize));
  if (!first) return TSwfSplice::Whole(Fws.size());
  const TSwfBytes body = Fws.subspan(kHeaderSize);
  TSwfSplice out;
  // The header goes in as made bytes so that its length field can be patched with SetMade below.
  // Everything else refers back to Fws.
  out.Add({Fws.begin(), Fws.begin() + kHeaderSize});  // its length is set at the end
  out.Keep(kHeaderSize, kHeaderSize + *first);
  size_t at = *first;
  int frame = 0;
  for (auto tag = TagAt(body, at); tag; tag = TagAt(body, at)) {
    if (tag->Code == kTagShowFrame) {
      std::vector<uint8_t> actions, report;
      // Each DoAction goes before its ShowFrame, so it runs in that frame. With a start frame, the
      // first frame gets the jump instead of a report.
      if (frame == 0 && Start.Frame >= 0)
        PutJump(actions, Start);  // the frame jumped to reports itself
      else
        PutFrameReport(actions, frame);
      actions.push_back(kActionEnd);
      PutTag(report, kTagDoAction, actions);
      out.Add(report);
      ++frame;
    }
    // Every tag, the End tag included, is kept unchanged after any action added before it.
    out.Keep(kHeaderSize + tag->Start, kHeaderSize + tag->End);
    at = tag->End;
    if (tag->Code == kTagEnd) break;
  }
  // Bytes after the End tag, or from where the walk stopped on a tag that does not fit, are passed
  // through unchanged.
  out.Keep(kHeaderSize + at, Fws.size());
  std::vector<uint8_t> length;
  // The length field is set to the spliced size, including every added DoAction tag.
  PutU32(length, static_cast<uint32_t>(std::min<size_t>(out.Size(), UINT32_MAX)));
  for (size_t i = 0; i < length.size(); ++i) out.SetMade(4 + i, length[i]);
  return out;
}

std::vector<uint8_t> WithFrameReports(TSwfBytes Fws, const TSwfStart& Start) {
  return FrameReportSplice(Fws, Start).Bytes(Fws);
}

TSwfPreparation::TSwfPreparation(std::vector<uint8_t> File, size_t Limit, TDone Done)
    : thread_([file = std::move(File), Limit, done = std::move(Done)](std::stop_token stop) {
        std::optional<TSwfPrepared> prepared;
        try {
          if (auto fws = InflatedSwf(file, Limit, stop)) {
            const int frames = SwfFramesPresent(*fws);
            const bool sound = SwfMaySound(*fws);
            prepared = TSwfPrepared{std::make_shared<const std::vector<uint8_t>>(std::move(*fws)), frames, sound};
          }
        } catch (const std::exception&) {
          prepared.reset();  // damaged, too large for the memory, or no longer wanted
        }
        // A stopped preparation never calls done, even if its work completed.
        if (stop.stop_requested()) return;
        try {
          done(std::move(prepared));
        } catch (...) {
          // Done's own failure ends here: nothing is left to tell it.
        }
      }) {}

TSwfPreparation::~TSwfPreparation() {
  // Destruction blocks until the thread returns. Inflating checks for the stop once per chunk, and
  // a done already begun runs to its end first.
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

/*
 * Exercises the movie-file helpers end to end. Movies built by WriteSwf from a TSwfMovie
 * description are read back through ReadSwfInfo, SwfBits, SwfMaySound and SwfFramesPresent, while
 * local helpers parse or assemble raw tags to check bytes the readers do not expose. Compressed
 * movies go through InflateSwfBody, InflatedSwf and the threaded TSwfPreparation, which reports
 * once through a callback that Handed turns into a blocking wait. The frame-report tests strip the
 * inserted action tags and compare what is left with the untouched movie, then read the same
 * result in pieces through a TSwfSplice.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/flash/SwfFile.h"
#include "tools/swf/SwfWriter.h"

namespace {

// Packs Body as one zlib stream: compressBound gives room for the worst case, compress writes the
// real length back into size, and the buffer is trimmed to it.
std::vector<uint8_t> Compressed(const std::vector<uint8_t>& body) {
  uLongf size = compressBound(body.size());
  std::vector<uint8_t> out(size);
  compress(out.data(), &size, body.data(), body.size());
  out.resize(size);
  return out;
}

// The tags of an FWS movie as (code, data) in order.
std::vector<std::pair<int, std::vector<uint8_t>>> Tags(const std::vector<uint8_t>& fws) {
  std::vector<std::pair<int, std::vector<uint8_t>>> tags;
  // Tags begin after the 8-byte head, then the frame RECT (whose size SwfRectSize takes from its
  // first byte), then 4 bytes of rate and frame count.
  size_t at = 8 + SwfRectSize(fws[8]) + 4;
  while (at + 2 <= fws.size()) {
    // A tag header is a little-endian 16-bit word with the code in its top 10 bits and the length
    // in its low 6; bytes 0x40 0x00 give code 1 with length 0.
    const int head = fws[at] | fws[at + 1] << 8;
    size_t length = head & 0x3F, data = at + 2;
    // A length of 0x3F means the long form, where a 4-byte little-endian length follows the
    // header.
    if (length == 0x3F) {
      length = fws[data] | fws[data + 1] << 8 | fws[data + 2] << 16 | static_cast<size_t>(fws[data + 3]) << 24;
      data += 4;
    }
    tags.emplace_back(head >> 6, std::vector<uint8_t>(fws.begin() + data, fws.begin() + data + length));
    at = data + length;
    // A code-0 tag ends the list, and nothing after it is read.
    if ((head >> 6) == 0) break;
  }
  return tags;
}

TEST(SwfBits, ReadsAcrossByteBoundariesAndRefusesToReadPastTheEnd) {
  // Five bytes give 40 bits, read most significant bit first; from bit 7 the set bit ending the
  // first byte, then 01011100, then six ones of 0xFF make the 15-bit case.
  const std::vector<uint8_t> bytes = {0b10110011, 0b01011100, 0xFF, 0x00, 0x80};
  struct Case {
    size_t first;
    unsigned count;
    std::optional<uint32_t> value;
  } cases[] = {
      {0, 1, 1u}, {0, 5, 0b10110u}, {5, 7, 0b0110101u}, {7, 15, 0b101011100111111u}, {0, 32, 0xB35CFF00u},
      {39, 1, 0u}, {32, 1, 1u}, {33, 8, std::nullopt}, {0, 33, std::nullopt}, {40, 0, 0u}, {41, 0, std::nullopt},
  };
  // Reads of up to 32 bits are allowed and may end exactly at bit 40, so zero bits at 40 give 0,
  // while 33 bits, 8 bits from bit 33 or zero bits at 41 give no value.
  for (const Case& c : cases) EXPECT_EQ(SwfBits(bytes, c.first, c.count), c.value) << c.first << "+" << c.count;
}

TEST(SwfInfo, ReadsSizeRateCountAndScriptKindOfPlainAndCompressedMovies) {
  for (const bool compressed : {false, true})
    for (const bool as3 : {false, true}) {
      TSwfMovie m;
      m.Width = 550, m.Height = 400, m.Frames = 77, m.Rate = 24.5, m.Compressed = compressed, m.ActionScript3 = as3;
      const auto info = ReadSwfInfo(WriteSwf(m));
      ASSERT_TRUE(info);
      EXPECT_EQ(info->Compressed, compressed);
      // Sizes are asked in pixels and read back in twips, 20 to a pixel: 550 gives 11000 and 400
      // gives 8000.
      EXPECT_EQ(info->Frame.XMax, 11000u);
      EXPECT_EQ(info->Frame.YMax, 8000u);
      EXPECT_EQ(info->FrameCount, 77);
      EXPECT_DOUBLE_EQ(info->FrameRate, 24.5);
      EXPECT_EQ(info->ActionScript3, as3);
    }
}

// The RECT at the start of Bytes as its format defines it: signed fields.
std::array<int64_t, 4> SignedRect(TSwfBytes bytes) {
  // The top 5 bits of the first byte give the width n of each of four fields, which follow from
  // bit 5 in the order xmin, xmax, ymin, ymax.
  const unsigned n = bytes[0] >> 3;
  std::array<int64_t, 4> fields{};
  for (unsigned i = 0; i < 4; ++i) {
    const int64_t raw = *SwfBits(bytes, 5 + i * n, n);
    // A field whose top bit is set is negative: with n = 3, raw 0b101 reads as 5 - 8 = -3.
    fields[i] = n > 0 && (raw >> (n - 1)) ? raw - (int64_t{1} << n) : raw;
  }
  return fields;
}

TEST(SwfWriter, FrameAndShapeRectanglesReadAsSignedGiveTheSizesAsked) {
  const struct {
    int width, height;
  } sizes[] = {{800, 600}, {640, 360}, {480, 320}, {1920, 1080}, {1, 1}, {90, 90}, {409, 100}, {50000, 3}};
  // 409 gives 8180 twips, which fills 13 bits with the top one set; a 13-bit field would read as
  // 8180 - 8192 = -12, so the writer has to leave room for a sign bit.
  for (const auto& size : sizes) {
    TSwfMovie m;
    m.Width = size.width, m.Height = size.height, m.ShapeWidth = size.width, m.ShapeHeight = size.height;
    const std::vector<uint8_t> file = WriteSwf(m);
    EXPECT_EQ(SignedRect(std::span(file).subspan(8)), (std::array<int64_t, 4>{0, size.width * 20, 0, size.height * 20}))
        << size.width << " x " << size.height;
    const auto tags = Tags(file);
    // The test takes tag code 2 as the shape, whose bounds follow the first two bytes of its data.
    const auto shape = std::find_if(tags.begin(), tags.end(), [](const auto& t) { return t.first == 2; });
    ASSERT_NE(shape, tags.end());
    EXPECT_EQ(SignedRect(std::span(shape->second).subspan(2)),
              (std::array<int64_t, 4>{0, size.width * 20, 0, size.height * 20}));
    // Read unsigned, as the player's header reading does, the same numbers.
    EXPECT_EQ(ReadSwfInfo(file)->Frame.XMax, static_cast<uint32_t>(size.width * 20));
    EXPECT_EQ(ReadSwfInfo(file)->Frame.YMax, static_cast<uint32_t>(size.height * 20));
  }
}

TEST(SwfInfo, OtherFilesAndShortOnesHaveNoHeaderAndABrokenStreamRaises) {
  const std::vector<uint8_t> movie = WriteSwf({});
  const std::vector<uint8_t> zws = {'Z', 'W', 'S', 13, 40, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0};
  // A ZWS signature, a JPEG head, a movie cut to 11 or 3 bytes and an empty buffer each give no
  // header; a CWS head with a corrupt zlib stream throws ESwfError instead.
  for (const auto& bytes : {zws, jpeg, std::vector<uint8_t>(movie.begin(), movie.begin() + 11),
                            std::vector<uint8_t>(movie.begin(), movie.begin() + 3), std::vector<uint8_t>{}})
    EXPECT_FALSE(ReadSwfInfo(bytes));
  const std::vector<uint8_t> broken = {'C', 'W', 'S', 10, 0, 0, 0, 0, 0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_THROW(ReadSwfInfo(broken), ESwfError);
}

TEST(SwfInfo, ACompressedBodyIsInflatedOnlyAsFarAsAsked) {
  // A body of 64 MB of zeros behind the header: a few kilobytes on disk.
  std::vector<uint8_t> body = {0x78};  // Nbits 15, then zeros
  // 0x78 puts 15 in the RECT's 5-bit width and leaves every field zero; the rest of the 64 MB is
  // zeros, which zlib shrinks to under 100000 bytes.
  body.resize(64u << 20);
  // The head's length field is all ones, yet each read below stops at the limit it passes.
  std::vector<uint8_t> file = {'C', 'W', 'S', 10, 0xFF, 0xFF, 0xFF, 0xFF};
  const std::vector<uint8_t> packed = Compressed(body);
  file.insert(file.end(), packed.begin(), packed.end());
  ASSERT_LT(file.size(), 100000u);
  // Inflation stops at the byte limit: 100 here, and 4096 for InflatedSwf, which keeps the 8-byte
  // head in front.
  EXPECT_EQ(InflateSwfBody(std::span(file).subspan(8), 100).size(), 100u);
  EXPECT_TRUE(ReadSwfInfo(file));
  EXPECT_EQ(InflatedSwf(file, 4096)->size(), 8u + 4096u);
  // Asked to stop, it stops and raises.
  std::stop_source stop;
  // The stop is requested before the call, so it throws before the 4096-byte limit is reached.
  stop.request_stop();
  std::vector<uint8_t> out;
  EXPECT_THROW(InflateSwfBodyOnto(out, std::span(file).subspan(8), 4096, 0, stop.get_token()), ESwfError);
  EXPECT_LT(out.size(), 4096u);
}

// A compressed movie whose body inflates to Size bytes of zeros after its head.
std::vector<uint8_t> LargeCompressedMovie(size_t size) {
  TSwfMovie m;
  m.Frames = 5;
  m.Compressed = true;
  m.Padding = size;
  return WriteSwf(m);
}

// What a preparation handed on, waited for.
class Handed {
 public:
  // The callback captures this, so a Handed must outlive every preparation it is given; the tests
  // declare it first so it is destroyed last.
  TSwfPreparation::TDone Done() {
    return [this](std::optional<TSwfPrepared> movie) {
      std::lock_guard lock(mutex_);
      movie_ = std::move(movie);
      calls_++;
      changed_.notify_all();
    };
  }
  // Waits (a minute at most) for the one call.
  std::optional<TSwfPrepared> Wait() {
    std::unique_lock lock(mutex_);
    // On timeout calls_ is still 0, so the check below fails rather than the test hanging.
    changed_.wait_for(lock, std::chrono::minutes(1), [this] { return calls_ > 0; });
    EXPECT_EQ(calls_, 1);
    return movie_;
  }
  int Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<TSwfPrepared> movie_;
  int calls_ = 0;
};

TEST(SwfPreparation, HandsOnThePlainMovieAndItsFramesOrNothingForADamagedOne) {
  TSwfMovie m;
  m.Frames = 7;
  m.Compressed = true;
  const std::vector<uint8_t> file = WriteSwf(m);
  const std::vector<uint8_t> damaged = {'C', 'W', 'S', 10, 0, 0, 0, 0, 0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const struct {
    std::vector<uint8_t> file;
    bool plays;
  } cases[] = {{file, true}, {damaged, false}, {{'Z', 'W', 'S', 1, 2, 3, 4, 5, 6}, false}};
  for (const auto& c : cases) {
    Handed handed;
    // 128u << 20 is 128 MB, the most the body may inflate to.
    TSwfPreparation preparation(c.file, 128u << 20, handed.Done());
    const auto movie = handed.Wait();
    // Only the intact movie plays; the corrupt CWS stream and the ZWS head both hand on nothing
    // rather than throwing.
    ASSERT_EQ(movie.has_value(), c.plays);
    if (!movie) continue;
    // What is handed on is the whole inflated file, equal to what InflatedSwf makes under the same
    // limit.
    EXPECT_EQ(*movie->Fws, *InflatedSwf(file, 128u << 20));
    EXPECT_EQ(movie->FramesPresent, 7);
  }
}

// A tag as a movie holds it (long form, so any length fits).
std::vector<uint8_t> RawTag(int code, const std::vector<uint8_t>& data) {
  // The low byte carries the code's low 2 bits above 0x3F and the high byte the rest: code 39
  // gives 0xFF and 9, which Tags reads back as 0x9FF >> 6 = 39 with length 0x3F, the long form.
  std::vector<uint8_t> tag = {static_cast<uint8_t>((code << 6 | 0x3F) & 0xFF), static_cast<uint8_t>(code >> 2)};
  for (int i = 0; i < 4; ++i) tag.push_back(static_cast<uint8_t>(data.size() >> (8 * i)));
  tag.insert(tag.end(), data.begin(), data.end());
  return tag;
}

// The movie with more tags before its last frame's end.
std::vector<uint8_t> With(std::vector<uint8_t> fws, const std::vector<std::vector<uint8_t>>& tags) {
  // Each tag goes ahead of the file's final two bytes, so those stay last and the tags keep the
  // given order.
  for (const auto& tag : tags) fws.insert(fws.end() - 2, tag.begin(), tag.end());
  return fws;
}

std::vector<uint8_t> Sprite(const std::vector<std::vector<uint8_t>>& tags) {
  std::vector<uint8_t> data = {9, 0, 1, 0};  // id 9, one frame
  for (const auto& tag : tags) data.insert(data.end(), tag.begin(), tag.end());
  // Two zero bytes close the sprite's own tag list, just as code 0 ends a list in Tags.
  data.insert(data.end(), {0, 0});
  return RawTag(39, data);
}

TEST(SwfSound, AMovieMaySoundWhenItHoldsASoundOrMayLoadOneOrRunsActionScript3) {
  TSwfMovie m;
  m.Frames = 30;
  const std::vector<uint8_t> plain = WriteSwf(m);
  TSwfMovie sounding = m, script3 = m;
  sounding.Sound = true;
  script3.ActionScript3 = true;
  const std::vector<uint8_t> startSound = RawTag(15, {1, 0, 0});
  const std::vector<uint8_t> goToFrame131 = {0x81, 2, 0, 0x83, 0, 0x06, 0};  // an argument, not a GetURL
  const std::vector<uint8_t> loadMovie = {0x96, 3, 0, 0, 'a', 0, 0x9A, 1, 0, 0x40, 0};
  const std::vector<uint8_t> pushLoadSound = {0x96, 11, 0, 0, 'l', 'o', 'a', 'd', 'S', 'o', 'u', 'n', 'd', 0, 0};
  const std::vector<uint8_t> cutShort = {0x96, 40, 0, 0, 'a'};
  std::vector<uint8_t> damaged = With(plain, {startSound});
  damaged.resize(damaged.size() - 4);  // the sound's tag claims more than follows
  const struct {
    const char* name;
    std::vector<uint8_t> movie;
    bool maySound;
  } cases[] = {
      {"shapes only", plain, false},
      {"a placing whose data hold actions' codes", With(plain, {RawTag(26, {0x06, 1, 0, 1, 0, 0x83, 0x9A})}), false},
      {"a tone started", WriteSwf(sounding), true},
      {"a sound started in a sprite", With(plain, {Sprite({startSound})}), true},
      {"a sprite in a sprite", With(plain, {Sprite({Sprite({})})}), true},
      {"frame actions that go to a frame", With(plain, {RawTag(12, goToFrame131)}), false},
      {"init actions that go to a frame", With(plain, {RawTag(59, {9, 0, 0x81, 2, 0, 0x9A, 0, 0})}), false},
      {"loadMovie", With(plain, {RawTag(12, loadMovie)}), true},
      {"loadSound named", With(plain, {RawTag(12, pushLoadSound)}), true},
      {"actions cut short", With(plain, {RawTag(12, cutShort)}), true},
      {"a button's actions", With(plain, {RawTag(34, {5, 0, 0, 0, 0, 0x83, 0, 0})}), true},
      {"clip actions", With(plain, {RawTag(26, {0x80, 1, 0, 0, 0, 0x9A})}), true},
      {"ActionScript 3", WriteSwf(script3), true},
      {"a damaged tag", damaged, false},
      {"too short", {'F', 'W', 'S'}, false},
  };
  // Actions are judged only where actions live, so bytes in a placing tag that look like action
  // codes do not count; actions that cannot be read to their end, button and clip actions, a
  // nested sprite and ActionScript 3 all count as able to sound.
  for (const auto& c : cases) EXPECT_EQ(SwfMaySound(c.movie), c.maySound) << c.name;
  // The preparation hands the judgement on.
  for (const bool sound : {false, true}) {
    TSwfMovie movie = m;
    movie.Sound = sound;
    movie.Compressed = true;
    Handed handed;
    TSwfPreparation preparation(WriteSwf(movie), 128u << 20, handed.Done());
    const auto prepared = handed.Wait();
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->MaySound, sound);
  }
}

TEST(SwfPreparation, DestroyedWhileItInflatesItStopsAndHandsOnNothing) {
  // 120 MB inflated from a file of about 120 KB: destroyed long before it is done.
  Handed handed;
  { TSwfPreparation preparation(LargeCompressedMovie(120u << 20), 128u << 20, handed.Done()); }
  EXPECT_EQ(handed.Calls(), 0);
  // Its thread ran to its end; another preparation of the same goes through.
  TSwfPreparation again(LargeCompressedMovie(1u << 20), 128u << 20, handed.Done());
  const auto movie = handed.Wait();
  ASSERT_TRUE(movie);
  EXPECT_EQ(movie->FramesPresent, 5);
}

TEST(FrameReports, EachFrameReportsItsNumberAndTheMovieKeepsItsTagsAndCount) {
  TSwfMovie m;
  m.Frames = 4;
  m.StopAt = 2;
  const std::vector<uint8_t> plain = WriteSwf(m), reported = WithFrameReports(plain);
  // Bytes 4 to 7 hold the file length little-endian, and the count must include the inserted tags.
  EXPECT_EQ(reported[4] | reported[5] << 8 | reported[6] << 16 | reported[7] << 24, static_cast<int>(reported.size()));
  EXPECT_EQ(ReadSwfInfo(reported)->FrameCount, 4);
  EXPECT_EQ(SwfFramesPresent(reported), 4);
  // Without the reports, the same tags in the same order.
  auto tags = Tags(reported);
  std::vector<std::pair<int, std::vector<uint8_t>>> kept;
  int frame = 0;
  // Each code-1 tag (a frame's end) must follow a code-12 action tag carrying FSCommand:,
  // SwfFrameCommand, a NUL, the 0-based frame number and a NUL; dropping that action rebuilds the
  // plain list.
  for (size_t i = 0; i < tags.size(); ++i) {
    if (tags[i].first == 1) {
      ASSERT_GT(i, 0u);
      const auto& action = tags[i - 1];
      ASSERT_EQ(action.first, 12);
      const std::string text(action.second.begin(), action.second.end());
      EXPECT_NE(text.find(std::string("FSCommand:") + SwfFrameCommand + '\0' + std::to_string(frame) + '\0'),
                std::string::npos);
      // kept's last entry is that action, pushed on the previous pass.
      kept.pop_back();
      ++frame;
    }
    kept.push_back(tags[i]);
  }
  EXPECT_EQ(frame, 4);
  EXPECT_EQ(kept, Tags(plain));
  // Read in pieces of any size from any place, the splice gives the same bytes.
  const TSwfSplice splice = FrameReportSplice(plain);
  ASSERT_EQ(splice.Size(), reported.size());
  for (const size_t piece : {1u, 3u, 7u, 64u, 100000u}) {
    std::vector<uint8_t> read;
    // Every read must return something or this loop would never end; a read at Size() returns 0.
    for (size_t at = 0; at < splice.Size();) {
      std::vector<uint8_t> chunk(piece);
      const size_t got = splice.Read(plain, at, chunk.data(), piece);
      ASSERT_GT(got, 0u) << piece << " at " << at;
      read.insert(read.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
      at += got;
    }
    EXPECT_EQ(read, reported) << piece;
    std::vector<uint8_t> past(4);
    EXPECT_EQ(splice.Read(plain, splice.Size(), past.data(), 4), 0u);
  }
}

TEST(FrameReports, AStartJumpsOnTheFirstFrameAndDamagedTagsPassUnchanged) {
  TSwfMovie m;
  m.Frames = 3;
  const std::vector<uint8_t> plain = WriteSwf(m);
  const auto tags = Tags(WithFrameReports(plain, {2, false}));
  const auto first = std::find_if(tags.begin(), tags.end(), [](const auto& t) { return t.first == 12; });
  ASSERT_NE(first, tags.end());
  // With {2, false}, the first action tag must hold the bytes for going to frame 2 and stopping.
  EXPECT_EQ(first->second, (std::vector<uint8_t>{0x81, 2, 0, 2, 0, 0x07, 0x00}));  // go to frame 2, stop
  // A tag that claims more bytes than follow ends the walk; the rest is kept.
  std::vector<uint8_t> damaged = plain;
  // Cutting 10 bytes and adding 0xFF 0xFF leaves a header with length 0x3F whose four long-form
  // length bytes are absent.
  damaged.resize(damaged.size() - 10);
  damaged.push_back(0xFF);
  damaged.push_back(0xFF);
  const std::vector<uint8_t> out = WithFrameReports(damaged);
  // The unreadable tail is copied as it stands, so the last four bytes match.
  EXPECT_TRUE(std::equal(damaged.end() - 4, damaged.end(), out.end() - 4));
  // Frames past the corrupt tag cannot be counted, so the count is at most the 3 written.
  EXPECT_LE(SwfFramesPresent(damaged), 3);
}

}  // namespace

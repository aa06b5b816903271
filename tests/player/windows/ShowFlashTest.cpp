// The show's Flash rules: stage sizes, the watchdog, the SWF frame size, and
// how the show prepares its control (headless, where the control cannot start).
#include <zlib.h>

#include <memory>

#include "player/MainUnit.h"
#include "tests/player/windows/ShowFixture.h"
#include "tools/swf/SwfWriter.h"

namespace {

// The expected sizes are the screen scaled by the mode and truncated: mode 0 keeps 1024x768, mode
// 1 gives 90% (1440x900 to 1296x810), mode 3 gives 70% (1024*70/100 = 716, 768*70/100 = 537) and
// mode 5 gives half (1025x767 to 512x383). Modes 9, -1 and 6 give 0x0.
TEST(FlashStage, SizesByModeOnTheScreen) {
  struct Case {
    int mode, sw, sh;
    TPoint size;
  } cases[] = {
      {0, 1024, 768, {1024, 768}}, {3, 1024, 768, {716, 537}}, {1, 1440, 900, {1296, 810}},
      {3, 1440, 900, {1008, 630}}, {5, 1025, 767, {512, 383}}, {9, 1024, 768, {0, 0}},
      {-1, 1024, 768, {0, 0}},     {6, 1024, 768, {0, 0}},
  };
  for (const Case& c : cases) {
    const TPoint s = FlashStageSize(c.mode, c.sw, c.sh);
    EXPECT_EQ(s.X, c.size.X) << "mode " << c.mode;
    EXPECT_EQ(s.Y, c.size.Y) << "mode " << c.mode;
  }
}

// Each case is frame, last frame seen, total frames and the expected push target. The target is
// frame+10 only when the frame equals the last one seen and frame+10 is at most total-1 (89 gives
// 99 of 100). A moving movie (40 after 39), a short one (50 past 44) or an empty one gives -1.
TEST(FlashWatchdog, PushesAStillMovieTenFramesButNeverPastItsLastFrame) {
  struct Case {
    int frame, last, total, target;
  } cases[] = {
      {40, 40, 100, 50}, {40, 40, 45, -1}, {40, 39, 100, -1}, {89, 89, 100, 99},
      {90, 90, 100, -1},  // frame 100 of 100 frames would lie past the last one
      {0, 0, 0, -1},      {0, 0, 11, 10},
  };
  for (const Case& c : cases) EXPECT_EQ(FlashPushTarget(c.frame, c.last, c.total), c.target) << c.frame << "/" << c.total;
}

// Write stores the bytes as a file in the fixture folder. SizeOf returns whatever GetSwfSize
// writes into the two outputs, which start at -1.
class SwfSize : public ShowFixture {
 protected:
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    return WriteFile(name, std::string(bytes.begin(), bytes.end()));
  }
  std::pair<int, int> SizeOf(const std::string& file) {
    int w = -1, h = -1;
    TFrmMain::GetSwfSize(file, w, h);
    return {w, h};
  }
};

TEST_F(SwfSize, ReadsTheFrameRectangleOfPlainAndCompressedMovies) {
  for (const bool compressed : {false, true}) {
    TSwfMovie m;
    m.Width = 550, m.Height = 400, m.Compressed = compressed;
    EXPECT_EQ(SizeOf(Write("m.swf", WriteSwf(m))), std::make_pair(550, 400)) << compressed;
  }
  // Nbits 15: 0, 9599, 0, 8000 twips.
  const std::vector<uint8_t> fws = {'F', 'W', 'S', 6, 0, 0, 0, 0, 0x78, 0x00, 0x04, 0xAF, 0xE0, 0x00, 0x0F, 0xA0, 0x00};
  // Twips are divided by 20 and truncated, so 9599 twips gives 479 pixels and 8000 gives 400.
  EXPECT_EQ(SizeOf(Write("odd.swf", fws)), std::make_pair(479, 400));
}

// Each of these files takes the 480x320 default: an unknown signature, a JPEG's opening bytes, a
// rectangle that needs 5+4*31 = 129 bits but has one byte, a bare 8-byte header, and an empty
// file.
TEST_F(SwfSize, FilesWithoutAHeaderOrTooShortForTheRectangleTakeTheDefault) {
  const std::vector<uint8_t> movie = WriteSwf({});
  const std::vector<std::vector<uint8_t>> files = {
      {'Z', 'W', 'S', 13, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8},
      {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'},
      {'F', 'W', 'S', 6, 0, 0, 0, 0, 0xF8},  // Nbits 31, one byte of seventeen
      std::vector<uint8_t>(movie.begin(), movie.begin() + 8),
      {},
  };
  for (const auto& bytes : files) EXPECT_EQ(SizeOf(Write("x.swf", bytes)), std::make_pair(480, 320));
}

// Unlike the short files, a file that cannot be opened or a CWS body that fails to inflate throws
// instead of taking the default.
TEST_F(SwfSize, AnUnreadableFileOrAHeadThatDoesNotInflateRaises) {
  EXPECT_THROW(SizeOf(Folder() + "missing.swf"), std::exception);
  const std::vector<uint8_t> broken = {'C', 'W', 'S', 10, 0, 0, 0, 0, 0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_THROW(SizeOf(Write("broken.swf", broken)), std::exception);
}

TEST_F(SwfSize, ACompressedMovieClaimingGigabytesIsReadFromItsHead) {
  std::vector<uint8_t> body = {0x50, 0x01, 0xF4, 0x00, 0x0C, 0x80};  // Nbits 10: 0, 1000, 0, 400 twips
  // The 6-byte rectangle is padded with zeros to 32 MiB. The header below also claims 0xFFFFFFFF
  // bytes. The expected 50x20 (1000/20, 400/20) must come back even so.
  body.resize(32u << 20);
  // compressBound gives the worst-case size. compress then sets size to the bytes it actually
  // wrote, and the buffer is cut to that.
  uLongf size = compressBound(body.size());
  std::vector<uint8_t> packed(size);
  ASSERT_EQ(compress(packed.data(), &size, body.data(), body.size()), Z_OK);
  packed.resize(size);
  std::vector<uint8_t> file = {'C', 'W', 'S', 10, 0xFF, 0xFF, 0xFF, 0xFF};
  file.insert(file.end(), packed.begin(), packed.end());
  EXPECT_EQ(SizeOf(Write("bomb.swf", file)), std::make_pair(50, 20));
}

// Bits are read from the most significant bit of each byte: offset 5 for 7 bits takes 011 from the
// first byte and 0101 from the second. A read that runs past the end gives 0 as a whole, even
// though bits 12 to 15 are 1100.
TEST(SwfBits, ReadsBigEndianAcrossBytesAndZeroPastTheEnd) {
  const std::vector<uint8_t> bytes = {0b10110011, 0b01011100};
  EXPECT_EQ(TFrmMain::ReadBits(bytes, 0, 5), 0b10110u);
  EXPECT_EQ(TFrmMain::ReadBits(bytes, 5, 7), 0b0110101u);
  EXPECT_EQ(TFrmMain::ReadBits(bytes, 12, 8), 0u);
}

// Load writes a config with F_ComFlashSize=3 and F_CheckMute=1 ahead of the media list and creates
// the form. Resetting form_ frees any form from an earlier Load.
class PrepareFlash : public ShowFixture {
 protected:
  TFrmMain& Load(const std::vector<std::string>& items) {
    std::vector<std::string> lines = {"[Options]", "G_LblCaptionFont=Color=clYellow#Size=14", "F_ComFlashSize=3", "F_CheckMute=1", "[Media]",
                                      "Number=" + std::to_string(items.size())};
    for (size_t i = 0; i < items.size(); ++i) lines.push_back("Item" + std::to_string(i) + "=" + items[i]);
    WriteConfig(lines);
    form_.reset(TForm::Create<TFrmMain>(nullptr));
    return *form_;
  }
  // The form is freed before ShowFixture::TearDown runs.
  void TearDown() override {
    form_.reset();
    ShowFixture::TearDown();
  }
  struct FreeForm {
    void operator()(TForm* f) const { f->Free(); }
  };
  std::unique_ptr<TFrmMain, FreeForm> form_;
};

// With no .swf name in the list, the options are still read (F_ComFlashSize stays 3) and no box is
// shown.
TEST_F(PrepareFlash, WithoutASwfInTheListNothingIsTried) {
  TFrmMain& f = Load({Folder() + "a.bmp", Folder() + "b.wmv"});
  EXPECT_FALSE(HasFlash);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(f.Options.F_ComFlashSize, 3);
}

// ".swf" anywhere in a name counts, so "x.swf.bak" and "y.swf" both qualify, yet only one box is
// shown and the options are still read.
TEST_F(PrepareFlash, AnySwfInTheNameCountsAndAFailedControlIsReportedOnce) {
  TFrmMain& f = Load({Folder() + "a.bmp", Folder() + "x.swf.bak", Folder() + "y.swf"});
  EXPECT_FALSE(HasFlash);
  EXPECT_EQ(boxes, std::vector<std::string>{"Error: Excuse me: Please download the latest version of Flash player "
                                            "at Macromedia`s office web site https://ruffle.rs!"});
  EXPECT_EQ(f.Options.F_ComFlashSize, 3);
  EXPECT_TRUE(f.Options.F_CheckMute);
}

TEST_F(PrepareFlash, WithTheControlFileTheCreationIsRetriedOnceAndItsFailureEndsTheOptions) {
  // Writing and then removing the file gives a marker path in the folder with no file behind it.
  const std::string marker = WriteFile("ran", "");
  std::filesystem::remove(marker);
  // A control file that would leave a mark if anything ran it.
  WriteFile("Flash.ocx", "#!/bin/sh\ntouch '" + marker + "'\n");
  std::filesystem::permissions(Folder() + "Flash.ocx", std::filesystem::perms::owner_all);
  TFrmMain& f = Load({Folder() + "y.swf"});
  EXPECT_FALSE(HasFlash);
  // The second failure reaches the platform's report, and the Flash options stay unread.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("The Flash player needs a display"), std::string::npos);
  // The defaults 0 and false show that the Flash options were never read.
  EXPECT_EQ(f.Options.F_ComFlashSize, 0);
  EXPECT_FALSE(f.Options.F_CheckMute);
  // After 100 ms of pumping, the marker is still absent, so the executable Flash.ocx was never
  // run.
  PumpFor(100);
  EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace

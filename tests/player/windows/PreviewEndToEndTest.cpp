// The preview under a real X server of its own: another program's window
// hands its id over with "/p", the saver plays small inside that window and
// nowhere else, follows its size and ends when it goes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <thread>

#include "platform/graphics/Picture.h"
#include "tests/e2e/E2e.h"
#include "tools/package/PackageWriter.h"
#include "tests/platform/media/Clips.h"
#include "tools/swf/SwfWriter.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr TColor kHostGrey = 0x404040;
constexpr TPixel kPanelBlue = 0x3B6EA5;  // the preview's own colour where no item shows
constexpr TPixel kOrange = 0xFF8000;
constexpr TPixel kShape = 0x20C040;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TPixel At(const TBitmap& b, int x, int y) { return b.ScanLine(y)[x] & 0xFFFFFF; }

// Pixels (every 4th) of the rectangle that differ between two screenshots.
int DifferentPixels(const TBitmap& a, const TBitmap& b, const TRect& r) {
  int differ = 0;
  for (int y = r.Top; y < r.Bottom; y += 4)
    for (int x = r.Left; x < r.Right; x += 4) differ += At(a, x, y) != At(b, x, y);
  return differ;
}

// Pixels (every 4th) outside the rectangle that differ between two screenshots.
int DifferentPixelsOutside(const TBitmap& a, const TBitmap& b, const TRect& r) {
  int differ = 0;
  for (int y = 0; y < a.Height(); y += 4)
    for (int x = 0; x < a.Width(); x += 4)
      if (x < r.Left || x >= r.Right || y < r.Top || y >= r.Bottom) differ += At(a, x, y) != At(b, x, y);
  return differ;
}

class PreviewEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    x_ = e2e::XServer::Start(640, 480);
    if (!x_) GTEST_SKIP() << "no X server (Xvfb) could be started";
    home_ = e2e::MakeSaverHome("drowsel-preview");
    ASSERT_FALSE(home_.empty());
  }
  void TearDown() override {
    saver_.reset();
    x_.reset();
    if (!home_.empty()) fs::remove_all(home_);
  }

  void Start(const std::string& program, const std::vector<std::string>& args,
             std::map<std::string, std::string> env = {}) {
    env["XDG_DATA_HOME"] = (home_ / "data").string();
    env["XDG_RUNTIME_DIR"] = (home_ / "run").string();
    saver_ = e2e::Process::Start(program, args, env);
    ASSERT_TRUE(saver_);
  }

  // The data folder of a saver of the name.
  fs::path DataFolder(const std::string& saver) const { return home_ / "data" / "drowsel" / saver; }

  // A saver of our own: the program with a package of these files and config.dat.
  std::string MakeSaver(const std::string& name, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files,
                        const std::string& config) {
    std::vector<PackageEntry> entries;
    for (const auto& [file, bytes] : files) entries.push_back({file, bytes});
    entries.push_back({"config.dat", {config.begin(), config.end()}});  // last: it is the first unpacked
    std::vector<uint8_t> program = StripEmptyTrailer(ReadBytes(DROWSEL_PROGRAM));
    const auto package = BuildPackage("drowsel-preview-test.tmp", entries);
    program.insert(program.end(), package.begin(), package.end());
    const fs::path saver = home_ / name;
    std::ofstream(saver, std::ios::binary)
        .write(reinterpret_cast<const char*>(program.data()), static_cast<std::streamsize>(program.size()));
    ::chmod(saver.c_str(), 0755);
    return saver.string();
  }

  // A 64 x 48 BMP file of one colour.
  std::vector<uint8_t> Picture(TPixel colour) const {
    TBitmap picture(64, 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) picture.ScanLine(y)[x] = colour;
    SaveBitmapToFile(picture, (home_ / "picture.bmp").string());
    return ReadBytes(home_ / "picture.bmp");
  }

  // The first screenshot that passes the check, taken until the timeout.
  static bool WaitForShot(TBitmap& shot, std::chrono::milliseconds timeout,
                          const std::function<bool(const TBitmap&)>& check) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      if (e2e::Screenshot(shot) && shot.Width() > 0 && check(shot)) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  // The one window inside the host: the preview, with its rectangle on the screen.
  static std::optional<TRect> PreviewRect(const e2e::ForeignWindow& host) {
    const auto children = e2e::ChildWindows(host.Id());
    if (children.size() != 1) return std::nullopt;
    return e2e::WindowRect(children[0]);
  }

  std::unique_ptr<e2e::XServer> x_;
  std::unique_ptr<e2e::Process> saver_;
  fs::path home_;
};

TEST_F(PreviewEndToEnd, PicturesChangeInsideTheHostOnlyFollowItsSizeAndEndWithIt) {
  e2e::ForeignWindow host(100, 80, 200, 150, kHostGrey);
  ASSERT_TRUE(host.Valid());
  TBitmap before;
  ASSERT_TRUE(e2e::Screenshot(before));
  Start(DROWSEL_DEMO_SAVER, {"/p", std::to_string(host.Id())});
  const TRect inside = Bounds(100, 80, 200, 150);
  // A picture: neither the host's grey nor the preview's own blue at the centre.
  const auto picture = [](const TBitmap& shot) {
    const TPixel p = At(shot, 200, 155);
    return p != kHostGrey && p != kPanelBlue && p != 0;
  };
  TBitmap first, later;
  ASSERT_TRUE(WaitForShot(first, 20s, picture)) << saver_->Output();
  ASSERT_TRUE(WaitForShot(later, 20s, [&](const TBitmap& shot) {
    return picture(shot) && DifferentPixels(first, shot, inside) > 200;
  })) << "the picture never changed\n" << saver_->Output();
  EXPECT_EQ(DifferentPixelsOutside(before, first, inside), 0);
  EXPECT_EQ(DifferentPixelsOutside(before, later, inside), 0);
  const auto placed = PreviewRect(host);
  ASSERT_TRUE(placed);
  EXPECT_EQ(*placed, inside);

  host.Resize(300, 220);
  const TRect grown = Bounds(100, 80, 300, 220);
  TBitmap resized;
  EXPECT_TRUE(WaitForShot(resized, 10s, [&](const TBitmap& shot) {
    const auto r = PreviewRect(host);
    return r && *r == grown && At(shot, 100 + 295, 80 + 215) != kHostGrey;
  })) << saver_->Output();
  EXPECT_EQ(DifferentPixelsOutside(before, resized, grown), 0);

  host.Destroy();
  EXPECT_EQ(saver_->WaitExit(30000), std::optional<int>(0)) << saver_->Output();
}

TEST_F(PreviewEndToEnd, ThePreviewFillsABorderedHostsInsideAndEndsWhenTheHostsProgramDies) {
  // An X border lies outside the window: the inside is the window's own size.
  e2e::ForeignWindow host(60, 40, 321, 123, kHostGrey, 1);
  ASSERT_TRUE(host.Valid());
  Start(DROWSEL_DEMO_SAVER, {"/p", std::to_string(host.Id())});
  const TRect inside = Bounds(61, 41, 321, 123);
  std::optional<TRect> placed;
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (!(placed = PreviewRect(host)) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(placed) << saver_->Output();
  // Sized once it is shown.
  while (*placed != inside && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(100ms);
    if (const auto now = PreviewRect(host)) placed = now;
  }
  EXPECT_EQ(*placed, inside);
  host.Disconnect();
  EXPECT_EQ(saver_->WaitExit(30000), std::optional<int>(0)) << saver_->Output();
}

TEST_F(PreviewEndToEnd, PictureModeBringsInThePreviewPicture) {
  e2e::ForeignWindow host(50, 50, 160, 120, kHostGrey);
  ASSERT_TRUE(host.Valid());
  const std::string saver = MakeSaver(
      "Preview Test", {{"preview.bmp", Picture(kOrange)}},
      "[Options]\r\nI_Effects=149;\r\n[Media]\r\nNumber=0\r\n[Preview]\r\nRadioCheck=0\r\nEdtPicFile=" +
          (DataFolder("Preview Test") / "preview.bmp").string() + "\r\n");
  Start(saver, {"/p", std::to_string(host.Id())});
  TBitmap shot;
  EXPECT_TRUE(WaitForShot(shot, 20s, [](const TBitmap& s) {
    return At(s, 50, 50) == kOrange && At(s, 209, 169) == kOrange && At(s, 210, 170) != kOrange;
  })) << saver_->Output();
  host.Destroy();
  EXPECT_EQ(saver_->WaitExit(30000), std::optional<int>(0)) << saver_->Output();
}

TEST_F(PreviewEndToEnd, AFlashMovieInTheListPlaysInsideTheHostAndTheNextItemFollowsItsLastFrame) {
  // The picture comes twice, so that it stands a while between two turns of the movie.
  TSwfMovie movie;  // a shape that moves over the stage, on no background of its own
  movie.Frames = 24, movie.Rate = 12, movie.StopAtEnd = true, movie.ShapeColor = kShape;
  const std::string saver = MakeSaver("Flash Test", {{"movie.swf", WriteSwf(movie)}, {"after.bmp", Picture(kOrange)}},
                                      "[Options]\r\nI_Effects=149;\r\n[Media]\r\nNumber=3\r\n"
                                      "Item0=C:\\Flash Test\\movie.swf\r\nItem1=C:\\Flash Test\\after.bmp\r\n"
                                      "Item2=C:\\Flash Test\\after.bmp\r\n");
  e2e::ForeignWindow host(50, 50, 160, 120, kHostGrey);
  ASSERT_TRUE(host.Valid());
  Start(saver, {"/p", std::to_string(host.Id())});
  const TRect inside = Bounds(50, 50, 160, 120);
  const auto shapeIn = [](const TBitmap& s, const TRect& r) {
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (At(s, x, y) == kShape) return true;
    return false;
  };
  TBitmap shot;
  ASSERT_TRUE(WaitForShot(shot, 60s, [&](const TBitmap& s) { return shapeIn(s, inside); }))
      << "the movie never showed\n" << saver_->Output();
  EXPECT_FALSE(shapeIn(shot, Bounds(0, 0, 640, 50)));
  EXPECT_FALSE(shapeIn(shot, Bounds(210, 0, 430, 480)));
  EXPECT_TRUE(WaitForShot(shot, 30s, [](const TBitmap& s) { return At(s, 130, 110) == kOrange; }))
      << "the picture after the movie never came\n" << saver_->Output();
  host.Destroy();
  EXPECT_EQ(saver_->WaitExit(30000), std::optional<int>(0)) << saver_->Output();
}

TEST_F(PreviewEndToEnd, AClipInTheListPlaysInsideTheHostAndTheNextItemFollowsItsEnd) {
  clips::UseNullAudio();
  const std::string clip = (home_ / "clip.avi").string();
  ASSERT_TRUE(clips::MakeClip(clip, 30));
  // The picture comes twice, so that it stands a while between two turns of the clip.
  const std::string saver =
      MakeSaver("Clip Test", {{"clip.avi", ReadBytes(clip)}, {"after.bmp", Picture(kOrange)}},
                "[Options]\r\nI_Effects=149;\r\n[Media]\r\nNumber=3\r\n"
                "Item0=C:\\Clip Test\\clip.avi\r\nItem1=C:\\Clip Test\\after.bmp\r\n"
                "Item2=C:\\Clip Test\\after.bmp\r\n");
  e2e::ForeignWindow host(50, 50, 160, 120, kHostGrey);
  ASSERT_TRUE(host.Valid());
  Start(saver, {"/p", std::to_string(host.Id())});
  // The clip's white ball over black, at the host's size.
  const auto clipShows = [](const TBitmap& s) {
    int black = 0, white = 0;
    for (int y = 50; y < 170; y += 2)
      for (int x = 50; x < 210; x += 2) {
        const TPixel p = At(s, x, y);
        const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        black += r < 24 && g < 24 && b < 24;  // the clip's colours pass through JPEG
        white += r > 230 && g > 230 && b > 230;
      }
    return black > 2000 && white > 20;
  };
  TBitmap shot;
  ASSERT_TRUE(WaitForShot(shot, 30s, clipShows)) << "the clip never showed\n" << saver_->Output();
  EXPECT_TRUE(WaitForShot(shot, 30s, [](const TBitmap& s) { return At(s, 130, 110) == kOrange; }))
      << "the picture after the clip never came\n" << saver_->Output();
  host.Destroy();
  EXPECT_EQ(saver_->WaitExit(30000), std::optional<int>(0)) << saver_->Output();
}

// In a home where GStreamer has not built its plugin registry yet, its first
// start scans every plugin through a helper program. A helper that never
// answers keeps that scan running as long as the test likes.
TEST_F(PreviewEndToEnd, TheHostsEndEndsThePreviewWhileTheMediaLayerStillScansItsPlugins) {
  clips::UseNullAudio();
  const std::string clip = (home_ / "clip.avi").string();
  ASSERT_TRUE(clips::MakeClip(clip, 30));
  const std::string saver = MakeSaver("Scan Test", {{"clip.avi", ReadBytes(clip)}},
                                      "[Media]\r\nNumber=1\r\nItem0=C:\\Scan Test\\clip.avi\r\n");
  const fs::path scanner = home_ / "scanner", started = home_ / "scanner.pid", registry = home_ / "registry.bin";
  std::ofstream(scanner) << "#!/bin/sh\necho $$ >\"" << started.string() << ".tmp\"\nmv \"" << started.string()
                         << ".tmp\" \"" << started.string() << "\"\nexec sleep 600\n";
  ::chmod(scanner.c_str(), 0755);
  e2e::ForeignWindow host(50, 50, 160, 120, kHostGrey);
  ASSERT_TRUE(host.Valid());
  Start(saver, {"/p", std::to_string(host.Id())},
        {{"GST_REGISTRY", registry.string()}, {"GST_PLUGIN_SCANNER", scanner.string()},
         {"GST_PLUGIN_SCANNER_1_0", scanner.string()}});
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (!fs::exists(started) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(fs::exists(started)) << "the plugin scan never started\n" << saver_->Output();
  pid_t scan = 0;
  std::ifstream(started) >> scan;
  ASSERT_GT(scan, 0);
  host.Destroy();
  EXPECT_EQ(saver_->WaitExit(30000), std::optional<int>(0)) << saver_->Output();
  // It ended while the scan went on.
  EXPECT_EQ(::kill(scan, 0), 0) << "the scan was over";
  EXPECT_FALSE(fs::exists(registry));
  ::kill(scan, SIGKILL);
}

TEST_F(PreviewEndToEnd, AnIdThatNamesNoWindowEndsAtOnceAndSilently) {
  for (const char* id : {"0", "-1", "0x3ffffff", "4194303"}) {
    SCOPED_TRACE(id);
    Start(DROWSEL_DEMO_SAVER, {"/p", id});
    EXPECT_EQ(saver_->WaitExit(30000), std::optional<int>(0)) << saver_->Output();
  }
  // A host that goes while the saver starts.
  auto host = std::make_unique<e2e::ForeignWindow>(10, 10, 100, 80);
  Start(DROWSEL_DEMO_SAVER, {"/p", std::to_string(host->Id())});
  host.reset();
  EXPECT_EQ(saver_->WaitExit(30000), std::optional<int>(0)) << saver_->Output();
}

TEST_F(PreviewEndToEnd, AMissingOrUnreadableIdIsAnApplicationError) {
  for (std::vector<std::string> args : {std::vector<std::string>{"/p"}, {"/p", "abc"}}) {
    SCOPED_TRACE(args.size());
    Start(DROWSEL_DEMO_SAVER, args);
    const auto box = e2e::WaitForWindowNamed("Application Error", 15000);
    ASSERT_TRUE(box) << saver_->Output();
    ASSERT_TRUE(e2e::SendKey("Return", *box));
    EXPECT_EQ(saver_->WaitExit(30000), std::optional<int>(1)) << saver_->Output();
  }
}

}  // namespace

// The built program's first start cut short at each of its file calls, two
// starts at once, a full disk, and folders it cannot write: each followed by
// a start that must show the pictures, from a whole and fixed config.dat
// whose items name files of the package.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/core/FileUtils.h"
#include "platform/graphics/Picture.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/player/TracedProgram.h"
#include "tools/package/PackageWriter.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

bool Under(const std::string& folder, const TFileCall& call) {
  return call.Path.rfind(folder, 0) == 0 || call.Target.rfind(folder, 0) == 0;
}

const char* const kMarkerName = "first-start.tmp";

std::string ConfigText(const std::string& item0, const std::string& item1) {
  return "[Options]\r\nG_LblCaptionFont=Color=clWhite#Size=14\r\nG_CheckBoxSplash=0\r\nB_RadioIndex=1\r\nB_ColorSoild=clNavy\r\nI_ComImagesize=0\r\n"
         "I_EdtTime=60\r\nI_Effects=149;\r\n[Media]\r\nNumber=2\r\nItem0=" +
         item0 + "\r\nItem1=" + item1 + "\r\n";
}

class FirstStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TTracedProgram::Supported()) GTEST_SKIP() << "the tracer needs ptrace and reads the calls of x86-64 programs only";
    for (const char* name : {"a.bmp", "b.bmp"}) {
      TBitmap picture(4, 4);
      SaveBitmapToFile(picture, dir.File(name));
      pictures_.push_back({name, ReadBytes(dir.File(name))});
    }
    std::vector<PackageEntry> entries = pictures_;
    entries.push_back({"config.dat", Bytes(ConfigText("C:\\Show\\a.bmp", "C:\\Show\\b.bmp"))});
    std::vector<uint8_t> program = StripEmptyTrailer(ReadBytes(DROWSEL_PROGRAM));
    const std::vector<uint8_t> package = BuildPackage(kMarkerName, entries);
    program.insert(program.end(), package.begin(), package.end());
    std::ofstream(saver_, std::ios::binary)
        .write(reinterpret_cast<const char*>(program.data()), static_cast<std::streamsize>(program.size()));
    ::chmod(saver_.c_str(), 0700);
  }

  std::string DataFolder() const { return dir.File("data/drowsel/First Start/"); }
  std::string Config() const { return DataFolder() + "config.dat"; }
  std::string RunMarker() const { return dir.File("run/drowsel/") + kMarkerName; }

  // The environment of a user's session; extra replaces what it names.
  std::vector<std::string> Environment(const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> env = {"HOME=" + dir.File("home"), "XDG_DATA_HOME=" + dir.File("data"),
                                    "XDG_RUNTIME_DIR=" + dir.File("run"), "QT_QPA_PLATFORM=offscreen",
                                    "PATH=/usr/bin:/bin",
                                    // LeakSanitizer cannot stop the threads of a traced program.
                                    "ASAN_OPTIONS=detect_leaks=0"};
    for (const std::string& e : extra) {
      const std::string name = e.substr(0, e.find('=') + 1);
      std::erase_if(env, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
      env.push_back(e);
    }
    return env;
  }

  // A start that ends after start-up: it has no window to show its preview in.
  std::unique_ptr<TTracedProgram> StartUp(const std::vector<std::string>& extra = {}, const TRunLimits& limits = {}) {
    return TTracedProgram::Start({saver_, "/p", "1"}, Environment(extra), limits);
  }

  // The data folder's changes that a whole first start makes, in order.
  std::vector<std::string> FirstStartChanges() {
    auto run = StartUp();
    EXPECT_TRUE(run);
    if (!run) return {};
    run->RunUntil([](const TFileCall&) { return false; });
    EXPECT_EQ(run->Finish(), 0) << run->Output();
    std::vector<std::string> changes;
    for (const TFileCall& c : run->History())
      if (c.Changes && (Under(dir.File("data/"), c) || Under(dir.File("run/"), c))) changes.push_back(c.Text());
    return changes;
  }

  // config.dat as the fix-up leaves it, and the pictures its items name.
  void ExpectFixedDataFolder() {
    EXPECT_EQ(ReadText(Config()),
              ConfigText(DataFolder() + "a.bmp", DataFolder() + "b.bmp") + "[IsEdit]\r\nFlag=1\r\n");
    for (const PackageEntry& picture : pictures_)
      EXPECT_EQ(ReadBytes(DataFolder() + picture.Name), picture.Data) << picture.Name;
  }

  std::set<std::string> DataFiles() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(DataFolder())) names.insert(e.path().filename().string());
    return names;
  }
  const std::set<std::string> packageFiles_{"a.bmp", "b.bmp", "config.dat"};

  // The show started after a start cut short: it asks for its first
  // picture in the data folder, and finds the folder whole. Returns the
  // calls that changed the data folder on the way.
  std::vector<std::string> ExpectTheShowStarts(const std::vector<std::string>& extra = {},
                                               const TRunLimits& limits = {}) {
    std::vector<std::string> changes;
    auto show = TTracedProgram::Start({saver_, "/s"}, Environment(extra), limits);
    if (!show) {
      ADD_FAILURE() << "the show could not be started";
      return changes;
    }
    const std::string first = DataFolder() + "a.bmp";
    const bool asked = show->RunUntil([&](const TFileCall& c) { return c.Call == "openat" && !c.Changes && c.Path == first; });
    EXPECT_TRUE(asked) << "the show ended without asking for its first picture\n" << show->Output();
    show->Kill();
    ExpectFixedDataFolder();
    for (const TFileCall& c : show->History())
      if (c.Changes && c.Result >= 0 && Under(DataFolder(), c)) changes.push_back(c.Text());
    return changes;
  }

  TempDir dir;
  std::string saver_ = dir.File("First Start.scr");
  std::vector<PackageEntry> pictures_;
};

// Killed before any one of its changes, the first start leaves nothing that
// the next start takes for done.
TEST_F(FirstStartTest, AFirstStartKilledAtAnyOfItsFileCallsLeavesTheNextStartWhole) {
  const std::vector<std::string> points = FirstStartChanges();
  ASSERT_GE(points.size(), 4u);
  for (size_t n = 0; n < points.size(); ++n) {
    SCOPED_TRACE("killed before change " + std::to_string(n + 1) + " of " + std::to_string(points.size()) + ": " +
                 points[n]);
    fs::remove_all(dir.File("data"));
    fs::remove_all(dir.File("run"));
    auto run = StartUp();
    ASSERT_TRUE(run);
    size_t seen = 0;
    ASSERT_TRUE(run->RunUntil([&](const TFileCall& c) {
      return c.Changes && (Under(dir.File("data/"), c) || Under(dir.File("run/"), c)) && seen++ == n;
    }));
    run->Kill();
    ExpectTheShowStarts();
    EXPECT_TRUE(FileExists(RunMarker()));
    EXPECT_EQ(DataFiles(), packageFiles_) << "nothing of the start cut short is left";
  }
}

// A second start while the first is fixing config.dat up waits for it, then
// uses its work: nothing is unpacked again.
TEST_F(FirstStartTest, ASecondStartWaitsForTheFirstAndUnpacksNothingAgain) {
  auto first = StartUp();
  ASSERT_TRUE(first);
  int configCalls = 0;
  ASSERT_TRUE(first->RunUntil([&](const TFileCall& c) { return c.Changes && Under(Config(), c) && ++configCalls == 2; }));
  struct stat before {};
  ASSERT_EQ(::stat((DataFolder() + "a.bmp").c_str(), &before), 0);

  auto second = StartUp();
  ASSERT_TRUE(second);
  const std::string folder = ExcludeTrailingPathDelimiter(DataFolder());
  ASSERT_TRUE(second->RunUntil([&](const TFileCall& c) { return c.Call == "flock" && c.Path == folder; }))
      << "the second start went on without waiting for the first\n" << second->Output();
  second->Release();
  EXPECT_TRUE(WaitUntilBlockedOnLock(second->Pid()));
  EXPECT_EQ(first->Finish(), 0) << first->Output();
  EXPECT_EQ(second->Finish(), 0) << second->Output();

  struct stat after {};
  ASSERT_EQ(::stat((DataFolder() + "a.bmp").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the second start unpacked again";
  EXPECT_TRUE(ExpectTheShowStarts().empty());
}

// A disk that fills up during the unpacking or during the fix-up: once there
// is room again, the next start shows the pictures.
TEST_F(FirstStartTest, AFullDiskLeavesTheNextStartWholeOnceThereIsRoom) {
  const long long configSize = static_cast<long long>(ConfigText("C:\\Show\\a.bmp", "C:\\Show\\b.bmp").size());
  struct Case {
    const char* during;
    long long limit;
  };
  // The fixed config.dat is longer than the package's, the pictures shorter.
  const Case cases[] = {{"the unpacking", 0}, {"the fix-up", configSize + 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("full during ") + c.during);
    fs::remove_all(dir.File("data"));
    fs::remove_all(dir.File("run"));
    auto run = StartUp({}, {.FileSizeLimit = c.limit});
    ASSERT_TRUE(run);
    // Stopped at the call after the first write the disk refused.
    const bool refused = run->RunUntil(
        [&](const TFileCall&) { return !run->History().empty() && run->History().back().Result == -EFBIG; });
    EXPECT_TRUE(refused) << "no write was refused\n" << run->Output();
    run->Kill();
    ExpectTheShowStarts();
    EXPECT_EQ(DataFiles(), packageFiles_);
  }
}

// Folders that cannot be written: the marker goes where it can, a whole data
// folder serves as it is, and a start that cannot go on says why in one line.
TEST_F(FirstStartTest, FoldersThatCannotBeWrittenLeaveTheShowRunningOrSayWhy) {
  WriteText(dir.File("a-file"), "");
  ForceDirectories(dir.File("read-only"));
  ::chmod(dir.File("read-only").c_str(), 0500);
  const std::string runtimeFile = "XDG_RUNTIME_DIR=" + dir.File("a-file");
  const std::string cacheFile = "XDG_CACHE_HOME=" + dir.File("a-file");
  struct Case {
    const char* what;
    std::vector<std::string> env;
    bool dataFolderReadOnly;  // after a whole first start, with its marker gone
    const char* missingEntry;
    std::string marker;  // where the marker is found afterwards; "" nowhere
  };
  const Case cases[] = {
      {"runtime folder a file", {runtimeFile}, false, nullptr, dir.File("home/.cache/drowsel/") + kMarkerName},
      {"runtime folder read-only",
       {"XDG_RUNTIME_DIR=" + dir.File("read-only")}, false, nullptr, dir.File("home/.cache/drowsel/") + kMarkerName},
      {"runtime and cache folders files", {runtimeFile, cacheFile}, false, nullptr, DataFolder() + kMarkerName},
      {"data folder read-only", {}, true, nullptr, RunMarker()},
      {"data folder read-only, no folder for the marker", {runtimeFile, cacheFile}, true, nullptr, ""},
      {"data folder read-only and short of an entry", {}, true, "b.bmp", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::chmod(DataFolder().c_str(), 0700);
    fs::remove_all(dir.File("data"));
    fs::remove_all(dir.File("run"));
    fs::remove_all(dir.File("home"));
    if (c.dataFolderReadOnly) {
      auto first = StartUp();
      ASSERT_TRUE(first);
      ASSERT_EQ(first->Finish(), 0);
      ASSERT_TRUE(DeleteFile(RunMarker()));
      if (c.missingEntry) {
        ASSERT_TRUE(DeleteFile(DataFolder() + c.missingEntry));
      }
      ::chmod(DataFolder().c_str(), 0500);
    }
    const TRunLimits limits {.KeepToFileModes = true};
    if (c.missingEntry) {
      auto run = StartUp(c.env, limits);
      ASSERT_TRUE(run);
      EXPECT_EQ(run->Finish(), 0);
      const std::string said = run->Output();
      EXPECT_EQ(said.rfind("First Start.scr: cannot unpack into " + DataFolder() + ": ", 0), 0u) << said;
      EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
      continue;
    }
    const std::vector<std::string> changes = ExpectTheShowStarts(c.env, limits);
    if (c.dataFolderReadOnly) {
      EXPECT_EQ(changes, std::vector<std::string>());
    }
    if (!c.marker.empty()) {
      EXPECT_TRUE(FileExists(c.marker)) << c.marker;
    }
    // With its marker kept, or from the read-only folder, the next start unpacks nothing.
    EXPECT_EQ(ExpectTheShowStarts(c.env, limits), std::vector<std::string>()) << "unpacked again";
  }
  ::chmod(DataFolder().c_str(), 0700);
}

}  // namespace

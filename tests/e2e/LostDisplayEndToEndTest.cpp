// The player losing its X display while it runs (the server killed, or its
// connection cut with xkill): it says so in one line and ends with code 1,
// by no signal, and leaves none of its processes behind (the Flash engine's).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/E2e.h"
#include "tests/platform/media/Clips.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Each wait ends as soon as its condition holds, so this bound is reached only when something
// hangs.
constexpr int kBoundMs = 60000;  // a hang guard, not a goal

// A file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The processes whose environment holds the line: the program and all it started.
std::vector<pid_t> ProcessesWith(const std::string& line) {
  std::vector<pid_t> found;
  std::error_code error;
  // The error_code overload keeps an unreadable /proc from throwing, so the loop simply finds
  // nothing.
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename();
    // Only /proc entries named by digits alone are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string env = ReadText(entry.path() / "environ");
    // environ entries end in NUL, so the appended '\0' makes the whole value match: a mark ending
    // in ".../home" does not match ".../home2".
    if (env.find(line + '\0') != std::string::npos) found.push_back(std::stoi(name));
  }
  return found;
}

// Checks done() every 50 ms and returns false only once the bound has passed without it holding.
bool Waited(const std::function<bool()>& done, std::chrono::milliseconds bound) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// GStreamer names its streaming threads "element:pad".
bool PlaysAClip(pid_t pid) {
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
    if (ReadText(task.path() / "comm").find(":src") != std::string::npos) return true;
  return false;
}

// The engine runs in processes of its own.
bool HasFlashEngine(const std::string& mark) { return ProcessesWith(mark).size() > 1; }

// The demo's Flash item: a square crossing the stage.
bool ShowsTheSquare() {
  TBitmap shot;
  if (!e2e::Screenshot(shot) || shot.Width() == 0) return false;
  // Only the screen's middle row is searched; the mask drops the top byte before the colour
  // compare.
  const TPixel* row = shot.ScanLine(shot.Height() / 2);
  for (int x = 0; x < shot.Width(); ++x)
    if ((row[x] & 0xFFFFFF) == 0xFFB020) return true;
  return false;
}

// ServerKilled stops the Xvfb by resetting x_; ClientKilled runs xkill on the program's window.
enum class Loss { ServerKilled, ClientKilled };

struct Case {
  const char* name;
  bool clipSaver;  // else the demo saver
  const char* mode;
  // Holds once the program runs what the case is about.
  std::function<bool(pid_t pid, const std::string& mark)> running;
  Loss loss;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Cases whose check always returns true bring on the loss as soon as the window appears.
const Case kCases[] = {
    {"pictures", false, "/s", [](pid_t, const std::string&) { return true; }, Loss::ServerKilled},
    {"pictures, xkill", false, "/s", [](pid_t, const std::string&) { return true; }, Loss::ClientKilled},
    {"Flash item", false, "/s",
     [](pid_t, const std::string& mark) { return HasFlashEngine(mark) && ShowsTheSquare(); },
     Loss::ServerKilled},
    {"clip", true, "/s", [](pid_t pid, const std::string&) { return PlaysAClip(pid); }, Loss::ServerKilled},
    {"information window", false, "/c", [](pid_t, const std::string&) { return true; }, Loss::ServerKilled},
    {"information window, xkill", false, "/c", [](pid_t, const std::string&) { return true; }, Loss::ClientKilled},
};

class LostDisplayEndToEnd : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    x_ = e2e::XServer::Start(1280, 800);
    if (!x_) GTEST_SKIP() << "no X server (Xvfb) could be started";
    home_ = e2e::MakeSaverHome("drowsel-lost-display");
    ASSERT_FALSE(home_.empty());
    ASSERT_TRUE(e2e::MoveMouse(20, 20));
  }
  void TearDown() override {
    // The program and server go first; then any process still carrying this run's mark is killed,
    // including after a failed assertion, and only then is its home removed.
    program_.reset();
    x_.reset();
    for (pid_t left : ProcessesWith(Mark())) kill(left, SIGKILL);
    if (!home_.empty()) fs::remove_all(home_);
  }

  // The value is this run's home path, so only this run's program and the children that inherit
  // its environment carry the mark.
  std::string Mark() const { return "DROWSEL_LOST_DISPLAY_TEST=" + home_.string(); }

  // A saver whose one item is a clip that plays for a minute.
  std::string MakeClipSaver() {
    const fs::path pack = home_ / "pack";
    fs::create_directories(pack);
    EXPECT_TRUE(clips::MakeClip((pack / "ball.avi").string(), 900, 15, 320, 240, false));
    std::ofstream(pack / "config.dat", std::ios::binary)
        << "[Options]\r\nG_CheckCaption=0\r\nG_ComCaption=4\r\n"
           "G_LblCaptionFont=Color=clYellow#Size=20#Name=DejaVu;Sans#Style=fsBold|\r\n"
           "G_CheckMove=0\r\nG_CheckClick=1\r\nG_CheckKey=1\r\nG_CheckBoxSplash=0\r\n"
           "B_RadioIndex=1\r\nB_ColorSoild=clBlue\r\nI_EdtTime=1\r\nI_Effects=149;\r\n"
           "V_ComVideoSize=0\r\nV_CheckMuteAudio=1\r\n[Media]\r\nNumber=1\r\nItem0=C:\\show\\ball.avi\r\n";
    const std::string saver = (home_ / "Clip Saver").string();
    // Packs the program with the clip and its config.dat into the saver at that path; packing must
    // end with code 0 within 60 s.
    EXPECT_EQ(e2e::RunTool({DROWSEL_PACK, DROWSEL_PROGRAM, saver, "lost-display-" + std::to_string(getpid()),
                            (pack / "ball.avi").string(), (pack / "config.dat").string()},
                           60000),
              0);
    return saver;
  }

  std::unique_ptr<e2e::XServer> x_;
  std::unique_ptr<e2e::Process> program_;
  fs::path home_;
};

TEST_P(LostDisplayEndToEnd, TheProgramSaysSoInOneLineEndsWithCodeOneAndLeavesNoProcess) {
  const Case& c = GetParam();
  const std::string program = c.clipSaver ? MakeClipSaver() : DROWSEL_DEMO_SAVER;
  const std::string mark = Mark();
  const std::string display = x_->Display();
  // The mark is split at its first '=' into a variable name and value; the GStreamer ranks of NONE
  // keep those audio sinks from being picked automatically.
  program_ = e2e::Process::Start(program, {c.mode},
                                 {{"XDG_DATA_HOME", (home_ / "data").string()},
                                  {"XDG_RUNTIME_DIR", (home_ / "run").string()},
                                  {"GST_PLUGIN_FEATURE_RANK", "pulsesink:NONE,alsasink:NONE,openalsink:NONE"},
                                  {mark.substr(0, mark.find('=')), mark.substr(mark.find('=') + 1)}});
  ASSERT_TRUE(program_);
  const auto window = e2e::WaitForWindowOfPid(program_->Pid(), kBoundMs);
  ASSERT_TRUE(window) << program_->Output();
  ASSERT_TRUE(Waited([&] { return c.running(program_->Pid(), mark); }, std::chrono::milliseconds(kBoundMs)))
      << "it never ran what the case is about\n" << program_->Output();
  if (c.loss == Loss::ClientKilled)
    ASSERT_EQ(e2e::RunTool({"xkill", "-id", std::to_string(*window)}, 10000), 0);
  else
    x_.reset();
  // The expected line names the program by its file name, as "Clip Saver" in the clip case.
  const std::string name = fs::path(program).filename();
  EXPECT_EQ(program_->WaitExit(kBoundMs), std::optional<int>(1)) << program_->Output();
  // The whole output must be exactly this one line.
  EXPECT_EQ(program_->Output(), name + ": lost the connection to display " + display + "\n");
  // Its children see it go and end by themselves.
  EXPECT_TRUE(Waited([&] { return ProcessesWith(mark).empty(); }, std::chrono::milliseconds(kBoundMs)))
      << ProcessesWith(mark).size() << " of its processes are left";
}

// Test names keep only the case name's letters and digits: "pictures, xkill" becomes
// "picturesxkill".
INSTANTIATE_TEST_SUITE_P(Items, LostDisplayEndToEnd, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

}  // namespace

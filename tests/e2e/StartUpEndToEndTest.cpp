// Our programs as a user starts them from a terminal: without a display they
// say so in one line and end with code 1; with one, Qt's own chatter never
// reaches the terminal, and a server that starts afresh whenever its last
// client leaves never fails a start.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/Picture.h"
#include "tests/e2e/E2e.h"
#include "tools/package/PackageWriter.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

struct Program {
  const char* path;
  const char* name;
};
const Program kPrograms[] = {{DROWSEL_PROGRAM, "Drowsel"}, {BUG_PROGRAM, "bug"}};

int ConnectUnix(const std::string& path);
std::string SocketOf(const std::string& display) { return "/tmp/.X11-unix/X" + display.substr(1); }

// A display number that no server of this machine serves, held for the test
// alone: claimed as X servers claim theirs, by its lock file, so that no
// server and no other test run beside this one takes it meanwhile.
class ClaimedDisplay {
 public:
  ClaimedDisplay() {
    for (int n = 999; n < 2000 && display_.empty(); ++n) TryClaim(n);
  }
  ~ClaimedDisplay() {
    if (!lock_.empty()) unlink(lock_.c_str());
  }
  ClaimedDisplay(const ClaimedDisplay&) = delete;
  ClaimedDisplay& operator=(const ClaimedDisplay&) = delete;
  const std::string& Display() const { return display_; }

 private:
  void TryClaim(int n) {
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    RemoveIfStale(lock);
    const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    if (fd < 0) return;
    const std::string display = ":" + std::to_string(n);
    if (Served(display)) {
      close(fd);
      unlink(lock.c_str());
      return;
    }
    dprintf(fd, "%10d\n", static_cast<int>(getpid()));
    close(fd);
    lock_ = lock;
    display_ = display;
  }
  // A lock whose process is gone, as a test killed by its time-out leaves.
  static void RemoveIfStale(const std::string& lock) {
    std::ifstream in(lock);
    long pid = 0;
    if (in >> pid && pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) unlink(lock.c_str());
  }
  // Served on its socket file or, as X servers on Linux also listen, on the
  // abstract socket of the same name.
  static bool Served(const std::string& display) {
    const std::string path = SocketOf(display);
    if (fs::exists(path)) return true;
    const int fd = ConnectUnix("@" + path);
    if (fd < 0) return false;
    close(fd);
    return true;
  }

  std::string lock_, display_;
};

int ConnectUnix(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A leading '@' names an abstract socket.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  socklen_t size = sizeof address;
  if (path[0] == '@') {
    address.sun_path[0] = '\0';
    size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
  }
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), size) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// A display of its own number that passes the connections it takes on to a
// real server and closes the others at once, as a server that is gone. It
// takes the first connection, and then one made while another is still
// open (Taking::WhileOneIsOpen: a server that resets when its last client
// leaves, and never comes back) or none (Taking::FirstOnly).
class FakeDisplay {
 public:
  enum class Taking { FirstOnly, WhileOneIsOpen };

  FakeDisplay(const std::string& real, Taking taking) : real_(SocketOf(real)), taking_(taking) {
    if (claim_.Display().empty()) return;
    path_ = SocketOf(claim_.Display());
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0 || pipe2(stop_, O_CLOEXEC) != 0)
      return;
    pump_ = std::thread([this] { Pump(); });
  }
  ~FakeDisplay() {
    if (pump_.joinable()) {
      (void)!write(stop_[1], "x", 1);
      pump_.join();
    }
    for (const int fd : {listener_, stop_[0], stop_[1]})
      if (fd >= 0) close(fd);
    unlink(path_.c_str());
  }
  bool Valid() const { return pump_.joinable(); }
  const std::string& Display() const { return claim_.Display(); }
  int Taken() const { return taken_.load(); }
  int Refused() const { return refused_.load(); }

 private:
  void Pump() {
    std::map<int, int> peer;  // both ways: client to server and server to client
    for (;;) {
      std::vector<pollfd> fds{{stop_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
      for (const auto& [fd, other] : peer) fds.push_back({fd, POLLIN, 0});
      if (poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[0].revents) break;
      if (fds[1].revents & POLLIN) Accept(peer);
      for (size_t i = 2; i < fds.size(); ++i) {
        if (!fds[i].revents || !peer.count(fds[i].fd)) continue;
        char buffer[65536];
        const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        const int other = peer[fds[i].fd];
        if (n > 0 && write(other, buffer, static_cast<size_t>(n)) == n) continue;
        peer.erase(fds[i].fd);
        peer.erase(other);
        close(fds[i].fd);
        close(other);
      }
    }
    for (const auto& [fd, other] : peer) close(fd);
  }
  void Accept(std::map<int, int>& peer) {
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    const bool takes = taken_ == 0 || (taking_ == Taking::WhileOneIsOpen && !peer.empty());
    const int server = takes ? ConnectUnix(real_) : -1;
    if (server < 0) {
      ++refused_;
      close(client);
      return;
    }
    ++taken_;
    peer[client] = server;
    peer[server] = client;
  }

  ClaimedDisplay claim_;
  std::string real_, path_;
  Taking taking_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  std::atomic<int> taken_{0}, refused_{0};
  std::thread pump_;
};

class StartUpEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = e2e::MakeSaverHome("drowsel-start");
    ASSERT_FALSE(home_.empty());
  }
  void TearDown() override {
    if (!home_.empty()) fs::remove_all(home_);
  }
  std::map<std::string, std::string> Environment() const {
    return {{"XDG_DATA_HOME", (home_ / "data").string()}, {"XDG_RUNTIME_DIR", (home_ / "run").string()},
            {"HOME", home_.string()}, {"WAYLAND_DISPLAY", ""}};
  }
  // A saver of one still picture, shown for a minute, and the colour it
  // fills the screen's centre with.
  struct PictureSaver {
    fs::path file;
    TColor shown;
  };
  PictureSaver MakePictureSaver(const std::string& packageName) const {
    TBitmap picture(64, 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) picture.ScanLine(y)[x] = 0xE0C020;
    SaveBitmapToFile(picture, (home_ / "p.bmp").string());
    auto bytes = [](const fs::path& path) {
      std::ifstream in(path, std::ios::binary);
      return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string config =
        "[Options]\r\nG_LblCaptionFont=Color=clWhite#Size=14\r\nG_CheckBoxSplash=0\r\nG_CheckCaption=0\r\n"
        "I_ComImagesize=1\r\nI_EdtTime=60\r\nI_Effects=149;\r\n[Media]\r\nNumber=1\r\nItem0=C:\\Show\\p.bmp\r\n";
    std::vector<uint8_t> saver = StripEmptyTrailer(bytes(DROWSEL_PROGRAM));
    const std::vector<uint8_t> package =
        BuildPackage(packageName, {{"p.bmp", bytes(home_ / "p.bmp")}, {"config.dat", {config.begin(), config.end()}}});
    saver.insert(saver.end(), package.begin(), package.end());
    const fs::path file = home_ / "Picture Saver.scr";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(saver.data()),
                                                static_cast<std::streamsize>(saver.size()));
    fs::permissions(file, fs::perms::owner_all);
    return {file, picture.Canvas().Pixels(0, 0)};
  }
  fs::path home_;
};

TEST_F(StartUpEndToEnd, WithoutADisplayEachProgramSaysSoInOneLineAndEndsWithCodeOne) {
  const ClaimedDisplay claim;
  ASSERT_FALSE(claim.Display().empty());
  const std::string& unserved = claim.Display();
  for (const Program& program : kPrograms) {
    for (const std::string& display : {std::string(), unserved}) {
      // Qt's X platform, chosen by default or by name.
      for (const char* platform : {"", "xcb"}) {
        SCOPED_TRACE(std::string(program.name) + " DISPLAY=" + display + " QT_QPA_PLATFORM=" + platform);
        auto env = Environment();
        env["DISPLAY"] = display;
        env["QT_QPA_PLATFORM"] = platform;
        auto p = e2e::Process::Start(program.path, {}, env);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->WaitExit(30000), std::optional<int>(1));
        const std::string shown = display.empty() ? "(DISPLAY is not set)" : display;
        EXPECT_EQ(p->Output(), std::string(program.name) + ": cannot open display " + shown + "\n");
      }
    }
  }
}

// QT_MESSAGE_PATTERN marks every line that goes out through Qt's own
// message output; the engines' own output (Chromium's, ALSA's) is not
// marked, and is quieted where the engines are started.
TEST_F(StartUpEndToEnd, AShowWithAFlashItemLetsNoneOfQtsMessagesOut) {
  auto x = e2e::XServer::Start(800, 600);
  if (!x) GTEST_SKIP() << "no X server (Xvfb) could be started";
  auto env = Environment();
  env["QT_MESSAGE_PATTERN"] = "QT-MESSAGE %{category}: %{message}";
  auto show = e2e::Process::Start(DROWSEL_DEMO_SAVER, {"/s"}, env);
  ASSERT_TRUE(show);
  ASSERT_TRUE(e2e::WaitForWindowOfPid(show->Pid(), 30000)) << show->Output();
  // The Flash engine starts with the show; its start is what Qt speaks of most.
  std::this_thread::sleep_for(5s);
  show->Kill();
  std::istringstream lines(show->Output());
  for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.find("QT-MESSAGE"), std::string::npos) << line;
}

// A runtime folder that names a file: the marker goes to the cache folder,
// and the show comes up with its picture.
TEST_F(StartUpEndToEnd, ARuntimeFolderThatIsAFileLeavesTheShowShowingItsPicture) {
  auto x = e2e::XServer::Start(800, 600);
  if (!x) GTEST_SKIP() << "no X server (Xvfb) could be started";
  const auto [file, shown] = MakePictureSaver("runtime-file.tmp");
  std::ofstream(home_ / "a-file") << "";

  auto env = Environment();
  env["XDG_RUNTIME_DIR"] = (home_ / "a-file").string();
  ASSERT_TRUE(e2e::MoveMouse(10, 10));
  auto show = e2e::Process::Start(file.string(), {"/s"}, env);
  ASSERT_TRUE(show);
  EXPECT_TRUE(e2e::WaitForScreenPixel(400, 300, shown, 30000)) << show->Output();
  EXPECT_TRUE(fs::exists(home_ / ".cache/drowsel/runtime-file.tmp"));
  ASSERT_TRUE(e2e::SendKey("space"));
  EXPECT_EQ(show->WaitExit(30000), std::optional<int>(0)) << show->Output();
}

// A write to a connection whose peer is gone raises SIGPIPE, as when a
// server goes just as Qt sends on its new connection. Neither program is
// ended by it: each goes on and still ends by its own input, with code 0.
TEST_F(StartUpEndToEnd, ABrokenPipeEndsNeitherProgram) {
  auto x = e2e::XServer::Start(800, 600);
  if (!x) GTEST_SKIP() << "no X server (Xvfb) could be started";
  struct Run {
    std::string program;
    std::vector<std::string> args;
    const char* endKey;
  };
  ASSERT_TRUE(e2e::MoveMouse(10, 10));
  const Run runs[] = {{MakePictureSaver("broken-pipe.tmp").file.string(), {"/s"}, "space"},
                      {BUG_PROGRAM, {"Crash"}, "alt+c"}};
  for (const Run& run : runs) {
    SCOPED_TRACE(run.program);
    auto p = e2e::Process::Start(run.program, run.args, Environment());
    ASSERT_TRUE(p);
    const auto window = e2e::WaitForWindowOfPid(p->Pid(), 30000);
    ASSERT_TRUE(window) << p->Output();
    ASSERT_EQ(kill(p->Pid(), SIGPIPE), 0);
    ASSERT_TRUE(e2e::SendKey(run.endKey, *window));
    EXPECT_EQ(p->WaitExit(30000), std::optional<int>(0)) << p->Output();
  }
}

// The player with no package of its own makes its connection and ends at
// once with code 0: the cheapest start that goes all the way through Qt's.
TEST_F(StartUpEndToEnd, AServerThatIsGoneOnceItsLastClientLeftTakesEveryStart) {
  auto x = e2e::XServer::Start(640, 480);
  if (!x) GTEST_SKIP() << "no X server (Xvfb) could be started";
  for (int start = 0; start < 3; ++start) {
    FakeDisplay fake(x->Display(), FakeDisplay::Taking::WhileOneIsOpen);
    ASSERT_TRUE(fake.Valid());
    auto env = Environment();
    env["DISPLAY"] = fake.Display();
    auto p = e2e::Process::Start(DROWSEL_PROGRAM, {}, env);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->WaitExit(30000), std::optional<int>(0)) << p->Output();
    EXPECT_EQ(fake.Refused(), 0);
  }
}

TEST_F(StartUpEndToEnd, ADisplayThatRefusesQtsOwnConnectionIsADisplayThatCannotBeOpened) {
  auto x = e2e::XServer::Start(640, 480);
  if (!x) GTEST_SKIP() << "no X server (Xvfb) could be started";
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    FakeDisplay fake(x->Display(), FakeDisplay::Taking::FirstOnly);
    ASSERT_TRUE(fake.Valid());
    auto env = Environment();
    env["DISPLAY"] = fake.Display();
    auto p = e2e::Process::Start(program.path, {}, env);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->WaitExit(30000), std::optional<int>(1));
    EXPECT_EQ(p->Output(), std::string(program.name) + ": cannot open display " + fake.Display() + "\n");
    EXPECT_GE(fake.Refused(), 1);
  }
}

// The program as the only client of a real server that resets when it
// leaves: each start comes while the server starts afresh after the one
// before. bench/player/start-race.sh runs many more.
TEST_F(StartUpEndToEnd, StartsUnderAServerThatResetsWhenItsLastClientLeavesNeverFail) {
  auto x = e2e::XServer::Start(640, 480, 30000, e2e::Reset::WhenLastClientLeaves);
  if (!x) GTEST_SKIP() << "no X server (Xvfb) could be started";
  constexpr int kStarts = 100;
  int failed = 0;
  for (int start = 0; start < kStarts; ++start) {
    auto p = e2e::Process::Start(DROWSEL_PROGRAM, {}, Environment());
    ASSERT_TRUE(p);
    const auto code = p->WaitExit(30000);
    if (code != std::optional<int>(0)) {
      ++failed;
      ADD_FAILURE() << "start " << start << " ended with " << code.value_or(-1) << ": " << p->Output();
    }
  }
  EXPECT_EQ(failed, 0);
}

}  // namespace

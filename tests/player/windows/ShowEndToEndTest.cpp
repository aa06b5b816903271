// The demo screen saver under a real X server of its own: it covers the screen with its
// first picture over the gradient, changes picture after the dwell, and ends
// with exit code 0 on a key and on a mouse move.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;


class Child {
 public:
  // passFd, when given, becomes the child's descriptor 3.
  Child(const std::vector<std::string>& args, const std::vector<std::string>& env, int passFd = -1) {
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (passFd >= 0) posix_spawn_file_actions_adddup2(&actions, passFd, 3);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // Asks a child still running to end, and forces it after two seconds.
  ~Child() {
    if (pid_ <= 0 || status_) return;
    kill(pid_, SIGTERM);
    if (Wait(2s)) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Started() const { return pid_ > 0; }
  // The exit code once it has ended within timeout; nothing otherwise.
  std::optional<int> Wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      if (std::chrono::steady_clock::now() > end) return std::nullopt;
      std::this_thread::sleep_for(20ms);
    }
    return status_;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// An X server of the test's own, so that no other test's input reaches the show.
class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, env,
        fds[1]);
    close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    char buf[16] = {};
    if (poll(&p, 1, 10000) == 1 && read(fds[0], buf, sizeof buf - 1) > 0) display_ = ":" + std::to_string(atoi(buf));
    close(fds[0]);
  }
  const std::string& Display() const { return display_; }

 private:
  std::unique_ptr<Child> server_;
  std::string display_;
};

bool IsNavyGradient(QRgb c) { return qRed(c) < 16 && qGreen(c) < 16 && qBlue(c) > 64; }

class ShowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (x_.Display().empty()) GTEST_SKIP() << "no X server (Xvfb) could be started";
    char pattern[] = "/tmp/drowsel-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    fs::create_directories(home_ / "data");
    fs::create_directories(home_ / "run");
    fs::permissions(home_ / "run", fs::perms::owner_all);
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("QT_QPA_PLATFORM=", 0) && v.rfind("XDG_DATA_HOME=", 0) && v.rfind("XDG_RUNTIME_DIR=", 0) &&
          v.rfind("DISPLAY=", 0))
        env_.push_back(v);
    }
    env_.push_back("DISPLAY=" + x_.Display());
    env_.push_back("QT_QPA_PLATFORM=xcb");
    env_.push_back("XDG_DATA_HOME=" + (home_ / "data").string());
    env_.push_back("XDG_RUNTIME_DIR=" + (home_ / "run").string());
    // The server takes connections a little after it names its display.
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!RunTool({"xdotool", "mousemove", "20", "20"})) {
      ASSERT_LT(std::chrono::steady_clock::now(), end) << "the X server takes no connection";
      std::this_thread::sleep_for(100ms);
    }
  }
  void TearDown() override {
    if (!home_.empty()) fs::remove_all(home_);
  }

  // Runs a command on the test's display and waits for it; true when it ended with 0.
  bool RunTool(const std::vector<std::string>& args) {
    Child tool(args, env_);
    return tool.Started() && tool.Wait(10s) == 0;
  }

  QImage Screenshot(const std::string& file) {
    if (!RunTool({"import", "-window", "root", file})) return {};
    return QImage(QString::fromStdString(file));
  }

  std::unique_ptr<Child> StartDemo() {
    auto child = std::make_unique<Child>(std::vector<std::string>{DROWSEL_DEMO_SAVER, "/s"}, env_);
    EXPECT_TRUE(child->Started());
    return child;
  }

  // The first screenshot in which the picture lies on the gradient.
  QImage WaitForPicture(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      QImage shot = Screenshot((home_ / "shot.png").string());
      if (!shot.isNull() && IsNavyGradient(shot.pixel(2, 2)) && !IsNavyGradient(shot.pixel(shot.width() / 2, shot.height() / 2)))
        return shot;
      std::this_thread::sleep_for(100ms);
    }
    return {};
  }

  XServer x_;
  fs::path home_;
  std::vector<std::string> env_;
};

int PixelsThatDiffer(const QImage& a, const QImage& b) {
  int differ = 0;
  for (int y = 0; y < a.height(); y += 8)
    for (int x = 0; x < a.width(); x += 8) differ += a.pixel(x, y) != b.pixel(x, y);
  return differ;
}

TEST_F(ShowEndToEnd, PicturesComeInOverTheGradientAndAKeyEndsTheShow) {
  auto show = StartDemo();
  const QImage first = WaitForPicture(15s);
  ASSERT_FALSE(first.isNull()) << "no picture over the background";
  first.save(QString::fromStdString((home_ / "first.png").string()));
  EXPECT_EQ(first.width(), 1280);
  EXPECT_EQ(first.height(), 800);
  // The dwell is 3 s after the first transition: by 8 s the next picture has come in.
  std::this_thread::sleep_for(8s);
  const QImage later = Screenshot((home_ / "later.png").string());
  ASSERT_FALSE(later.isNull());
  EXPECT_GT(PixelsThatDiffer(first, later), 500);
  EXPECT_TRUE(IsNavyGradient(later.pixel(2, 2)));
  ASSERT_TRUE(RunTool({"xdotool", "key", "space"}));
  EXPECT_EQ(show->Wait(5s), std::optional<int>(0));
}

TEST_F(ShowEndToEnd, AMouseMoveEndsTheShow) {
  auto show = StartDemo();
  ASSERT_FALSE(WaitForPicture(15s).isNull());
  ASSERT_TRUE(RunTool({"xdotool", "mousemove", "300", "200"}));
  EXPECT_EQ(show->Wait(5s), std::optional<int>(0));
}

}  // namespace

/*
 * Drives end-to-end tests from outside the programs under test. It starts a private Xvfb, launches
 * programs and command-line tools as children, each in its own process group, and inspects or
 * pokes the display through xdotool, ImageMagick's import and direct XCB requests. Every child
 * goes through Spawn, and every wait goes through Reap or a deadline loop, so each step ends
 * within its timeout. XServer sets DISPLAY in this process's environment while it lives, and later
 * children, tools and XCB connections opened with a null display name all use that value; so the
 * server must be started first and must outlive the rest.
 */
#include "tests/e2e/E2e.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <utility>

// The process environment, which MergedEnvironment uses as the base for every child.
extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

void Nap(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Makes a unique empty file under TMPDIR, or under /tmp when TMPDIR is unset or empty, and returns
// its name with the descriptor closed, so a child can later be pointed at it by path.
std::string TempName(const std::string& stem) {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/" + stem + "-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const int fd = mkstemp(buf.data());
  if (fd >= 0) close(fd);
  return buf.data();
}

// Returns the whole file as bytes; a missing or unreadable file gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Copies this process's environment and then applies overrides: an empty value removes the
// variable and any other value sets it. Entries without '=' are dropped. The result is sorted by
// name because it comes from a std::map; for example {"A": ""} drops A, and {"QT_QPA_PLATFORM":
// "xcb"} adds or replaces that variable.
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& overrides) {
  std::map<std::string, std::string> all;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    const size_t eq = entry.find('=');
    if (eq != std::string::npos) all[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [k, v] : overrides) {
    if (v.empty())
      all.erase(k);
    else
      all[k] = v;
  }
  std::vector<std::string> out;
  for (const auto& [k, v] : all) out.push_back(k + "=" + v);
  return out;
}

// Builds the null-terminated char* array that posix_spawn needs. The pointers point into strings,
// which must stay alive and unchanged until the spawn call returns.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Starts argv with stdout and stderr into outputFile; -1 on failure. Open
// descriptors without close-on-exec are inherited.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env, const std::string& outputFile) {
  // The child's stdin reads /dev/null, its stdout is outputFile, truncated and created with mode
  // 0600, and its stderr duplicates stdout. The actions run in the child in this order, so the
  // dup2 sees the newly opened descriptor 1.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A process group of 0 makes the child lead a new group whose id equals its pid, which lets
  // KillGroup reach the child and everything it starts.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  auto args = CStrings(argv);
  auto envp = CStrings(env);
  pid_t pid = -1;
  // posix_spawnp searches PATH for args[0], so argv may name a tool such as "xdotool" without a
  // directory; any nonzero result is reported as -1.
  if (posix_spawnp(&pid, args[0], &actions, &attr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return pid;
}

// Polls without blocking every 10 ms until pid ends or timeoutMs passes. It returns the exit
// status; 128 plus the signal number for a death by signal (SIGKILL gives 137); -1 when waitpid
// fails, as for a child already reaped; and nullopt on timeout. A timeout of 0 still checks once.
std::optional<int> Reap(pid_t pid, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    } else if (r < 0) {
      return -1;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    Nap(10);
  }
}

// Sends SIGKILL to the group led by pid and then to pid itself.
void KillGroup(pid_t pid) {
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
}

// Runs "xdotool search --onlyvisible" with searchArgs every 50 ms until it prints a window id or
// the deadline passes, and returns the first id in its output. The do-while makes at least one
// attempt even for a timeout of 0.
std::optional<WindowId> FirstWindow(const std::vector<std::string>& searchArgs, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    std::string out;
    std::vector<std::string> argv = {"xdotool", "search", "--onlyvisible"};
    argv.insert(argv.end(), searchArgs.begin(), searchArgs.end());
    if (RunTool(argv, 3000, &out) == 0) {
      std::istringstream lines(out);
      unsigned long id = 0;
      if (lines >> id) return static_cast<WindowId>(id);
    }
    Nap(50);
  } while (Clock::now() < deadline);
  return std::nullopt;
}

// Reads a binary PPM (P6, maxval 255).
bool ParsePpm(const std::string& data, TBitmap& bitmap) {
  std::istringstream in(data);
  std::string magic;
  int w = 0, h = 0, maxval = 0;
  in >> magic >> w >> h >> maxval;
  // Accepts only whitespace-separated header tokens, positive sizes and one byte per channel.
  if (magic != "P6" || w <= 0 || h <= 0 || maxval != 255) return false;
  // Skips the single whitespace byte that ends the header; the pixel bytes start right after it.
  in.get();
  const size_t offset = static_cast<size_t>(in.tellg());
  // Rejects data shorter than the header plus three bytes per pixel; for example, a 2x1 image
  // needs offset + 6 bytes.
  if (data.size() < offset + static_cast<size_t>(w) * h * 3) return false;
  bitmap.SetSize(w, h);
  const auto* p = reinterpret_cast<const unsigned char*>(data.data() + offset);
  for (int y = 0; y < h; ++y) {
    TPixel* row = bitmap.ScanLine(y);
    // Packs each RGB triple as 0xRRGGBB, with red in the high byte.
    for (int x = 0; x < w; ++x, p += 3) row[x] = (TPixel(p[0]) << 16) | (TPixel(p[1]) << 8) | p[2];
  }
  return true;
}

// Builds the arguments for import: a window id in decimal, or "root" for the whole screen, always
// at 8 bits per channel. The suffix or "png:" prefix of target picks the format.
std::vector<std::string> ImportArgs(std::optional<WindowId> window, const std::string& target) {
  return {"import", "-window", window ? std::to_string(*window) : std::string("root"), "-depth", "8", target};
}

}  // namespace

// Needs a non-empty DISPLAY and a working connection to it; a connection that opens in an error
// state counts as no display.
bool HaveDisplay() {
  const char* d = std::getenv("DISPLAY");
  if (!d || !*d) return false;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  const bool ok = c && !xcb_connection_has_error(c);
  if (c) xcb_disconnect(c);
  return ok;
}

namespace {
// Like HaveDisplay, but for a given display name; used while a new server is still coming up.
bool CanConnect(const std::string& display) {
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  const bool ok = c && !xcb_connection_has_error(c);
  if (c) xcb_disconnect(c);
  return ok;
}
}  // namespace

std::unique_ptr<XServer> XServer::Start(int width, int height, int timeoutMs, Reset reset) {
  // Servers started side by side may race for a display number: try again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Each attempt starts a fresh Xvfb; a failed attempt has already ended its server through the
    // destructor.
    std::unique_ptr<XServer> x = StartOnce(width, height, timeoutMs, reset);
    if (x) return x;
  }
  return nullptr;
}

std::unique_ptr<XServer> XServer::StartOnce(int width, int height, int timeoutMs, Reset reset) {
  int fds[2];
  // Both ends are close-on-exec, so no child inherits them; only the duplicate made next reaches
  // Xvfb.
  if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  // Starting at 3 keeps the copy clear of descriptors 0 to 2, which Spawn replaces in the child.
  const int writeFd = fcntl(fds[1], F_DUPFD, 3);  // an inheritable copy for the server
  close(fds[1]);
  std::unique_ptr<XServer> x(new XServer());
  std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(writeFd), "-screen", "0",
                                   std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"};
  // WhenLastClientLeaves adds nothing and so keeps Xvfb's default of resetting.
  if (reset == Reset::Never) argv.push_back("-noreset");
  x->pid_ = Spawn(argv, MergedEnvironment({}), "/dev/null");
  // Closing the parent's copy leaves Xvfb as the only writer, so read returns 0 once the server
  // exits and the loop stops early.
  close(writeFd);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Xvfb writes the display number followed by a newline, e.g. "7\n". Bytes are gathered until
  // that newline, end of file, or the deadline; a failed spawn (pid_ of -1) skips the loop.
  while (x->pid_ > 0 && number.find('\n') == std::string::npos && Clock::now() < deadline) {
    // Short polls make the loop check the deadline at least every 100 ms.
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[32];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (x->pid_ <= 0 || number.find('\n') == std::string::npos) return nullptr;  // the destructor ends the server
  number.erase(number.find('\n'));
  // For example, "7\n" becomes ":7".
  const std::string display = ":" + number;
  // A written number alone does not show that the server answers yet, so connections are retried
  // every 20 ms under the same deadline.
  while (!CanConnect(display)) {
    if (Clock::now() >= deadline) return nullptr;
    Nap(20);
  }
  x->display_ = display;
  // The old DISPLAY is kept so the destructor can restore it, or unset DISPLAY when there was
  // none.
  if (const char* old = std::getenv("DISPLAY")) {
    x->previous_ = old;
    x->hadPrevious_ = true;
  }
  setenv("DISPLAY", x->display_.c_str(), 1);
  return x;
}

// Asks Xvfb to end with SIGTERM and waits up to 5 s; if it is still running, SIGKILLs its group
// and waits again. DISPLAY is touched only when StartOnce succeeded, which is when display_ is
// non-empty.
XServer::~XServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    if (!Reap(pid_, 5000)) {
      KillGroup(pid_);
      Reap(pid_, 5000);
    }
  }
  if (display_.empty()) return;
  if (hadPrevious_)
    setenv("DISPLAY", previous_.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

std::unique_ptr<Process> Process::Start(const std::string& program, const std::vector<std::string>& args,
                                        const std::map<std::string, std::string>& env) {
  std::unique_ptr<Process> p(new Process());
  // The output file exists before the spawn. On spawn failure the returned nullptr destroys p, and
  // its destructor removes the file.
  p->outputFile_ = TempName("e2e-output");
  std::map<std::string, std::string> overrides = env;
  // count checks presence, so a caller's empty value for QT_QPA_PLATFORM is kept, and
  // MergedEnvironment then unsets the variable.
  if (!overrides.count("QT_QPA_PLATFORM")) overrides["QT_QPA_PLATFORM"] = "xcb";
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  p->pid_ = Spawn(argv, MergedEnvironment(overrides), p->outputFile_);
  if (p->pid_ < 0) return nullptr;
  return p;
}

Process::~Process() {
  Kill();
  if (!outputFile_.empty()) std::remove(outputFile_.c_str());
}

// The first result that is not nullopt, including -1 from a failed waitpid, is stored and returned
// by every later call.
std::optional<int> Process::WaitExit(int timeoutMs) {
  if (exitCode_) return exitCode_;
  if (pid_ < 0) return std::nullopt;
  exitCode_ = Reap(pid_, timeoutMs);
  return exitCode_;
}

// A zero timeout makes this one non-blocking check; a process that has ended is reaped here and
// its code stored.
bool Process::Running() { return !WaitExit(0).has_value(); }

void Process::Kill() {
  // Does nothing once an exit code is known; otherwise SIGKILLs the process group and waits up to
  // 5 s.
  if (pid_ < 0 || exitCode_) return;
  KillGroup(pid_);
  exitCode_ = Reap(pid_, 5000);
}

// Reads the file again on each call, so the result reflects what the child has written so far.
std::string Process::Output() const { return ReadFile(outputFile_); }

std::filesystem::path MakeSaverHome(const std::string& prefix) {
  namespace fs = std::filesystem;
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  // mkdtemp creates the folder with owner-only access. If making data/ or run/ fails, the whole
  // folder is removed and an empty path returned.
  if (!mkdtemp(pattern.data())) return {};
  const fs::path home = pattern;
  std::error_code error;
  fs::create_directories(home / "data", error);
  if (!error) fs::create_directories(home / "run", error);
  // owner_all sets run/'s permissions to exactly read, write and execute for the owner.
  if (!error) fs::permissions(home / "run", fs::perms::owner_all, error);
  if (error) {
    fs::remove_all(home, error);
    return {};
  }
  return home;
}

std::optional<int> RunTool(const std::vector<std::string>& argv, int timeoutMs, std::string* output) {
  // Output goes to a temporary file rather than a pipe and is read after the tool ends. On timeout
  // the tool's group is killed and reaped, and whatever it wrote is still returned through output;
  // the file is removed in every case.
  const std::string file = TempName("e2e-tool");
  const pid_t pid = Spawn(argv, MergedEnvironment({}), file);
  if (pid < 0) {
    std::remove(file.c_str());
    return std::nullopt;
  }
  std::optional<int> code = Reap(pid, timeoutMs);
  if (!code) {
    KillGroup(pid);
    Reap(pid, 5000);
  }
  if (output) *output = ReadFile(file);
  std::remove(file.c_str());
  return code;
}

std::optional<WindowId> WaitForWindowOfPid(pid_t pid, int timeoutMs) {
  return FirstWindow({"--pid", std::to_string(pid)}, timeoutMs);
}

std::optional<WindowId> WaitForWindowNamed(const std::string& name, int timeoutMs) {
  // The name is wrapped in ^ and $, so xdotool's pattern must match the whole title; "Application
  // Error" does not match "Application Error 2".
  return FirstWindow({"--name", "^" + name + "$"}, timeoutMs);
}

bool Screenshot(TBitmap& bitmap, std::optional<WindowId> window) {
  // The .ppm suffix makes import write a PPM file, which ParsePpm then reads; a failure in either
  // step gives false.
  const std::string file = TempName("e2e-shot") + ".ppm";
  const bool ok = RunTool(ImportArgs(window, file), 15000) == 0 && ParsePpm(ReadFile(file), bitmap);
  std::remove(file.c_str());
  return ok;
}

bool ScreenshotPng(const std::string& path, std::optional<WindowId> window) {
  // The "png:" prefix makes import write PNG whatever suffix path has.
  return RunTool(ImportArgs(window, "png:" + path), 15000) == 0;
}

// Takes a whole-screen shot every 100 ms and compares its pixel at (x, y) with color. A point
// outside the shot counts as no match, and at least one shot is taken.
bool WaitForScreenPixel(int x, int y, TColor color, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    TBitmap shot;
    if (Screenshot(shot) && x < shot.Width() && y < shot.Height() && shot.Canvas().Pixels(x, y) == color) return true;
    Nap(100);
  } while (Clock::now() < deadline);
  return false;
}

// Without window, the key goes to whatever has focus. The result of the focus step is ignored;
// only the key's result is returned.
bool SendKey(const std::string& key, std::optional<WindowId> window) {
  std::vector<std::string> argv = {"xdotool", "key"};
  if (window) {
    // Focus first: without a window manager a synthetic key to a window is often ignored.
    RunTool({"xdotool", "windowfocus", "--sync", std::to_string(*window)}, 3000);
  }
  argv.push_back(key);
  return RunTool(argv, 5000) == 0;
}

bool MoveMouse(int x, int y) {
  return RunTool({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}, 5000) == 0;
}

// button is the X button number as xdotool takes it: 1 left, 2 middle, 3 right.
bool Click(int button) { return RunTool({"xdotool", "click", std::to_string(button)}, 5000) == 0; }
bool MouseDown(int button) { return RunTool({"xdotool", "mousedown", std::to_string(button)}, 5000) == 0; }
bool MouseUp(int button) { return RunTool({"xdotool", "mouseup", std::to_string(button)}, 5000) == 0; }

namespace {
// Holds one XCB connection to DISPLAY for a scope. c may be non-null yet in an error state, which
// Ok tells apart.
struct XConnection {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  ~XConnection() {
    if (c) xcb_disconnect(c);
  }
  bool Ok() const { return c && !xcb_connection_has_error(c); }
};
}  // namespace

// get_geometry gives the size and a position relative to the parent. Translating the window's (0,
// 0) into root coordinates gives its place on the screen. A null reply, as for a window that does
// not exist, gives nullopt; XCB replies are malloc'ed and are freed here.
std::optional<TRect> WindowRect(WindowId window) {
  XConnection x;
  if (!x.Ok()) return std::nullopt;
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, window), nullptr);
  if (!g) return std::nullopt;
  xcb_translate_coordinates_reply_t* t =
      xcb_translate_coordinates_reply(x.c, xcb_translate_coordinates(x.c, window, g->root, 0, 0), nullptr);
  std::optional<TRect> r;
  if (t) r = Bounds(t->dst_x, t->dst_y, g->width, g->height);
  std::free(t);
  std::free(g);
  return r;
}

std::optional<bool> PointerShows() {
  XConnection x;
  if (!x.Ok()) return std::nullopt;
  // The extension answers nothing else before its version is agreed.
  free(xcb_xfixes_query_version_reply(x.c, xcb_xfixes_query_version(x.c, 4, 0), nullptr));
  xcb_xfixes_get_cursor_image_reply_t* image =
      xcb_xfixes_get_cursor_image_reply(x.c, xcb_xfixes_get_cursor_image(x.c), nullptr);
  if (!image) return std::nullopt;
  const uint32_t* argb = xcb_xfixes_get_cursor_image_cursor_image(image);
  const int count = xcb_xfixes_get_cursor_image_cursor_image_length(image);
  // A pixel counts when its top 8 bits, the ARGB alpha, are non-zero, so an all-transparent cursor
  // image gives false.
  const bool shows = std::any_of(argb, argb + count, [](uint32_t p) { return p >> 24 != 0; });
  std::free(image);
  return shows;
}

// Returns an empty list when the server cannot be reached, the window does not exist, or the
// window has no children.
std::vector<WindowId> ChildWindows(WindowId window) {
  XConnection x;
  std::vector<WindowId> out;
  if (!x.Ok()) return out;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x.c, xcb_query_tree(x.c, window), nullptr);
  if (!tree) return out;
  const xcb_window_t* kids = xcb_query_tree_children(tree);
  out.assign(kids, kids + xcb_query_tree_children_length(tree));
  std::free(tree);
  return out;
}

// Keeps XCB types out of the header; the connection lives as long as the ForeignWindow.
struct ForeignWindow::Connection {
  XConnection x;
};

// If the connection fails, id_ stays 0, Valid is false, and every other method does nothing.
ForeignWindow::ForeignWindow(int x, int y, int width, int height, uint32_t rgb, int border)
    : connection_(std::make_unique<Connection>()) {
  xcb_connection_t* c = connection_->x.c;
  if (!connection_->x.Ok()) return;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t id = xcb_generate_id(c);
  // XCB reads the values in mask-bit order (background pixel, override-redirect, event mask),
  // which is the order written here.
  const uint32_t values[] = {rgb, 1u /* override-redirect: placed where asked */, XCB_EVENT_MASK_EXPOSURE};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, id, screen->root, static_cast<int16_t>(x), static_cast<int16_t>(y),
                    static_cast<uint16_t>(width), static_cast<uint16_t>(height), static_cast<uint16_t>(border),
                    XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  xcb_map_window(c, id);
  xcb_flush(c);
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // a round trip: the window exists now
  id_ = id;
}

ForeignWindow::~ForeignWindow() { Destroy(); }

void ForeignWindow::Resize(int width, int height) {
  if (!id_) return;
  xcb_connection_t* c = connection_->x.c;
  const uint32_t size[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
  xcb_configure_window(c, id_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  // Like the constructor, waits for a reply so the server has applied the change before this
  // returns.
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void ForeignWindow::Destroy() {
  if (!id_) return;
  xcb_connection_t* c = connection_->x.c;
  xcb_destroy_window(c, id_);
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  id_ = 0;
}

void ForeignWindow::Disconnect() {
  if (!id_) return;
  // Nulling the pointer and clearing id_ keep Destroy and the XConnection destructor from using
  // the closed connection.
  xcb_disconnect(std::exchange(connection_->x.c, nullptr));
  id_ = 0;
}

}  // namespace e2e

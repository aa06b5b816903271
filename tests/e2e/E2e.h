#pragma once
// Runs our programs under a real X server (DISPLAY must be set, e.g. by
// xvfb-run) and drives them from outside: windows, screenshots, input,
// foreign windows to embed into, exit codes. Every step is bounded.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Graphics.h"

namespace e2e {

using WindowId = uint32_t;

// True when an X server is reachable.
bool HaveDisplay();

// A fresh folder under /tmp for one run of the player, with data/ (for its
// XDG_DATA_HOME) and an owner-only run/ (for its XDG_RUNTIME_DIR); empty when
// it cannot be made.
std::filesystem::path MakeSaverHome(const std::string& prefix);

// Whether a server starts afresh each time its last client leaves, as Xvfb
// does unless told not to (and as under xvfb-run).
enum class Reset { Never, WhenLastClientLeaves };

// An X server of our own (Xvfb), so that tests running side by side do not
// see each other's windows. While it runs, DISPLAY names it in this process
// and in everything started from here.
class XServer {
 public:
  static std::unique_ptr<XServer> Start(int width = 1024, int height = 768, int timeoutMs = 30000,
                                        Reset reset = Reset::Never);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  const std::string& Display() const { return display_; }

 private:
  XServer() = default;
  static std::unique_ptr<XServer> StartOnce(int width, int height, int timeoutMs, Reset reset);
  pid_t pid_ = -1;
  std::string display_;
  std::string previous_;
  bool hadPrevious_ = false;
};

// A started program. Its output goes to a file; it is killed when this goes.
class Process {
 public:
  // env: variables to set (an empty value unsets). Adds QT_QPA_PLATFORM=xcb unless given.
  static std::unique_ptr<Process> Start(const std::string& program, const std::vector<std::string>& args,
                                        const std::map<std::string, std::string>& env = {});
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t Pid() const { return pid_; }
  // The exit code, or nullopt when it has not ended within timeoutMs. A death by signal gives 128 + signal.
  std::optional<int> WaitExit(int timeoutMs);
  bool Running();
  void Kill();
  // What it wrote to stdout and stderr so far.
  std::string Output() const;

 private:
  Process() = default;
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
  std::string outputFile_;
};

// Runs a tool to its end (no shell); nullopt on timeout (it is killed then).
std::optional<int> RunTool(const std::vector<std::string>& argv, int timeoutMs, std::string* output = nullptr);

// The first visible window of the process / with this exact name, polled until timeoutMs.
std::optional<WindowId> WaitForWindowOfPid(pid_t pid, int timeoutMs);
std::optional<WindowId> WaitForWindowNamed(const std::string& name, int timeoutMs);

// The screen, or one window, as pixels (ImageMagick's import).
bool Screenshot(TBitmap& bitmap, std::optional<WindowId> window = std::nullopt);
bool ScreenshotPng(const std::string& path, std::optional<WindowId> window = std::nullopt);
// Polls screenshots until the pixel at (x, y) of the screen has the colour.
bool WaitForScreenPixel(int x, int y, TColor color, int timeoutMs);

// Input through xdotool. Key names as xdotool takes them ("Escape", "Return", "a").
bool SendKey(const std::string& key, std::optional<WindowId> window = std::nullopt);
bool MoveMouse(int x, int y);
bool Click(int button = 1);
bool MouseDown(int button = 1);
bool MouseUp(int button = 1);

// Whether the pointer shows where it is now: the cursor image that the X
// server draws there has a pixel that is not wholly transparent (XFixes).
// nullopt when the server cannot be asked.
std::optional<bool> PointerShows();

// The window's rectangle on the screen; nullopt when it does not exist.
std::optional<TRect> WindowRect(WindowId window);
// The windows directly inside window.
std::vector<WindowId> ChildWindows(WindowId window);

// A plain top-level window of another program, to embed ours into.
class ForeignWindow {
 public:
  // border: the X border's width, drawn outside the window's own size.
  ForeignWindow(int x, int y, int width, int height, uint32_t rgb = 0x404040, int border = 0);
  ~ForeignWindow();
  ForeignWindow(const ForeignWindow&) = delete;
  ForeignWindow& operator=(const ForeignWindow&) = delete;
  bool Valid() const { return id_ != 0; }
  WindowId Id() const { return id_; }
  void Resize(int width, int height);
  void Destroy();
  // Ends the connection as the death of its program would: the server then destroys the window.
  void Disconnect();

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
  WindowId id_ = 0;
};

}  // namespace e2e

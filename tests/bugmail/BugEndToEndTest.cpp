#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "bugmail/AutoMailUnit.h"
#include "tests/bugmail/MailText.h"
#include "tests/bugmail/RealPeer.h"
#include "tests/bugmail/WindowProperties.h"
#include "tests/e2e/E2e.h"
#include "tests/platform/core/TempDir.h"

namespace {

std::string Today() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return LogFileName("", tm).substr(4);  // yyyymmdd.txt
}

std::optional<TRect> WaitForHeight(e2e::WindowId window, int height) {
  for (int i = 0; i < 200; ++i) {
    const auto r = e2e::WindowRect(window);
    if (r && r->Height() == height) return r;
    e2e::RunTool({"sleep", "0.05"}, 1000);
  }
  return e2e::WindowRect(window);
}

// The program copied into a folder with today's log and the settings for port.
struct Installed {
  TempDir dir;
  std::string program = dir.File("bug");
  Installed(const std::string& log, int port, const std::string& caFile) {
    std::filesystem::copy_file(BUG_PROGRAM, program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(dir.File("log"));
    WriteText(dir.File("log/" + Today()), log);
    std::filesystem::create_directories(dir.File("config/drowsel"));
    const std::string ini = dir.File("config/drowsel/bug.ini");
    WriteText(ini, "[Mail]\nMailServer=localhost\nMailPort=" + std::to_string(port) +
                       "\nMailAccount=reporter\nMailPassword=c2VjcmV0\nMailSender=reporter@example.org\n"
                       "MailRecipient=bugs@example.org\nMailCaFile=" + caFile + "\n");
    chmod(ini.c_str(), 0600);
  }
  std::unique_ptr<e2e::Process> Start() const {
    return e2e::Process::Start(program, {"Crash", "in", "Module"},
                               {{"XDG_CONFIG_HOME", dir.File("config")}, {"HOME", dir.Path()}});
  }
};

// The real program under X: the log shown, a description typed, Alt+S sends it over STARTTLS,
// to each real server; the report arrives whole.
TEST(BugEndToEnd, SendsWhatTheUserTypedWithTheDaysLog) {
  const std::string longLine(1500, 'L');
  const std::string log = "E1 access violation\r\nE2 .hidden\r\n" + longLine + "\r\nE3 \xc3\xa9t\xc3\xa9 " +
                          std::string("nul\0here", 8) + "\r\n";
  for (const RealPeer::Server server : {RealPeer::node, RealPeer::aiosmtpd}) {
    SCOPED_TRACE(server == RealPeer::node ? "smtp-server" : "aiosmtpd");
    auto x = e2e::XServer::Start();
    ASSERT_TRUE(x) << "Xvfb did not start";
    TempDir peerDir;
    RealPeer peer(peerDir.Path(), {.server = server});
    ASSERT_TRUE(peer.Started()) << peer.Output();
    const Installed installed(log, peer.Port(), peer.CaFile());

    auto bug = installed.Start();
    ASSERT_TRUE(bug);
    const auto window = e2e::WaitForWindowOfPid(bug->Pid(), 15000);
    ASSERT_TRUE(window) << bug->Running() << bug->Output();
    std::string name;
    e2e::RunTool({"xdotool", "getwindowname", std::to_string(*window)}, 5000, &name);
    EXPECT_EQ(name, "Orvane Buf Reports\n");
    const auto compact = WaitForHeight(*window, 411 - 154);
    ASSERT_TRUE(compact);
    EXPECT_EQ(compact->Height(), 411 - 154);

    ASSERT_TRUE(e2e::MoveMouse(compact->Left + 16 + 37, compact->Top + 224 + 12));  // "See Errors"
    ASSERT_TRUE(e2e::Click());
    const auto expanded = WaitForHeight(*window, 438);  // no window manager: no frame
    ASSERT_TRUE(expanded);
    EXPECT_EQ(expanded->Height(), 438);

    ASSERT_TRUE(e2e::MoveMouse(compact->Left + 10 + 7 + 100, compact->Top + 109 + 17 + 30));  // the description
    ASSERT_TRUE(e2e::Click());
    ASSERT_EQ(e2e::RunTool({"xdotool", "type", "--delay", "10", "Crashed on start"}, 20000), 0);
    ASSERT_TRUE(e2e::SendKey("Return", *window));
    ASSERT_EQ(e2e::RunTool({"xdotool", "type", "--delay", "10", "."}, 20000), 0);
    ASSERT_TRUE(e2e::SendKey("alt+s", *window));

    EXPECT_EQ(bug->WaitExit(30000), 0) << bug->Output();
    ASSERT_TRUE(peer.WaitFor("\"event\":\"data\"")) << peer.Transcript() << bug->Output();
    const std::string t = peer.Transcript();
    EXPECT_NE(t.find("\"username\":\"reporter\",\"password\":\"secret\",\"secure\":true"), std::string::npos) << t;
    const std::string message = peer.Message();
    EXPECT_NE(HeadersOf(message).find("From: \"CrashinModule\" <reporter@example.org>\r\nTo: bugs@example.org\r\n"
                                      "Subject: CrashinModule\r\nDate: "),
              std::string::npos)
        << message;
    // The lone "." did not end the message, and every byte of the log came through.
    EXPECT_EQ(DecodedBody(message), log + "Crashed on start\r\n.\r\n") << message;
  }
}

// In a frame of 4 pixels and a title bar of 23, as a window manager puts it,
// "See Errors" makes the window 438 pixels high, the frame included.
TEST(BugEndToEnd, TheLogMakesTheWindow438HighWithItsFrame) {
  auto x = e2e::XServer::Start();
  ASSERT_TRUE(x) << "Xvfb did not start";
  const Installed installed("E1\r\n", 1, "");
  auto bug = installed.Start();
  ASSERT_TRUE(bug);
  const auto window = e2e::WaitForWindowOfPid(bug->Pid(), 15000);
  ASSERT_TRUE(window) << bug->Running() << bug->Output();
  ASSERT_TRUE(WaitForHeight(*window, 411 - 154));
  const FakeFrame frame(*window, 4, 23, 4, 4);
  ASSERT_TRUE(frame.Ok());
  e2e::RunTool({"sleep", "0.5"}, 1000);
  const auto framed = e2e::WindowRect(*window);
  ASSERT_TRUE(framed);
  ASSERT_TRUE(e2e::MoveMouse(framed->Left + 16 + 37, framed->Top + 224 + 12));  // "See Errors"
  ASSERT_TRUE(e2e::Click());
  const auto expanded = WaitForHeight(*window, 438 - 23 - 4);
  ASSERT_TRUE(expanded);
  EXPECT_EQ(expanded->Height(), 438 - 23 - 4) << bug->Output();
}

// As a window manager sees it: no resizing or maximising, before and after
// "See Errors", and an icon of its own.
TEST(BugEndToEnd, TheWindowIsFixedAndHasItsIcon) {
  auto x = e2e::XServer::Start();
  ASSERT_TRUE(x) << "Xvfb did not start";
  const Installed installed("E1\r\n", 1, "");
  auto bug = installed.Start();
  ASSERT_TRUE(bug);
  const auto window = e2e::WaitForWindowOfPid(bug->Pid(), 15000);
  ASSERT_TRUE(window) << bug->Running() << bug->Output();
  const auto compact = WaitForHeight(*window, 411 - 154);
  ASSERT_TRUE(compact);

  // WM_NORMAL_HINTS: flags, x, y, w, h, min w, min h, max w, max h, ...; PMinSize 16, PMaxSize 32.
  auto hints = WindowProperty(*window, "WM_NORMAL_HINTS");
  ASSERT_GE(hints.size(), 9u);
  EXPECT_EQ(hints[0] & 48u, 48u);
  EXPECT_EQ(std::vector<uint32_t>(hints.begin() + 5, hints.begin() + 9), (std::vector<uint32_t>{374, 257, 374, 257}));
  // _MOTIF_WM_HINTS: flags, functions, decorations; functions and decorations both given,
  // the functions neither all (1), resize (2) nor maximise (16); no resize handle (4),
  // no maximise box (64), nor all (1).
  const auto motif = WindowProperty(*window, "_MOTIF_WM_HINTS");
  ASSERT_GE(motif.size(), 3u);
  EXPECT_EQ(motif[0] & 3u, 3u);
  EXPECT_EQ(motif[1] & (1u | 2u | 16u), 0u) << motif[1];
  EXPECT_EQ(motif[2] & (1u | 4u | 64u), 0u) << motif[2];
  // _NET_WM_ICON: width, height, pixels.
  const auto icon = WindowProperty(*window, "_NET_WM_ICON");
  ASSERT_GE(icon.size(), 2u);
  EXPECT_GE(icon[0], 16u);
  EXPECT_EQ(icon.size(), 2 + icon[0] * icon[1]);

  ASSERT_TRUE(e2e::MoveMouse(compact->Left + 16 + 37, compact->Top + 224 + 12));  // "See Errors"
  ASSERT_TRUE(e2e::Click());
  const auto expanded = WaitForHeight(*window, 438);  // no window manager: no frame
  ASSERT_TRUE(expanded);
  hints = WindowProperty(*window, "WM_NORMAL_HINTS");
  ASSERT_GE(hints.size(), 9u);
  EXPECT_EQ(std::vector<uint32_t>(hints.begin() + 5, hints.begin() + 9), (std::vector<uint32_t>{374, 438, 374, 438}));
}

TEST(BugEndToEnd, WithoutATitleEndsAtOnce) {
  auto x = e2e::XServer::Start();
  ASSERT_TRUE(x) << "Xvfb did not start";
  TempDir dir;
  auto bug = e2e::Process::Start(BUG_PROGRAM, {}, {{"XDG_CONFIG_HOME", dir.Path()}, {"HOME", dir.Path()}});
  ASSERT_TRUE(bug);
  EXPECT_EQ(bug->WaitExit(15000), 0) << bug->Output();
}

}  // namespace

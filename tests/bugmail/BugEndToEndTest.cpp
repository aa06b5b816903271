#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "bugmail/AutoMailUnit.h"
#include "tests/bugmail/NodePeer.h"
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

// The real program under X: the log shown, a description typed, Alt+S sends it over STARTTLS.
TEST(BugEndToEnd, SendsWhatTheUserTypedWithTheDaysLog) {
  auto x = e2e::XServer::Start();
  ASSERT_TRUE(x) << "Xvfb did not start";
  TempDir dir, peerDir;
  NodePeer peer(peerDir.Path(), {});
  ASSERT_TRUE(peer.Started()) << peer.Output();

  const std::string program = dir.File("bug");
  std::filesystem::copy_file(BUG_PROGRAM, program);
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  std::filesystem::create_directories(dir.File("log"));
  WriteText(dir.File("log/" + Today()), "E1 access violation\r\nE2 .hidden\r\n");
  std::filesystem::create_directories(dir.File("config/drowsel"));
  const std::string ini = dir.File("config/drowsel/bug.ini");
  WriteText(ini, "[Mail]\nMailServer=localhost\nMailPort=" + std::to_string(peer.Port()) +
                     "\nMailAccount=reporter\nMailPassword=c2VjcmV0\nMailSender=reporter@example.org\n"
                     "MailRecipient=bugs@example.org\nMailCaFile=" + peer.CaFile() + "\n");
  chmod(ini.c_str(), 0600);

  auto bug = e2e::Process::Start(program, {"Crash", "in", "Module"},
                                 {{"XDG_CONFIG_HOME", dir.File("config")}, {"HOME", dir.Path()}});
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
  const auto expanded = WaitForHeight(*window, 438);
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
  EXPECT_NE(t.find("\"password\":\"secret\",\"secure\":true"), std::string::npos) << t;
  EXPECT_NE(t.find("From: CrashinModule<reporter@example.org>\\r\\nTo: bugs@example.org\\r\\n"
                   "Subject: CrashinModule\\r\\nDate: "),
            std::string::npos)
      << t;
  // The server takes the stuffed dot away again: the lone "." did not end the message.
  EXPECT_NE(t.find("\\r\\n\\r\\nE1 access violation\\r\\nE2 .hidden\\r\\nCrashed on start\\r\\n.\\r\\n\""),
            std::string::npos)
      << t;
}

}  // namespace

namespace {

TEST(BugEndToEnd, WithoutATitleEndsAtOnce) {
  auto x = e2e::XServer::Start();
  ASSERT_TRUE(x) << "Xvfb did not start";
  TempDir dir;
  auto bug = e2e::Process::Start(BUG_PROGRAM, {}, {{"XDG_CONFIG_HOME", dir.Path()}, {"HOME", dir.Path()}});
  ASSERT_TRUE(bug);
  EXPECT_EQ(bug->WaitExit(15000), 0) << bug->Output();
}

}  // namespace

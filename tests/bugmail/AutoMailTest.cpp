#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bugmail/AutoMailUnit.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/SyncObjs.h"
#include "tests/bugmail/ScriptedPeer.h"
#include "tests/platform/core/TempDir.h"

namespace {

std::tm Day(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  return t;
}

TEST(EncodeBase64, FollowsTheStandardVectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="},
  };
  for (const auto& [text, code] : cases) EXPECT_EQ(EncodeBase64(text), code) << text;
}

TEST(MailNames, LogFileAndDateTakeTheirFormats) {
  EXPECT_EQ(LogFileName("/opt/bug/", Day(2026, 12, 14)), "/opt/bug/log/20261214.txt");
  EXPECT_EQ(LogFileName("/x/", Day(2027, 1, 5)), "/x/log/20270105.txt");
  EXPECT_EQ(FormatMailDate(Day(2026, 12, 14, 9, 5, 3)), "2026-12-14 09:05:03");
  EXPECT_EQ(FormatMailDate(Day(2026, 1, 2, 23, 59, 58)), "2026-01-02 23:59:58");
}

TEST(MailText, HeadersStayOnTheirLinesAndEveryBodyLineIsStuffedAndEndsInCrLf) {
  struct Case {
    std::string title;
    std::vector<std::string> body;
    std::string expectedHeadersFrom, expectedBody;
  } cases[] = {
      {"CrashinModule", {"log one", ".x"}, "From: CrashinModule<me@example.org>\r\n", "log one\r\n..x\r\n"},
      {"Evil\r\nBcc: victim@example.org", {"a\nb"}, "From: EvilBcc: victim@example.org<me@example.org>\r\n",
       "a\r\nb\r\n"},
      {"t\x01\x7f", {"line\r\n.\r\nMAIL FROM:<x>"}, "From: t<me@example.org>\r\n", "line\r\n..\r\nMAIL FROM:<x>\r\n"},
      {"t", {"..", "lone\rcr", ""}, "From: t<me@example.org>\r\n", "...\r\nlone\r\ncr\r\n\r\n"},
  };
  for (const Case& c : cases) {
    TPostMessage m;
    m.FromAddress = "me@example.org";
    m.FromName = c.title;
    m.ToAddress = {"you@example.org"};
    m.Subject = c.title;
    m.Body = c.body;
    m.Date = "2026-12-14 09:05:03";
    const std::string text = SmtpDataText(m, "us-ascii");
    EXPECT_TRUE(text.starts_with(c.expectedHeadersFrom)) << text;
    const std::string headers = text.substr(0, text.find("\r\n\r\n") + 2);
    EXPECT_EQ(std::count(headers.begin(), headers.end(), '\n'), 6) << headers;
    EXPECT_NE(headers.find("\r\nTo: you@example.org\r\nSubject: "), std::string::npos);
    EXPECT_NE(headers.find("\r\nDate: 2026-12-14 09:05:03\r\nMime-Version: 1.0\r\n"
                           "Content-Type: text/plain; charset=us-ascii\r\n"),
              std::string::npos);
    EXPECT_EQ(text.substr(headers.size() + 2), c.expectedBody + ".\r\n");
  }
}

// ---- settings ----------------------------------------------------------------------

constexpr const char* kSettings =
    "[Mail]\nMailServer=127.0.0.1\nMailAccount=reporter\nMailPassword=c2VjcmV0\n"
    "MailSender=reporter@example.org\nMailRecipient=bugs@example.org\n";

void WriteSettings(const std::string& path, const std::string& text, mode_t mode = 0600) {
  WriteText(path, text);
  chmod(path.c_str(), mode);
}

TEST(MailSettings, AreReadOnlyFromAFileItsOwnerAloneMayUse) {
  TempDir dir;
  const std::string ini = dir.File("bug.ini");
  WriteSettings(ini, std::string(kSettings) + "MailPort=2525\nMailSecurity=none\n");
  const TMailSettings s = ReadMailSettings(ini);
  EXPECT_EQ(s.MailServer, "127.0.0.1");
  EXPECT_EQ(s.MailPassword, "c2VjcmV0");
  EXPECT_EQ(s.MailPort, 2525);
  EXPECT_EQ(s.MailSecurity, msNone);

  struct Bad {
    std::string text;
    mode_t mode;
    std::string says;
  } cases[] = {
      {kSettings, 0644, "only its owner"},
      {kSettings, 0620, "only its owner"},
      {"[Mail]\nMailServer=h\n", 0600, "MailAccount"},
      {std::string(kSettings) + "MailPort=0\n", 0600, "MailPort"},
      {std::string(kSettings) + "MailSecurity=maybe\n", 0600, "MailSecurity"},
  };
  for (const Bad& b : cases) {
    WriteSettings(ini, b.text, b.mode);
    try {
      ReadMailSettings(ini);
      ADD_FAILURE() << b.says;
    } catch (const EMailSettingsError& e) {
      EXPECT_NE(e.Message().find(b.says), std::string::npos) << e.Message();
      EXPECT_EQ(e.Message().find("c2VjcmV0"), std::string::npos);
    }
  }
  EXPECT_THROW(ReadMailSettings(dir.File("none.ini")), EMailSettingsError);
  std::filesystem::create_symlink(ini, dir.File("link.ini"));
  WriteSettings(ini, kSettings);
  EXPECT_THROW(ReadMailSettings(dir.File("link.ini")), EMailSettingsError);
}

// ---- sending through a scripted server ----------------------------------------------------

struct Sending : ::testing::Test {
  TempDir dir;
  std::unique_ptr<TFrmMain> form{TForm::Create<TFrmMain>(nullptr)};
  std::vector<std::string> boxes;
  void SetUp() override {
    SetMessageBoxHook([this](const TMessageBoxRequest& r) {
      boxes.push_back(r.Caption + ": " + r.Text);
      return IDOK;
    });
    NewForm();
  }
  // A sent report closes the window: each send needs a fresh one.
  void NewForm() {
    form.reset(TForm::Create<TFrmMain>(nullptr));
    form->ProgramFolder = dir.Path();
    form->SettingsFile = dir.File("bug.ini");
    form->Clock = [] { return Day(2026, 12, 14, 9, 5, 3); };
    form->TimeOut = 2000;
    form->ReportTitle = "CrashinModule";
    form->Memo1->SetText("first line\n.\nlast line");
  }
  void TearDown() override { SetMessageBoxHook(nullptr); }
  void Settings(int port, const std::string& extra = "MailSecurity=none\n", const std::string& server = "127.0.0.1") {
    std::string text = kSettings;
    text.replace(text.find("127.0.0.1"), 9, server);
    WriteSettings(form->SettingsFile, text + "MailPort=" + std::to_string(port) + "\n" + extra);
  }
};

TEST_F(Sending, TheWholeExchangeCarriesTheLogAndTheDescription) {
  std::filesystem::create_directory(dir.File("log"));
  WriteText(dir.File("log/20261214.txt"), "error one\r\n.dotted\r\n");
  ScriptedPeer peer({});
  Settings(peer.Port());
  form->SendReport();
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  const std::vector<std::string> expected{
      "HELO reporter", "auth login", "cmVwb3J0ZXI=", "c2VjcmV0", "RSET",
      "MAIL FROM:<reporter@example.org>", "RCPT TO:<bugs@example.org>", "DATA"};
  const std::vector<std::string> lines = peer.Lines();
  ASSERT_GE(lines.size(), expected.size() + 2);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), expected);
  EXPECT_EQ(lines.back(), "QUIT");
  EXPECT_EQ(peer.Data(),
            "From: CrashinModule<reporter@example.org>\r\nTo: bugs@example.org\r\nSubject: CrashinModule\r\n"
            "Date: 2026-12-14 09:05:03\r\nMime-Version: 1.0\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n"
            "error one\r\n..dotted\r\nfirst line\r\n..\r\nlast line\r\n");
}

TEST_F(Sending, ALargeDescriptionArrivesWhole) {
  std::string big;
  for (int i = 0; big.size() < 1024 * 1024; ++i) big += "line " + std::to_string(i) + "\r\n";
  form->Memo1->SetText(big);
  ScriptedPeer peer({});
  Settings(peer.Port());
  form->SendReport();
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  const std::string data = peer.Data();
  EXPECT_GT(data.size(), big.size());
  EXPECT_NE(data.find(big.substr(big.size() - 40)), std::string::npos) << data.substr(data.size() - 100);
}

TEST_F(Sending, EveryFailureIsToldAndSendsNothingItShouldNot) {
  struct Case {
    std::string name;
    std::map<std::string, std::string> replies;
    std::string greeting, extra, step, lastLine;
  } cases[] = {
      {"greeting 421", {}, "421 busy", "MailSecurity=none\n", "connecting", ""},
      {"HELO 501", {{"HELO", "501 no"}}, "220 hi", "MailSecurity=none\n", "connecting", "HELO reporter"},
      {"STARTTLS refused", {{"STARTTLS", "454 no tls"}}, "220 hi", "", "secure connection", "STARTTLS"},
      {"AUTH 503", {{"AUTH", "503 no"}}, "220 hi", "MailSecurity=none\n", "logging in", "auth login"},
      {"user 535", {{"USER", "535 no"}}, "220 hi", "MailSecurity=none\n", "logging in", "cmVwb3J0ZXI="},
      {"password 535", {{"PASS", "535 no"}}, "220 hi", "MailSecurity=none\n", "logging in", "c2VjcmV0"},
      {"RCPT 550", {{"RCPT", "550 who"}}, "220 hi", "MailSecurity=none\n", "sending", "RCPT TO:<bugs@example.org>"},
      {"DATA 554", {{"DATA", "554 no"}}, "220 hi", "MailSecurity=none\n", "sending", "DATA"},
      {"closed in login", {{"AUTH", "close"}}, "220 hi", "MailSecurity=none\n", "logging in", "auth login"},
      {"silent", {{"HELO", "silent"}}, "220 hi", "MailSecurity=none\n", "did not answer in time", "HELO reporter"},
  };
  for (const Case& c : cases) {
    boxes.clear();
    form->TimeOut = 500;
    ScriptedPeer peer(c.replies, c.greeting);
    Settings(peer.Port(), c.extra);
    form->SendReport();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_TRUE(boxes[0].starts_with("Error: ")) << c.name;
    EXPECT_NE(boxes[0].find(c.step), std::string::npos) << c.name << ": " << boxes[0];
    EXPECT_EQ(boxes[0].find("c2VjcmV0"), std::string::npos);
    const std::vector<std::string> lines = peer.Lines();
    if (c.lastLine.empty())
      EXPECT_TRUE(lines.empty()) << c.name;
    else
      EXPECT_EQ(lines.empty() ? "" : lines.back(), c.lastLine) << c.name;
    // The description waits for another try.
    EXPECT_EQ(form->Memo1->Text(), "first line\n.\nlast line");
    EXPECT_TRUE(form->BtnSend->Enabled());
  }
}

TEST_F(Sending, UnreachableServersAndMissingSettingsAreTold) {
  ScriptedPeer closed({});
  const int port = closed.Port();
  struct Case {
    std::string name;
    std::function<void()> setup;
    std::string says;
  } cases[] = {
      {"refused", [&] { Settings(1); }, "connecting to the mail server"},
      {"unresolvable", [&] { Settings(port, "MailSecurity=none\n", "host.invalid"); }, "resolved"},
      {"no settings", [&] { std::filesystem::remove(form->SettingsFile); }, "mail settings"},
  };
  for (const Case& c : cases) {
    boxes.clear();
    c.setup();
    form->SendReport();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_NE(boxes[0].find(c.says), std::string::npos) << c.name << ": " << boxes[0];
  }
}

TEST_F(Sending, OneAttemptAtATimeAndClosingEndsTheWaitQuietly) {
  ScriptedPeer peer(std::map<std::string, std::string>{{"HELO", "silent"}});
  Settings(peer.Port());
  form->TimeOut = 20000;
  TTimer timer(nullptr);
  timer.SetInterval(200);
  bool buttonWasOff = false;
  timer.OnTimer = [&](TObject*) {
    timer.SetEnabled(false);
    buttonWasOff = !form->BtnSend->Enabled();
    form->SendReport();  // a second attempt does not start
    form->Close();
  };
  const uint32_t start = GetTickCount();
  form->SendReport();
  EXPECT_LT(GetTickCount() - start, 10000u);
  EXPECT_TRUE(buttonWasOff);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_EQ(peer.Lines(), std::vector<std::string>{"HELO reporter"});
}

TEST_F(Sending, TheLoginFollowsEachReplyOfTheStepBefore) {
  struct Case {
    std::string name;
    std::map<std::string, std::string> replies;
    std::vector<std::string> login;  // what follows HELO, up to the mail or the end
    bool sent;
  } cases[] = {
      {"accepted", {}, {"auth login", "cmVwb3J0ZXI=", "c2VjcmV0", "RSET"}, true},
      {"another HELO reply", {{"HELO", "251 fine"}}, {}, false},
      {"the user name is enough", {{"USER", "235 in"}}, {"auth login", "cmVwb3J0ZXI=", "RSET"}, true},
      {"auth 334 then 500", {{"USER", "500 what"}}, {"auth login", "cmVwb3J0ZXI="}, false},
  };
  for (const Case& c : cases) {
    boxes.clear();
    NewForm();
    ScriptedPeer peer(c.replies);
    Settings(peer.Port());
    form->SendReport();
    std::vector<std::string> lines = peer.Lines();
    ASSERT_FALSE(lines.empty()) << c.name;
    EXPECT_EQ(lines.front(), "HELO reporter") << c.name;
    lines.erase(lines.begin());
    lines.resize(std::min(lines.size(), c.login.size() + (c.sent ? 0 : 1)));
    EXPECT_EQ(lines, c.login) << c.name;
    EXPECT_EQ(boxes.empty(), c.sent) << c.name;
  }
}

}  // namespace

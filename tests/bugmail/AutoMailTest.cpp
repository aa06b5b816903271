#include <gtest/gtest.h>
#include <QFont>
#include <QWidget>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bugmail/AutoMailUnit.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/SyncObjs.h"
#include "tests/bugmail/MailText.h"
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
  for (const auto& [text, code] : cases) {
    EXPECT_EQ(EncodeBase64(text), code) << text;
    EXPECT_EQ(DecodeBase64(code), text) << code;
  }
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

TPostMessage Message(std::vector<std::string> body) {
  TPostMessage m;
  m.FromAddress = "me@example.org";
  m.FromName = "t";
  m.ToAddress = {"you@example.org"};
  m.Subject = "t";
  m.Body = std::move(body);
  m.Date = "2026-12-14 09:05:03";
  return m;
}

TEST(MailText, LongLinesAndEightBitTextGoQuotedPrintableAndDecodeBackExactly) {
  const std::string nul("a\0b", 3);
  struct Case {
    std::string name;
    std::vector<std::string> body;
    std::string decoded;  // the body a mail program shows, CR LF after each line
    bool quoted;
  } cases[] = {
      {"plain", {"just ascii", ".dot"}, "just ascii\r\n.dot\r\n", false},
      {"76 characters", {std::string(76, 'x')}, std::string(76, 'x') + "\r\n", false},
      {"77 characters", {std::string(77, 'x')}, std::string(77, 'x') + "\r\n", true},
      {"a line of 5000", {std::string(5000, '.')}, std::string(5000, '.') + "\r\n", true},
      {"UTF-8", {"Gr\xc3\xbc\xc3\x9f \xe2\x82\xac", "x = 1"}, "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac\r\nx = 1\r\n", true},
      {"NUL and controls", {nul, "tab\there", "bell\x07"}, nul + "\r\ntab\there\r\nbell\x07\r\n", true},
      {"blanks at the ends", {"\xff trailing  ", "tab\t", " "}, "\xff trailing  \r\ntab\t\r\n \r\n", true},
      {"escapes across the soft break", {std::string(74, 'y') + "\xe2\x82\xac=="}, std::string(74, 'y') + "\xe2\x82\xac==\r\n",
       true},
      {"a description of several lines", {"log \xc3\xa9", "one\ntwo\r\n.\r\nthree"},
       "log \xc3\xa9\r\none\r\ntwo\r\n.\r\nthree\r\n", true},
  };
  for (const Case& c : cases) {
    const std::string text = SmtpDataText(Message(c.body), "us-ascii");
    ASSERT_TRUE(text.ends_with("\r\n.\r\n")) << c.name;
    const std::string message = Unstuffed(text.substr(0, text.size() - 3));
    const std::string headers = HeadersOf(message);
    EXPECT_EQ(headers.find(c.quoted ? "Content-Type: text/plain; charset=UTF-8\r\n"
                                    : "Content-Type: text/plain; charset=us-ascii\r\n") != std::string::npos,
              true)
        << c.name << "\n" << headers;
    EXPECT_EQ(headers.find("Content-Transfer-Encoding: quoted-printable\r\n") != std::string::npos, c.quoted) << c.name;
    EXPECT_EQ(DecodedBody(message), c.decoded) << c.name;
    // What travels is short printable ASCII lines, whatever the text.
    size_t start = headers.size() + 2;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      const std::string line = text.substr(start, end - start);
      EXPECT_LE(line.size(), c.quoted ? 77u : 998u) << c.name << ": " << line;  // 76 and a stuffed dot
      for (const char ch : line) EXPECT_TRUE((ch >= 0x20 && ch < 0x7F) || ch == '\t') << c.name << ": " << line;
      EXPECT_FALSE(c.quoted && (line.ends_with(' ') || line.ends_with('\t'))) << c.name << ": " << line;
    }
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
  try {
    ReadMailSettings(dir.File("link.ini"));
    ADD_FAILURE() << "a link was followed";
  } catch (const EMailSettingsError& e) {
    EXPECT_NE(e.Message().find("links are not followed"), std::string::npos) << e.Message();
  }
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
      "EHLO reporter", "AUTH LOGIN", "cmVwb3J0ZXI=", "c2VjcmV0", "RSET",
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
      {"EHLO 500, HELO 501", {{"EHLO", "500 what"}, {"HELO", "501 no"}}, "220 hi", "MailSecurity=none\n",
       "connecting", "HELO reporter"},
      {"EHLO 421", {{"EHLO", "421 later"}}, "220 hi", "MailSecurity=none\n", "connecting", "EHLO reporter"},
      {"STARTTLS refused", {{"STARTTLS", "454 no tls"}}, "220 hi", "", "secure connection", "STARTTLS"},
      {"AUTH 503", {{"AUTH", "503 no"}}, "220 hi", "MailSecurity=none\n", "logging in", "AUTH LOGIN"},
      {"user 535", {{"USER", "535 no"}}, "220 hi", "MailSecurity=none\n", "logging in", "cmVwb3J0ZXI="},
      {"password 535", {{"PASS", "535 no"}}, "220 hi", "MailSecurity=none\n", "logging in", "c2VjcmV0"},
      {"RCPT 550", {{"RCPT", "550 who"}}, "220 hi", "MailSecurity=none\n", "sending", "RCPT TO:<bugs@example.org>"},
      {"DATA 554", {{"DATA", "554 no"}}, "220 hi", "MailSecurity=none\n", "sending", "DATA"},
      {"closed in login", {{"AUTH", "close"}}, "220 hi", "MailSecurity=none\n", "logging in", "AUTH LOGIN"},
      {"silent", {{"EHLO", "silent"}}, "220 hi", "MailSecurity=none\n", "did not answer in time", "EHLO reporter"},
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
  ScriptedPeer peer(std::map<std::string, std::string>{{"EHLO", "silent"}});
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
  EXPECT_EQ(peer.Lines(), std::vector<std::string>{"EHLO reporter"});
}

TEST_F(Sending, TheLoginFollowsEachReplyOfTheStepBefore) {
  const std::map<std::string, std::string> heloOnly{{"EHLO", "500 what"}};
  auto with = [&heloOnly](std::map<std::string, std::string> more) {
    more.insert(heloOnly.begin(), heloOnly.end());
    return more;
  };
  struct Case {
    std::string name;
    std::map<std::string, std::string> replies;
    std::vector<std::string> greeting;
    std::vector<std::string> login;  // what follows the greeting, up to the mail or the end
    bool sent;
  } cases[] = {
      {"accepted", {}, {"EHLO reporter"}, {"AUTH LOGIN", "cmVwb3J0ZXI=", "c2VjcmV0", "RSET"}, true},
      {"a server of HELO only", heloOnly, {"EHLO reporter", "HELO reporter"},
       {"AUTH LOGIN", "cmVwb3J0ZXI=", "c2VjcmV0", "RSET"}, true},
      {"another HELO reply", with({{"HELO", "251 fine"}}), {"EHLO reporter", "HELO reporter"}, {}, false},
      {"the user name is enough", {{"USER", "235 in"}}, {"EHLO reporter"}, {"AUTH LOGIN", "cmVwb3J0ZXI=", "RSET"},
       true},
      {"auth 334 then 500", {{"USER", "500 what"}}, {"EHLO reporter"}, {"AUTH LOGIN", "cmVwb3J0ZXI="}, false},
      {"AUTH=LOGIN of old", {{"EHLO", "250-peer\r\n250-AUTH=LOGIN\r\n250 8BITMIME"}}, {"EHLO reporter"},
       {"AUTH LOGIN", "cmVwb3J0ZXI=", "c2VjcmV0", "RSET"}, true},
      {"no AUTH LOGIN offered", {{"EHLO", "250-peer\r\n250-AUTH PLAIN CRAM-MD5\r\n250 LOGINX"}}, {"EHLO reporter"},
       {}, false},
      {"no AUTH at all", {{"EHLO", "250 peer"}}, {"EHLO reporter"}, {}, false},
  };
  for (const Case& c : cases) {
    boxes.clear();
    NewForm();
    ScriptedPeer peer(c.replies);
    Settings(peer.Port());
    form->SendReport();
    std::vector<std::string> lines = peer.Lines();
    ASSERT_GE(lines.size(), c.greeting.size()) << c.name;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + c.greeting.size()), c.greeting) << c.name;
    lines.erase(lines.begin(), lines.begin() + c.greeting.size());
    lines.resize(std::min(lines.size(), c.login.size() + (c.sent ? 0 : 1)));
    EXPECT_EQ(lines, c.login) << c.name;
    EXPECT_EQ(boxes.empty(), c.sent) << c.name;
  }
}

}  // namespace

namespace {

// Each refusal says which step it met and what the server said, and never the password.
TEST_F(Sending, ARefusalNamesItsStepAndQuotesTheServer) {
  struct Case {
    std::string name;
    std::map<std::string, std::string> replies;
    std::string extra;
    std::vector<std::string> says;
  } cases[] = {
      {"AUTH after HELO unknown", {{"EHLO", "502 no"}, {"AUTH", "500 Error: command 'AUTH' not recognized"}},
       "MailSecurity=none\n", {"logging in", "AUTH LOGIN with \"500 Error: command 'AUTH' not recognized\""}},
      {"mechanism unknown", {{"AUTH", "504 5.5.4 Unrecognized authentication type"}}, "MailSecurity=none\n",
       {"AUTH LOGIN with \"504 5.5.4 Unrecognized authentication type\""}},
      {"user refused", {{"USER", "535 5.7.8 No such user"}}, "MailSecurity=none\n",
       {"the user name with \"535 5.7.8 No such user\""}},
      {"password refused, echoed, over two lines",
       {{"PASS", "535-5.7.8 Bad password c2VjcmV0\r\n535 \x1b[31mfor secret\x07   "}},
       "MailSecurity=none\n", {"the password with \"535 5.7.8 Bad password ***** [31mfor *****\""}},
      {"encryption required", {{"AUTH", "538 5.7.11 Encryption required"}}, "MailSecurity=none\n",
       {"AUTH LOGIN with \"538 5.7.11 Encryption required\""}},
      {"no AUTH LOGIN offered", {{"EHLO", "250-peer\r\n250 AUTH PLAIN"}}, "MailSecurity=none\n",
       {"logging in", "does not offer the login AUTH LOGIN"}},
      {"no STARTTLS offered", {{"EHLO", "250-peer\r\n250 AUTH LOGIN"}}, "",
       {"secure connection", "does not offer STARTTLS"}},
      {"HELO refused", {{"EHLO", "500 what"}, {"HELO", "501 5.5.4 Syntax: HELO hostname"}}, "MailSecurity=none\n",
       {"connecting", "refused HELO", "\"501 5.5.4 Syntax: HELO hostname\""}},
      {"mail refused", {{"MAIL", "553 5.7.1 Sender address rejected"}}, "MailSecurity=none\n",
       {"sending the report", "\"553 5.7.1 Sender address rejected\""}},
  };
  for (const Case& c : cases) {
    boxes.clear();
    NewForm();
    ScriptedPeer peer(c.replies);
    Settings(peer.Port(), c.extra);
    form->SendReport();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    for (const std::string& text : c.says) EXPECT_NE(boxes[0].find(text), std::string::npos) << c.name << ": " << boxes[0];
    EXPECT_EQ(boxes[0].find("c2VjcmV0"), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[0].find("secret"), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[0].find('\x1b'), std::string::npos) << c.name;
  }
}

// A server that is not what TLS expects gets a box that says so, and no signal ends the program.
TEST_F(Sending, ABrokenSecureConnectionIsToldAsSuch) {
  struct Case {
    std::string name;
    std::map<std::string, std::string> replies;
    std::string says;
  } cases[] = {
      {"220 and then gone", {{"STARTTLS", "220 go ahead+close"}}, "closed the connection"},
      {"gone after the client's hello", {{"STARTTLS", "220 go ahead"}, {"TLS", "close"}}, "closed the connection"},
      {"an SMTP reply instead", {{"STARTTLS", "220 go ahead"}, {"TLS", "500 what is this\r\n"}}, "did not answer in TLS"},
      {"a web server", {{"STARTTLS", "220 go ahead"}, {"TLS", "HTTP/1.1 400 Bad Request\r\n\r\n"}},
       "did not answer in TLS"},
      {"binary junk", {{"STARTTLS", "220 go ahead"}, {"TLS", std::string("\x16\x03\x03\xff\xff\x00\x01junk", 12)}},
       "did not answer in TLS"},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 3; ++round) {
      boxes.clear();
      NewForm();
      ScriptedPeer peer(c.replies);
      Settings(peer.Port(), "");
      form->SendReport();
      ASSERT_EQ(boxes.size(), 1u) << c.name;
      EXPECT_NE(boxes[0].find("setting up the secure connection failed"), std::string::npos) << c.name << ": " << boxes[0];
      EXPECT_NE(boxes[0].find(c.says), std::string::npos) << c.name << ": " << boxes[0];
      EXPECT_EQ(boxes[0].find("certificate"), std::string::npos) << c.name << ": " << boxes[0];
      EXPECT_EQ(peer.Lines().back(), "STARTTLS") << c.name;
    }
  }
}

}  // namespace

namespace {

// Whatever face stands in for the designed one, each label's text fits its
// designed box, and the buttons show the form's font (the send button bold).
TEST(MailWindow, EveryLabelFitsItsBoxAndEveryButtonTakesItsFont) {
  std::unique_ptr<TFrmMain> form(TForm::Create<TFrmMain>(nullptr));
  struct Box {
    TLabel* label;
    int left, top, width, height;
  } boxes[] = {{form->Label1, 38, 35, 175, 13}, {form->Label2, 38, 36, 175, 13}, {form->Label3, 8, 72, 353, 35},
               {form->Label4, 13, 10, 87, 16},  {form->Label5, 12, 9, 87, 16}};
  for (const Box& b : boxes) {
    const TLabel& l = *b.label;
    EXPECT_EQ(l.BoundsRect(), Bounds(b.left, b.top, b.width, b.height)) << l.Caption();
    TBitmap measure(1, 1);
    measure.Canvas().Font = l.Font();
    TRect r = Rect(0, 0, l.WordWrap() ? l.Width() : 0, 0);
    measure.Canvas().DrawText(l.Caption(), r, DT_CALCRECT | (l.WordWrap() ? DT_WORDBREAK : 0));
    EXPECT_LE(r.Width(), l.Width()) << l.Caption() << " at " << l.Font().Size << " points";
    EXPECT_LE(r.Height(), l.Height()) << l.Caption() << " at " << l.Font().Size << " points";
  }
  EXPECT_EQ(form->Label1->Font().Size, form->Label2->Font().Size);
  EXPECT_EQ(form->Label4->Font().Size, form->Label5->Font().Size);
  EXPECT_TRUE(form->Label4->Font().Style & fsBold);
  const QFont send = form->BtnSend->Widget()->font();
  EXPECT_TRUE(send.bold());
  EXPECT_EQ(send.pixelSize(), -form->Font().Height());
  for (TButton* b : {form->BtnCancel, form->Button1}) {
    EXPECT_FALSE(b->Widget()->font().bold()) << b->Caption();
    EXPECT_EQ(b->Widget()->font().pixelSize(), -form->Font().Height()) << b->Caption();
  }
}

}  // namespace

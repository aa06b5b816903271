/*
 * Tests the bug-report mailer at three levels: the text helpers (Base64, log file names, RFC 5322
 * dates and the SMTP DATA text with its header cleaning, dot stuffing and quoted-printable), the
 * reading of the settings file, and whole sends from the main window. For the sends, the Sending
 * fixture builds a fresh TFrmMain, records each message box in `boxes` instead of showing it, and
 * writes a settings file that points at a ScriptedPeer's port. ScriptedPeer is a local SMTP server
 * that answers from a table keyed by command and records the lines and the message it gets. Each
 * send test calls SendReport and then compares peer.Lines(), peer.Data() and `boxes`. The last
 * test checks the window's layout and fonts.
 */
#include <arpa/inet.h>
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

// Builds a broken-down time from calendar values, with every other field zero. tm_gmtoff is
// therefore 0, so the date prints with +0000, and tm_wday stays unset, so the formatter has to
// work out the weekday itself. For example, Day(2026, 12, 14) gives tm_year 126 and tm_mon 11.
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

// Each pair is checked both ways, so the encoder and the decoder must agree. The "\xff\xfe" case
// shows that bytes above 0x7F are encoded as unsigned values.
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

// Sets the offset from UTC, in seconds, that FormatMailDate prints as ±hhmm. For example, 3600
// gives +0100, -16200 gives -0430 and 49500 (13 h 45 min) gives +1345.
std::tm WithOffset(std::tm t, long seconds) {
  t.tm_gmtoff = seconds;
  return t;
}

TEST(MailNames, LogFileAndDateTakeTheirFormats) {
  // The folder is passed with its trailing slash, and the name is the folder, then "log/", then
  // yyyymmdd.txt.
  EXPECT_EQ(LogFileName("/opt/bug/", Day(2026, 12, 14)), "/opt/bug/log/20261214.txt");
  EXPECT_EQ(LogFileName("/x/", Day(2027, 1, 5)), "/x/log/20270105.txt");
  // RFC 5322 dates: the day of the week from the date alone, English names, the local offset.
  const std::pair<std::tm, std::string> dates[] = {
      {WithOffset(Day(2026, 12, 16, 16, 2, 18), 3600), "Wed, 16 Dec 2026 16:02:18 +0100"},
      {Day(2026, 12, 14, 9, 5, 3), "Mon, 14 Dec 2026 09:05:03 +0000"},
      {WithOffset(Day(2027, 1, 5, 23, 59, 58), -16200), "Tue, 05 Jan 2027 23:59:58 -0430"},
      {WithOffset(Day(2000, 2, 29), 19800), "Tue, 29 Feb 2000 00:00:00 +0530"},
      {WithOffset(Day(1999, 12, 31, 12), -36000), "Fri, 31 Dec 1999 12:00:00 -1000"},
      {WithOffset(Day(2024, 3, 1, 1, 2, 3), 49500), "Fri, 01 Mar 2024 01:02:03 +1345"},
  };
  // The cases cover a leap day, a century boundary and offsets of half and three-quarter hours on
  // both sides of UTC.
  for (const auto& [time, text] : dates) EXPECT_EQ(FormatMailDate(time), text);
  // The local clock as the program takes it.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char expected[64];
  std::strftime(expected, sizeof expected, "%Y %H:%M:%S %z", &local);
  EXPECT_TRUE(FormatMailDate(local).ends_with(expected)) << FormatMailDate(local) << " " << expected;
}

// CR and LF in the title are dropped, so "Bcc:" stays inside the display name instead of starting
// a header. Control bytes such as 0x01 and 0x7F vanish. In the body, every bare LF or bare CR ends
// a line, a leading dot is doubled, and an empty body line still gets its CR LF.
TEST(MailText, HeadersStayOnTheirLinesAndEveryBodyLineIsStuffedAndEndsInCrLf) {
  struct Case {
    std::string title;
    std::vector<std::string> body;
    std::string expectedHeadersFrom, expectedBody;
  } cases[] = {
      {"CrashinModule", {"log one", ".x"}, "From: \"CrashinModule\" <me@example.org>\r\n", "log one\r\n..x\r\n"},
      {"Evil\r\nBcc: victim@example.org", {"a\nb"}, "From: \"EvilBcc: victim@example.org\" <me@example.org>\r\n",
       "a\r\nb\r\n"},
      {"t\x01\x7f", {"line\r\n.\r\nMAIL FROM:<x>"}, "From: \"t\" <me@example.org>\r\n",
       "line\r\n..\r\nMAIL FROM:<x>\r\n"},
      {"t", {"..", "lone\rcr", ""}, "From: \"t\" <me@example.org>\r\n", "...\r\nlone\r\ncr\r\n\r\n"},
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
    // Keeps the headers together with the CR LF that ends the last one, so `headers` ends in
    // "\r\n" and the blank line follows it.
    const std::string headers = text.substr(0, text.find("\r\n\r\n") + 2);
    // Exactly six header lines (From, To, Subject, Date, Mime-Version, Content-Type). Any header
    // injected through the title would raise the count.
    EXPECT_EQ(std::count(headers.begin(), headers.end(), '\n'), 6) << headers;
    EXPECT_NE(headers.find("\r\nTo: you@example.org\r\nSubject: "), std::string::npos);
    // The Date field is passed through exactly as given in the message.
    EXPECT_NE(headers.find("\r\nDate: 2026-12-14 09:05:03\r\nMime-Version: 1.0\r\n"
                           "Content-Type: text/plain; charset=us-ascii\r\n"),
              std::string::npos);
    // After the blank line comes the stuffed body, then the lone "." that ends the SMTP DATA.
    EXPECT_EQ(text.substr(headers.size() + 2), c.expectedBody + ".\r\n");
  }
}

// However the title reads, a mail reader finds in From the one sender address,
// with the title as its display name.
TEST(MailText, TheTitleIsTheDisplayNameOfTheOneSenderAddress) {
  // Each pair is a title and the display name a mail reader must recover from it. Only CR and LF
  // are lost. Quotes, commas, angle brackets, backslashes, text that looks like an encoded-word,
  // non-UTF-8 bytes and blank runs all come back byte for byte.
  const std::pair<std::string, std::string> titles[] = {
      {"CrashinModule", "CrashinModule"},
      {"Crash: player.exe, screen 2 (beta)", "Crash: player.exe, screen 2 (beta)"},
      {"say \"hi\" to reply@evil.example", "say \"hi\" to reply@evil.example"},
      {"C:\\Program Files\\x\\", "C:\\Program Files\\x\\"},
      {"<other@evil.example>, third@evil.example", "<other@evil.example>, third@evil.example"},
      {"a;b:c [d] \"", "a;b:c [d] \""},
      {"=?UTF-8?B?ZXZpbA==?=", "=?UTF-8?B?ZXZpbA==?="},
      {"Evil\r\nBcc: victim@example.org\r\n", "EvilBcc: victim@example.org"},
      {"Absturz: Gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac, \"x\" <y@z>", "Absturz: Gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac, \"x\" <y@z>"},
      {std::string(30, 'x') + "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac" + std::string(100, 'y'),
       std::string(30, 'x') + "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac" + std::string(100, 'y')},
      {"\xff\xfe not UTF-8\r\n", "\xff\xfe not UTF-8"},
      {"  two  blanks  ", "  two  blanks  "},
      {"", ""},
  };
  for (const auto& [title, name] : titles) {
    TPostMessage m;
    m.FromAddress = "reporter@example.org";
    m.FromName = title;
    m.ToAddress = {"bugs@example.org"};
    const std::string text = SmtpDataText(m, "us-ascii");
    ASSERT_TRUE(text.starts_with("From: ")) << text;
    // The From field value, between "From: " (6 characters) and the first CR LF.
    const std::string from = text.substr(6, text.find("\r\n") - 6);
    // The header stays ASCII, each encoded-word no longer than 75 characters.
    for (const char c : from) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << from;
    // The search for "?=" starts 10 characters in, past the "=?UTF-8?B?" or "=?UTF-8?Q?" opening.
    // The span from "=?" to "?=" is the whole encoded-word, which may be at most 75 characters.
    // The title of 30 x, six euro signs and 100 y therefore has to be split into several words.
    for (size_t at = 0; (at = from.find("=?UTF-8?", at)) != std::string::npos; ++at)
      EXPECT_LE(from.find("?=", at + 10) + 2 - at, 75u) << from;
    // Mailboxes comes from the test helpers and parses the field as a mail reader would. Exactly
    // one mailbox with the configured address means the title added no other sender.
    const auto list = Mailboxes(from);
    ASSERT_TRUE(list.has_value()) << from;
    ASSERT_EQ(list->size(), 1u) << from;
    EXPECT_EQ((*list)[0].Address, "reporter@example.org") << from;
    EXPECT_EQ((*list)[0].Name, name) << from;
    EXPECT_EQ(text.find("\r\nBcc:"), std::string::npos) << text;
  }
}

// A message whose fields are fixed, so that only the body differs from case to case.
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

// A line of 76 characters still goes as plain text, and a line of 77 switches the whole body to
// quoted-printable, labelled UTF-8. Bytes outside printable ASCII switch it too. The cases include
// NUL, BEL, 0xFF, and an escape sequence that falls where a soft line break is due.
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
    // Drops the final ".\r\n" (3 characters) and undoes the dot stuffing, which gives the message
    // as a reader stores it.
    const std::string message = Unstuffed(text.substr(0, text.size() - 3));
    const std::string headers = HeadersOf(message);
    EXPECT_EQ(headers.find(c.quoted ? "Content-Type: text/plain; charset=UTF-8\r\n"
                                    : "Content-Type: text/plain; charset=us-ascii\r\n") != std::string::npos,
              true)
        << c.name << "\n" << headers;
    EXPECT_EQ(headers.find("Content-Transfer-Encoding: quoted-printable\r\n") != std::string::npos, c.quoted) << c.name;
    // DecodedBody removes the transfer encoding, so each case must come back exactly, CR LF after
    // each line.
    EXPECT_EQ(DecodedBody(message), c.decoded) << c.name;
    // What travels is short printable ASCII lines, whatever the text.
    size_t start = headers.size() + 2;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      const std::string line = text.substr(start, end - start);
      // A quoted-printable line is at most 76 characters, plus one dot if it starts with a dot. A
      // plain line stays within the SMTP limit of 998.
      EXPECT_LE(line.size(), c.quoted ? 77u : 998u) << c.name << ": " << line;  // 76 and a stuffed dot
      for (const char ch : line) EXPECT_TRUE((ch >= 0x20 && ch < 0x7F) || ch == '\t') << c.name << ": " << line;
      // A transport may strip a blank at the end of a line, so quoted-printable must encode such
      // blanks instead of sending them as they are.
      EXPECT_FALSE(c.quoted && (line.ends_with(' ') || line.ends_with('\t'))) << c.name << ": " << line;
    }
  }
}

// ---- settings ----------------------------------------------------------------------

constexpr const char* kSettings =
    "[Mail]\nMailServer=127.0.0.1\nMailAccount=reporter\nMailPassword=c2VjcmV0\n"
    "MailSender=reporter@example.org\nMailRecipient=bugs@example.org\n";

// Writes the file and then sets its mode. The default 0600 lets only the owner read and write,
// which is the only kind of file ReadMailSettings accepts.
void WriteSettings(const std::string& path, const std::string& text, mode_t mode = 0600) {
  WriteText(path, text);
  chmod(path.c_str(), mode);
}

TEST(MailSettings, AreReadOnlyFromAFileItsOwnerAloneMayUse) {
  TempDir dir;
  const std::string ini = dir.File("bug.ini");
  WriteSettings(ini, std::string(kSettings) + "MailPort=2525\nMailSecurity=none\n");
  // MailPassword is kept exactly as written in the file.
  const TMailSettings s = ReadMailSettings(ini);
  EXPECT_EQ(s.MailServer, "127.0.0.1");
  EXPECT_EQ(s.MailPassword, "c2VjcmV0");
  EXPECT_EQ(s.MailPort, 2525);
  EXPECT_EQ(s.MailSecurity, msNone);

  // Files refused for their mode (0644 readable by others, 0620 writable by the group), for a
  // missing key, for a port of 0 and for an unknown security value. Each case names the text its
  // error message must contain.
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
      // No error message may quote the stored password.
      EXPECT_EQ(e.Message().find("c2VjcmV0"), std::string::npos);
    }
  }
  EXPECT_THROW(ReadMailSettings(dir.File("none.ini")), EMailSettingsError);
  // The link points at a valid 0600 file, rewritten on the next line, so the link alone is the
  // reason for the refusal.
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

// A domain of two labels or more (RFC 5321 4.1.2), or an address literal.
bool IsDomainOrAddressLiteral(const std::string& name) {
  // 16 bytes holds an IPv6 address, and inet_pton returns 1 only for a well-formed address.
  unsigned char buf[16];
  // Strips the 6-character "[IPv6:" prefix and the closing "]".
  if (name.starts_with("[IPv6:") && name.ends_with("]"))
    return inet_pton(AF_INET6, name.substr(6, name.size() - 7).c_str(), buf) == 1;
  if (name.starts_with("[") && name.ends_with("]"))
    return inet_pton(AF_INET, name.substr(1, name.size() - 2).c_str(), buf) == 1;
  // Splits on dots. The test `start <= name.size()` makes a trailing dot give an empty last label,
  // which is refused. For example, "example.org" gives two labels and passes, "localhost" gives
  // one and fails, and "a..b" fails on its empty label.
  size_t labels = 0, start = 0;
  for (size_t dot; start <= name.size(); start = dot + 1, ++labels) {
    // With no dot left, `dot` becomes the end of the string, so the next `start` passes the end
    // and the loop stops.
    dot = std::min(name.find('.', start), name.size());
    const std::string label = name.substr(start, dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (const char c : label)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  }
  return labels >= 2;
}

// The lines, each greeting that names this machine as RFC 5321 asks shown as "EHLO <host>" or "HELO <host>".
std::vector<std::string> Named(std::vector<std::string> lines) {
  // Only a valid name is replaced, so a greeting that names something else stays as it is and
  // fails the comparisons that expect "<host>".
  for (std::string& line : lines)
    if ((line.starts_with("EHLO ") || line.starts_with("HELO ")) && IsDomainOrAddressLiteral(line.substr(5)))
      line = line.substr(0, 5) + "<host>";
  return lines;
}

// Each test gets its own temporary folder, which holds the settings file and the log folder, and
// the list of message boxes shown while it ran.
struct Sending : ::testing::Test {
  TempDir dir;
  std::unique_ptr<TFrmMain> form{TForm::Create<TFrmMain>(nullptr)};
  std::vector<std::string> boxes;
  void SetUp() override {
    // Records each box as "Caption: Text" and answers it with OK, so no modal dialog blocks a
    // send.
    SetMessageBoxHook([this](const TMessageBoxRequest& r) {
      boxes.push_back(r.Caption + ": " + r.Text);
      return IDOK;
    });
    NewForm();
  }
  // A sent report closes the window: each send needs a fresh one.
  void NewForm() {
    // The clock is fixed to 14 Dec 2026 09:05:03. This picks log/20261214.txt and sets the Date
    // header. The description contains a lone "." so that every send also exercises dot stuffing.
    form.reset(TForm::Create<TFrmMain>(nullptr));
    form->ProgramFolder = dir.Path();
    form->SettingsFile = dir.File("bug.ini");
    form->Clock = [] { return Day(2026, 12, 14, 9, 5, 3); };
    form->TimeOut = 2000;
    form->ReportTitle = "CrashinModule";
    form->Memo1->SetText("first line\n.\nlast line");
  }
  // Removes the hook, so a box raised after the test is not written into a destroyed fixture.
  void TearDown() override { SetMessageBoxHook(nullptr); }
  void Settings(int port, const std::string& extra = "MailSecurity=none\n", const std::string& server = "127.0.0.1") {
    std::string text = kSettings;
    text.replace(text.find("127.0.0.1"), 9, server);
    WriteSettings(form->SettingsFile, text + "MailPort=" + std::to_string(port) + "\n" + extra);
  }
};

TEST_F(Sending, TheWholeExchangeCarriesTheLogAndTheDescription) {
  // The log of the clock's day goes before the description in the message.
  std::filesystem::create_directory(dir.File("log"));
  WriteText(dir.File("log/20261214.txt"), "error one\r\n.dotted\r\n");
  ScriptedPeer peer({});
  Settings(peer.Port());
  form->SendReport();
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  const std::vector<std::string> expected{
      "EHLO <host>", "AUTH LOGIN", "cmVwb3J0ZXI=", "c2VjcmV0", "RSET",
      "MAIL FROM:<reporter@example.org>", "RCPT TO:<bugs@example.org>", "DATA"};
  // "." and QUIT follow DATA, hence the two extra lines.
  const std::vector<std::string> lines = Named(peer.Lines());
  ASSERT_GE(lines.size(), expected.size() + 2);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), expected);
  EXPECT_EQ(lines.back(), "QUIT");
  std::string data = peer.Data();
  // Message-ID: <left@right>, both halves dot-atoms.
  const size_t id = data.find("Message-ID: <");
  ASSERT_NE(id, std::string::npos) << data;
  const size_t end = data.find(">\r\n", id);
  const std::string messageId = data.substr(id + 13, end - id - 13);
  const size_t at = messageId.find('@');
  ASSERT_NE(at, std::string::npos) << messageId;
  EXPECT_TRUE(std::all_of(messageId.begin(), messageId.begin() + static_cast<long>(at),
                          [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.'; }))
      << messageId;
  // The right half must be a domain, not a bracketed address literal.
  EXPECT_TRUE(IsDomainOrAddressLiteral(messageId.substr(at + 1)) && messageId[at + 1] != '[') << messageId;
  // Removes the whole header, including its ">\r\n".
  data.erase(id, end + 3 - id);
  // The Date is the fixed clock's time, with +0000 because Day leaves tm_gmtoff at zero. The log's
  // ".dotted" and the description's "." are stuffed, and the description's LF line ends become CR
  // LF.
  EXPECT_EQ(data,
            "From: \"CrashinModule\" <reporter@example.org>\r\nTo: bugs@example.org\r\nSubject: CrashinModule\r\n"
            "Date: Mon, 14 Dec 2026 09:05:03 +0000\r\nMime-Version: 1.0\r\n"
            "Content-Type: text/plain; charset=us-ascii\r\n\r\n"
            "error one\r\n..dotted\r\nfirst line\r\n..\r\nlast line\r\n");
}

std::string Lines(size_t bytes) {
  std::string text;
  for (int i = 0; text.size() < bytes; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

TEST_F(Sending, ALargeDescriptionArrivesWhole) {
  const std::string big = Lines(1024 * 1024);
  form->Memo1->SetText(big);
  ScriptedPeer peer({});
  Settings(peer.Port());
  form->SendReport();
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  const std::string data = peer.Data();
  // The headers make the message longer than the description alone.
  EXPECT_GT(data.size(), big.size());
  EXPECT_NE(data.find(big.substr(big.size() - 40)), std::string::npos) << data.substr(data.size() - 100);
}

// A server that takes the report a little at a time, never pausing for a
// whole time-out, gets all of it however long the upload lasts.
TEST_F(Sending, AServerThatReadsSlowlyGetsTheWholeReport) {
  // More than the sockets' buffers take at once, so that the upload itself lasts.
  const std::string text = Lines(6 * 1024 * 1024);
  std::filesystem::create_directory(dir.File("log"));
  WriteText(dir.File("log/20261214.txt"), text);
  // With reads of 32 KiB and a 10 ms pause after each, 6 MiB takes at least 192 pauses, close to
  // two seconds. The whole upload therefore outlasts a 500 time-out many times over, while no
  // single wait does.
  form->TimeOut = 500;
  ScriptedPeer::Options slow;
  slow.receiveBuffer = 32768;
  slow.readSize = 32768;
  slow.readPauseMs = 10;
  ScriptedPeer peer({}, "220 peer ready", slow);
  Settings(peer.Port());
  form->SendReport();
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  const std::string data = peer.Data();
  // The log's tail followed at once by the description shows both arrived whole and in that order.
  EXPECT_NE(data.find(text.substr(text.size() - 40) + "first line\r\n..\r\nlast line\r\n"), std::string::npos)
      << data.substr(data.size() - 100);
  EXPECT_EQ(peer.Lines().back(), "QUIT");
}

// A server may check the message for long before it answers its final ".";
// the window is served all the while.
TEST_F(Sending, AFinalReplyLaterThanTheTimeOutStillCounts) {
  form->TimeOut = 500;
  ScriptedPeer::Options late;
  late.holdReplyTo = ".";
  ScriptedPeer peer({}, "220 peer ready", late);
  Settings(peer.Port());
  int ticksWhileHeld = 0;
  TTimer timer(nullptr);
  timer.SetInterval(form->TimeOut);
  // The timer can tick only while SendReport keeps the window's messages flowing, so the tick
  // count also shows that the window was served during the wait.
  timer.OnTimer = [&](TObject*) {
    // The third tick while held comes two time-outs or more after the hold began.
    if (peer.Holding() && ++ticksWhileHeld == 3) peer.Release();
  };
  form->SendReport();
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_GE(ticksWhileHeld, 3);
  EXPECT_NE(peer.Data().find("last line\r\n"), std::string::npos);
  EXPECT_EQ(peer.Lines().back(), "QUIT");
}

// The greeting names this machine as RFC 5321 asks, whatever the account;
// the account goes only into the login.
TEST_F(Sending, TheGreetingNamesThisMachineNotTheAccount) {
  for (const std::string account : {"reporter", "reporter@example.org"}) {
    for (const bool heloOnly : {false, true}) {
      boxes.clear();
      NewForm();
      // An EHLO refused with 500 makes the client fall back to HELO, so the greeting takes two
      // lines.
      ScriptedPeer peer(heloOnly ? std::map<std::string, std::string>{{"EHLO", "500 what"}}
                                 : std::map<std::string, std::string>{});
      Settings(peer.Port());
      std::string text = ReadText(form->SettingsFile);
      // "MailAccount=reporter" is 20 characters long.
      text.replace(text.find("MailAccount=reporter"), 20, "MailAccount=" + account);
      WriteText(form->SettingsFile, text);
      form->SendReport();
      EXPECT_TRUE(boxes.empty()) << boxes.front();
      const std::vector<std::string> lines = peer.Lines();
      const size_t greetings = heloOnly ? 2 : 1;
      ASSERT_GT(lines.size(), greetings) << account;
      for (size_t i = 0; i < greetings; ++i) {
        const std::string name = lines[i].substr(5);
        EXPECT_EQ(lines[i].substr(0, 5), i == 0 ? "EHLO " : "HELO ") << lines[i];
        EXPECT_NE(name, account);
        EXPECT_TRUE(IsDomainOrAddressLiteral(name)) << name;
        EXPECT_EQ(name.find(account), std::string::npos) << name;
      }
      // After the greeting comes "AUTH LOGIN", and then the account encoded in Base64.
      EXPECT_EQ(lines[greetings + 1], EncodeBase64(account)) << account;
    }
  }
}

TEST_F(Sending, EveryFailureIsToldAndSendsNothingItShouldNot) {
  // quits: the session ends with QUIT where the server still awaits a command.
  struct Case {
    std::string name;
    std::map<std::string, std::string> replies;
    std::string greeting, extra, step, lastLine;
    bool quits;
  } cases[] = {
      {"greeting 421", {}, "421 busy", "MailSecurity=none\n", "connecting", "", false},
      {"greeting 554", {}, "554 no service here", "MailSecurity=none\n", "connecting", "", true},
      {"EHLO 500, HELO 501", {{"EHLO", "500 what"}, {"HELO", "501 no"}}, "220 hi", "MailSecurity=none\n",
       "connecting", "HELO <host>", true},
      {"EHLO 421", {{"EHLO", "421 later"}}, "220 hi", "MailSecurity=none\n", "connecting", "EHLO <host>", false},
      {"STARTTLS refused", {{"STARTTLS", "454 no tls"}}, "220 hi", "", "secure connection", "STARTTLS", true},
      {"AUTH 503", {{"AUTH", "503 no"}}, "220 hi", "MailSecurity=none\n", "logging in", "AUTH LOGIN", true},
      {"user 535", {{"USER", "535 no"}}, "220 hi", "MailSecurity=none\n", "logging in", "cmVwb3J0ZXI=", true},
      {"password 535", {{"PASS", "535 no"}}, "220 hi", "MailSecurity=none\n", "logging in", "c2VjcmV0", true},
      {"password 334", {{"PASS", "334 more"}}, "220 hi", "MailSecurity=none\n", "logging in", "c2VjcmV0", false},
      {"RCPT 550", {{"RCPT", "550 who"}}, "220 hi", "MailSecurity=none\n", "sending", "RCPT TO:<bugs@example.org>",
       true},
      {"DATA 554", {{"DATA", "554 no"}}, "220 hi", "MailSecurity=none\n", "sending", "DATA", true},
      {"message 554", {{".", "554 5.7.1 spam"}}, "220 hi", "MailSecurity=none\n", "sending", ".", true},
      {"closed in login", {{"AUTH", "close"}}, "220 hi", "MailSecurity=none\n", "logging in", "AUTH LOGIN", false},
      {"silent", {{"EHLO", "silent"}}, "220 hi", "MailSecurity=none\n", "did not answer in time", "EHLO <host>",
       false},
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
    // Named() replaces the greeting's host so the last line compares as "EHLO <host>" or "HELO
    // <host>".
    std::vector<std::string> lines = Named(peer.Lines());
    // QUIT is expected after refusals that leave the server waiting for a command, but not after a
    // 421, a dropped or silent server, or a 334 that asks for more login data.
    if (c.quits) {
      EXPECT_EQ(lines.empty() ? "" : lines.back(), "QUIT") << c.name;
      if (!lines.empty()) lines.pop_back();
    }
    // An empty lastLine means that no command at all may have been sent.
    if (c.lastLine.empty())
      EXPECT_TRUE(lines.empty()) << c.name;
    else
      EXPECT_EQ(lines.empty() ? "" : lines.back(), c.lastLine) << c.name;
    // The description waits for another try.
    EXPECT_EQ(form->Memo1->Text(), "first line\n.\nlast line");
    // A failed send keeps the description and enables the send button again.
    EXPECT_TRUE(form->BtnSend->Enabled());
  }
}

TEST_F(Sending, UnreachableServersAndMissingSettingsAreTold) {
  // The peer only supplies a real port number, so the "unresolvable" case fails on the name alone.
  // The ".invalid" domain is reserved and never resolves.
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
  // EHLO gets no answer, and a time-out of 20000 would hold the send far longer than the 10000
  // limit checked below.
  ScriptedPeer peer(std::map<std::string, std::string>{{"EHLO", "silent"}});
  Settings(peer.Port());
  form->TimeOut = 20000;
  TTimer timer(nullptr);
  timer.SetInterval(200);
  bool buttonWasOff = false;
  // Fires once during the wait. It records whether the send button was off, tries a second send
  // and closes the window. Only one EHLO at the peer shows that the second send never started, and
  // the empty box list shows the close ended the wait without an error.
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
  EXPECT_EQ(Named(peer.Lines()), std::vector<std::string>{"EHLO <host>"});
}

TEST_F(Sending, TheLoginFollowsEachReplyOfTheStepBefore) {
  const std::map<std::string, std::string> heloOnly{{"EHLO", "500 what"}};
  // map::insert keeps keys already present, so a case's own EHLO or HELO reply takes priority over
  // heloOnly.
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
      {"accepted", {}, {"EHLO <host>"}, {"AUTH LOGIN", "cmVwb3J0ZXI=", "c2VjcmV0", "RSET"}, true},
      {"a server of HELO only", heloOnly, {"EHLO <host>", "HELO <host>"},
       {"AUTH LOGIN", "cmVwb3J0ZXI=", "c2VjcmV0", "RSET"}, true},
      {"another HELO reply", with({{"HELO", "251 fine"}}), {"EHLO <host>", "HELO <host>"}, {}, false},
      {"the user name is enough", {{"USER", "235 in"}}, {"EHLO <host>"}, {"AUTH LOGIN", "cmVwb3J0ZXI=", "RSET"},
       true},
      {"auth 334 then 500", {{"USER", "500 what"}}, {"EHLO <host>"}, {"AUTH LOGIN", "cmVwb3J0ZXI="}, false},
      {"AUTH=LOGIN of old", {{"EHLO", "250-peer\r\n250-AUTH=LOGIN\r\n250 8BITMIME"}}, {"EHLO <host>"},
       {"AUTH LOGIN", "cmVwb3J0ZXI=", "c2VjcmV0", "RSET"}, true},
      {"no AUTH LOGIN offered", {{"EHLO", "250-peer\r\n250-AUTH PLAIN CRAM-MD5\r\n250 LOGINX"}}, {"EHLO <host>"},
       {}, false},
      {"no AUTH at all", {{"EHLO", "250 peer"}}, {"EHLO <host>"}, {}, false},
  };
  for (const Case& c : cases) {
    boxes.clear();
    NewForm();
    ScriptedPeer peer(c.replies);
    Settings(peer.Port());
    form->SendReport();
    std::vector<std::string> lines = Named(peer.Lines());
    ASSERT_GE(lines.size(), c.greeting.size()) << c.name;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + c.greeting.size()), c.greeting) << c.name;
    lines.erase(lines.begin(), lines.begin() + c.greeting.size());
    // A report not sent: nothing after the login but QUIT.
    std::vector<std::string> expected = c.login;
    if (!c.sent) expected.push_back("QUIT");
    // A sent report is cut after the login, before MAIL. An unsent one keeps one line more than
    // expected, so any command after QUIT shows up as a mismatch.
    lines.resize(std::min(lines.size(), expected.size() + (c.sent ? 0 : 1)));
    EXPECT_EQ(lines, expected) << c.name;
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
      {"the login only after STARTTLS", {{"EHLO", "250-peer\r\n250-STARTTLS\r\n250 8BITMIME"}}, "MailSecurity=none\n",
       {"logging in", "only over a secure connection", "MailSecurity=starttls"}},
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
  // Each reply comes after the client has sent STARTTLS and the peer has said 220. The box must
  // name the secure connection and not blame a certificate.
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
    // Three rounds per case show that a broken handshake ends the same way each time, and that no
    // signal ends the process.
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
      // After STARTTLS nothing else may go out, not even QUIT.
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
    // A 1×1 bitmap only provides a canvas that measures text in the label's font. DT_CALCRECT
    // makes DrawText return the size the text needs, and a word-wrapped label is measured at its
    // own width.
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
  // The font's Height holds a negative pixel size, so the button's pixelSize must equal its
  // negation.
  EXPECT_EQ(send.pixelSize(), -form->Font().Height());
  for (TButton* b : {form->BtnCancel, form->Button1}) {
    EXPECT_FALSE(b->Widget()->font().bold()) << b->Caption();
    EXPECT_EQ(b->Widget()->font().pixelSize(), -form->Font().Height()) << b->Caption();
  }
}

}  // namespace

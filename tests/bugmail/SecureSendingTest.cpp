/*
 * Sends a crash report through real SMTP servers started by RealPeer and checks that the login and
 * the message travel only inside TLS, reached either by STARTTLS or by TLS from the first byte.
 * The fixture points the form at a temporary folder and settings file and catches every message
 * box in boxes instead of showing it. Each case writes the mail settings for its peer's port,
 * calls SendReport, and then reads the peer's transcript and the message it received.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bugmail/AutoMailUnit.h"
#include "platform/forms/Dialogs.h"
#include "tests/bugmail/MailText.h"
#include "tests/bugmail/RealPeer.h"
#include "tests/platform/core/TempDir.h"

namespace {

// Sends through the real servers, the login only inside TLS.
struct SecureSending : ::testing::Test {
  TempDir dir;
  std::unique_ptr<TFrmMain> form{TForm::Create<TFrmMain>(nullptr)};
  std::vector<std::string> boxes;
  void SetUp() override {
    // Each box is recorded as "Caption: Text" and answered with OK, so SendReport never waits on a
    // dialog and a test counts failures by the size of boxes.
    SetMessageBoxHook([this](const TMessageBoxRequest& r) {
      boxes.push_back(r.Caption + ": " + r.Text);
      return IDOK;
    });
    form->ProgramFolder = dir.Path();
    form->SettingsFile = dir.File("bug.ini");
    form->TimeOut = 5000;
    form->ReportTitle = "CrashinModule";
    form->Memo1->SetText("it broke");
  }
  // Without this, the hook would go on writing into the boxes of a fixture that no longer exists.
  void TearDown() override { SetMessageBoxHook(nullptr); }
  void Settings(const std::string& server, int port, const std::string& extra) {
    // The whole file is rewritten on each call, so every case starts from the same account,
    // addresses and port; extra adds further [Mail] lines such as MailSecurity or MailCaFile. The
    // stored password is an encoded value, not the plain word the transcript checks look for.
    WriteText(form->SettingsFile, "[Mail]\nMailServer=" + server + "\nMailAccount=reporter\nMailPassword=c2VjcmV0\n" +
                                      "MailSender=reporter@example.org\nMailRecipient=bugs@example.org\nMailPort=" +
                                      std::to_string(port) + "\n" + extra);
    // The file holds the password, so it is made readable by its owner only.
    chmod(form->SettingsFile.c_str(), 0600);
  }
};

TEST_F(SecureSending, LogsInAndSendsOnlyInsideTheSecureChannel) {
  // The length is given because a plain "\0" literal would make an empty string.
  const std::string nul("\0", 1);
  // The log mixes a line longer than 1000 characters, a line that starts with a dot, a NUL and a
  // control byte, non-ASCII bytes, a literal "=3D" and trailing spaces; the last check requires
  // all of them to come back unchanged after decoding.
  const std::string log = std::string(1200, 'x') + "\r\n.dot " + nul + "\x01\r\n\xc3\xa9 =3D  \r\n";
  std::filesystem::create_directory(dir.File("log"));
  // The fixed clock makes the form look for the log file whose name is built from that day, which
  // is the file written below.
  form->Clock = [] {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 14;
    return t;
  };
  WriteText(dir.File("log/20261214.txt"), log);
  // LF line ends, a line holding only a dot, non-ASCII bytes and a trailing space; in the decoded
  // body each LF must turn into CR LF.
  form->Memo1->SetText("it broke \xe2\x82\xac\n.\nend ");
  struct Case {
    std::string name;
    RealPeer::Server server;
    bool secure;
    std::string host, security;
  } cases[] = {
      {"smtp-server, STARTTLS", RealPeer::node, false, "localhost", ""},
      {"smtp-server, TLS", RealPeer::node, true, "127.0.0.1", "MailSecurity=tls\n"},
      {"aiosmtpd, STARTTLS", RealPeer::aiosmtpd, false, "localhost", ""},
      {"aiosmtpd, STARTTLS by address", RealPeer::aiosmtpd, false, "127.0.0.1", ""},
  };
  // Every case gets its own peer and directory, and the peer's certificate is always named
  // "localhost". The cases that connect by address are still expected to succeed.
  for (const Case& c : cases) {
    TempDir peerDir;
    RealPeer peer(peerDir.Path(), {c.secure, "localhost", c.server});
    ASSERT_TRUE(peer.Started()) << c.name << peer.Output();
    // MailCaFile names the peer's own authority, so its certificate can be checked.
    Settings(c.host, peer.Port(), c.security + "MailCaFile=" + peer.CaFile() + "\n");
    boxes.clear();
    form->SendReport();
    // gtest streams the message only when the check fails, and boxes is not empty then, so front()
    // is valid.
    EXPECT_TRUE(boxes.empty()) << c.name << ": " << boxes.front();
    // The peer writes its transcript while the session runs; waiting for the data event makes sure
    // the login and sender entries are already in it.
    ASSERT_TRUE(peer.WaitFor("\"event\":\"data\"")) << c.name << peer.Transcript();
    const std::string t = peer.Transcript();
    // The "secure":true on the login entry shows that the credentials were sent only after TLS was
    // up.
    EXPECT_NE(t.find("\"username\":\"reporter\",\"password\":\"secret\",\"secure\":true,\"helo\":\""),
              std::string::npos)
        << c.name << t;
    // The greeting named this machine, not the account.
    EXPECT_EQ(t.find("\"helo\":\"reporter\""), std::string::npos) << c.name << t;
    EXPECT_NE(t.find("\"from\":\"reporter@example.org\",\"secure\":true"), std::string::npos) << c.name << t;
    const std::string message = peer.Message();
    EXPECT_NE(HeadersOf(message).find("\r\nSubject: CrashinModule\r\n"), std::string::npos) << c.name << message;
    // The body is the day's log followed by the memo text with CR LF line ends.
    EXPECT_EQ(DecodedBody(message), log + "it broke \xe2\x82\xac\r\n.\r\nend \r\n") << c.name << message;
  }
}

// In each case the peer's certificate cannot be checked, either because it carries another name or
// because no authority file is given. The form must show one box about the secure connection, and
// the peer must see neither a login nor the password.
TEST_F(SecureSending, AnUncheckedServerGetsNoCredentials) {
  // namesCaFile: the box says where a private server's authority is named.
  struct Case {
    std::string name, certName, caFile;
    RealPeer::Server server;
    bool namesCaFile;
  } cases[] = {{"another name", "other.example", "own", RealPeer::node, false},
               {"not trusted", "localhost", "", RealPeer::node, true},
               {"aiosmtpd, not trusted", "localhost", "", RealPeer::aiosmtpd, true}};
  for (const Case& c : cases) {
    TempDir peerDir;
    RealPeer peer(peerDir.Path(), {false, c.certName, c.server});
    ASSERT_TRUE(peer.Started()) << peer.Output();
    // Only whether caFile is empty matters; its text is never used.
    Settings("localhost", peer.Port(), c.caFile.empty() ? "" : "MailCaFile=" + peer.CaFile() + "\n");
    boxes.clear();
    form->SendReport();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_NE(boxes[0].find("secure connection"), std::string::npos) << boxes[0];
    // The hint about MailCaFile is expected only when no authority file was named.
    EXPECT_EQ(boxes[0].find("MailCaFile names") != std::string::npos, c.namesCaFile) << boxes[0];
    EXPECT_EQ(peer.Transcript().find("\"event\":\"auth\""), std::string::npos) << c.name;
    EXPECT_EQ(peer.Transcript().find("secret"), std::string::npos) << c.name;
  }
}

// The server rejects the password. The box quotes the server's 535 answer but shows neither the
// stored nor the plain password, while the transcript proves that the server did receive it.
TEST_F(SecureSending, AWrongPasswordIsToldInTheServersWords) {
  for (const RealPeer::Server server : {RealPeer::node, RealPeer::aiosmtpd}) {
    TempDir peerDir;
    RealPeer peer(peerDir.Path(), {false, "localhost", server});
    ASSERT_TRUE(peer.Started()) << peer.Output();
    Settings("localhost", peer.Port(), "MailCaFile=" + peer.CaFile() + "\n");
    std::string text = ReadText(form->SettingsFile);
    // 8 is the length of the stored password text being replaced.
    text.replace(text.find("c2VjcmV0"), 8, "d3Jvbmdwdw==");  // "wrongpw"
    WriteText(form->SettingsFile, text);
    boxes.clear();
    form->SendReport();
    ASSERT_EQ(boxes.size(), 1u) << server;
    EXPECT_NE(boxes[0].find("logging in failed"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("it answered the password with \"535"), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[0].find("d3Jvbmdwdw=="), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[0].find("wrongpw"), std::string::npos) << boxes[0];
    EXPECT_NE(peer.Transcript().find("\"password\":\"wrongpw\""), std::string::npos) << peer.Transcript();
  }
}

}  // namespace

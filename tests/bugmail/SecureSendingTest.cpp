#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "bugmail/AutoMailUnit.h"
#include "platform/forms/Dialogs.h"
#include "tests/bugmail/NodePeer.h"
#include "tests/platform/core/TempDir.h"

namespace {

// Sends through the real smtp-server peer, the login only inside TLS.
struct SecureSending : ::testing::Test {
  TempDir dir;
  std::unique_ptr<TFrmMain> form{TForm::Create<TFrmMain>(nullptr)};
  std::vector<std::string> boxes;
  void SetUp() override {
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
  void TearDown() override { SetMessageBoxHook(nullptr); }
  void Settings(const std::string& server, int port, const std::string& extra) {
    WriteText(form->SettingsFile, "[Mail]\nMailServer=" + server + "\nMailAccount=reporter\nMailPassword=c2VjcmV0\n" +
                                      "MailSender=reporter@example.org\nMailRecipient=bugs@example.org\nMailPort=" +
                                      std::to_string(port) + "\n" + extra);
    chmod(form->SettingsFile.c_str(), 0600);
  }
};

TEST_F(SecureSending, LogsInAndSendsOnlyInsideTheSecureChannel) {
  struct Case {
    bool secure;
    std::string server, security;
  } cases[] = {{false, "localhost", ""}, {true, "127.0.0.1", "MailSecurity=tls\n"}};
  for (const Case& c : cases) {
    TempDir peerDir;
    NodePeer peer(peerDir.Path(), {c.secure, "localhost"});
    ASSERT_TRUE(peer.Started()) << peer.Output();
    Settings(c.server, peer.Port(), c.security + "MailCaFile=" + peer.CaFile() + "\n");
    boxes.clear();
    form->SendReport();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_TRUE(peer.WaitFor("\"event\":\"data\"")) << peer.Transcript();
    const std::string t = peer.Transcript();
    EXPECT_NE(t.find("\"username\":\"reporter\",\"password\":\"secret\",\"secure\":true,\"helo\":\"reporter\""),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("\"from\":\"reporter@example.org\",\"secure\":true"), std::string::npos) << t;
    EXPECT_NE(t.find("Subject: CrashinModule\\r\\n"), std::string::npos) << t;
    EXPECT_NE(t.find("\\r\\n\\r\\nit broke\\r\\n"), std::string::npos) << t;
  }
}

TEST_F(SecureSending, AnUncheckedServerGetsNoCredentials) {
  struct Case {
    std::string name, certName, caFile;
  } cases[] = {{"another name", "other.example", "own"}, {"not trusted", "localhost", ""}};
  for (const Case& c : cases) {
    TempDir peerDir;
    NodePeer peer(peerDir.Path(), {false, c.certName});
    ASSERT_TRUE(peer.Started()) << peer.Output();
    Settings("localhost", peer.Port(), c.caFile.empty() ? "" : "MailCaFile=" + peer.CaFile() + "\n");
    boxes.clear();
    form->SendReport();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_NE(boxes[0].find("secure connection"), std::string::npos) << boxes[0];
    EXPECT_EQ(peer.Transcript().find("\"event\":\"auth\""), std::string::npos) << c.name;
    EXPECT_EQ(peer.Transcript().find("secret"), std::string::npos) << c.name;
  }
}

}  // namespace

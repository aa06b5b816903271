// bug.ini and today's log where a FIFO without a writer, a device or a folder
// stands: each is refused at once with a clear message, and nothing waits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bugmail/AutoMailUnit.h"
#include "platform/forms/Dialogs.h"
#include "tests/bugmail/ScriptedPeer.h"
#include "tests/platform/core/NonRegularFiles.h"

namespace {

// Has no MailPort; Settings appends the port and any extra lines.
constexpr const char* kSettings =
    "[Mail]\nMailServer=127.0.0.1\nMailAccount=reporter\nMailPassword=c2VjcmV0\n"
    "MailSender=reporter@example.org\nMailRecipient=bugs@example.org\n";

// said stays empty unless EMailSettingsError is thrown, and then the starts_with check below
// fails.
TEST(MailSettingsFile, ThatIsNoRegularFileIsRefusedAtOnce) {
  TempDir dir;
  for (const NonRegularFile& f : MakeNonRegularFiles(dir, ".ini")) {
    std::string said;
    ASSERT_TRUE(ReturnsPromptly(
        [&] {
          try {
            ReadMailSettings(f.path);
          } catch (const EMailSettingsError& e) {
            said = e.Message();
          }
        },
        dir.File("fifo.ini")))
        << f.kind;
    // The device stands behind a link, which is refused as a link.
    if (f.kind != "/dev/zero") {
      EXPECT_EQ(said, "The mail settings file " + f.path + " is not a regular file.");
    }
    EXPECT_TRUE(said.starts_with("The mail settings file " + f.path)) << said;
  }
}

// The hook records each box as "Caption: Text" and answers IDOK, so no dialog waits for a user.
struct BugWindow : ::testing::Test {
  TempDir dir;
  std::unique_ptr<TFrmMain> form;
  std::vector<std::string> boxes;
  void SetUp() override {
    SetMessageBoxHook([this](const TMessageBoxRequest& r) {
      boxes.push_back(r.Caption + ": " + r.Text);
      return IDOK;
    });
    std::filesystem::create_directory(dir.File("log"));
  }
  // The hook captures this, so it must go before the fixture and its boxes are destroyed.
  void TearDown() override { SetMessageBoxHook(nullptr); }
  // tm_mon counts from 0, so 11 and day 14 make the form look for the same log file name that
  // PutAsLog uses.
  void NewForm() {
    form.reset(TForm::Create<TFrmMain>(nullptr));
    form->ProgramFolder = dir.Path();
    form->SettingsFile = dir.File("bug.ini");
    form->Clock = [] {
      std::tm t{};
      t.tm_year = 2026 - 1900;
      t.tm_mon = 11;
      t.tm_mday = 14;
      return t;
    };
    form->TimeOut = 2000;
    form->ReportTitle = "CrashinModule";
  }
  void Settings(int port, const std::string& extra) {
    WriteText(form->SettingsFile, std::string(kSettings) + "MailPort=" + std::to_string(port) + "\n" + extra);
    ::chmod(form->SettingsFile.c_str(), 0600);
  }
  // Today's log becomes the file given, which moves to its place.
  std::string PutAsLog(const NonRegularFile& f) {
    // remove_all clears whatever the previous kind left there, since rename cannot replace a
    // directory that is not empty or put a file over a directory.
    const std::string log = dir.File("log/20261214.txt");
    std::filesystem::remove_all(log);
    std::filesystem::rename(f.path, log);
    return log;
  }
};

// For each kind, See Errors shows one error box and leaves the window compact with Panel1 hidden.
// SendReport then reports the same refusal, and the peer never sees DATA, so nothing is sent.
TEST_F(BugWindow, ATodaysLogThatIsNoRegularFileIsRefusedBySeeErrorsAndBySend) {
  for (const NonRegularFile& f : MakeNonRegularFiles(dir)) {
    SCOPED_TRACE(f.kind);
    const std::string log = PutAsLog(f);
    const std::string refusal = "The log file " + log + " is not a regular file.";

    NewForm();
    const int compact = form->Height();
    boxes.clear();
    ASSERT_TRUE(ReturnsPromptly([&] { form->Button1Click(nullptr); }, log));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error: " + refusal);
    EXPECT_EQ(form->Height(), compact);
    EXPECT_FALSE(form->Panel1->Visible());

    // Empty script: every command gets Reply's defaults.
    ScriptedPeer peer({});
    // No TLS, so the log read is the first thing that can fail.
    Settings(peer.Port(), "MailSecurity=none\n");
    boxes.clear();
    ASSERT_TRUE(ReturnsPromptly([&] { form->SendReport(); }, log));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("reading the log"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(refusal), std::string::npos) << boxes[0];
    for (const std::string& line : peer.Lines()) EXPECT_NE(line, "DATA");
  }
}

// The trusted certificates that bug.ini names: the secure connection fails at
// once, before OpenSSL could wait on the file.
TEST_F(BugWindow, ATrustedCertificateFileThatIsNoRegularFileIsRefusedAtOnce) {
  // The peer answers STARTTLS with 220 but has no "TLS" script, so it never speaks TLS. The one
  // box must come from reading the certificate file.
  for (const NonRegularFile& f : MakeNonRegularFiles(dir, ".pem")) {
    SCOPED_TRACE(f.kind);
    NewForm();
    ScriptedPeer peer(std::map<std::string, std::string>{{"STARTTLS", "220 go ahead"}});
    Settings(peer.Port(), "MailSecurity=starttls\nMailCaFile=" + f.path + "\n");
    boxes.clear();
    ASSERT_TRUE(ReturnsPromptly([&] { form->SendReport(); }, dir.File("fifo.pem")));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("The trusted certificate file could not be read"), std::string::npos) << boxes[0];
  }
}

}  // namespace

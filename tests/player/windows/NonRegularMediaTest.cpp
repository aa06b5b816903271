// Clips, tracks and Flash movies named by a FIFO without a writer, a device
// or a folder: each fails to open at once instead of holding the show.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/SysUtils.h"
#include "platform/forms/Forms.h"
#include "platform/media/MPlayer.h"
#include "player/MainUnit.h"
#include "tests/platform/core/NonRegularFiles.h"
#include "tests/platform/media/Clips.h"

namespace {

TEST(MediaFiles, AClipOrTrackThatIsNoRegularFileFailsToOpenAtOnce) {
  clips::UseNullAudio();
  Application->EnsureRunning();
  std::unique_ptr<TForm> form(TForm::Create<TForm>(nullptr));
  auto* player = new TMediaPlayer(form.get());  // owned by the form
  TempDir dir;
  for (const NonRegularFile& f : MakeNonRegularFiles(dir, ".avi")) {
    std::string said;
    player->SetFileName(f.path);
    ASSERT_TRUE(ReturnsPromptly(
        [&] {
          try {
            player->Open();
          } catch (const EMCIDeviceError& e) {
            said = e.Message();
          }
        },
        dir.File("fifo.avi")))
        << f.kind;
    EXPECT_EQ(player->DeviceID(), 0) << f.kind;
    if (f.kind == "folder") {
      EXPECT_FALSE(said.empty());  // GStreamer tells a folder itself
    } else {
      EXPECT_EQ(said, "Cannot open file \"" + f.path + "\". Not a regular file") << f.kind;
    }
  }
}

TEST(SwfFiles, AMovieThatIsNoRegularFileIsOneThatCannotBeOpened) {
  TempDir dir;
  for (const NonRegularFile& f : MakeNonRegularFiles(dir, ".swf")) {
    std::string said;
    int w = -1, h = -1;
    ASSERT_TRUE(ReturnsPromptly(
        [&] {
          try {
            TFrmMain::GetSwfSize(f.path, w, h);
          } catch (const EFOpenError& e) {
            said = e.Message();
          }
        },
        dir.File("fifo.swf")))
        << f.kind;
    EXPECT_EQ(said, "Cannot open file \"" + f.path + "\". " + (f.kind == "folder" ? "Is a directory" : "Not a regular file"));
  }
}

}  // namespace

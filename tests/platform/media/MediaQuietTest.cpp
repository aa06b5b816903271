// A process of its own: the other media tests send sound to a sink that only
// keeps time, here the automatic sink tries every output the machine has.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/media/MPlayer.h"
#include "tests/platform/forms/Pump.h"
#include "tests/platform/media/Clips.h"

namespace {

// What the process writes on stderr while it lives.
class TCapturedStderr {
 public:
  explicit TCapturedStderr(const std::string& path) : path_(path) {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, STDERR_FILENO);
    close(file);
  }
  ~TCapturedStderr() { Restore(); }
  std::string Text() {
    Restore();
    return clips::ReadBytes(path_);
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }
  std::string path_;
  int saved_ = -1;
};

// With a sound card it plays to it; without one (as on a build machine) the
// outputs that cannot be opened are no news on the terminal.
TEST(MediaPlayerTerminal, PlayingAClipAndATrackWritesNothing) {
  char pattern[] = "/tmp/drowsel-media-quiet-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = std::string(pattern) + "/";
  ASSERT_TRUE(clips::MakeClip(folder + "clip.avi", 8));
  ASSERT_TRUE(clips::MakeTone(folder + "tone.wav", 300));
  Application->EnsureRunning();
  auto player = std::make_unique<TMediaPlayer>(nullptr);
  std::string written;
  {
    TCapturedStderr captured(folder + "stderr");
    for (const char* name : {"clip.avi", "tone.wav"}) {
      player->SetFileName(folder + name);
      player->Open();
      player->Play();
      EXPECT_TRUE(PumpUntil([&] { return player->Position() == player->Length(); })) << name;
      player->Close();
    }
    written = captured.Text();
  }
  EXPECT_EQ(written, "");
  std::filesystem::remove_all(folder);
}

}  // namespace

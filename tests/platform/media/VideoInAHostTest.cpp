// A clip in a window embedded in another program's window, under an X server
// of its own: the host is dragged partly off the screen and back, as a
// preview's host is. Qt hears nothing of the host's moves; the window system
// shows the window again, and what it shows must be the last frame, whole.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <xcb/xcb.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/forms/ExtCtrls.h"
#include "platform/media/MPlayer.h"
#include "tests/e2e/E2e.h"
#include "tests/platform/forms/Pump.h"
#include "tests/platform/media/Clips.h"

namespace {

constexpr TColor kGreen = 0x00FF00;

// Moves a window of any client and reads the screen's pixels, on a connection of its own.
class XLink {
 public:
  XLink() : c_(xcb_connect(nullptr, nullptr)) {}
  ~XLink() { xcb_disconnect(c_); }
  XLink(const XLink&) = delete;
  XLink& operator=(const XLink&) = delete;

  void Move(e2e::WindowId window, int x, int y) {
    const uint32_t place[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
    xcb_configure_window(c_, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    Sync();
  }

  // The screen's pixels in r (24 or 32 bits deep: four bytes a pixel).
  bool Screen(const TRect& r, TBitmap& into) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c_,
        xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(r.Left), static_cast<int16_t>(r.Top),
                      static_cast<uint16_t>(r.Width()), static_cast<uint16_t>(r.Height()), ~0u),
        nullptr);
    if (!image) return false;
    const int length = xcb_get_image_data_length(image);
    const bool ok = length == r.Width() * r.Height() * 4;
    if (ok) {
      into.SetSize(r.Width(), r.Height());
      const uint8_t* data = xcb_get_image_data(image);
      for (int y = 0; y < r.Height(); ++y)
        std::memcpy(into.ScanLine(y), data + static_cast<ptrdiff_t>(y) * r.Width() * 4, r.Width() * 4u);
    }
    free(image);
    return ok;
  }

 private:
  void Sync() { free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }
  xcb_connection_t* c_;
};

class VideoInAHost : public ::testing::Test {
 protected:
  void SetUp() override {
    x_ = e2e::XServer::Start(640, 480);
    if (!x_) GTEST_SKIP() << "no X server (Xvfb) could be started";
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    clips::UseNullAudio();
    char pattern[] = "/tmp/drowsel-host-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    ASSERT_TRUE(clips::MakeClip(folder_ + "/snow.avi", 30, 15, 160, 120, false, "snow"));
    Application->Initialize();
  }
  void TearDown() override {
    if (!x_) return;
    Application->Shutdown();
    std::filesystem::remove_all(folder_);
    x_.reset();
  }
  std::unique_ptr<e2e::XServer> x_;
  std::string folder_;
};

TEST_F(VideoInAHost, TheLastFrameCoversWhatTheHostBringsBackOntoTheScreen) {
  const TRect whole = Rect(0, 0, 200, 150);
  e2e::ForeignWindow host(0, 0, 200, 150);
  ASSERT_TRUE(host.Valid());
  XLink x;
  std::unique_ptr<TForm> form(TForm::Create<TForm>(nullptr));
  form->SetBorderStyle(bsNone);
  form->SetParentWindow(host.Id());
  form->SetBounds(0, 0, 200, 150);
  auto* stage = new TPanel(form.get());
  stage->SetParent(form.get());
  stage->SetBevelOuter(bvNone);
  stage->SetColor(kGreen);
  stage->SetBounds(0, 0, 200, 150);
  auto* player = new TMediaPlayer(form.get());
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return form->Showing(); }));
  player->SetDisplay(stage);
  player->SetFileName(folder_ + "/snow.avi");
  player->Open();
  player->SetDisplayRect(whole);
  player->Play();
  ASSERT_TRUE(PumpUntil([&] { return player->FrameCounts().Painted >= 2; }));

  const auto placedAt = [&](int left) { return PumpUntil([&] { return form->ClientToScreen(Point(0, 0)).X == left; }); };
  x.Move(host.Id(), -150, 0);
  ASSERT_TRUE(placedAt(-150));
  const long before = player->FrameCounts().Painted;
  ASSERT_TRUE(PumpUntil([&] { return player->FrameCounts().Painted > before; }));
  ASSERT_TRUE(PumpUntil([&] { return player->Position() == player->Length(); }));
  PumpFor(200);
  const long decoded = player->FrameCounts().Decoded;

  x.Move(host.Id(), 0, 0);
  ASSERT_TRUE(placedAt(0));
  // The surface as it paints itself now, whole: the last frame, none of the panel.
  TBitmap frame;
  ASSERT_TRUE(CaptureWindow(form->Handle(), frame));
  const auto count = [&](const std::function<bool(int, int)>& counts) {
    int n = 0;
    for (int y = 0; y < whole.Bottom; ++y)
      for (int xx = 0; xx < whole.Right; ++xx) n += counts(xx, y);
    return n;
  };
  EXPECT_EQ(count([&](int xx, int y) { return (frame.ScanLine(y)[xx] & 0xFFFFFF) == kGreen; }), 0);
  // What reaches the screen comes to be that, soon: no new frame comes to bring it.
  TBitmap screen;
  const auto different = [&] {
    if (!x.Screen(whole, screen)) return -1;
    return count([&](int xx, int y) { return ((screen.ScanLine(y)[xx] ^ frame.ScanLine(y)[xx]) & 0xFFFFFF) != 0; });
  };
  PumpUntil([&] { return different() == 0; }, 5000);
  EXPECT_EQ(different(), 0);
  EXPECT_EQ(player->FrameCounts().Decoded, decoded) << "a new frame came";
  player->Close();
  form.reset();
}

}  // namespace

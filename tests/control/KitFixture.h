#pragma once
// A shown borderless form of the kit's tests, a backdrop whose every pixel
// tells where it lies, and screenshots of the form as Qt paints it.
#include <gtest/gtest.h>

#include <memory>

#include "platform/forms/Forms.h"
#include "tests/platform/forms/Pump.h"
#include "tests/platform/forms/WindowShot.h"

// Pixel (x, y) of the backdrop: red x, green y, blue fixed.
inline TColor BackdropColor(int x, int y) {
  return static_cast<TColor>((x & 0xFF) | (y & 0xFF) << 8 | 0x80 << 16);
}

class Backdrop : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;

 protected:
  void Paint() override {
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x) Canvas().SetPixels(x, y, BackdropColor(Left() + x, Top() + y));
  }
};

struct KitForm : ::testing::Test {
  std::unique_ptr<TForm> form{TForm::Create<TForm>(nullptr)};
  void SetUp() override {
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 240, 160);
    form->SetColor(0x00FF00);
  }
  // The backdrop covering the whole form.
  Backdrop* AddBackdrop() {
    auto* b = new Backdrop(form.get());
    b->SetBounds(0, 0, form->ClientWidth(), form->ClientHeight());
    b->SetParent(form.get());
    return b;
  }
  void ShowForm() {
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return form->Showing(); }));
  }
  TBitmap Shot() {
    TBitmap shot;
    EXPECT_TRUE(CaptureWindow(form->Handle(), shot));
    return shot;
  }
  // Waits until the window system holds the backdrop in area.
  bool WindowShowsBackdrop(const TRect& area) {
    return PumpUntil([&] { return Mismatches(WindowSystemShot(*form), area, BackdropColor) == 0; });
  }
};

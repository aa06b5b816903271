/*
 * Tests a panel that tiles a picture over its whole area and an image button that swaps pictures
 * as the mouse moves and presses, both placed on the KitForm fixture's form. Every picture is a
 * solid bitmap from SolidBitmap or Solid, sometimes with one marked pixel, so a single pixel's
 * colour tells which tile or picture is on screen. The panel tests read pixels from Shot(). The
 * button tests log one string per event, naming the picture shown at that moment through Shown(),
 * and compare the logs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "control/KoFullPicture.h"
#include "control/koImgBtn.h"
#include "tests/control/KitFixture.h"

namespace {

// Same byte layout as TColor elsewhere: red in the low byte; yellow is red plus green.
constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kYellow = 0x00FFFF, kGrey = 0x808080;

// The caller owns the returned bitmap; every pixel holds c.
std::unique_ptr<TBitmap> SolidBitmap(TColor c, int w, int h) {
  auto b = std::make_unique<TBitmap>(w, h);
  b->Canvas().Brush.Color = c;
  b->Canvas().FillRect(Rect(0, 0, w, h));
  return b;
}

// Wraps a solid bitmap, 4 x 4 unless a size is given, in a picture that the caller owns.
std::unique_ptr<TPicture> Solid(TColor c, int w = 4, int h = 4) {
  auto p = std::make_unique<TPicture>();
  p->SetGraphic(SolidBitmap(c, w, h));
  return p;
}

// ---- tiled picture panel ------------------------------------------------------

struct TiledPanel : KitForm {
  // A panel tiled with 30 x 30 blue tiles whose corner pixel is red.
  void AddCorneredTiles(int left, int top, int width, int height) {
    auto* panel = new TKoFullPicture(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(left, top, width, height);
    auto tile = SolidBitmap(kBlue, 30, 30);
    // The red corner pixel marks where each tile starts, so the tests can find the tile grid.
    tile->Canvas().SetPixels(0, 0, kRed);
    TPicture picture;
    picture.SetGraphic(std::move(tile));
    panel->SetKoLoadPicture(picture);
  }
};

// Tiles repeat every 30 pixels from the panel's top-left, so corners fall at 0, 30, 60 and 90
// across and at 0 and 30 down. The clipped last tiles at the right and bottom edges are still
// blue.
TEST_F(TiledPanel, TilesStartAtTheCornerAndCoverThePanel) {
  AddCorneredTiles(5, 5, 100, 50);
  ShowForm();
  const TBitmap shot = Shot();
  for (int x : {0, 30, 60, 90})
    for (int y : {0, 30}) EXPECT_EQ(shot.Canvas().Pixels(5 + x, 5 + y), kRed) << x << "," << y;
  EXPECT_EQ(shot.Canvas().Pixels(5 + 99, 5 + 49), kBlue);
  EXPECT_EQ(shot.Canvas().Pixels(5 + 89, 5 + 29), kBlue);
}

TEST_F(TiledPanel, APanelFarLargerThanItsWindowTilesWhatTheWindowShows) {
  // The panel is positioned so that the form shows only a small middle part of it.
  AddCorneredTiles(-50000, -50000, 100000, 100000);
  ShowForm();
  const TBitmap shot = Shot();
  // The form's (0, 0) is the panel's (50000, 50000), 20 px into a tile.
  for (int x : {0, 9, 10, 40})
    for (int y : {0, 10}) {
      // Worked example: x = 10 gives 50010 = 30 x 1667, a tile corner, while x = 0 gives 50000,
      // which leaves 20 over 30, inside a tile.
      const bool corner = (50000 + x) % 30 == 0 && (50000 + y) % 30 == 0;
      EXPECT_EQ(shot.Canvas().Pixels(x, y), corner ? kRed : kBlue) << x << "," << y;
    }
}

// A null graphic, a zero width and a zero height each leave the panel's own colour at its centre
// (20, 15).
TEST_F(TiledPanel, WithoutAUsablePictureThePanelShowsItsColour) {
  struct Case {
    const char* name;
    std::unique_ptr<TGraphic> graphic;
  };
  std::vector<Case> cases;
  cases.push_back({"no picture", nullptr});
  cases.push_back({"no width", std::make_unique<TBitmap>(0, 10)});
  cases.push_back({"no height", std::make_unique<TBitmap>(10, 0)});
  auto* panel = new TKoFullPicture(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(0, 0, 40, 30);
  // The default colour is clBtnFace until it is set.
  EXPECT_EQ(panel->Color(), clBtnFace);
  panel->SetColor(kYellow);
  ShowForm();
  for (Case& c : cases) {
    TPicture picture;
    picture.SetGraphic(std::move(c.graphic));
    panel->SetKoLoadPicture(picture);
    EXPECT_EQ(Shot().Canvas().Pixels(20, 15), kYellow) << c.name;
  }
}

// A 10 x 10 blue tile whose pixel (4, 4) is red and marked transparent: those pixels show white
// rather than the yellow panel colour, and all the others stay blue.
TEST_F(TiledPanel, TransparentPartsShowWhiteAndTheCaptionIsNeverDrawn) {
  auto* panel = new TKoFullPicture(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(0, 0, 60, 30);
  panel->SetColor(kYellow);
  auto tile = SolidBitmap(kBlue, 10, 10);
  tile->Canvas().SetPixels(4, 4, kRed);
  tile->Transparent = true;
  tile->TransparentColor = kRed;
  TPicture picture;
  picture.SetGraphic(std::move(tile));
  panel->SetKoLoadPicture(picture);
  ShowForm();
  // The caption is set after showing and is never painted, as the all-blue loop below checks.
  panel->SetCaption("Caption text that is never shown");
  const TBitmap shot = Shot();
  // Form pixel (14, 4) is the transparent pixel of the second tile across.
  EXPECT_EQ(shot.Canvas().Pixels(14, 4), kWhite);
  // Every pixel except each tile's (4, 4) must be blue; ASSERT stops at the first miss.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x)
      if ((x % 10 != 4) || (y % 10 != 4)) {
        ASSERT_EQ(shot.Canvas().Pixels(x, y), kBlue) << x << "," << y;
      }
}

// An odd 7 x 3 tile: after growing to 200 x 150 the far corner pixel is still tiled blue, and
// OnResize fired at least once.
TEST_F(TiledPanel, AResizeTilesTheNewArea) {
  auto* panel = new TKoFullPicture(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(0, 0, 20, 20);
  panel->SetKoLoadPicture(*Solid(kBlue, 7, 3));
  int resized = 0;
  panel->OnResize = [&](TObject*) { ++resized; };
  ShowForm();
  panel->SetBounds(0, 0, 200, 150);
  EXPECT_GE(resized, 1);
  EXPECT_EQ(Shot().Canvas().Pixels(199, 149), kBlue);
}

// ---- image button ----------------------------------------------------------------

struct ImageButton : KitForm {
  // The button is 16 x 16 at form point (40, 7), so form point (45, 10) is button point (5, 3), as
  // the "down" log entries show.
  TkoImgBtn* button = nullptr;
  std::vector<std::string> seen;
  void SetUp() override {
    KitForm::SetUp();
    button = new TkoImgBtn(form.get());
    button->SetParent(form.get());
    button->SetBounds(40, 7, 16, 16);
    button->SetPicUp(*Solid(kBlue));
    button->SetPicDown(*Solid(kRed));
    button->SetPicIdle(*Solid(kGrey));
    // Every handler logs its event together with the picture shown at that moment, so the tests
    // check whether a picture changes before or after each event.
    button->OnMouseEnter = [&](TWMMouse&) { seen.push_back("enter " + Shown()); };
    button->OnMouseLeave = [&](TWMMouse&) { seen.push_back("leave " + Shown()); };
    button->OnMouseDown = [&](TWMMouse& m) {
      seen.push_back("down " + Shown() + " " + std::to_string(m.XPos) + "," + std::to_string(m.YPos));
    };
    button->OnMouseUp = [&](TWMMouse&) { seen.push_back("up " + Shown()); };
    button->OnClick = [&](TObject* sender) { seen.push_back(std::string(sender == button ? "click " : "?") + Shown()); };
    button->OnDblClick = [&](TObject*) { seen.push_back("double " + Shown()); };
  }
  // Picks the picture by the colour of its pixel (0, 0), so a swapped-in bitmap of another colour
  // reads by its colour, not by the slot it was set through.
  std::string Shown() {
    if (button->Picture().Empty()) return "none";
    switch (button->Picture().Bitmap().Canvas().Pixels(0, 0)) {
      case kBlue: return "Up";
      case kRed: return "Down";
      case kGrey: return "Idle";
      default: return "other";
    }
  }
  // Feeds the form one mouse message at (x, y) of the form.
  void Mouse(UINT msg, int x, int y) {
    // Left presses, double clicks and moves carry MK_LBUTTON, so every move counts as a drag with
    // the left button held; a right press carries MK_RBUTTON and releases carry none.
    const WPARAM keys = (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_MOUSEMOVE) ? MK_LBUTTON : 0;
    SendMessage(form->Handle(), msg, msg == WM_RBUTTONDOWN ? MK_RBUTTON : keys, MAKELPARAM(x, y));
  }
};

// A click fires while Down is shown, and the release goes back to Up. Releasing outside gives
// leave with Idle and no click. Coming back in while held shows Down again. A double click fires
// with no second down. A right click only enters.
TEST_F(ImageButton, SequencesShowTheirPicturesAndEventsInOrder) {
  struct Step {
    UINT msg;
    int x, y;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"click",
       {{WM_MOUSEMOVE, 45, 10}, {WM_LBUTTONDOWN, 45, 10}, {WM_LBUTTONUP, 45, 10}},
       {"enter Up", "down Down 5,3", "click Down", "up Up"}},
      {"release outside",
       {{WM_MOUSEMOVE, 45, 10}, {WM_LBUTTONDOWN, 45, 10}, {WM_MOUSEMOVE, 100, 60}, {WM_LBUTTONUP, 100, 60}},
       {"enter Up", "down Down 5,3", "leave Idle", "up Idle"}},
      {"back in while held",
       {{WM_MOUSEMOVE, 45, 10}, {WM_LBUTTONDOWN, 45, 10}, {WM_MOUSEMOVE, 100, 60}, {WM_MOUSEMOVE, 50, 12}},
       {"enter Up", "down Down 5,3", "leave Idle", "enter Down"}},
      {"double click",
       {{WM_MOUSEMOVE, 45, 10}, {WM_LBUTTONDOWN, 45, 10}, {WM_LBUTTONUP, 45, 10}, {WM_LBUTTONDBLCLK, 45, 10},
        {WM_LBUTTONUP, 45, 10}},
       {"enter Up", "down Down 5,3", "click Down", "up Up", "double Up", "up Up"}},
      {"right button", {{WM_MOUSEMOVE, 45, 10}, {WM_RBUTTONDOWN, 45, 10}, {WM_RBUTTONUP, 45, 10}}, {"enter Up"}},
  };
  for (const Case& c : cases) {
    // Each case gets a new form, an empty log and a new button from SetUp, so no case sees
    // another's state.
    form.reset(TForm::Create<TForm>(nullptr));
    seen.clear();
    SetUp();
    for (const Step& s : c.steps) Mouse(s.msg, s.x, s.y);
    EXPECT_EQ(seen, c.want) << c.name;
  }
}

// With Supported cleared, no enter, down, up or leave events fire and the Idle picture stays, yet
// the press and release still give a click.
TEST_F(ImageButton, UnsupportedItKeepsItsPictureAndOnlyClicks) {
  button->Supported = false;
  Mouse(WM_MOUSEMOVE, 45, 10);
  Mouse(WM_LBUTTONDOWN, 45, 10);
  Mouse(WM_LBUTTONUP, 45, 10);
  Mouse(WM_MOUSEMOVE, 100, 60);
  EXPECT_EQ(seen, (std::vector<std::string>{"click Idle"}));
}

// With an idle picture set it is shown, whatever the up and down pictures are. A blue idle picture
// therefore reads as "Up". With AutoSize on, a 16 x 12 idle picture sets the button's height to
// 12.
TEST_F(ImageButton, OnlyTheIdlePictureShowsWhenSet) {
  button->SetPicUp(*Solid(kYellow));
  button->SetPicDown(*Solid(kYellow));
  EXPECT_EQ(Shown(), "Idle");
  button->SetPicIdle(*Solid(kBlue));
  EXPECT_EQ(Shown(), "Up");
  button->SetAutoSize(true);
  button->SetPicIdle(*Solid(kGrey, 16, 12));
  EXPECT_EQ(button->Height(), 12);
}

}  // namespace

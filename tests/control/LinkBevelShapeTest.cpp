/*
 * Tests drive a link label, a bevel, a shape and a bitmap button placed on the KitForm fixture's
 * form, by sending window messages and then checking events, properties and the pixels of Shot().
 * For the link label, FakeOpener puts a script named xdg-open first on PATH, so each address the
 * label opens leaves a call file behind, and Calls() reads those files back. The pixel checks
 * expect green wherever a control draws nothing, as the shape and spacer-bevel cases show, so the
 * form behind the controls reads as kGreen.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "control/koBevel.h"
#include "control/koShape.h"
#include "control/koURLLabel.h"
#include "platform/rz/RzBitBtn.h"
#include "tests/control/KitFixture.h"
#include "tests/platform/core/TempDir.h"

namespace {

// TColor keeps red in the low byte and blue in the high byte, so 0x0000FF is red and 0xFF0000 is
// blue.
constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kBlack = 0, kGreen = 0x00FF00;

// ---- link label ------------------------------------------------------------------

// An opener on PATH that leaves one file per call: its argument count and first argument.
struct FakeOpener {
  // One temporary directory holds the script and every call file, and is what the constructor puts
  // on PATH.
  TempDir dir;
  // Read before the constructor changes PATH so that the destructor can put it back; an unset PATH
  // is kept as an empty string, and the destructor sets it to that.
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  FakeOpener() {
    const std::string script = dir.File("xdg-open");
    // The script writes "argument count:first argument" to a mktemp file, then renames it to
    // call.<random suffix>. Calls() only reads finished files, and calls made at the same time do
    // not overwrite each other.
    std::ofstream(script) << "#!/bin/sh\nd=$(dirname \"$0\")\nt=$(mktemp \"$d/tmp.XXXXXX\")\n"
                             "printf '%s:%s' \"$#\" \"$1\" > \"$t\"\nmv \"$t\" \"$d/call.${t##*.}\"\n";
    // The script needs its execute bit so that the shell finds it through PATH; owner_all grants
    // read, write and execute to the owner only.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // Prepending the directory means this script is found before any other xdg-open on the path.
    setenv("PATH", (dir.Path() + ":" + oldPath).c_str(), 1);
  }
  ~FakeOpener() { setenv("PATH", oldPath.c_str(), 1); }
  // Returns a multiset because the order in which openers finish is not fixed, while repeated
  // calls must still be counted.
  std::multiset<std::string> Calls() const {
    std::multiset<std::string> calls;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
      const std::string name = e.path().filename().string();
      // rfind with position 0 tests for the prefix, which skips the script itself and any tmp.*
      // file still being written.
      if (name.rfind("call.", 0) != 0) continue;
      std::ifstream in(e.path());
      calls.insert(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return calls;
  }
};

using LinkLabel = KitForm;

// Each of the seven addresses is stored and then clicked at form point (2, 2). Every click reaches
// OnClick, but only "No", the padded address and "-x" reach the opener. So "no" is refused with
// surrounding blanks ignored but case kept, and empty or blank addresses are refused.
TEST_F(LinkLabel, AClickOpensTheStoredAddressUnlessItIsEmptyOrNo) {
  FakeOpener opener;
  auto* label = new TkoURLLabel(form.get());
  label->SetParent(form.get());
  int clicks = 0;
  // Counts only clicks whose sender is the label itself.
  label->OnClick = [&](TObject* sender) { clicks += sender == label; };
  const char* urls[] = {"no", "  no  ", "", "   ", "No", "  http://example.org/a b", "-x"};
  for (const char* url : urls) {
    label->SetURL(url);
    // URL() hands back the stored text exactly, without trimming.
    EXPECT_EQ(label->URL(), url);
    SendMessage(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessage(form->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  }
  EXPECT_EQ(clicks, 7);
  // The "1:" prefix shows that each opened address, even one with spaces or a leading dash,
  // arrives as a single argument.
  const std::multiset<std::string> want{"1:No", "1:  http://example.org/a b", "1:-x"};
  // The opener runs apart from the test, so the loop pumps until three call files exist; any extra
  // call would then fail the equality.
  ASSERT_TRUE(PumpUntil([&] { return opener.Calls().size() >= want.size(); }));
  EXPECT_EQ(opener.Calls(), want);
}

TEST_F(LinkLabel, ANewLabelIsABlueUnderlinedLinkThatTurnsRedUnderTheMouse) {
  auto* label = new TkoURLLabel(form.get());
  label->SetParent(form.get());
  // Keeps the auto-sized width and height but moves the label to (10, 10), so that form point (12,
  // 12) lies on it and (2, 2) does not.
  label->SetBounds(10, 10, label->Width(), label->Height());
  EXPECT_EQ(label->Caption(), "Welcome to Tunepost");
  EXPECT_TRUE(label->Font().Style & fsUnderline);
  EXPECT_EQ(label->Font().Color, kBlue);
  EXPECT_EQ(label->Cursor(), crHandPoint);
  EXPECT_TRUE(label->AutoSize());
  EXPECT_EQ(label->FontHoverColor, kRed);
  EXPECT_EQ(label->FontLinkColor(), kBlue);
  EXPECT_TRUE(label->URL().empty());
  // A width above 20 shows that AutoSize fitted the label to its default caption.
  EXPECT_GT(label->Width(), 20) << "sized to its caption";

  // The new hover colour is only stored; the font keeps the link colour until the mouse enters.
  label->FontHoverColor = kGreen;
  EXPECT_EQ(label->Font().Color, kBlue) << "until the mouse enters";
  SendMessage(form->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(12, 12));
  EXPECT_EQ(label->Font().Color, kGreen);
  EXPECT_EQ(form->Widget()->cursor().shape(), Qt::PointingHandCursor);
  SendMessage(form->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(label->Font().Color, kBlue);
  EXPECT_NE(form->Widget()->cursor().shape(), Qt::PointingHandCursor);
  // With the mouse outside, a new link colour goes straight into the font.
  label->SetFontLinkColor(kBlack);
  EXPECT_EQ(label->Font().Color, kBlack);
}

// ---- bevel and shape -----------------------------------------------------------

using BevelAndShape = KitForm;

// The first checks are the defaults before parenting. The bevel keeps its default 50-pixel width
// at x 0 and the shape is moved to x 100, so clicks at x 10 and x 110 hit one control each, in
// that order.
TEST_F(BevelAndShape, AClickReachesTheHandlerWithTheControlAsSender) {
  auto* bevel = new TkoBevel(form.get());
  auto* shape = new TkoShape(form.get());
  EXPECT_EQ(bevel->Width(), 50);
  EXPECT_EQ(bevel->Style(), bsLowered);
  EXPECT_EQ(bevel->Shape(), bsBox);
  EXPECT_EQ(shape->Width(), 65);
  EXPECT_EQ(shape->Shape(), stRectangle);
  EXPECT_EQ(shape->Brush().Color, kWhite);
  EXPECT_EQ(shape->Brush().Style, bsSolid);
  EXPECT_EQ(shape->Pen().Color, kBlack);
  EXPECT_EQ(shape->Pen().Width, 1);
  bevel->SetParent(form.get());
  shape->SetParent(form.get());
  shape->SetBounds(100, 0, 65, 65);
  std::vector<TObject*> senders;
  bevel->OnClick = [&](TObject* s) { senders.push_back(s); };
  shape->OnClick = [&](TObject* s) { senders.push_back(s); };
  for (int x : {10, 110}) {
    SendMessage(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 10));
    SendMessage(form->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, 10));
  }
  EXPECT_EQ(senders, (std::vector<TObject*>{bevel, shape}));
  // With the handler cleared, a click on the shape reaches nothing, so the count stays at two.
  shape->OnClick = nullptr;
  SendMessage(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(110, 10));
  SendMessage(form->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(110, 10));
  EXPECT_EQ(senders.size(), 2u);
}

// Each of 6 shape types meets each of 8 brush styles in a 60 x 40 shape at (10, 10); colours are
// counted only inside that area.
TEST_F(BevelAndShape, EveryShapeAndBrushStyleDraws) {
  ShowForm();
  auto* shape = new TkoShape(form.get());
  shape->SetParent(form.get());
  shape->SetBounds(10, 10, 60, 40);
  TBrush brush;
  brush.Color = kRed;
  for (TShapeType type : {stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle}) {
    shape->SetShape(type);
    for (TBrushStyle style : {bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
                              bsDiagCross}) {
      brush.Style = style;
      shape->SetBrush(brush);
      const TBitmap shot = Shot();
      int red = 0, green = 0, black = 0;
      for (int y = 10; y < 50; ++y)
        for (int x = 10; x < 70; ++x) {
          const TColor c = shot.Canvas().Pixels(x, y);
          red += c == kRed;
          green += c == kGreen;
          black += c == kBlack;
        }
      // Square kinds draw at min(60, 40) = 40 pixels, centred, so they start at x 30 and leave
      // form x 10 to 29 uncovered.
      const bool square = type == stSquare || type == stRoundSquare || type == stCircle;
      // More than 60 black pixels means the 1-pixel pen outline was drawn.
      EXPECT_GT(black, 60) << type << "/" << style << ": the outline";
      if (style == bsSolid) {
        // A solid fill covers nearly the whole area: 60 x 40 = 2400 pixels for wide kinds and 40 x
        // 40 = 1600 for square ones, hence the lower bar.
        EXPECT_GT(red, square ? 1000 : 1500) << type;
      }
      if (style == bsClear) {
        EXPECT_EQ(red, 0) << type;
      }
      // Relies on the hatch styles following bsHorizontal in the enum; their red lines must show
      // while green shows between them.
      if (style >= bsHorizontal) {
        EXPECT_GT(red, 20) << type << "/" << style;
      }
      if (style != bsSolid) {
        EXPECT_GT(green, 500) << type << "/" << style << ": the form shows through";
      }
      if (square) {
        EXPECT_EQ(shot.Canvas().Pixels(15, 30), kGreen) << type << ": centred, min(w, h) wide";
      }
    }
  }
}

// The 50 x 50 bevel sits at (10, 10); each case sets shape and style, then samples one
// bevel-relative pixel of a fresh shot.
TEST_F(BevelAndShape, BevelsShadeTheirSidesByStyle) {
  ShowForm();
  auto* bevel = new TkoBevel(form.get());
  bevel->SetParent(form.get());
  bevel->SetBounds(10, 10, 50, 50);
  // ColorToRGB turns the system colour constants into the RGB values that the pixels hold.
  const TColor shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight);
  struct Case {
    TBevelShape shape;
    TBevelStyle style;
    int x, y;
    TColor want;
  };
  // A lowered box is shadowed top-left and lit bottom-right, and a raised box swaps them. A frame
  // has a shadow line at (0, 0) inside which a light line lies at (1, 1). A spacer, or the inside
  // of a line shape, leaves the green form showing.
  const Case cases[] = {
      {bsBox, bsLowered, 0, 0, shadow},       {bsBox, bsLowered, 49, 49, light},
      {bsBox, bsRaised, 0, 0, light},         {bsBox, bsRaised, 49, 49, shadow},
      {bsFrame, bsLowered, 0, 0, shadow},     {bsFrame, bsLowered, 1, 1, light},
      {bsTopLine, bsLowered, 20, 0, shadow},  {bsTopLine, bsLowered, 20, 1, light},
      {bsBottomLine, bsRaised, 20, 49, shadow}, {bsLeftLine, bsLowered, 0, 20, shadow},
      {bsRightLine, bsLowered, 49, 20, light}, {bsSpacer, bsLowered, 0, 0, kGreen},
      {bsTopLine, bsLowered, 20, 20, kGreen},
  };
  for (const Case& c : cases) {
    bevel->SetShape(c.shape);
    bevel->SetStyle(c.style);
    EXPECT_EQ(Shot().Canvas().Pixels(10 + c.x, 10 + c.y), c.want) << c.shape << "/" << c.style << " " << c.x << "," << c.y;
  }
}

// ---- button ------------------------------------------------------------------------

using Button = KitForm;

// The 90 x 30 button at (10, 10) gets a red face, a white bold caption and blue as its hot-track
// colour.
TEST_F(Button, ItShowsItsColourAndCaptionLightsUpWhenTrackedAndClicks) {
  auto* button = new TRzBitBtn(form.get());
  button->SetParent(form.get());
  button->SetBounds(10, 10, 90, 30);
  button->SetColor(kRed);
  TFont font;
  font.Color = kWhite;
  font.Size = 12;
  font.Style = fsBold;
  button->SetFont(font);
  button->SetCaption("Send");
  button->SetHotTrackColor(kBlue);
  int clicks = 0;
  button->OnClick = [&](TObject* s) { clicks += s == button; };
  ShowForm();
  // Counts a colour over form pixels 12 to 97 by 12 to 37, two pixels inside the button's edges:
  // 86 x 26 = 2236 pixels, so more than 1500 means the face.
  const auto count = [&](TColor colour) {
    const TBitmap shot = Shot();
    int n = 0;
    for (int y = 12; y < 38; ++y)
      for (int x = 12; x < 98; ++x) n += shot.Canvas().Pixels(x, y) == colour;
    return n;
  };
  EXPECT_GT(count(kRed), 1500);
  EXPECT_GT(count(kWhite), 10) << "the caption";
  const HWND h = button->Handle();
  // Perform marks the button as hot, but its face stays red until hot tracking is switched on.
  button->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_TRUE(button->Hot());
  EXPECT_EQ(count(kBlue), 0) << "no hot-tracking asked for";
  button->SetHotTrack(true);
  EXPECT_GT(count(kBlue), 1500);
  // Messages go to the button's own handle, so (5, 5) is a button-local point.
  SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(button->Down());
  SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(clicks, 1);
  button->Perform(CM_MOUSELEAVE, 0, 0);
  // Leaving restores the red face.
  EXPECT_GT(count(kRed), 1500);
}

}  // namespace

/*
 * Tests TKoSkinForm, a control that shapes the window of the form holding it from a glyph bitmap.
 * Pixels of the transparent colour are cut out, BitmapRegion turns the rest into rectangles, and
 * the form is made borderless and sized to the glyph. DraggedForm records each WM_NCLBUTTONDOWN it
 * gets, so a test can see a drag start, and the fixture counts the OnRegionChanged calls that come
 * from the skin.
 */
#include "control/KoSkinForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/graphics/Picture.h"
#include "tests/control/KitFixture.h"
#include "tests/platform/core/TempDir.h"

namespace {

// TColor keeps red in its low byte, so 0xFF0000 is blue.
constexpr TColor kMagenta = 0xFF00FF, kBlue = 0xFF0000, kBlack = 0, kGreen = 0x00FF00;

// Rows of a glyph: 'm' transparent magenta, any other letter blue.
TBitmap GlyphOf(const std::vector<std::string>& rows) {
  // The width comes from the first row, so every row must be at least that long.
  TBitmap b(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.Canvas().SetPixels(x, y, rows[y][x] == 'm' ? kMagenta : kBlue);
  return b;
}

// Within a row each run of pixels that are not the key becomes its own rectangle. When the key
// matches no pixel, the whole 3 by 2 bitmap comes back as one rectangle.
TEST(SkinRegion, EachRunOfARowIsOneRectangle) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    TColor key;
    std::vector<TRect> want;
  };
  const Case cases[] = {
      {"last column", {"mmbb"}, kMagenta, {Rect(2, 0, 4, 1)}},
      {"one pixel at the end", {"mmmb"}, kMagenta, {Rect(3, 0, 4, 1)}},
      {"first column", {"bmmm"}, kMagenta, {Rect(0, 0, 1, 1)}},
      {"alternating", {"bmbm"}, kMagenta, {Rect(0, 0, 1, 1), Rect(2, 0, 3, 1)}},
      {"rows of their own", {"bbmm", "mbbm"}, kMagenta, {Rect(0, 0, 2, 1), Rect(1, 1, 3, 2)}},
      {"wholly transparent", {"mmm", "mmm"}, kMagenta, {}},
      {"a system colour matches nothing", {"mmm", "bbb"}, clBtnFace, {Rect(0, 0, 3, 2)}},
  };
  for (const Case& c : cases) EXPECT_EQ(BitmapRegion(GlyphOf(c.rows), c.key).Rects(), c.want) << c.name;
}

// A form that notes the presses on its caption.
class DraggedForm : public TForm {
 public:
  using TForm::TForm;
  std::vector<std::string>* seen = nullptr;

 protected:
  void WndProc(TMessage& m) override {
    // WParam is the hit-test code the press is reported with; 2 is HTCAPTION, a press on the
    // caption.
    if (m.Msg == WM_NCLBUTTONDOWN && seen) seen->push_back("drag " + std::to_string(m.WParam));
    TForm::WndProc(m);
  }
};

struct Skin : ::testing::Test {
  std::unique_ptr<DraggedForm> form{TForm::Create<DraggedForm>(nullptr)};
  TKoSkinForm* skin = nullptr;
  int changes = 0;
  void SetUp() override {
    form->SetBounds(0, 0, 300, 200);
    skin = new TKoSkinForm(form.get());
    skin->SetParent(form.get());
    // Only calls whose sender is this skin are counted.
    skin->OnRegionChanged = [&](TObject* sender) { changes += sender == skin; };
  }
};

// Creating the skin already changes its form, before any glyph is set.
TEST_F(Skin, ANewSkinMakesItsFormBorderless) {
  EXPECT_EQ(form->BorderStyle(), bsNone);
  EXPECT_TRUE(form->ShowHint);
  EXPECT_EQ(skin->Width(), 200);
  EXPECT_EQ(skin->Height(), 100);
  EXPECT_EQ(skin->TransparentColor(), kMagenta);
  EXPECT_TRUE(skin->Glyph().Empty());
}

TEST_F(Skin, TheGlyphShapesAndSizesTheWindow) {
  // These bounds do not last: the glyph moves the skin to the origin and makes it as large as the
  // glyph.
  skin->SetBounds(7, 9, 20, 20);
  const TBitmap glyph = GlyphOf({"mbbbm", "bbbbb", "mmbmm"});
  skin->SetGlyph(glyph);
  EXPECT_EQ(skin->BoundsRect(), Rect(0, 0, 5, 3));
  EXPECT_EQ(form->ClientWidth(), 5);
  EXPECT_EQ(form->ClientHeight(), 3);
  TRegion shape;
  ASSERT_TRUE(GetWindowRgn(form->Handle(), shape));
  EXPECT_EQ(shape, BitmapRegion(glyph, kMagenta));
  EXPECT_EQ(changes, 1);
  skin->SetTransparentColor(kMagenta);
  EXPECT_EQ(changes, 2) << "the same colour applies the skin again";
  skin->SetTransparentColor(kBlue);
  ASSERT_TRUE(GetWindowRgn(form->Handle(), shape));
  // With blue as the key only the magenta pixels stay: the two ends of the first row and the two
  // pairs on the third row; the second row is all blue and drops out.
  EXPECT_EQ(shape.Rects(), (std::vector<TRect>{Rect(0, 0, 1, 1), Rect(4, 0, 5, 1), Rect(0, 2, 2, 3), Rect(3, 2, 5, 3)}));
}

// Loading into Glyph() directly goes around SetGlyph, so the shape is applied only when the colour
// is set.
TEST_F(Skin, LoadingIntoTheGlyphAppliesNothingUntilTheColourIsSet) {
  TempDir dir;
  SaveBitmapToFile(GlyphOf({"bbm", "bbm"}), dir.File("skin.bmp"));
  LoadBitmapFromFile(skin->Glyph(), dir.File("skin.bmp"));
  TRegion shape;
  EXPECT_FALSE(GetWindowRgn(form->Handle(), shape));
  EXPECT_EQ(changes, 0);
  skin->SetTransparentColor(kMagenta);
  ASSERT_TRUE(GetWindowRgn(form->Handle(), shape));
  // Two rows with the same run come back as one rectangle two pixels high.
  EXPECT_EQ(shape.Rects(), (std::vector<TRect>{Rect(0, 0, 2, 2)}));
}

// With no glyph, setting the colour leaves the window unshaped and the form's size as it was. The
// skin paints a black frame round its default 200 by 100 area, with the form's colour inside.
TEST_F(Skin, AnEmptyGlyphLeavesTheWindowAndDrawsABlackFrame) {
  form->SetColor(kGreen);
  skin->SetTransparentColor(kBlue);
  TRegion shape;
  EXPECT_FALSE(GetWindowRgn(form->Handle(), shape));
  EXPECT_EQ(form->Width(), 300);
  EXPECT_EQ(changes, 0);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return form->Showing(); }));
  TBitmap shot;
  ASSERT_TRUE(CaptureWindow(form->Handle(), shot));
  EXPECT_EQ(shot.Canvas().Pixels(0, 0), kBlack);
  EXPECT_EQ(shot.Canvas().Pixels(199, 99), kBlack);
  EXPECT_EQ(shot.Canvas().Pixels(100, 50), kGreen);
}

TEST_F(Skin, AShownGlyphIsDrawnOpaqueOverTheWindow) {
  skin->SetGlyph(GlyphOf({"bbm", "mbb"}));
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return form->Showing(); }));
  TBitmap shot;
  ASSERT_TRUE(CaptureWindow(form->Handle(), shot));
  EXPECT_EQ(shot.Canvas().Pixels(0, 0), kBlue);
  // The key-coloured pixel is painted as it is; only the window region hides it.
  EXPECT_EQ(shot.Canvas().Pixels(2, 0), kMagenta);
}

TEST_F(Skin, AWhollyTransparentGlyphHidesTheWholeWindow) {
  skin->SetGlyph(GlyphOf({"mm", "mm"}));
  // The region starts out not empty, so an empty result shows that GetWindowRgn filled it in and
  // that the window has an empty shape rather than no shape.
  TRegion shape(Rect(0, 0, 1, 1));
  ASSERT_TRUE(GetWindowRgn(form->Handle(), shape));
  EXPECT_TRUE(shape.IsEmpty());
  EXPECT_EQ(changes, 1);
}

TEST_F(Skin, EveryButtonDragsTheWindowAfterTheMouseDownEvent) {
  std::vector<std::string> seen;
  form->seen = &seen;
  skin->SetGlyph(GlyphOf({"bbbb", "bbbb"}));
  skin->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int, int) {
    seen.push_back(b == mbLeft ? "left" : b == mbRight ? "right" : "middle");
  };
  int clicks = 0;
  skin->OnClick = [&](TObject*) { ++clicks; };
  for (UINT down : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN})
    SendMessage(form->Handle(), down, 0, MAKELPARAM(1, 1));
  // For each button OnMouseDown runs first, and then the form gets a caption press that starts the
  // drag.
  EXPECT_EQ(seen, (std::vector<std::string>{"left", "drag 2", "right", "drag 2", "middle", "drag 2"}));
  SendMessage(form->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
  // The drag takes the press, so the following button-up makes no click.
  EXPECT_EQ(clicks, 0) << "the move takes the press";
}

TEST_F(Skin, BadGlyphFilesFailAndLeaveTheSkinAsItWas) {
  TempDir dir;
  const TBitmap glyph = GlyphOf({"bbm", "bbm"});
  skin->SetGlyph(glyph);
  SaveBitmapToFile(glyph, dir.File("good.bmp"));
  const std::string good = ReadText(dir.File("good.bmp"));
  std::string huge = good;
  for (int field : {18, 22}) {  // width and height: 20000 each
    huge[field] = static_cast<char>(0x20);
    huge[field + 1] = static_cast<char>(0x4E);
  }
  WriteText(dir.File("huge.bmp"), huge);
  WriteText(dir.File("truncated.bmp"), good.substr(0, 40));
  WriteText(dir.File("empty.bmp"), "");
  for (const char* name : {"huge.bmp", "truncated.bmp", "empty.bmp"}) {
    EXPECT_ANY_THROW(LoadBitmapFromFile(skin->Glyph(), dir.File(name))) << name;
    // A width of 3 shows that each failed load left the earlier glyph in place.
    EXPECT_EQ(skin->Glyph().Width(), 3) << name;
  }
  skin->SetTransparentColor(kMagenta);
  TRegion shape;
  ASSERT_TRUE(GetWindowRgn(form->Handle(), shape));
  // Setting the colour applies the shape of the glyph that survived.
  EXPECT_EQ(shape, BitmapRegion(glyph, kMagenta));
}

// The skin's parent is a panel, not a form, so the glyph, the colour and the press do nothing to
// the form, and OnRegionChanged is never called.
TEST(SkinWithoutForm, DoesNothing) {
  std::unique_ptr<TForm> form(TForm::Create<TForm>(nullptr));
  auto* panel = new TPanel(form.get());
  panel->SetParent(form.get());
  int changes = 0;
  auto* skin = new TKoSkinForm(panel);
  skin->SetParent(panel);
  skin->OnRegionChanged = [&](TObject*) { ++changes; };
  skin->SetGlyph(GlyphOf({"bm"}));
  skin->SetTransparentColor(kBlue);
  SendMessage(panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 0));
  TRegion shape;
  EXPECT_FALSE(GetWindowRgn(form->Handle(), shape));
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(form->BorderStyle(), bsSizeable);
  form->Show();
  EXPECT_TRUE(PumpUntil([&] { return form->Showing(); }));
}

}  // namespace

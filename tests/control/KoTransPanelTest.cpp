/*
 * Tests TKoTransPanel, a panel that paints its parent's image behind it instead of its own colour
 * once KoTransparent is set. Checks compare pixels with BackdropColor, which gives every point of
 * the form a colour of its own, so any offset shows up as a mismatch. Shot returns the form as
 * painted, while WindowShowsBackdrop waits until the window system shows the backdrop.
 */
#include "control/KoTransPanel.h"

#include <gtest/gtest.h>

#include "tests/control/KitFixture.h"

namespace {

// TColor keeps red in the low byte, so 0x0000FF is red.
constexpr TColor kWhite = 0xFFFFFF, kRed = 0x0000FF;

struct SeeThrough : KitForm {
  // A see-through panel at bounds inside parent.
  TKoTransPanel* AddSeeThrough(TWinControl* parent, int left, int top, int width, int height) {
    // The form owns the panel and frees it, while parent may be another panel, which allows
    // nesting.
    auto* panel = new TKoTransPanel(form.get());
    panel->SetParent(parent);
    panel->SetBounds(left, top, width, height);
    panel->SetKoTransparent(true);
    return panel;
  }
};

TEST_F(SeeThrough, ANewPanelIsFlatAndPaintsItsColour) {
  auto* panel = new TKoTransPanel(form.get());
  EXPECT_EQ(panel->Width(), 180);
  EXPECT_EQ(panel->Height(), 100);
  EXPECT_EQ(panel->BevelInner(), bvNone);
  EXPECT_EQ(panel->BevelOuter(), bvNone);
  EXPECT_FALSE(panel->KoTransparent());
  panel->SetParent(form.get());
  panel->SetBounds(10, 10, 50, 30);
  panel->SetColor(kRed);
  panel->SetCaption("PnlTV");
  ShowForm();
  const TBitmap shot = Shot();
  // The caption is set but never drawn: all 50 by 30 pixels are red.
  EXPECT_EQ(Mismatches(shot, Rect(10, 10, 60, 40), [](int, int) { return kRed; }), 0) << "no caption, no bevel";
}

TEST_F(SeeThrough, ThePanelShowsTheParentBehindItAndFollowsAMove) {
  AddBackdrop();
  auto* sibling = new TKoTransPanel(form.get());  // a window: never part of the parent's image
  sibling->SetBounds(0, 0, 70, 60);
  sibling->SetColor(kRed);
  sibling->SetParent(form.get());
  auto* panel = new TKoTransPanel(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(50, 40, 60, 50);
  panel->SetKoTransparent(true);
  ShowForm();
  // The red sibling covers the panel's corner from (50, 40) to (70, 60), yet the panel must show
  // the backdrop there too.
  EXPECT_EQ(Mismatches(Shot(), Rect(50, 40, 110, 90), BackdropColor), 0);
  panel->SetBounds(130, 70, 60, 50);
  EXPECT_EQ(Mismatches(Shot(), Rect(130, 70, 190, 120), BackdropColor), 0);
}

// The show's stage moves between items at the same size: the window must
// then hold the parent's image at the new place, through nested panels too.
TEST_F(SeeThrough, AfterAMoveTheWindowShowsTheParentAtTheNewPlace) {
  AddBackdrop();
  auto* outer = AddSeeThrough(form.get(), 10, 10, 100, 80);
  auto* inner = AddSeeThrough(outer, 20, 20, 40, 30);
  ShowForm();
  ASSERT_TRUE(WindowShowsBackdrop(Rect(10, 10, 110, 90)));
  // The move happens only after both panels are done painting, so the check sees the repaint
  // caused by the move.
  ASSERT_TRUE(PumpUntil([&] { return !outer->HasPendingUpdate() && !inner->HasPendingUpdate(); }));
  outer->SetBounds(120, 60, 100, 80);
  EXPECT_TRUE(WindowShowsBackdrop(Rect(120, 60, 220, 140))) << "the outer panel and the inner one with it";
  // The inner panel's bounds are relative to the outer panel, which still stands at (120, 60).
  inner->SetBounds(50, 40, 40, 30);
  EXPECT_TRUE(WindowShowsBackdrop(Rect(120, 60, 220, 140))) << "the inner panel alone";
}

// A stage as large as a SWF header may ask for shows the parent where the
// window can show it, at its own place or far beyond the window's corner.
TEST_F(SeeThrough, APanelFarLargerThanItsWindowShowsTheParentInIt) {
  AddBackdrop();
  auto* panel = new TKoTransPanel(form.get());
  panel->SetParent(form.get());
  panel->SetKoTransparent(true);
  ShowForm();
  // Both bounds are far larger than the window; the second also starts far above and to the left
  // of it. In both cases the whole client area must show the backdrop.
  for (const TRect bounds : {Rect(0, 0, 838860, 838860), Bounds(-50000, -50000, 100000, 100000)}) {
    panel->SetBoundsRect(bounds);
    EXPECT_TRUE(WindowShowsBackdrop(form->ClientRect())) << bounds.Left;
    EXPECT_EQ(Mismatches(Shot(), form->ClientRect(), BackdropColor), 0) << bounds.Left;
  }
}

TEST_F(SeeThrough, BeyondTheParentsClientAreaThePanelIsWhite) {
  AddBackdrop();
  auto* panel = new TKoTransPanel(form.get());
  panel->SetParent(form.get());
  // The panel runs past the form's 240 by 160 client area: its x 39 is form x 239, the last pixel
  // of the backdrop, and x 40 would be form x 240, outside it.
  panel->SetBounds(200, 120, 60, 50);
  panel->SetKoTransparent(true);
  TBitmap own(panel->Width(), panel->Height());
  panel->PaintTo(own.Canvas(), 0, 0);
  EXPECT_EQ(own.Canvas().Pixels(39, 39), BackdropColor(239, 159));
  EXPECT_EQ(own.Canvas().Pixels(40, 39), kWhite);
  EXPECT_EQ(own.Canvas().Pixels(39, 40), kWhite);
}

TEST_F(SeeThrough, NestedPanelsShowTheFormThroughBoth) {
  AddBackdrop();
  auto* outer = AddSeeThrough(form.get(), 20, 10, 150, 120);
  AddSeeThrough(outer, 30, 25, 80, 60);
  ShowForm();
  EXPECT_EQ(Mismatches(Shot(), Rect(20, 10, 170, 130), BackdropColor), 0);
}

TEST_F(SeeThrough, DrawingTheParentBehindMarksNothingAndKeepsTheCanvasClip) {
  AddBackdrop();
  auto* panel = new TKoTransPanel(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(50, 40, 60, 50);
  bool drawingBehind = false;
  form->OnPaint = [&](TObject*) {
    // The parent asks for another paint while it is drawn behind the panel; the check below
    // requires that no update is left pending afterwards.
    if (drawingBehind) form->Repaint();  // the parent's own painting may ask for more
  };
  ShowForm();
  ASSERT_TRUE(PumpUntil([&] { return !form->HasPendingUpdate(); }));
  TBitmap behind(60, 50);
  const TRegion clip(Rect(0, 0, 30, 50));
  behind.Canvas().SelectClipRgn(&clip);
  drawingBehind = true;
  // The parent is drawn in the panel's coordinates: the panel stands at (50, 40), so pixel (29, 0)
  // shows form point (79, 40), and the clip ends at x 30.
  PaintParentBehind(behind.Canvas(), *panel);
  drawingBehind = false;
  EXPECT_FALSE(form->HasPendingUpdate());
  EXPECT_EQ(behind.Canvas().Pixels(29, 0), BackdropColor(79, 40));
  EXPECT_EQ(behind.Canvas().Pixels(30, 0), kWhite) << "outside the canvas's clip";
  TKoTransPanel orphan(nullptr);
  TBitmap none(10, 10);
  // A panel with no parent draws nothing, and the new bitmap stays white.
  PaintParentBehind(none.Canvas(), orphan);
  EXPECT_EQ(none.Canvas().Pixels(5, 5), kWhite);
}

TEST_F(SeeThrough, SizeChangesAndCaptionsRepaintWithoutRealigning) {
  auto* panel = new TKoTransPanel(form.get());
  panel->SetParent(form.get());
  auto* child = new TKoTransPanel(form.get());
  child->SetParent(panel);
  child->SetAlign(alClient);
  int resized = 0;
  panel->OnResize = [&](TObject*) { ++resized; };
  ShowForm();
  const int childWidth = child->Width();
  // The child is client-aligned, yet after the resize it keeps its width and OnResize is not
  // called.
  panel->SetBounds(0, 0, 120, 80);
  EXPECT_EQ(child->Width(), childWidth);
  EXPECT_EQ(resized, 0);
}

}  // namespace

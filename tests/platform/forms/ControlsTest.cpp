/*
 * Tests the forms layer on a shown form. It checks that controls paint through their canvas and
 * that graphic children draw onto their parent's surface. Alignment lays out panels, update marks
 * follow hiding and repainting, forms embed in another window, and window regions become widget
 * masks. Mouse messages reach graphic children and turn into clicks and enter/leave pairs, and
 * Memo lines, Label sizing and component names behave as set. ShownForm gives a borderless 120 x
 * 80 green form whose Capture shows it, pumps events until it is showing and grabs its window into
 * a bitmap.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/core/SysUtils.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "tests/platform/forms/Pump.h"
#include "tests/platform/forms/WindowShot.h"

namespace {

constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

class Filler : public TCustomControl {
 public:
  Filler(TComponent* owner, TColor color) : TCustomControl(owner), color_(color) {}
  // Counted on each Paint, so tests can wait for a first paint or check that exactly one more
  // happened.
  int paints = 0;

 protected:
  void Paint() override {
    ++paints;
    Canvas().Brush.Color = color_;
    Canvas().FillRect(ClientRect());
  }

 private:
  TColor color_;
};

class Dot : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;

 protected:
  void Paint() override {
    Canvas().Brush.Color = kBlue;
    Canvas().FillRect(Rect(0, 0, Width(), Height() / 2));  // the lower half keeps what lies beneath
  }
};

// Blue with a red mark, both in its own coordinates.
class Marked : public TCustomControl {
 public:
  Marked(TComponent* owner, const TRect& mark) : TCustomControl(owner), mark_(mark) {}

 protected:
  void Paint() override {
    Canvas().Brush.Color = kBlue;
    Canvas().FillRect(ClientRect());
    Canvas().Brush.Color = kRed;
    Canvas().FillRect(mark_);
  }

 private:
  TRect mark_;
};

class Spot : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;

 protected:
  void Paint() override {
    Canvas().Brush.Color = kGreen;
    Canvas().FillRect(ClientRect());
  }
};

struct ShownForm : ::testing::Test {
  // Owner nullptr, so the unique_ptr alone frees the form.
  std::unique_ptr<TForm> form{TForm::Create<TForm>(nullptr)};
  void SetUp() override {
    // With no border the client area is the full 120 x 80, which the pixel and alignment checks
    // rely on.
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 120, 80);
    form->SetColor(kGreen);
  }
  TBitmap Capture() {
    form->Show();
    PumpUntil([&] { return form->Showing(); });
    TBitmap shot;
    EXPECT_TRUE(CaptureWindow(form->Handle(), shot));
    return shot;
  }
};

using Painting = ShownForm;

TEST_F(Painting, ControlsPaintThroughTheirCanvasAndGraphicChildrenLieOnTop) {
  auto* filler = new Filler(form.get(), kRed);
  filler->SetBounds(10, 10, 40, 40);
  filler->SetParent(form.get());
  auto* dot = new Dot(form.get());
  // dot's bounds are inside filler, so it covers form pixels 30 to 40 each way: (32, 32) lies in
  // its painted upper half and (32, 37) in the lower half it leaves.
  dot->SetBounds(20, 20, 10, 10);
  dot->SetParent(filler);
  const TBitmap shot = Capture();
  ASSERT_EQ(shot.Width(), 120);
  EXPECT_EQ(shot.Canvas().Pixels(5, 5), kGreen);     // the form's colour
  EXPECT_EQ(shot.Canvas().Pixels(12, 45), kRed);     // the control's paint
  EXPECT_EQ(shot.Canvas().Pixels(32, 32), kBlue);    // the graphic child, upper half
  EXPECT_EQ(shot.Canvas().Pixels(32, 37), kRed);     // lower half: what the parent painted
  EXPECT_GE(filler->paints, 1);
}

// Painting it whole would take 40 GB: only what the window shows gets pixels,
// and the control's paint still draws in its own coordinates.
TEST_F(Painting, AControlFarLargerThanItsWindowPaintsWhatTheWindowShows) {
  // A 100000-pixel square placed at -50000, -50000 puts its point (50000, 50000) at the form's
  // origin, so the mark shows at form pixels 10..40 by 10..30 and the spot at 60..70 by 20..30, as
  // want describes.
  constexpr int kSide = 100000, kMid = kSide / 2;
  auto* huge = new Marked(form.get(), Rect(kMid + 10, kMid + 10, kMid + 40, kMid + 30));
  huge->SetBounds(-kMid, -kMid, kSide, kSide);
  huge->SetParent(form.get());
  auto* spot = new Spot(form.get());
  spot->SetBounds(kMid + 60, kMid + 20, 10, 10);
  spot->SetParent(huge);
  const auto want = [](int x, int y) {
    if (x >= 10 && x < 40 && y >= 10 && y < 30) return kRed;
    if (x >= 60 && x < 70 && y >= 20 && y < 30) return kGreen;
    return kBlue;
  };
  form->Show();
  // The window system's own copy is polled until it matches, then a fresh capture into a bitmap is
  // checked; both go pixel by pixel over the client area.
  EXPECT_TRUE(PumpUntil([&] { return Mismatches(WindowSystemShot(*form), form->ClientRect(), want) == 0; }))
      << "in the window";
  EXPECT_EQ(Mismatches(Capture(), form->ClientRect(), want), 0) << "drawn afresh into a picture";
}

TEST_F(Painting, ClientAlignmentFillsWhatTheOtherAlignmentsLeave) {
  auto* top = new TPanel(form.get());
  top->SetHeight(15);
  top->SetAlign(alTop);
  top->SetParent(form.get());
  auto* rest = new TPanel(form.get());
  rest->SetAlign(alClient);
  rest->SetParent(form.get());
  // Rect takes left, top, right, bottom: the top panel keeps 15 rows and the client panel takes
  // rows 15 to 80.
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 120, 15));
  EXPECT_EQ(rest->BoundsRect(), Rect(0, 15, 120, 80));
  form->SetBounds(0, 0, 200, 100);
  EXPECT_EQ(rest->BoundsRect(), Rect(0, 15, 200, 100));
  // Hiding the top panel gives its rows back to the client panel.
  top->Hide();
  EXPECT_EQ(rest->BoundsRect(), Rect(0, 0, 200, 100));
}

TEST_F(Painting, AHiddenControlTakesNoPaintMarks) {
  auto* filler = new Filler(form.get(), kRed);
  filler->SetBounds(0, 0, 20, 20);
  filler->SetParent(form.get());
  filler->Hide();
  Capture();
  // Invalidating a hidden control leaves no pending update region.
  filler->Invalidate();
  EXPECT_FALSE(GetUpdateRect(filler->Handle(), nullptr, false));
  filler->Show();
  PumpUntil([&] { return filler->paints > 0; });
  const int before = filler->paints;
  filler->Invalidate();
  EXPECT_TRUE(GetUpdateRect(filler->Handle(), nullptr, false));
  // Update paints at once and clears the mark, so exactly one more paint is counted.
  filler->Update();
  EXPECT_FALSE(GetUpdateRect(filler->Handle(), nullptr, false));
  EXPECT_EQ(filler->paints, before + 1);
}

TEST_F(Painting, AFormMadeAChildOfOneOfOurWindowsPaintsInsideIt) {
  std::unique_ptr<TForm> inner(TForm::Create<TForm>(nullptr));
  inner->SetColor(kBlue);
  inner->SetParentWindow(form->Handle());
  inner->Show();
  // Bounds set after parenting are relative to the outer window, so (15, 25) lies inside and (45,
  // 25) lies beyond the 30-pixel width.
  inner->SetBounds(10, 20, 30, 20);
  TRect r;
  ASSERT_TRUE(GetWindowRect(inner->Handle(), &r));
  EXPECT_EQ(r.Width(), 30);
  const TBitmap shot = Capture();
  EXPECT_EQ(shot.Canvas().Pixels(15, 25), kBlue);
  EXPECT_EQ(shot.Canvas().Pixels(45, 25), kGreen);
}

TEST_F(Painting, AChildFormKnowsItsParentAndHearsOfItsResizes) {
  std::unique_ptr<TForm> inner(TForm::Create<TForm>(nullptr));
  auto* panel = new TPanel(inner.get());
  panel->SetParent(inner.get());
  int resizes = 0;
  inner->OnParentWindowResize = [&](TObject*) { ++resizes; };
  inner->SetParentWindow(form->Handle());
  inner->Show();
  EXPECT_EQ(GetParent(inner->Handle()), form->Handle());
  EXPECT_EQ(GetParent(panel->Handle()), inner->Handle());
  // A top-level window and a handle that names no window both have parent 0.
  EXPECT_EQ(GetParent(form->Handle()), HWND{0});
  EXPECT_EQ(GetParent(HWND{0x7FFFFF00}), HWND{0});
  // Each change of the parent's bounds, in size or place, must reach OnParentWindowResize exactly
  // once.
  form->SetBounds(0, 0, 150, 80);
  ASSERT_TRUE(PumpUntil([&] { return resizes == 1; }));
  form->SetBounds(5, 5, 150, 90);
  ASSERT_TRUE(PumpUntil([&] { return resizes == 2; }));
}

// Paints once more when asked to from inside its own Paint, and sets its
// caption and font to what they already are.
class SelfRepainter : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  int paints = 0;
  bool askAgain = true;

 protected:
  void Paint() override {
    ++paints;
    // Setting caption and font to their own values must not ask for another paint, or the
    // pending-update wait in the test would never end.
    SetCaption(Caption());
    SetFont(Font());
    if (askAgain) {
      // Cleared before Repaint so the nested request happens only once and painting does not loop.
      askAgain = false;
      Repaint();
    }
  }
};

TEST_F(Painting, RepaintInsidePaintAsksOnceAndEqualValuesMarkNothing) {
  auto* c = new SelfRepainter(form.get());
  c->SetBounds(0, 0, 30, 30);
  c->SetParent(form.get());
  auto* label = new TLabel(form.get());
  label->SetParent(form.get());
  Capture();
  // Waits until neither control nor form has anything pending and the control has painted at least
  // twice: once when shown, once more from its own Repaint.
  ASSERT_TRUE(PumpUntil([&] { return !c->HasPendingUpdate() && !form->HasPendingUpdate() && c->paints >= 2; }));
  // Each setter given its current value leaves nothing to repaint; only a real change of
  // Transparent marks the form.
  label->SetCaption(label->Caption());
  label->SetFont(label->Font());
  label->SetWordWrap(label->WordWrap());
  label->SetTransparent(label->Transparent());
  label->SetColor(label->Color());
  EXPECT_FALSE(form->HasPendingUpdate());
  label->SetTransparent(!label->Transparent());
  EXPECT_TRUE(form->HasPendingUpdate());
}

using Regions = ShownForm;

TEST_F(Regions, TheWindowTakesTheRegionsShape) {
  Capture();
  // The region is two 60 x 40 corners, top-left and bottom-right, so (10, 10) and (100, 70) are
  // inside and (100, 10) is not.
  HRGN rgn = CreateRectRgn(0, 0, 60, 40);
  CombineRgn(rgn.get(), rgn.get(), CreateRectRgn(60, 40, 120, 80).get(), RGN_OR);
  const TRegion expected = *rgn;
  // SetWindowRgn takes the region by move, so the copy for comparison is made first.
  EXPECT_NE(SetWindowRgn(form->Handle(), std::move(rgn), true), 0);
  TRegion got;
  ASSERT_TRUE(GetWindowRgn(form->Handle(), got));
  EXPECT_EQ(got, expected);
  const QRegion mask = form->Widget()->mask();
  EXPECT_TRUE(mask.contains(QPoint(10, 10)));
  EXPECT_TRUE(mask.contains(QPoint(100, 70)));
  EXPECT_FALSE(mask.contains(QPoint(100, 10)));
  // A null region removes the shape, after which GetWindowRgn reports none.
  EXPECT_NE(SetWindowRgn(form->Handle(), nullptr, true), 0);
  EXPECT_FALSE(GetWindowRgn(form->Handle(), got));
}

TEST_F(Regions, AnEmptyRegionHidesTheWholeWindow) {
  Capture();
  EXPECT_NE(SetWindowRgn(form->Handle(), CreateRectRgn(0, 0, 0, 0), true), 0);
  // Starts non-empty, so the check shows GetWindowRgn overwrote it with the empty region.
  TRegion got(Rect(0, 0, 1, 1));
  ASSERT_TRUE(GetWindowRgn(form->Handle(), got));
  EXPECT_TRUE(got.IsEmpty());
  const QRegion mask = form->Widget()->mask();
  EXPECT_FALSE(mask.isEmpty()) << "an empty mask would show it all";
  // The mask lies wholly outside the form's area, so no pixel shows.
  EXPECT_FALSE(mask.intersects(QRect(0, 0, form->Width(), form->Height())));
}

TEST_F(Regions, AnimateWindowHidesAndGivesTheShapeBack) {
  Capture();
  // Hiding with AW_HIDE leaves the form invisible and its mask cleared.
  EXPECT_TRUE(AnimateWindow(form->Handle(), 50, AW_HIDE | AW_CENTER));
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(form->Widget()->mask().isEmpty());
}

// ---- mouse input ------------------------------------------------------------

TEST(Mouse, PressAndReleaseInsideMakeAClickAndGoToTheGraphicChildBeneath) {
  std::unique_ptr<TForm> form(TForm::Create<TForm>(nullptr));
  form->SetBounds(0, 0, 100, 100);
  auto* shape = new TShape(form.get());
  shape->SetBounds(50, 50, 20, 20);
  shape->SetParent(form.get());
  std::vector<std::string> seen;
  shape->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    seen.push_back("down " + std::to_string(x) + "," + std::to_string(y));
  };
  shape->OnClick = [&](TObject*) { seen.push_back("click"); };
  form->OnClick = [&](TObject*) { seen.push_back("form click"); };
  form->Show();
  const HWND h = form->Handle();
  // Messages go to the form's window, and the shape receives them in its own coordinates: 55, 56
  // less its 50, 50 origin is 5, 6.
  SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(55, 56));
  SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(56, 57));
  SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(55, 56));
  SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(90, 90));  // released outside: no click
  SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  // A press and release on bare form makes the form's click, not the shape's.
  SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(seen, (std::vector<std::string>{"down 5,6", "click", "down 5,6", "form click"}));
}

TEST(Mouse, EnterAndLeaveGoOnWhileAPressHoldsTheMouse) {
  std::unique_ptr<TForm> form(TForm::Create<TForm>(nullptr));
  auto* box = new TPanel(form.get());
  box->SetBounds(0, 0, 20, 20);
  box->SetParent(form.get());
  std::vector<std::string> seen;
  box->OnMouseEnter = [&](TObject*) { seen.push_back("enter"); };
  box->OnMouseLeave = [&](TObject*) { seen.push_back("leave"); };
  const HWND h = box->Handle();
  // Messages go to the box's own window in its coordinates; the press inside brings the first
  // enter.
  SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessage(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 5));
  // Still outside, so no second leave.
  SendMessage(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-3, 5));
  // Back inside while the button is held gives a new enter.
  SendMessage(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(6, 6));
  SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(6, 6));
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "leave", "enter"}));
}

// ---- standard controls --------------------------------------------------------

TEST(Memo, LinesReadAndWriteTheEditorsText) {
  std::unique_ptr<TForm> form(TForm::Create<TForm>(nullptr));
  auto* memo = new TMemo(form.get());
  memo->SetParent(form.get());
  // \r\n, \r and \n each end a line, and the final break adds no empty line.
  memo->Lines().SetText("one\r\ntwo\rthree\n");
  EXPECT_EQ(memo->Lines().Count(), 3);
  EXPECT_EQ(memo->Lines()[1], "two");
  memo->Lines().Add("four");
  // Text ends every line, the last included, with \r\n.
  EXPECT_EQ(memo->Lines().Text(), "one\r\ntwo\r\nthree\r\nfour\r\n");
  memo->Lines().Clear();
  EXPECT_EQ(memo->Lines().Count(), 0);
  memo->SetReadOnly(true);
  EXPECT_TRUE(memo->ReadOnly());
}

TEST(Label, AutoSizeFitsTheText) {
  std::unique_ptr<TForm> form(TForm::Create<TForm>(nullptr));
  auto* label = new TLabel(form.get());
  label->SetParent(form.get());
  label->SetCaption("A");
  const int narrow = label->Width();
  label->SetCaption("A much longer caption");
  const int wide = label->Width();
  EXPECT_GT(wide, narrow);
  EXPECT_GT(label->Height(), 0);
  TFont big = label->Font();
  big.Size = 20;
  label->SetFont(big);
  EXPECT_GT(label->Width(), wide);
}

TEST(Names, AreIdentifiersUniqueAmongTheOwnersComponentsAndCarryAnEqualCaptionAlong) {
  std::unique_ptr<TForm> form(TForm::Create<TForm>(nullptr));
  auto* first = new TLabel(form.get());
  first->SetName("Pic_1");
  EXPECT_EQ(first->Caption(), "Pic_1");  // the caption was the old (empty) name
  first->SetCaption("shown");
  first->SetName("Pic_One");
  EXPECT_EQ(first->Caption(), "shown");
  first->SetName("PIC_one");  // itself, in another case
  auto* second = new TLabel(form.get());
  // Cases run in order against second: _Pic1 succeeds first, so each rejected name must leave
  // _Pic1 in place, and the empty name is accepted last; names compare without case, so pic_one
  // clashes with PIC_one.
  const struct {
    const char* name;
    const char* error;
  } cases[] = {
      {"_Pic1", nullptr},
      {"pic_one", "A component named pic_one already exists"},
      {"Pic 1", "'Pic 1' is not a valid component name"},
      {"1Pic", "'1Pic' is not a valid component name"},
      {"Pic-1", "'Pic-1' is not a valid component name"},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      second->SetName(c.name);
      EXPECT_EQ(c.error, nullptr);
      EXPECT_EQ(second->Name(), c.name);
    } catch (const EComponentError& e) {
      ASSERT_NE(c.error, nullptr);
      EXPECT_STREQ(e.what(), c.error);
      EXPECT_EQ(second->Name(), "_Pic1");
    }
  }
  // FindComponent also ignores case.
  EXPECT_EQ(form->FindComponent("PIC_ONE"), first);
}

}  // namespace

namespace {

TEST(FormCaption, IsTheWindowsTitle) {
  std::unique_ptr<TForm> form(TForm::Create<TForm>(nullptr));
  form->SetCaption("Orvane Buf Reports");
  // The caption reaches the underlying widget's window title.
  EXPECT_EQ(form->Widget()->windowTitle(), QString("Orvane Buf Reports"));
}

}  // namespace

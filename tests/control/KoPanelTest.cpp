/*
 * Tests TKoPanel, a panel whose label of text moves a step on each tick of its timer and wraps
 * around. The fixture finds the label among the panel's controls and the timer among its
 * components. It runs the timer's handler directly, so each step is one call. Place and At set and
 * read the label's position, and later tests show the form to compare what is painted with the
 * backdrop.
 */
#include "control/KoPanel.h"

#include <gtest/gtest.h>

#include "tests/control/KitFixture.h"

namespace {

struct ScrollingText : KitForm {
  TKoPanel* panel = nullptr;
  TLabel* label = nullptr;
  TTimer* timer = nullptr;
  void SetUp() override {
    KitForm::SetUp();
    panel = new TKoPanel(form.get());
    panel->SetParent(form.get());
    // If there is more than one match, the last label and the last timer are kept; the assert
    // fails the test when either one is missing.
    for (int i = 0; i < panel->ControlCount(); ++i)
      if (auto* l = dynamic_cast<TLabel*>(panel->Controls(i))) label = l;
    for (int i = 0; i < panel->ComponentCount(); ++i)
      if (auto* t = dynamic_cast<TTimer*>(panel->Components(i))) timer = t;
    ASSERT_TRUE(label && timer);
  }
  // Calling the handler directly makes a step without waiting for the real timer.
  void Tick() { timer->OnTimer(timer); }
  void Place(int left, int top) { label->SetBounds(left, top, label->Width(), label->Height()); }
  TPoint At() const { return Point(label->Left(), label->Top()); }
};

TEST_F(ScrollingText, ANewPanelMovesItsDefaultTextUpEvery200Ms) {
  EXPECT_EQ(panel->Width(), 180);
  EXPECT_EQ(panel->Height(), 100);
  EXPECT_EQ(panel->BevelInner(), bvNone);
  EXPECT_EQ(panel->BevelOuter(), bvNone);
  EXPECT_EQ(panel->KoStyle(), KoBToT);
  EXPECT_EQ(panel->KoText().Text(), "Please input to bless the language!\r\n");
  EXPECT_EQ(panel->KoFont().Color, clBlack);
  EXPECT_EQ(panel->KoInterval(), 200);
  EXPECT_TRUE(panel->KoEnabled());
  EXPECT_FALSE(panel->KoTransparent());
  EXPECT_EQ(At(), Point(10, 10));
  EXPECT_EQ(label->Width(), 170);
  EXPECT_TRUE(label->WordWrap());
  EXPECT_TRUE(label->Transparent());
  EXPECT_EQ(timer->Interval(), 200u);
  EXPECT_TRUE(timer->Enabled());
  Tick();
  // A tick moves the default bottom-to-top text up by 5 pixels, from 10 to 5.
  EXPECT_EQ(At(), Point(10, 5));
}

TEST_F(ScrollingText, EachDirectionWrapsOnlyPastTheOppositeEdge) {
  struct Case {
    TKoStyle style;
    int left, top;        // before the tick; -1000 stands for minus the label's extent
    int wantLeft, wantTop;
  };
  // kMinus is never a real position; at() below turns it into a position measured from the label's
  // size.
  constexpr int kMinus = -1000;
  const Case cases[] = {
      {KoBToT, 10, 10, 10, 5},         {KoBToT, 10, kMinus + 5, 10, kMinus}, {KoBToT, 10, kMinus, 10, 100},
      {KoTToB, 10, 95, 10, 100},       {KoTToB, 10, 100, 10, kMinus},        {KoLToR, 175, 10, 180, 10},
      {KoLToR, 180, 10, kMinus, 10},   {KoRToL, kMinus + 5, 10, kMinus, 10}, {KoRToL, kMinus, 10, 180, 10},
  };
  for (const Case& c : cases) {
    panel->SetKoStyle(c.style);
    // This first tick sets the wrap for the direction, so the label's size is settled before
    // extent is read.
    Tick();  // the word wrap of the direction, and the label's size with it
    const bool vertical = c.style == KoBToT || c.style == KoTToB;
    EXPECT_EQ(label->WordWrap(), vertical);
    const int extent = vertical ? label->Height() : label->Width();
    // Values no greater than kMinus + 5 become v - kMinus - extent. With extent 30, kMinus + 5
    // becomes -25 and kMinus becomes -30, the point where the label has just left the panel. A
    // bottom-to-top label wraps to 100 only from -30, and not at -25.
    const auto at = [&](int v) { return v <= kMinus + 5 ? v - kMinus - extent : v; };
    Place(at(c.left), at(c.top));
    Tick();
    EXPECT_EQ(At(), Point(at(c.wantLeft), at(c.wantTop))) << int(c.style) << " from " << c.left << "," << c.top;
  }
}

TEST_F(ScrollingText, IntervalAndEnablingDriveTheTimer) {
  // 0 and -5 are refused and 200 is left as it is, so the interval stays at 200 each time.
  for (int ignored : {0, -5, 200}) {
    panel->SetKoInterval(ignored);
    EXPECT_EQ(panel->KoInterval(), 200);
    EXPECT_EQ(timer->Interval(), 200u);
  }
  panel->SetKoInterval(50);
  EXPECT_EQ(timer->Interval(), 50u);
  // PumpUntil runs the event loop, so here the real timer, not Tick, has to move the text.
  ASSERT_TRUE(PumpUntil([&] { return label->Top() < 10; })) << "the timer moves the text";
  panel->SetKoEnabled(false);
  EXPECT_FALSE(timer->Enabled());
  const TPoint stopped = At();
  panel->SetKoEnabled(true);
  EXPECT_TRUE(timer->Enabled());
  // Turning the panel on again does not reset the text to its start.
  EXPECT_EQ(At(), stopped);
  ASSERT_TRUE(PumpUntil([&] { return label->Top() < stopped.Y; })) << "it goes on from where it stood";
}

TEST_F(ScrollingText, StyleFontTextAndSizeTakeTheLabelBack) {
  Tick();
  // Setting the style it already has keeps the position, while another style puts the text back at
  // (10, 10).
  panel->SetKoStyle(KoBToT);
  EXPECT_EQ(At(), Point(10, 5)) << "the same style keeps the place";
  panel->SetKoStyle(KoTToB);
  EXPECT_EQ(At(), Point(10, 10));
  Tick();
  TFont font;
  font.Size = 14;
  panel->SetKoFont(font);
  EXPECT_EQ(At(), Point(10, 10));

  ShowForm();
  Tick();
  Shot();
  // The top-to-bottom tick moved the text down 5 pixels from 10.
  EXPECT_EQ(At(), Point(10, 15)) << "the same text keeps the place";
  panel->KoText().Clear();
  panel->KoText().Add("a new line");
  panel->KoFont().Size = 20;
  // Changing the text list or the font in place is picked up only when the panel next paints, and
  // Shot causes that paint.
  EXPECT_EQ(At(), Point(10, 15)) << "until the next paint";
  Shot();  // a paint
  EXPECT_EQ(At(), Point(10, 10));
  EXPECT_EQ(label->Caption(), "a new line\r\n");
  EXPECT_EQ(label->Font().Size, 20);
  // The panel's own caption stays empty; the text is shown only by the label.
  EXPECT_TRUE(panel->Caption().empty());

  Tick();
  // A resize puts the text back at its start, and the label keeps 10 pixels less than the panel's
  // width: 120 gives 110, as 180 gives 170.
  panel->SetBounds(0, 0, 120, 80);
  EXPECT_EQ(At(), Point(10, 10));
  EXPECT_EQ(label->Width(), 110);
}

TEST_F(ScrollingText, AClickOnTheTextIsThePanelsClick) {
  std::vector<TObject*> senders;
  panel->OnClick = [&](TObject* s) { senders.push_back(s); };
  // (12, 12) lies on the label, which starts at (10, 10), yet the sender recorded must be the
  // panel.
  SendMessage(panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 12));
  SendMessage(panel->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(12, 12));
  EXPECT_EQ(senders, (std::vector<TObject*>{panel}));
}

TEST_F(ScrollingText, SeeThroughItShowsTheParentAndOtherwiseItsColour) {
  AddBackdrop();
  panel->SetBounds(30, 20, 100, 60);
  panel->KoText().Clear();
  panel->KoText().Add(" ");
  panel->SetColor(0x0000FF);
  ShowForm();
  // (60, 70) lies inside the panel at (30, 20) to (130, 80); the text is a single space, so no
  // glyph covers the pixel.
  EXPECT_EQ(Shot().Canvas().Pixels(60, 70), TColor(0x0000FF));
  panel->SetKoTransparent(true);
  const TBitmap shot = Shot();
  int bad = 0;
  // Every pixel of the panel, in form coordinates, must match the backdrop exactly.
  for (int y = 20; y < 80; ++y)
    for (int x = 30; x < 130; ++x) bad += shot.Canvas().Pixels(x, y) != BackdropColor(x, y);
  EXPECT_EQ(bad, 0);
}

TEST_F(ScrollingText, SeeThroughItFollowsAMoveInTheWindow) {
  AddBackdrop();
  TStringList blank;
  blank.Add(" ");
  panel->SetKoText(blank);
  // The timer is stopped, so a moving label cannot change the pixels being checked.
  panel->SetKoEnabled(false);
  panel->SetBounds(10, 10, 100, 60);
  panel->SetKoTransparent(true);
  ShowForm();
  ASSERT_TRUE(WindowShowsBackdrop(Rect(10, 10, 110, 70)));
  // The panel is moved only after its first paints are done, so the check sees the repaint caused
  // by the move itself.
  ASSERT_TRUE(PumpUntil([&] { return !panel->HasPendingUpdate(); })) << "the first paints are over";
  panel->SetBounds(120, 80, 100, 60);
  EXPECT_TRUE(WindowShowsBackdrop(Rect(120, 80, 220, 140)));
}

TEST_F(ScrollingText, ASingleBorderFramesTheSeeThroughBackground) {
  AddBackdrop();
  panel->SetBounds(30, 20, 100, 60);
  panel->KoText().Clear();
  panel->KoText().Add(" ");
  panel->SetBorderStyle(bsSingle);
  panel->SetKoTransparent(true);
  ShowForm();
  const TBitmap shot = Shot();
  // The outer pixels of the 100 by 60 panel at (30, 20) form a black line one pixel wide, and the
  // backdrop starts one pixel inside it.
  for (TPoint p : {Point(30, 20), Point(129, 79), Point(80, 20), Point(30, 50)})
    EXPECT_EQ(shot.Canvas().Pixels(p.X, p.Y), clBlack) << p.X << "," << p.Y;
  EXPECT_EQ(shot.Canvas().Pixels(31, 21), BackdropColor(31, 21));
  EXPECT_EQ(shot.Canvas().Pixels(128, 78), BackdropColor(128, 78));
}

TEST_F(ScrollingText, PaintingSettlesWithoutFurtherMarks) {
  ShowForm();
  // Both the panel and the form must run out of pending updates, so painting does not keep marking
  // them again.
  EXPECT_TRUE(PumpUntil([&] { return !panel->HasPendingUpdate() && !form->HasPendingUpdate(); }));
}

}  // namespace

/*
 * Tests GradientWeight, which for each gradient direction gives a pixel of a width-by-height area
 * a weight from 0 to kFull toward the stop colour. It then paints TRzBackground and TRzLabel on a
 * form into a bitmap and checks chosen pixels against the start, stop, highlight and shadow
 * colours.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Colors.h"
#include "platform/forms/Forms.h"
#include "platform/rz/RzBackground.h"
#include "platform/rz/RzLabel.h"

namespace {

// This is the weight of the stop colour; a tenth of it, 6553, bounds "near" either end below.
constexpr int kFull = 65536;

TEST(Gradient, EachDirectionRunsFromStartToStop) {
  struct Case {
    TGradientDirection d;
    int x0, y0, x1, y1;  // a pixel near the start colour, one near the stop colour, on 101 x 51
  };
  const Case cases[] = {
      {gdHorizontalEnd, 50, 0, 50, 50},  {gdVerticalEnd, 0, 25, 100, 25},  {gdHorizontalCenter, 50, 0, 50, 25},
      {gdVerticalCenter, 0, 25, 50, 25}, {gdSquareBox, 0, 0, 50, 25},      {gdBigSquareBox, 0, 25, 50, 25},
      {gdHorizontalBox, 50, 0, 50, 25},  {gdVerticalBox, 0, 25, 50, 25},   {gdDiagonalDown, 0, 0, 100, 50},
      {gdDiagonalUp, 0, 50, 100, 0},
  };
  for (const Case& c : cases) {
    EXPECT_LT(GradientWeight(c.d, c.x0, c.y0, 101, 51), kFull / 10) << c.d;
    EXPECT_GT(GradientWeight(c.d, c.x1, c.y1, 101, 51), kFull * 9 / 10) << c.d;
    // Nine sample points over corners, edges and the inside keep every direction's weight within 0
    // to kFull.
    for (int y : {0, 13, 50})
      for (int x : {0, 37, 100}) {
        const int t = GradientWeight(c.d, x, y, 101, 51);
        EXPECT_GE(t, 0);
        EXPECT_LE(t, kFull);
      }
  }
  // Even a 1 x 1 area must not give a negative weight.
  EXPECT_GE(GradientWeight(gdSquareBox, 0, 0, 1, 1), 0);
}

class RzControls : public ::testing::Test {
 protected:
  // The application must be running before a form is created, and it is shut down after each test.
  void SetUp() override { Application->EnsureRunning(); }
  void TearDown() override { Application->Shutdown(); }
};

TEST_F(RzControls, BackgroundPaintsItsGradientOverTheWholeControl) {
  TForm* form = TForm::Create<TForm>(nullptr);
  std::unique_ptr<TForm> owner(form);
  form->SetBounds(0, 0, 60, 40);
  auto* back = new TRzBackground(form);
  back->SetParent(form);
  back->SetAlign(alClient);
  back->SetGradientColorStart(clRed);
  back->SetGradientColorStop(clBlue);
  back->SetGradientDirection(gdVerticalEnd);
  TBitmap shot(60, 40);
  form->PaintTo(shot.Canvas(), 0, 0);
  // Masking keeps the 24 colour bits, with red in bits 16 to 23 and blue in the low byte.
  // gdVerticalEnd runs from x 0 toward the right edge, so the left column should be nearly pure
  // red and the right nearly pure blue.
  const TPixel left = shot.ScanLine(20)[0] & 0xFFFFFF, right = shot.ScanLine(20)[59] & 0xFFFFFF;
  EXPECT_GT(left >> 16 & 0xFF, 240u);
  EXPECT_LT(left & 0xFF, 16u);
  EXPECT_GT(right & 0xFF, 240u);
  EXPECT_LT(right >> 16 & 0xFF, 16u);
}

TEST_F(RzControls, LabelFitsItsTextAndRaisesIt) {
  TForm* form = TForm::Create<TForm>(nullptr);
  std::unique_ptr<TForm> owner(form);
  form->SetBounds(0, 0, 200, 60);
  form->SetColor(clBlack);
  auto* label = new TRzLabel(form);
  label->SetParent(form);
  TFont font;
  font.Name = "DejaVu Sans";
  font.SetHeight(-20);
  font.Color = clRed;
  label->SetFont(font);
  label->SetCaption("Wide");
  const int narrow = label->Width();
  label->SetCaption("Wider text");
  EXPECT_GT(label->Width(), narrow);
  // Setting the caption resizes the label to the text's size plus 2 in each dimension.
  EXPECT_EQ(label->Width(), label->TextWidth("Wider text") + 2);
  EXPECT_EQ(label->Height(), label->TextHeight("Wider text") + 2);

  label->SetTransparent(true);
  label->SetTextStyle(tsRaised);
  label->SetHighlightColor(clWhite);
  label->SetShadowColor(clBlue);
  TBitmap shot(200, 60);
  form->PaintTo(shot.Canvas(), 0, 0);
  // With the raised style, the text, highlight and shadow colours must each appear exactly
  // somewhere inside the label's rectangle on the black form.
  bool red = false, white = false, blue = false;
  for (int y = 0; y < label->Height(); ++y)
    for (int x = 0; x < label->Width(); ++x) {
      const TPixel p = shot.ScanLine(y)[x] & 0xFFFFFF;
      red |= p == 0xFF0000;
      white |= p == 0xFFFFFF;
      blue |= p == 0x0000FF;
    }
  EXPECT_TRUE(red && white && blue);
}

}  // namespace

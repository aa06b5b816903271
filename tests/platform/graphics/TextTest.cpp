/*
 * Starts one Qt GUI application for the whole test run through a gtest environment, then tests
 * font sizing, text measuring and text drawing on canvases. Drawing tests count pixels that differ
 * from white inside and outside areas, to check where text was drawn.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>

#include "platform/graphics/Graphics.h"

namespace {

// Creates the Qt application before any test runs and destroys it after all tests finish.
class QtApplication : public ::testing::Environment {
 public:
  void SetUp() override { app_ = std::make_unique<QGuiApplication>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

 private:
  // Qt keeps argc by reference and expects argv to stay valid for as long as the application
  // exists, so both live in members next to it.
  int argc_ = 1;
  char name_[16] = "graphics_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QGuiApplication> app_;
};

// Registered during static initialisation; gtest then owns the environment and runs its SetUp
// before the first test.
[[maybe_unused]] ::testing::Environment* const kQt = ::testing::AddGlobalTestEnvironment(new QtApplication);

// Counts the pixels in the half-open area whose colour differs from colour.
int CountNot(const TBitmap& b, TColor colour, const TRect& area) {
  int n = 0;
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) n += b.Canvas().Pixels(x, y) != colour;
  return n;
}

constexpr TColor kWhite = 0xFFFFFF, kRed = 0x0000FF;

}  // namespace

TEST(Font, PixelHeightFromPointsRoundsHalvesAwayFromZero) {
  // Each pair fits height = -round(size × 4 / 3): 8 gives 10.67, so -11, and 7 gives 9.33, so -9;
  // a negative size gives a positive height.
  const std::pair<int, int> sizes[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}, {7, -9}, {-12, 16}};
  for (auto [size, height] : sizes) {
    TFont f;
    f.Size = size;
    EXPECT_EQ(f.Height(), height) << size;
  }
  // The reverse conversion rounds halves away from zero: -6 gives 4.5, so 5, and 6 gives -4.5, so
  // -5.
  const std::pair<int, int> heights[] = {{-16, 12}, {-2, 2}, {-6, 5}, {6, -5}};
  for (auto [height, size] : heights) {
    TFont f;
    f.SetHeight(height);
    EXPECT_EQ(f.Size, size) << height;
  }
}

TEST(Text, MeasuresAndFallsBackToDejaVu) {
  TBitmap b(10, 10);
  TCanvas& c = b.Canvas();
  c.Font.Size = 12;
  EXPECT_EQ(c.TextWidth(""), 0);
  const int one = c.TextWidth("W"), three = c.TextWidth("WWW");
  EXPECT_GT(one, 0);
  EXPECT_GT(three, 2 * one);
  EXPECT_GE(c.TextHeight("W"), 16);
  EXPECT_LT(c.TextHeight("W"), 32);
  // An unknown face falls back to DejaVu Sans, so both names measure the same width.
  c.Font.Name = "No Such Face At All";
  const int fallback = c.TextWidth("Hello");
  c.Font.Name = "DejaVu Sans";
  EXPECT_EQ(c.TextWidth("Hello"), fallback);
  c.Font.Style = fsBold;
  EXPECT_GE(c.TextWidth("Hello"), fallback);
}

TEST(Text, TextOutDrawsInsideItsExtentAndHonoursClipAndBrush) {
  TBitmap b(120, 40);
  TCanvas& c = b.Canvas();
  c.Font.Size = 14;
  c.Font.Color = kRed;
  // With a clear brush only glyph pixels change, so every non-white pixel must lie inside the text
  // extent.
  c.Brush.Style = bsClear;
  c.TextOut(10, 5, "Hello");
  const TPoint size = c.TextExtent("Hello");
  const TRect box = Bounds(10, 5, size.X, size.Y);
  EXPECT_GT(CountNot(b, kWhite, box), 10);
  EXPECT_EQ(CountNot(b, kWhite, Rect(0, 0, 120, 40)), CountNot(b, kWhite, box));
  // TextOut moves the pen position right by the width of the text.
  EXPECT_EQ(c.PenPos, Point(10 + size.X, 5));

  TBitmap clipped(120, 40);
  clipped.Canvas().Font = c.Font;
  clipped.Canvas().Brush.Style = bsClear;
  TRegion none;
  // An empty clip region stops all drawing.
  clipped.Canvas().SelectClipRgn(&none);
  clipped.Canvas().TextOut(10, 5, "Hello");
  EXPECT_EQ(CountNot(clipped, kWhite, Rect(0, 0, 120, 40)), 0);

  TBitmap opaque(120, 40);
  opaque.Canvas().Font = c.Font;
  // With the default solid brush, the background of the text box is filled from its top-left
  // pixel, while the pixel just to its left stays white.
  opaque.Canvas().Brush.Color = 0x00FF00;
  opaque.Canvas().TextOut(10, 5, "Hello");
  EXPECT_EQ(opaque.Canvas().Pixels(10, 5), 0x00FF00);
  EXPECT_EQ(opaque.Canvas().Pixels(9, 5), kWhite);
}

TEST(Text, DrawTextMeasuresAndWraps) {
  TBitmap b(200, 100);
  TCanvas& c = b.Canvas();
  c.Font.Size = 10;
  TRect line = Rect(0, 0, 200, 0);
  // DT_CALCRECT only measures: it resizes line to the text and returns the height, drawing
  // nothing.
  const int h = c.DrawText("one two three", line, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(line.Width(), c.TextWidth("one two three"));
  EXPECT_EQ(line.Height(), h);
  // Only slightly wider than "three", so the text has to wrap onto at least two lines.
  TRect narrow = Rect(0, 0, c.TextWidth("three") + 2, 0);
  c.DrawText("one two three", narrow, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GE(narrow.Height(), 2 * h);
  EXPECT_EQ(CountNot(b, kWhite, Rect(0, 0, 200, 100)), 0);  // measuring draws nothing
  TRect area = Rect(0, 0, 200, 100);
  c.Brush.Style = bsClear;
  c.DrawText("centred", area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The centred word fits between x 60 and 140, so the left 60 columns stay white.
  EXPECT_EQ(CountNot(b, kWhite, Rect(0, 0, 60, 100)), 0);
  EXPECT_GT(CountNot(b, kWhite, Rect(60, 30, 140, 70)), 0);
}

/*
 * Tests PaintGradient and the TKoChargeImg control. Painted() paints one gradient kind into a
 * fresh bitmap, and Steps() paints from black to red so that each pixel's red channel gives its
 * step number. Band, rectangle and centred kinds are checked pixel by pixel against small models
 * that give the last step covering each pixel. Elliptic and polygon kinds must match
 * PaintedStepByStep, which fills every step with canvas primitives. The diagonal kinds are sampled
 * and checked to grow steadily. The control tests reach its buffer and its protected mouse methods
 * through Probe, and feed it mouse messages through the OnAForm fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control/koGradeColorImage.h"
#include "platform/core/Arith.h"
#include "platform/core/Colors.h"
#include "platform/forms/Forms.h"

namespace {

// Pixels no step paints read as this white, which the models' -1 case and WhitePixels rely on.
constexpr TColor kWhite = 0xFFFFFF;

TBitmap Painted(TGradientFillType kind, int w, int h, TColor from, TColor to) {
  TBitmap target(w, h);
  // Only the rectangle's Right and Bottom count, as the width and height; the gradient is always
  // painted from (0, 0).
  PaintGradient(target.Canvas(), kind, from, to, Rect(7, 9, w, h));  // Left and Top play no part
  return target;
}

// The red channel sits in the low byte of a TColor.
int Red(const TBitmap& b, int x, int y) { return b.Canvas().Pixels(x, y) & 0xFF; }

// With black to red over 255 steps the red channel is the step number.
TBitmap Steps(TGradientFillType kind, int w, int h) { return Painted(kind, w, h, 0x000000, 0x0000FF); }

// ---- step colours ------------------------------------------------------------------

TEST(GradientColours, EachChannelRunsFromTheStartToTheEndColour) {
  // Horizontal bands at 256 columns: column i is step i.
  const TBitmap b = Painted(rgsHorizontal, 256, 2, clNavy, clWhite);
  // Worked example for column 128: red and green run from 0 to 255, giving 128 = 0x80; blue runs
  // from 0x80 to 0xFF, giving 128 + 127 x 128 / 255 = 191.75, rounded to 0xC0, hence 0xC08080.
  struct Case {
    int column;
    TColor colour;
  } cases[] = {{0, clNavy}, {1, 0x800101}, {128, 0xC08080}, {254, 0xFFFEFE}, {255, clWhite}};
  for (const Case& c : cases) EXPECT_EQ(b.Canvas().Pixels(c.column, 1), c.colour) << c.column;
}

// No system colour lookup happens: both ends give the same pixel at every column, the value
// clBtnFace encodes.
TEST(GradientColours, SystemColoursPaintAsTheRawValueTheyEncode) {
  const TBitmap b = Painted(rgsHorizontal, 256, 1, clBtnFace, clBtnFace);
  EXPECT_EQ(b.Canvas().Pixels(0, 0), 0x00000F);
  EXPECT_EQ(b.Canvas().Pixels(200, 0), 0x00000F);
}

// Worked example: from 1 to 0, row 1 is 1 - 0.5, and the -0.5 rounds away from zero to -1, giving
// 0; from 0 to 1 the +0.5 rounds up to 1.
TEST(GradientColours, ExactHalvesRoundAwayFromZeroBothWays) {
  // Four rows centred: the divisor is 2 and row 1 is step 1, half way.
  EXPECT_EQ(Red(Painted(rgsVerticalCenter, 3, 4, 0x000001, 0x000000), 0, 1), 0);
  EXPECT_EQ(Red(Painted(rgsVerticalCenter, 3, 4, 0x000000, 0x000001), 0, 1), 1);
}

// ---- the rectangle kinds, pixel by pixel -----------------------------------------

// The last step whose rectangle holds the pixel, straight from the pattern's rules; -1 for none.
using StepAt = std::function<int(int x, int y, int w, int h)>;

// Scans every step and keeps the last one whose half-open span [Left, Right) holds p, just as
// later steps paint over earlier ones.
int LastBand(int p, int n, int steps, const std::function<TRect(int)>& band) {
  int found = -1;
  for (int i = 0; i < steps; ++i) {
    const TRect r = band(i);
    if (p >= r.Left && p < r.Right) found = i;
  }
  return found;
}

int BandStep(int p, int n) {
  // Step i spans columns MulDiv(i, n, 256) to MulDiv(i + 1, n, 256). For n = 1 only step 127 gets
  // a non-empty span, 0 to 1 (128 / 256 rounds up), which is why a 1-wide band is step 127.
  return LastBand(p, n, 256, [n](int i) { return Rect(MulDiv(i, n, 256), 0, MulDiv(i + 1, n, 256), 0); });
}

// The box starts at (0, 0, w + 2, h + 2), and each step moves every side in by half the size over
// 255 before the test; the bounds are truncated to whole pixels.
int RectangleStep(int x, int y, int w, int h) {
  // The box moves in step by step, so the edges are running sums.
  int found = -1;
  double l = 0, t = 0, r = w + 2, b = h + 2;
  const double dx = w / 2.0 / 255, dy = h / 2.0 / 255;
  for (int i = 0; i <= 255; ++i) {
    l += dx, r -= dx, t += dy, b -= dy;
    if (x >= int(l) && x < int(r) && y >= int(t) && y < int(b)) found = i;
  }
  return found;
}

// Row p of n centred rows: step p from the near edge, and the mirror of step i lies at n - i.
int CentredStep(int p, int n) {
  const int half = n / 2;
  if (half == 0) return -1;
  int found = -1;
  for (int i = 0; i <= half; ++i)
    if (p == i || p == n - i) found = i;
  return found;
}

struct RectKind {
  TGradientFillType kind;
  StepAt step;
  // Centred kinds spread the colours over half the size in steps; the others use 255 steps.
  int divisor(int w, int h) const {
    if (kind == rgsVerticalCenter) return h / 2;
    if (kind == rgsHorizontalCenter) return w / 2;
    return 255;
  }
};

// Pairs each rectangle kind with the model that predicts its steps.
const RectKind kRectKinds[] = {
    {rgsHorizontal, [](int x, int, int w, int) { return BandStep(x, w); }},
    {rgsVertical, [](int, int y, int, int h) { return BandStep(y, h); }},
    {rgsRectangle, RectangleStep},
    {rgsVerticalCenter, [](int, int y, int, int h) { return CentredStep(y, h); }},
    {rgsHorizontalCenter, [](int x, int, int w, int) { return CentredStep(x, w); }},
};

// Sizes run from 1 x 1 up to more than 256 either way; each size reports at most three wrong
// pixels so that a failure stays readable.
TEST(GradientRectangleKinds, EveryPixelHasTheColourOfTheLastStepThatCoversIt) {
  const TPoint sizes[] = {{1, 1}, {2, 5}, {6, 6}, {100, 37}, {256, 3}, {300, 260}};
  for (const RectKind& k : kRectKinds)
    for (const TPoint size : sizes) {
      const int w = size.X, h = size.Y;
      const TBitmap b = Steps(k.kind, w, h);
      int wrong = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int i = k.step(x, y, w, h);
          // Step i of a black-to-red gradient is red MulDiv(i, 255, divisor), with green and blue
          // zero.
          const TColor expected = i < 0 ? kWhite : MulDiv(i, 255, k.divisor(w, h));
          if (b.Canvas().Pixels(x, y) != expected && ++wrong <= 3)
            ADD_FAILURE() << "kind " << int(k.kind) << " at " << w << "x" << h << " pixel " << x << "," << y;
        }
    }
}

TEST(GradientRectangleKinds, BandsTileTheWidthWhateverItIs) {
  struct Case {
    int width, first, last;
  } cases[] = {{1, 127, 127}, {100, 1, 254}, {256, 0, 255}, {300, 0, 255}};
  for (const Case& c : cases) {
    const TBitmap b = Steps(rgsHorizontal, c.width, 2);
    EXPECT_EQ(Red(b, 0, 0), c.first) << c.width;
    EXPECT_EQ(Red(b, c.width - 1, 1), c.last) << c.width;
    // Across any width the steps never go back.
    for (int x = 1; x < c.width; ++x) ASSERT_GE(Red(b, x, 0), Red(b, x - 1, 0)) << c.width << " column " << x;
  }
}

// The same expected colours serve for the rows of the vertical kind and the columns of the
// horizontal kind.
TEST(GradientRectangleKinds, CentredRowsMeetInTheEndColour) {
  struct Case {
    int height;
    std::vector<TColor> rows;
  } cases[] = {
      {1, {kWhite}},
      {2, {0x000000, 0x0000FF}},
      {5, {0x000000, 0x000080, 0x0000FF, 0x0000FF, 0x000080}},
      {6, {0x000000, 0x000055, 0x0000AA, 0x0000FF, 0x0000AA, 0x000055}},
  };
  for (const Case& c : cases) {
    const TBitmap rows = Steps(rgsVerticalCenter, 3, c.height);
    const TBitmap columns = Steps(rgsHorizontalCenter, c.height, 3);
    for (int i = 0; i < c.height; ++i) {
      EXPECT_EQ(rows.Canvas().Pixels(1, i), c.rows[static_cast<size_t>(i)]) << c.height << " row " << i;
      EXPECT_EQ(columns.Canvas().Pixels(i, 1), c.rows[static_cast<size_t>(i)]) << c.height << " column " << i;
    }
  }
}

// ---- the other kinds: sampled points and coverage -------------------------------------

// Pixels left white, apart from the last row and column when those may stay white.
int WhitePixels(const TBitmap& b, bool skipLastRowAndColumn) {
  // The skip is for the diagonal kinds, whose fill leaves out the last column and row.
  int white = 0;
  const int w = b.Width() - (skipLastRowAndColumn ? 1 : 0), h = b.Height() - (skipLastRowAndColumn ? 1 : 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) white += b.Canvas().Pixels(x, y) == kWhite;
  return white;
}

// White pixels are skipped, since their red channel of 255 would hide the true maximum.
int MaxRed(const TBitmap& b) {
  int most = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Canvas().Pixels(x, y) != kWhite) most = std::max(most, Red(b, x, y));
  return most;
}

// Corners are sampled one pixel in from each edge; the painted colour never reaches step 255.
TEST(GradientDiagonalKinds, RunFromTheirCornerTowardStep254AndNeverReachTheEnd) {
  constexpr int W = 100, H = 60;
  struct Case {
    TGradientFillType kind;
    TPoint nearCorner, farCorner;
  } cases[] = {
      {rgsNWSE, {1, 1}, {W - 2, H - 2}},
      {rgsNWSW, {W - 2, 1}, {1, H - 2}},
      {rgsSENW, {W - 2, H - 2}, {1, 1}},
      {rgsSWNE, {1, H - 2}, {W - 2, 1}},
  };
  for (const Case& c : cases) {
    const TBitmap b = Steps(c.kind, W, H);
    EXPECT_LE(Red(b, c.nearCorner.X, c.nearCorner.Y), 6) << int(c.kind);
    EXPECT_GE(Red(b, c.farCorner.X, c.farCorner.Y), 240) << int(c.kind);
    EXPECT_LE(MaxRed(b), 254) << int(c.kind);
    // The bands' edges lie on the last column and row, which the fill leaves out.
    EXPECT_EQ(WhitePixels(b, true), 0) << int(c.kind);
    // Half way along the diagonal lies half way through the steps.
    const int mid = Red(b, W / 2, H / 2);
    EXPECT_GE(mid, 120) << int(c.kind);
    EXPECT_LE(mid, 135) << int(c.kind);
    // The colour grows away from the corner along both edges.
    const int dx = c.farCorner.X > c.nearCorner.X ? 1 : -1, dy = c.farCorner.Y > c.nearCorner.Y ? 1 : -1;
    // The walk of H - 3 pixels keeps both edge walks inside the 60-pixel height.
    for (int k = 1; k < H - 2; ++k) {
      ASSERT_GE(Red(b, c.nearCorner.X + dx * k, c.nearCorner.Y), Red(b, c.nearCorner.X + dx * (k - 1), c.nearCorner.Y));
      ASSERT_GE(Red(b, c.nearCorner.X, c.nearCorner.Y + dy * k), Red(b, c.nearCorner.X, c.nearCorner.Y + dy * (k - 1)));
    }
  }
}

// Each pixel takes all its channels from a single step, so green equals red and blue follows 128 +
// 127 x red / 255; (0, 98) is the start corner, since row 99 is left out.
TEST(GradientDiagonalKinds, NavyToWhiteKeepsEachStepsChannelsTogether) {
  const TBitmap b = Painted(rgsSWNE, 200, 100, clNavy, clWhite);
  EXPECT_EQ(b.Canvas().Pixels(0, 98), clNavy);
  for (int y = 0; y < 99; ++y)
    for (int x = 0; x < 199; ++x) {
      const TColor c = b.Canvas().Pixels(x, y);
      const int red = c & 0xFF, green = (c >> 8) & 0xFF, blue = (c >> 16) & 0xFF;
      ASSERT_EQ(green, red) << x << "," << y;
      ASSERT_EQ(blue, 128 + MulDiv(red, 127, 255)) << x << "," << y;
      ASSERT_LE(red, 254);
    }
}

// Each step's shape filled in turn on the canvas, later steps over earlier ones.
TBitmap PaintedStepByStep(TGradientFillType kind, int W, int H) {
  // The pen is cleared so that only the fills land on the canvas.
  TBitmap b(W, H);
  TCanvas& c = b.Canvas();
  c.Pen.Style = psClear;
  // Step i of d steps gets red MulDiv(i, 255, d).
  auto brush = [&](int i, int d) { c.Brush.Color = MulDiv(i, 255, d); };
  if (kind == rgsElliptic) {
    // 156 ellipses, starting a quarter of the size beyond each side (plus 4 at the right and
    // bottom), shrink by three quarters of the size over 155 steps toward the centre.
    double l = -W / 4.0, t = -H / 4.0, r = W + W / 4.0 + 4, bt = H + H / 4.0 + 4;
    const double dx = (W / 2.0 + W / 4.0) / 155, dy = (H / 2.0 + H / 4.0) / 155;
    for (int i = 0; i <= 155; ++i) {
      l += dx, r -= dx, t += dy, bt -= dy;
      brush(i, 155);
      c.Ellipse(int(l), int(t), int(r), int(bt));
    }
  }
  // This loop covers every kind except the elliptic one.
  for (int i = 0; i <= 255 && kind != rgsElliptic; ++i) {
    brush(i, 255);
    // xi to xj and yi to yj are step i's share of the width and the height.
    const int xi = MulDiv(i, W, 255), xj = MulDiv(i + 1, W, 255), yi = MulDiv(i, H, 255), yj = MulDiv(i + 1, H, 255);
    if (kind == rgsSweet) {
      const TPoint m{W / 2, H / 2};
      // Four thin triangles fan out from the centre to step i's slice of each edge. Left and top
      // run forward from the top-left corner; right and bottom run back from the bottom-right
      // corner.
      c.Polygon({m, {0, yi}, {0, yj}, {0, yj}});
      c.Polygon({m, {W, H - yi}, {W, H - yj}, {W, H - yj}});
      c.Polygon({m, {xi, 0}, {xj, 0}, {xj, 0}});
      c.Polygon({m, {W - xi, H}, {W - xj, H}, {W - xj, H}});
    } else if (kind == rgsStrange) {
      // One corner walks from (0, 0) to (W, H) and another moves up the left edge, while (W, H)
      // and (W, 0) stay fixed.
      c.Polygon({{xi, yi}, {0, H - yi}, {W, H}, {W, 0}});
    } else {
      // This branch covers the remaining kind that reaches here, rgsNeo in these tests: two
      // opposite corners move half way toward the centre over the steps.
      const int hx = MulDiv(i, W / 2, 255), hy = MulDiv(i, H / 2, 255);
      c.Polygon({{hx, hy}, {0, H}, {W - hx, H - hy}, {W, 0}});
    }
  }
  return b;
}

// Every pixel must match the step-by-step painting exactly, at a wide, a square and a tall thin
// size.
TEST(GradientShapeKinds, EqualPaintingEveryStepInTurn) {
  for (TGradientFillType kind : {rgsElliptic, rgsSweet, rgsStrange, rgsNeo})
    for (const TPoint size : {TPoint{100, 60}, TPoint{24, 24}, TPoint{7, 300}}) {
      const TBitmap got = Steps(kind, size.X, size.Y), want = PaintedStepByStep(kind, size.X, size.Y);
      int wrong = 0;
      for (int y = 0; y < size.Y; ++y)
        for (int x = 0; x < size.X; ++x)
          if (got.Canvas().Pixels(x, y) != want.Canvas().Pixels(x, y) && ++wrong <= 3)
            ADD_FAILURE() << "kind " << int(kind) << " at " << size.X << "x" << size.Y << " pixel " << x << "," << y;
    }
}

// Each shape kind must leave no white pixel, and sampled pixels must fall within the given ranges
// of red.
TEST(GradientShapeKinds, CoverTheWholePictureAndSampleAsTheirShapesSay) {
  constexpr int W = 100, H = 60;
  struct Sample {
    TPoint at;
    int low, high;
  };
  struct Case {
    TGradientFillType kind;
    std::vector<Sample> samples;
  } cases[] = {
      // The border near the start, the middle near the end (red is 255 * step / 155 here).
      {rgsElliptic, {{{0, 0}, 0, 20}, {{W - 1, H - 1}, 0, 40}, {{W / 2 + 1, H / 2 + 1}, 245, 255}}},
      // Blades from the centre: the left and top edges start at the top-left corner,
      // the right and bottom edges at the bottom-right corner.
      {rgsSweet, {{{0, 1}, 0, 6}, {{0, H - 2}, 248, 255}, {{1, 0}, 0, 6}, {{W - 2, 0}, 248, 255},
                  {{W - 1, H - 2}, 0, 6}, {{W - 1, 1}, 248, 255}}},
      {rgsStrange, {{{1, H - 2}, 0, 40}, {{1, 1}, 0, 6}}},
      {rgsNeo, {{{1, 1}, 0, 8}, {{W - 2, H - 2}, 0, 8}}},
  };
  for (const Case& c : cases) {
    const TBitmap b = Steps(c.kind, W, H);
    EXPECT_EQ(WhitePixels(b, false), 0) << int(c.kind);
    for (const Sample& s : c.samples) {
      const int red = Red(b, s.at.X, s.at.Y);
      EXPECT_GE(red, s.low) << int(c.kind) << " at " << s.at.X << "," << s.at.Y;
      EXPECT_LE(red, s.high) << int(c.kind) << " at " << s.at.X << "," << s.at.Y;
    }
  }
}

// Along the diagonal from (0, 0) the colour never drops before the centre, which reaches at least
// 250.
TEST(GradientShapeKinds, EllipsesGrowTowardTheirCentre) {
  const TBitmap b = Steps(rgsElliptic, 100, 100);
  EXPECT_GE(Red(b, 51, 51), 250);
  for (int p = 1; p <= 51; ++p) ASSERT_GE(Red(b, p, p), Red(b, p - 1, p - 1)) << p;
}

// The target is first filled with 0x123456, so zero or negative sizes must leave every pixel as it
// was. A kind value past the known ones paints exactly the 4 x 3 rectangle white: (3, 2) is inside
// it, while (4, 2) and (3, 3) just outside keep the fill.
TEST(GradientPainter, EmptySizesTouchNothingAndUnknownKindsCopyWhite) {
  TBitmap target(10, 10);
  target.Canvas().Brush.Color = 0x123456;
  target.Canvas().FillRect(Rect(0, 0, 10, 10));
  for (TGradientFillType kind : {rgsHorizontal, rgsElliptic, rgsSweet}) {
    PaintGradient(target.Canvas(), kind, 0, 0x0000FF, Rect(0, 0, 0, 10));
    PaintGradient(target.Canvas(), kind, 0, 0x0000FF, Rect(0, 0, 10, 0));
    PaintGradient(target.Canvas(), kind, 0, 0x0000FF, Rect(0, 0, -5, -5));
  }
  EXPECT_EQ(WhitePixels(target, false), 0);
  PaintGradient(target.Canvas(), static_cast<TGradientFillType>(13), 0, 0x0000FF, Rect(0, 0, 4, 3));
  EXPECT_EQ(target.Canvas().Pixels(3, 2), kWhite);
  EXPECT_EQ(target.Canvas().Pixels(4, 2), 0x123456);
  EXPECT_EQ(target.Canvas().Pixels(3, 3), 0x123456);
}

// Runs every kind over single-pixel and one-pixel-thin sizes; the check is only that painting
// returns.
TEST(GradientPainter, EveryKindCoversTinyAndThinSizes) {
  for (int kind = rgsHorizontal; kind <= rgsNeo; ++kind)
    for (const TPoint size : {TPoint{1, 1}, TPoint{1, 300}, TPoint{300, 1}, TPoint{3, 2}}) {
      const TBitmap b = Steps(static_cast<TGradientFillType>(kind), size.X, size.Y);
      EXPECT_EQ(b.Width(), size.X);  // returns, whatever it drew
    }
}

// ---- the control ------------------------------------------------------------------

class Probe : public TKoChargeImg {
 public:
  explicit Probe(TComponent* owner) : TKoChargeImg(owner) {
    // Counts every change of the buffer bitmap, so the tests can see when the control repaints it.
    Buffer()->OnChange = [this](TObject*) { ++bufferChanges; };
  }
  const TBitmap& Picture() { return *Buffer(); }
  using TKoChargeImg::MouseDown;
  using TKoChargeImg::MouseUp;
  int bufferChanges = 0;
};

// A borderless 100 x 100 form with the 30 x 40 control at (10, 20); the log holds one string per
// event.
struct OnAForm : ::testing::Test {
  std::unique_ptr<TForm> form{TForm::Create<TForm>(nullptr)};
  Probe* img = nullptr;
  std::vector<std::string> seen;
  void SetUp() override {
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 100, 100);
    img = new Probe(form.get());
    img->SetBounds(10, 20, 30, 40);
    img->SetParent(form.get());
    img->OnClick = [this](TObject*) { seen.push_back("click"); };
    img->OnDblClick = [this](TObject*) { seen.push_back("dblclick"); };
    img->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
      seen.push_back("down" + std::string(b == mbRight ? " right" : "") + (s & ssDouble ? " double" : ""));
    };
    img->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
      seen.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    };
    form->Show();
  }
  // Form coordinates, so that the press holds the mouse for the control.
  void Send(UINT msg, int x, int y) { SendMessage(form->Handle(), msg, 0, MAKELPARAM(x + 10, y + 20)); }
};

// Built with no owner and no parent, the control already holds its default red-to-white 24 x 24
// elliptic picture in its buffer.
TEST(GradientImage, StartsAsARedToWhiteEllipseOf24Pixels) {
  Probe img(nullptr);
  EXPECT_EQ(img.Width(), 24);
  EXPECT_EQ(img.Height(), 24);
  EXPECT_EQ(img.FromColor(), 0x0000FF);
  EXPECT_EQ(img.ToColor(), 0xFFFFFF);
  EXPECT_EQ(img.GradientFillType(), rgsElliptic);
  const TBitmap expected = Painted(rgsElliptic, 24, 24, 0x0000FF, 0xFFFFFF);
  const TBitmap& shown = img.Picture();
  EXPECT_EQ(shown.Canvas().Pixels(0, 0) & 0xFF, 0xFF);          // red at the border
  EXPECT_LE((shown.Canvas().Pixels(0, 0) >> 8) & 0xFF, 0x20);
  EXPECT_GE((shown.Canvas().Pixels(12, 12) >> 8) & 0xFF, 0xF0);  // white in the middle
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) ASSERT_EQ(shown.Canvas().Pixels(x, y), expected.Canvas().Pixels(x, y));
}

// The buffer is repainted only when a colour, the kind or the size changes. Setting the same
// values again and moving without a resize leaves the change count alone, while painting still
// copies the buffer to the new position.
TEST_F(OnAForm, PaintingCopiesTheBufferAndRepaintsItOnlyOnAChange) {
  img->SetFromColor(0x000000);
  img->SetToColor(0x0000FF);
  img->SetGradientFillType(rgsVertical);
  const TBitmap expected = Painted(rgsVertical, 30, 40, 0x000000, 0x0000FF);
  TBitmap shot(100, 100);
  form->PaintTo(shot.Canvas(), 0, 0);
  EXPECT_EQ(shot.Canvas().Pixels(15, 20), expected.Canvas().Pixels(5, 0));
  EXPECT_EQ(shot.Canvas().Pixels(15, 59), expected.Canvas().Pixels(5, 39));
  // Form row 60 is one past the control's last row (20 + 40).
  EXPECT_NE(shot.Canvas().Pixels(15, 60), expected.Canvas().Pixels(5, 39));  // below the control: the form

  const int before = img->bufferChanges;
  img->SetFromColor(0x000000);
  img->SetToColor(0x0000FF);
  img->SetGradientFillType(rgsVertical);
  img->SetBounds(50, 50, 30, 40);  // a move without a resize
  form->PaintTo(shot.Canvas(), 0, 0);
  EXPECT_EQ(img->bufferChanges, before);
  EXPECT_EQ(shot.Canvas().Pixels(55, 50), expected.Canvas().Pixels(5, 0));

  img->SetToColor(0x00FF00);
  EXPECT_GT(img->bufferChanges, before);
  EXPECT_EQ(img->Picture().Canvas().Pixels(5, 39), Painted(rgsVertical, 30, 40, 0, 0x00FF00).Canvas().Pixels(5, 39));
  const int afterColour = img->bufferChanges;
  img->SetBounds(50, 50, 20, 10);
  EXPECT_GT(img->bufferChanges, afterColour);
  EXPECT_EQ(img->Picture().Width(), 20);
  EXPECT_EQ(img->Picture().Canvas().Pixels(5, 9), Painted(rgsVertical, 20, 10, 0, 0x00FF00).Canvas().Pixels(5, 9));
}

// The press is at (5, 5). A release clicks for x from 0 to 30 and y from 0 to 40, both far edges
// included, although 30 and 40 are one past the last pixel.
TEST_F(OnAForm, AReleaseClicksWithinBothFarEdgesInclusive) {
  struct Case {
    int x, y;
    bool clicks;
  } cases[] = {{0, 0, true}, {30, 40, true}, {0, 40, true}, {-1, -1, false}, {31, 41, false}, {15, 41, false}};
  for (const Case& c : cases) {
    seen.clear();
    Send(WM_LBUTTONDOWN, 5, 5);
    Send(WM_LBUTTONUP, c.x, c.y);
    std::vector<std::string> expected{"down"};
    if (c.clicks) expected.push_back("click");
    expected.push_back("up " + std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(seen, expected) << c.x << "," << c.y;
  }
}

// A right press fires down but arms no click; after a left press, even a right release clicks.
TEST_F(OnAForm, OnlyALeftPressArmsTheClickAndAnyReleaseTestsIt) {
  Send(WM_RBUTTONDOWN, 5, 5);
  Send(WM_RBUTTONUP, 5, 5);
  Send(WM_LBUTTONDOWN, 5, 5);
  Send(WM_RBUTTONUP, 6, 6);
  EXPECT_EQ(seen, (std::vector<std::string>{"down right", "up 5,5", "down", "click", "up 6,6"}));
}

// The second press arrives as a double-click message: down carries ssDouble, dblclick fires, and
// its release clicks once more.
TEST_F(OnAForm, ADoubleClickFiresItsEventsInOrder) {
  Send(WM_LBUTTONDOWN, 5, 5);
  Send(WM_LBUTTONUP, 5, 5);
  Send(WM_LBUTTONDBLCLK, 5, 5);
  Send(WM_LBUTTONUP, 5, 5);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"down", "click", "up 5,5", "down double", "dblclick", "click", "up 5,5"}));
}

// While disabled, form messages reach no handler; a MouseDown called directly while disabled arms
// nothing either, so after enabling, MouseUp only logs the release.
TEST_F(OnAForm, ADisabledControlTakesNoPressAndArmsNoClick) {
  img->SetEnabled(false);
  Send(WM_LBUTTONDOWN, 5, 5);
  Send(WM_LBUTTONUP, 5, 5);
  EXPECT_TRUE(seen.empty());
  img->MouseDown(mbLeft, 0, 5, 5);  // even when a press reaches it
  img->SetEnabled(true);
  img->MouseUp(mbLeft, 0, 5, 5);
  EXPECT_EQ(seen, (std::vector<std::string>{"up 5,5"}));
}

}  // namespace

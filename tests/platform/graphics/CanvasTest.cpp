/*
 * Exercises TBitmap storage and TCanvas drawing by drawing small pictures and then sampling pixels
 * or counting them with CountColour. The storage side covers size changes, pixel layout, copying,
 * moving, borrowed rows and OnChange; the drawing side covers fills, shapes, lines, hatch brushes,
 * pens, transparent drawing, copy modes and clip regions. Many counts are exact, so they pin down
 * which edge pixels a shape includes. The last test draws each case on a whole bitmap and on a
 * smaller bitmap whose canvas origin places it inside the whole, with and without a clip, and
 * requires identical pixels in the overlap.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/graphics/Graphics.h"

namespace {

// Canvas colours keep red in the low byte and blue in the third.
constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kBlack = 0;

// Goes through the canvas's Pixels lookup for every point, so the counts reflect canvas reads
// rather than raw scan lines.
int CountColour(const TCanvas& c, TColor colour) {
  int n = 0;
  for (int y = 0; y < c.Bitmap().Height(); ++y)
    for (int x = 0; x < c.Bitmap().Width(); ++x) n += c.Pixels(x, y) == colour;
  return n;
}

}  // namespace

TEST(Bitmap, NewIsWhiteAndResizeKeepsOverlapFillingWithBrush) {
  TBitmap b(3, 2);
  EXPECT_EQ(b.Canvas().Pixels(2, 1), kWhite);
  b.Canvas().SetPixels(1, 1, kRed);
  b.Canvas().Brush.Color = kBlue;
  // Growing from 3 x 2 to 4 x 3 keeps the old area, its white background included. Only the new
  // column 3 and row 2 take the brush colour set just before.
  b.SetSize(4, 3);
  EXPECT_EQ(b.Canvas().Pixels(1, 1), kRed);
  EXPECT_EQ(b.Canvas().Pixels(0, 0), kWhite);
  EXPECT_EQ(b.Canvas().Pixels(3, 0), kBlue);
  EXPECT_EQ(b.Canvas().Pixels(0, 2), kBlue);
  b.SetWidth(1);
  EXPECT_EQ(b.Width(), 1);
  // After the width shrinks to 1, column 1 is outside the bitmap, and Pixels reports -1 there.
  EXPECT_EQ(b.Canvas().Pixels(1, 1), -1);
  b.SetHeight(0);
  EXPECT_TRUE(b.Empty());
  // A negative width is expected to clamp to 0 rather than fail.
  b.SetSize(-5, 3);
  EXPECT_EQ(b.Width(), 0);
}

// A colour given with red in the low byte is stored in the scan line as blue, green, red bytes, so
// Pixels and ScanLine see the colour with its ends swapped.
TEST(Bitmap, ScanLineIsTopDownBgrx) {
  TBitmap b(2, 2);
  b.Canvas().SetPixels(1, 0, 0x00332211);  // B = 0x33, G = 0x22, R = 0x11
  const auto* bytes = reinterpret_cast<const uint8_t*>(b.ScanLine(0) + 1);
  EXPECT_EQ(bytes[0], 0x33);
  EXPECT_EQ(bytes[1], 0x22);
  EXPECT_EQ(bytes[2], 0x11);
  // Rows are stored top-down with no gap for this 2-wide bitmap: row 1 starts two pixels after row
  // 0.
  EXPECT_EQ(b.ScanLine(1), b.ScanLine(0) + 2);
  b.SetPixelFormat(pf24bit);
  EXPECT_EQ(b.PixelFormat(), pf24bit);
  // Changing the format to 24 bits keeps the colour already drawn.
  EXPECT_EQ(b.Canvas().Pixels(1, 0), 0x00332211);
}

TEST(Bitmap, AssignCopiesDeeplyAndRefusesForeignGraphics) {
  TBitmap a(2, 2);
  a.Canvas().SetPixels(0, 0, kRed);
  a.Transparent = true;
  a.TransparentColor = kRed;
  TBitmap b;
  b.Assign(a);
  // Drawing on a after Assign must not show in b, so b holds its own pixels; Transparent is copied
  // along with them.
  a.Canvas().SetPixels(0, 0, kBlue);
  EXPECT_EQ(b.Canvas().Pixels(0, 0), kRed);
  EXPECT_TRUE(b.Transparent);
  // Assigning a null graphic empties the target instead of failing.
  b.Assign(static_cast<const TGraphic*>(nullptr));
  EXPECT_TRUE(b.Empty());

  // A TGraphic that is not a TBitmap; assigning it into a bitmap must raise EInvalidGraphic.
  struct Foreign : TGraphic {
    int Width() const override { return 1; }
    int Height() const override { return 1; }
    void Draw(TCanvas&, const TRect&) const override {}
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<Foreign>(); }
  } foreign;
  EXPECT_THROW(b.Assign(foreign), EInvalidGraphic);
}

TEST(Bitmap, MovingTakesThePixelsAndLeavesTheSourceEmpty) {
  TBitmap a(3, 2);
  a.Canvas().SetPixels(2, 1, kRed);
  a.SetPixelFormat(pf24bit);
  TBitmap b(std::move(a));
  EXPECT_TRUE(a.Empty());
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Canvas().Pixels(2, 1), kRed);
  // The move carries the pixel format along with the pixels.
  EXPECT_EQ(b.PixelFormat(), pf24bit);

  TBitmap c(1, 1);
  int changes = 0;
  c.OnChange = [&](TObject*) { ++changes; };
  c = std::move(b);
  EXPECT_TRUE(b.Empty());
  // Move assignment notifies the receiving bitmap exactly once.
  EXPECT_EQ(changes, 1);
  // Each keeps drawing on its own pixels.
  c.Canvas().SetPixels(0, 0, kBlue);
  // The moved-from b can be resized and drawn on, and its new pixels do not alias c's.
  b.SetSize(1, 1);
  b.Canvas().SetPixels(0, 0, kRed);
  EXPECT_EQ(c.Canvas().Pixels(0, 0), kBlue);
  EXPECT_EQ(c.Canvas().Pixels(2, 1), kRed);
}

TEST(Bitmap, OnChangeFiresOnDrawingAndResizing) {
  TBitmap b(4, 4);
  int changes = 0;
  b.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &b);
    ++changes;
  };
  b.Canvas().FillRect(Rect(0, 0, 2, 2));
  b.SetSize(5, 5);
  TBitmap src(1, 1);
  b.Canvas().Draw(0, 0, src);
  // FillRect, SetSize and Draw each notify once, and every call passes the bitmap itself as
  // sender.
  EXPECT_EQ(changes, 3);
}

// A bitmap lent rows of a wider image draws as an owned one does and leaves
// the image's other columns alone, also when it is the source of a copy.
TEST(Bitmap, BorrowedRowsDrawAsOwnedOnesAndStayInsideTheirColumns) {
  // Each image row holds 20 pixels, but the lent bitmap covers only columns 5 to 16. Columns 0 to
  // 4 and 17 to 19 form a margin that must keep kMargin.
  constexpr int W = 12, H = 9, Stride = 20, Left = 5;
  constexpr TPixel kMargin = 0x00ABCDEF;
  std::vector<TPixel> image(static_cast<size_t>(Stride) * H, kMargin);
  // lent draws straight into image, which must outlive it; its rows step by Stride, not by W.
  TBitmap lent = TBitmap::Borrowing(image.data() + Left, W, H, Stride);
  TBitmap owned(W, H);
  TBitmap source(5, 4);
  source.Canvas().Brush.Color = kBlue;
  source.Canvas().FillRect(Rect(1, 1, 4, 3));
  // The same drawing sequence on both: fills, a rectangle reaching past the left edge, an ellipse
  // reaching past the right edge, a plain draw, a stretch and an overlapping self copy.
  for (TBitmap* b : {&lent, &owned}) {
    TCanvas& c = b->Canvas();
    c.Brush.Color = kWhite;
    c.FillRect(Rect(0, 0, W, H));
    c.Brush.Color = kRed;
    c.FillRect(Rect(-3, 2, 7, 6));
    c.Ellipse(4, 0, 14, 8);
    c.Draw(6, 5, source);
    c.StretchDraw(Rect(0, 4, 12, 12), source);
    c.CopyRect(Rect(2, 0, 8, 4), c, Rect(0, 3, 6, 7));  // overlapping copy onto itself
  }
  TBitmap fromLent(W, H), fromOwned(W, H);
  // Each bitmap is also read back as a stretch source, so borrowed rows must be read with the
  // right stride too.
  fromLent.Canvas().StretchDraw(Rect(0, 0, W, H), lent);
  fromOwned.Canvas().StretchDraw(Rect(0, 0, W, H), owned);
  // Copy-constructing from the borrowed bitmap gives compact owned rows, hence a stride of W
  // rather than 20.
  const TBitmap copy(lent);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      ASSERT_EQ(lent.ScanLine(y)[x], owned.ScanLine(y)[x]) << x << "," << y;
      ASSERT_EQ(fromLent.ScanLine(y)[x], fromOwned.ScanLine(y)[x]) << x << "," << y;
      ASSERT_EQ(copy.ScanLine(y)[x], owned.ScanLine(y)[x]) << x << "," << y;
    }
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < Stride; ++x)
      if (x < Left || x >= Left + W) {
        ASSERT_EQ(image[static_cast<size_t>(y) * Stride + x], kMargin) << x << "," << y;
      }
  EXPECT_EQ(copy.Stride(), W);
}

TEST(Canvas, FillRectHonoursBrushClipAndNormalises) {
  TBitmap b(8, 8);
  b.Canvas().Brush.Color = kRed;
  b.Canvas().FillRect(Rect(6, 6, 2, 2));  // reversed corners
  // The reversed corners normalise to (2, 2)-(6, 6). That is 4 x 4 = 16 pixels, with the right and
  // bottom edges left out, so (6, 6) stays white.
  EXPECT_EQ(CountColour(b.Canvas(), kRed), 16);
  EXPECT_EQ(b.Canvas().Pixels(2, 2), kRed);
  EXPECT_EQ(b.Canvas().Pixels(6, 6), kWhite);
  HRGN clip = CreateRectRgn(0, 0, 3, 8);
  b.Canvas().SelectClipRgn(clip.get());
  clip.reset();  // the canvas keeps a copy
  b.Canvas().Brush.Color = kBlue;
  b.Canvas().FillRect(Rect(-10, -10, 20, 20));
  // The 3 x 8 clip lets through 24 pixels of a fill that reaches far outside the bitmap, so the
  // fill is cut to both bitmap and clip.
  EXPECT_EQ(CountColour(b.Canvas(), kBlue), 24);
  b.Canvas().SelectClipRgn(nullptr);
  b.Canvas().Brush.Style = bsClear;
  b.Canvas().FillRect(Rect(0, 0, 8, 8));
  // A clear brush paints nothing, even with the clip removed.
  EXPECT_EQ(CountColour(b.Canvas(), kBlue), 24);
}

TEST(Canvas, RectangleFramesWithPenAndFillsWithBrush) {
  TBitmap b(6, 6);
  TCanvas& c = b.Canvas();
  c.Pen.Color = kBlack;
  c.Brush.Color = kRed;
  c.Rectangle(0, 0, 5, 4);
  EXPECT_EQ(c.Pixels(0, 0), kBlack);
  EXPECT_EQ(c.Pixels(4, 3), kBlack);
  EXPECT_EQ(c.Pixels(5, 3), kWhite);
  EXPECT_EQ(c.Pixels(2, 2), kRed);
  // The pen frames columns 0 to 4 and rows 0 to 3, leaving an interior of 3 x 2 filled with the
  // brush.
  EXPECT_EQ(CountColour(c, kRed), 3 * 2);
  c.Brush.Color = kBlue;
  c.FrameRect(Rect(0, 0, 6, 6));
  // FrameRect draws the outline with the brush: 6 * 4 - 4 = 20 pixels for a 6 x 6 rectangle.
  EXPECT_EQ(CountColour(c, kBlue), 20);
}

TEST(Canvas, LinesLeaveOutTheEndPoint) {
  TBitmap b(5, 5);
  TCanvas& c = b.Canvas();
  c.MoveTo(0, 0);
  c.LineTo(4, 4);
  // (0, 0) to (4, 4) draws (0, 0) through (3, 3); PenPos moves to the end point.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(c.Pixels(i, i), kBlack);
  EXPECT_EQ(c.Pixels(4, 4), kWhite);
  EXPECT_EQ(c.PenPos, Point(4, 4));
  c.Pen.Mode = pmXor;
  c.Pen.Color = kWhite;
  c.MoveTo(0, 0);
  c.LineTo(2, 0);
  // (0, 0) was black from the first line, and XOR with white turns it white; (1, 0) was white and
  // turns black.
  EXPECT_EQ(c.Pixels(0, 0), kWhite);
  EXPECT_EQ(c.Pixels(1, 0), kBlack);
}

TEST(Canvas, EllipsePolygonAndRoundRectStayInTheirBoxes) {
  TBitmap b(20, 20);
  TCanvas& c = b.Canvas();
  c.Brush.Color = kRed;
  c.Pen.Style = psClear;
  c.Ellipse(2, 2, 18, 12);
  EXPECT_EQ(c.Pixels(10, 7), kRed);
  EXPECT_EQ(c.Pixels(2, 2), kWhite);
  // Row 13 lies below the ellipse box, which ends at 12, so the whole row stays white.
  for (int x = 0; x < 20; ++x) EXPECT_EQ(c.Pixels(x, 13), kWhite);
  c.Pen.Style = psSolid;
  c.Brush.Color = kBlue;
  c.Polygon({{0, 19}, {6, 13}, {12, 19}});
  EXPECT_EQ(c.Pixels(6, 17), kBlue);
  // The clear pen style was reset to solid, so the polygon's vertex at (0, 19) is drawn in the
  // default black pen.
  EXPECT_EQ(c.Pixels(0, 19), kBlack);
  c.RoundRect(13, 13, 20, 20, 4, 4);
  EXPECT_EQ(c.Pixels(16, 16), kBlue);
  // A corner rounded by 4 x 4 leaves (13, 13) outside the shape.
  EXPECT_EQ(c.Pixels(13, 13), kWhite);
}

TEST(Canvas, DrawTransparentAndCopyRect) {
  TBitmap src(2, 1);
  src.Canvas().SetPixels(0, 0, kRed);
  src.Canvas().SetPixels(1, 0, kBlue);
  src.Transparent = true;
  src.TransparentColor = kRed;
  TBitmap dst(4, 2);
  dst.Canvas().SetStretchMode(HALFTONE);
  dst.Canvas().Draw(1, 1, src);
  // Draw is expected to leave the canvas in COLORONCOLOR mode even though HALFTONE was set.
  EXPECT_EQ(dst.Canvas().StretchMode(), COLORONCOLOR);
  // The red source pixel is transparent, so (1, 1) keeps the white background; the blue one lands
  // at (2, 1).
  EXPECT_EQ(dst.Canvas().Pixels(1, 1), kWhite);
  EXPECT_EQ(dst.Canvas().Pixels(2, 1), kBlue);
  src.Transparent = false;
  // Stretching 2 x 1 to 4 x 1 doubles each pixel: columns 0 and 1 red, 2 and 3 blue.
  dst.Canvas().StretchDraw(Rect(0, 0, 4, 1), src);
  EXPECT_EQ(dst.Canvas().Pixels(1, 0), kRed);
  EXPECT_EQ(dst.Canvas().Pixels(2, 0), kBlue);
  TBitmap copy(2, 1);
  copy.Canvas().CopyRect(Rect(0, 0, 2, 1), dst.Canvas(), Rect(2, 0, 0, 1));  // reversed: a mirror
  EXPECT_EQ(copy.Canvas().Pixels(0, 0), kRed);
  // The mirrored source makes copy (0, 0) read dst (1, 0) and copy (1, 0) read dst (0, 0), and
  // both are red.
  EXPECT_EQ(copy.Canvas().Pixels(1, 0), kRed);
  copy.Canvas().CopyMode = cmDstInvert;
  copy.Canvas().CopyRect(Rect(0, 0, 1, 1), dst.Canvas(), Rect(0, 0, 1, 1));
  // cmDstInvert ignores the source and inverts the red destination's three colour bytes, 0x0000FF
  // becoming 0x00FFFF00.
  EXPECT_EQ(copy.Canvas().Pixels(0, 0), 0x00FFFF00 ^ 0);
}

TEST(Canvas, HatchBrushesDrawOnlyTheirLinesAndDashedPensLeaveGaps) {
  struct Case {
    TBrushStyle style;
    int covered;  // of an 8 x 8 cell at the origin
  };
  // bsCross is 8 horizontal plus 8 vertical pixels sharing one, so 15; bsDiagCross has two
  // diagonals of 8 sharing 2, so 14.
  const Case cases[] = {{bsHorizontal, 8}, {bsVertical, 8}, {bsFDiagonal, 8}, {bsBDiagonal, 8}, {bsCross, 15},
                        {bsDiagCross, 14}, {bsSolid, 64}, {bsClear, 0}};
  for (const Case& c : cases) {
    TBitmap b(8, 8);
    b.Canvas().Brush.Color = kRed;
    b.Canvas().Brush.Style = c.style;
    b.Canvas().FillRect(Rect(0, 0, 8, 8));
    EXPECT_EQ(CountColour(b.Canvas(), kRed), c.covered) << c.style;
    EXPECT_EQ(CountColour(b.Canvas(), kWhite), 64 - c.covered) << c.style;
  }
  TBitmap line(100, 1);
  line.Canvas().Pen.Style = psDash;
  line.Canvas().MoveTo(0, 0);
  // A dashed pen over 100 pixels must leave gaps yet cover more than half, and it starts with a
  // dash.
  line.Canvas().LineTo(100, 0);
  const int black = CountColour(line.Canvas(), kBlack);
  EXPECT_GT(black, 50);
  EXPECT_LT(black, 100);
  EXPECT_EQ(line.Canvas().Pixels(0, 0), kBlack);
}

// Each drawing made once on a whole bitmap and once on a part of it whose
// canvas has the part's origin (with the clip selected before the origin
// and without one): the part holds the same pixels as the whole there.
TEST(Canvas, AnOriginDrawsOnAPartWhatTheWholeHoldsThere) {
  TBitmap picture(40, 30);  // every pixel tells its place
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) picture.Canvas().SetPixels(x, y, static_cast<TColor>(x * 6 | (y * 8) << 8 | 0x400000));
  // pictureHalf holds picture's area (10, 8)-(30, 24); with its origin set, its canvas is
  // addressed in picture coordinates.
  TBitmap pictureHalf(20, 16);  // a source that is itself a part, at (10, 8)
  pictureHalf.Canvas().SetOrigin(Point(10, 8));
  // The same coordinates on both sides copy each pixel to its own place, since both canvases use
  // picture coordinates.
  BitBlt(pictureHalf.Canvas(), 10, 8, 20, 16, picture.Canvas(), 10, 8, SRCCOPY);
  const std::vector<std::pair<const char*, std::function<void(TCanvas&)>>> cases = {
      {"fill", [](TCanvas& c) { c.Brush.Color = kRed; c.FillRect(Rect(3, 4, 80, 50)); }},
      {"hatch", [](TCanvas& c) { c.Brush.Color = kBlue; c.Brush.Style = bsDiagCross; c.FillRect(Rect(0, 0, 100, 80)); }},
      {"shapes", [](TCanvas& c) {
         c.Pen.Width = 3;
         c.Brush.Color = kRed;
         c.Rectangle(10, 12, 70, 60);
         c.Pen.Width = 1;
         c.Brush.Color = kBlue;
         c.Ellipse(8, 9, 90, 70);
         c.RoundRect(30, 20, 95, 78, 20, 16);
         c.Polygon({Point(5, 70), Point(50, 2), Point(97, 60)});
       }},
      {"lines", [](TCanvas& c) {
         c.Pen.Style = psDash;
         c.MoveTo(-20, 3);
         c.LineTo(120, 77);
         c.Pen.Style = psSolid;
         c.Pen.Width = 2;
         c.Polyline({Point(0, 79), Point(60, 10), Point(99, 40)});
       }},
      {"pixels", [](TCanvas& c) {
         // Reads each pixel on a diagonal and writes it back changed, so the part must read what
         // the whole holds at the same coordinates.
         for (int i = 0; i < 80; ++i) c.SetPixels(i + 10, i, c.Pixels(i + 10, i) ^ 0x00FF00);
       }},
      {"text", [](TCanvas& c) {
         c.Font.Size = 16;
         c.Font.Color = kBlack;
         c.Brush.Style = bsClear;
         c.TextOut(20, 18, "Origin");
         TRect box = Rect(30, 40, 90, 80);
         c.DrawText("a b c d e f g", box, DT_WORDBREAK);
       }},
      {"copies", [&](TCanvas& c) {
         BitBlt(c, 20, 15, 40, 30, picture.Canvas(), 0, 0, SRCCOPY);
         StretchBlt(c, 95, 5, -60, 45, picture.Canvas(), 0, 0, 40, 30, SRCINVERT);
         c.Draw(40, 45, picture);
       }},
      {"halftone", [&](TCanvas& c) {
         SetStretchBltMode(c, HALFTONE);
         StretchBlt(c, 5, 5, 90, 70, picture.Canvas(), 0, 0, 40, 30, SRCCOPY);
         StretchBlt(c, 30, 30, 15, 11, picture.Canvas(), 0, 0, 40, 30, SRCCOPY);
       }},
      {"from a part", [&](TCanvas& c) {  // reading outside the part leaves the pixels as they were
         BitBlt(c, 30, 25, 40, 30, pictureHalf.Canvas(), 5, 3, SRCCOPY);
       }},
      {"onto itself", [&](TCanvas& c) {
         BitBlt(c, 0, 0, 100, 80, picture.Canvas(), 0, 0, SRCCOPY);
         // An overlapping copy within one canvas, addressed in its own coordinates on both sides.
         BitBlt(c, 25, 20, 20, 15, c, 30, 22, SRCCOPY);
       }},
  };
  // Two overlapping rectangles given in whole-bitmap coordinates, the same region for both
  // bitmaps.
  TRegion clip(Rect(5, 5, 70, 40));
  clip.UnionWith(TRegion(Rect(30, 30, 90, 75)));
  // The 37 x 29 part covers whole (23, 17)-(60, 46), which both clip rectangles cut across.
  const TPoint origin = Point(23, 17);
  for (const bool clipped : {false, true}) {
    for (const auto& [name, draw] : cases) {
      TBitmap whole(100, 80), part(37, 29);
      if (clipped) {
        whole.Canvas().SelectClipRgn(&clip);
        part.Canvas().SelectClipRgn(&clip);
      }
      // The origin is set after the clip is selected, so the clip, given in whole coordinates,
      // must still apply once the origin moves.
      part.Canvas().SetOrigin(origin);
      draw(whole.Canvas());
      draw(part.Canvas());
      int differ = 0;
      // Compares every pixel of the part, addressed in whole coordinates, with the same point of
      // the whole.
      for (int y = origin.Y; y < origin.Y + part.Height(); ++y)
        for (int x = origin.X; x < origin.X + part.Width(); ++x)
          differ += part.Canvas().Pixels(x, y) != whole.Canvas().Pixels(x, y);
      EXPECT_EQ(differ, 0) << name << (clipped ? ", clipped" : "");
      // A point left of the part's origin is outside its pixels, so Pixels reports -1.
      EXPECT_EQ(part.Canvas().Pixels(origin.X - 1, origin.Y), -1) << "outside the part";
    }
  }
}

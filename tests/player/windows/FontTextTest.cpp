/*
 * Tests TextToFont, which reads "#"-separated Key=value items into a TFont. Each test starts from
 * the same font so that untouched fields keep visible values. The parameterised cases cover colour
 * forms, style lists, quoting, repeated keys and name length. The last two tests check when a
 * failure throws: before any field is written, or after the colour.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/core/Colors.h"
#include "platform/core/SysUtils.h"
#include "player/ShareFontUnit.h"

namespace {

// Distinct starting values show which fields TextToFont left as they were.
TFont StartFont() {
  TFont f;
  f.Name = "Arial";
  f.Size = 9;
  f.Color = clGreen;
  f.Style = fsUnderline;
  return f;
}

struct FontCase {
  const char* text;
  TColor color;
  int size;
  const char* name;
  TFontStyles style;
};

// Lets gtest name each generated case by its text rather than by a byte dump.
void PrintTo(const FontCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class FontTextCases : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontTextCases, AppliesColourSizeNameAndStyle) {
  const FontCase& c = GetParam();
  TFont font = StartFont();
  TextToFont(c.text, font);
  EXPECT_EQ(font.Color, c.color);
  EXPECT_EQ(font.Size, c.size);
  EXPECT_EQ(font.Name, c.name);
  EXPECT_EQ(font.Style, c.style);
}

// In the first case ";" in the name reads as a blank. Each style needs a closing "|", so the
// second case loses fsItalic. A repeated key keeps its first value, and the last case cuts the
// name to 31 characters.
INSTANTIATE_TEST_SUITE_P(
    Texts, FontTextCases,
    ::testing::Values(
        FontCase{"Color=clRed#Size=12#Name=Times;New;Roman#Style=fsBold|fsItalic|", clRed, 12, "Times New Roman",
                 fsBold | fsItalic},
        FontCase{"Color=clRed#Size=12#Style=fsBold|fsItalic", clRed, 12, "Arial", fsBold},
        FontCase{"Color=clRed#Size=12#Style=fsbold|", clRed, 12, "Arial", 0},
        FontCase{"Color=clRed#Size=12#Style=", clRed, 12, "Arial", 0},
        FontCase{"Color=clRed#Size=12#Style=fsUnderline||fsStrikeout|fsShadow|", clRed, 12, "Arial",
                 fsUnderline | fsStrikeOut},
        // A blank ends an item: the rest of the name forms items of its own.
        FontCase{"Color=clRed#Size=12#Name=Times New Roman", clRed, 12, "Times", 0},
        FontCase{"color=$0000FF#size=10", 0x0000FF, 10, "Arial", 0},
        FontCase{"Color=255#Size=0", 255, 0, "Arial", 0},
        FontCase{"Color=clBlue#Size=-13#Name=", clBlue, -13, "Arial", 0},
        // A quoted item may hold blanks and "#".
        FontCase{"Color=clRed#\"Size=14\"#\"Name=A B#C\"", clRed, 14, "A B#C", 0},
        FontCase{"Size=8#Color=clWhite#Color=clRed#Name=First#Name=Second", clWhite, 8, "First", 0},
        FontCase{"Color=clRed#Size=12#Name=abcdefghijklmnopqrstuvwxyz0123456789", clRed, 12,
                 "abcdefghijklmnopqrstuvwxyz01234", 0}));

TEST(FontText, ColourThatCannotBeReadFailsBeforeAnythingChanges) {
  // A missing, empty or unknown colour throws; comparing with a fresh StartFont() shows nothing
  // was written first.
  for (const char* text : {"Size=12", "", "Color=#Size=12", "Color=clNoSuchColour#Size=12"}) {
    TFont font = StartFont();
    EXPECT_THROW(TextToFont(text, font), EConvertError) << text;
    EXPECT_EQ(font, StartFont()) << text;
  }
}

// Name and Style come after the bad size and are never reached, so they keep their starting
// values.
TEST(FontText, SizeThatCannotBeReadFailsAfterTheColour) {
  TFont font = StartFont();
  try {
    TextToFont("Color=clRed#Size=big#Name=Other#Style=fsBold|", font);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'big' is not a valid integer value");
  }
  EXPECT_EQ(font.Color, clRed);
  EXPECT_EQ(font.Size, 9);
  EXPECT_EQ(font.Name, "Arial");
  EXPECT_EQ(font.Style, fsUnderline);
}

}  // namespace

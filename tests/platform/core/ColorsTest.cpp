/*
 * Checks the colour text conversions. StringToColor takes cl names in any case and hands all other
 * text to the integer reader, with its $ and 0x forms and its error message. ColorToString prefers
 * a name, else gives $ and eight hex digits that read back, and ColorToRGB turns system colours
 * into fixed RGB values.
 */
#include <gtest/gtest.h>

#include "platform/core/Colors.h"
#include "platform/core/SysUtils.h"

namespace {

TEST(StringToColor, NamesIgnoreCaseNumbersGoThroughStrToInt) {
  // "-16777201" read as a 32-bit integer is 0xFF00000F, so a negative number keeps its high byte.
  const std::pair<const char*, TColor> cases[] = {
      {"clBlack", clBlack},   {"clblack", clBlack},        {"CLNAVY", clNavy},
      {"clRed", 0x0000FF},    {"clBtnFace", SystemColor(15)}, {"clInfoBk", SystemColor(24)},
      {"255", 255},           {"$00FF0000", clBlue},       {"0x8000", 0x8000},
      {"-16777201", static_cast<TColor>(0xFF00000F)},
  };
  for (const auto& [text, color] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(StringToColor(text), color);
  }
}

TEST(StringToColor, BadTextRaisesTheIntegerError) {
  // A misspelt name such as clBlak falls through to the integer reader, so it raises the integer
  // error, and a trailing space makes "12 " fail as well.
  for (const char* text : {"", "clBlak", "red", "12 "}) {
    try {
      StringToColor(text);
      ADD_FAILURE() << text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("'") + text + "' is not a valid integer value");
    }
  }
}

TEST(ColorToString, NamesFirstElseHex) {
  EXPECT_EQ(ColorToString(clBlack), "clBlack");
  EXPECT_EQ(ColorToString(clSilver), "clSilver");
  EXPECT_EQ(ColorToString(SystemColor(15)), "clBtnFace");
  EXPECT_EQ(ColorToString(0x123456), "$00123456");
  EXPECT_EQ(StringToColor(ColorToString(0x123456)), 0x123456);
}

TEST(ColorToRGB, ResolvesSystemColours) {
  EXPECT_EQ(ColorToRGB(clRed), clRed);
  EXPECT_EQ(ColorToRGB(SystemColor(15)), 0xC8D0D4);
  EXPECT_EQ(ColorToRGB(SystemColor(5)), clWhite);
  EXPECT_EQ(ColorToRGB(SystemColor(8)), clBlack);
}

}  // namespace

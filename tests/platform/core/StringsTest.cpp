/*
 * Checks integer parsing and the error text of a failed parse. Also covers ASCII case, trimming,
 * 1-based search helpers, and conversion of non-UTF-8 text to UTF-8 under the DROWSEL_CODEPAGE
 * setting.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Strings.h"
#include "platform/core/SysUtils.h"

namespace {

struct IntCase {
  const char* text;
  bool valid;
  int value;
};

TEST(StrToInt, AcceptsDecimalAndBothHexForms) {
  // Leading blanks pass but trailing ones do not. "$" and "0x" both mark hex read as 32 bits, so
  // "$FFFFFFFF" is -1 and nine hex digits fail. Decimal input must fit the signed range.
  const IntCase cases[] = {
      {"0", true, 0},          {"42", true, 42},          {"-17", true, -17},
      {"+5", true, 5},         {"  12", true, 12},        {"$1F", true, 31},
      {"0x1F", true, 31},      {"0X1f", true, 31},        {"$FFFFFFFF", true, -1},
      {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0}, {"", false, 0},           {"12a", false, 0},
      {"12 ", false, 0},       {"0x", false, 0},          {"$", false, 0},
      {"-", false, 0},         {"1.5", false, 0},         {"$100000000", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int v = 0;
    EXPECT_EQ(TryStrToInt(c.text, v), c.valid);
    if (c.valid) {
      EXPECT_EQ(StrToInt(c.text), c.value);
    }
    // StrToIntDef gives the fallback, here 99, exactly when TryStrToInt fails.
    EXPECT_EQ(StrToIntDef(c.text, 99), c.valid ? c.value : 99);
  }
}

TEST(StrToInt, RaisesThePlatformText) {
  try {
    StrToInt("12a");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'12a' is not a valid integer value");
  }
  EXPECT_THROW(StrToInt(""), EConvertError);
}

TEST(Strings, CaseTrimAndSearch) {
  // Only ASCII letters change case; the byte 0xC4 stays.
  EXPECT_EQ(LowerCase("/C:AbZ\xC4"), "/c:abz\xC4");
  EXPECT_EQ(UpperCase("a/b"), "A/B");
  EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
  EXPECT_TRUE(SameText("clBlack", "CLBLACK"));
  EXPECT_FALSE(SameText("clBlack", "clBlac"));
  // Positions count from 1, and 0 means not found.
  EXPECT_EQ(Pos("/c", "x/cp"), 2);
  EXPECT_EQ(Pos("/p", "/s"), 0);
  EXPECT_EQ(Copy("AniLbl_EdtText=x", 16, 100), "x");
  EXPECT_EQ(Copy("abc", 5, 1), "");
  // The last '\' in "C:\a\b.jpg" is its 5th character.
  EXPECT_EQ(LastDelimiter("\\:", "C:\\a\\b.jpg"), 5);
  EXPECT_EQ(LastDelimiter("\\:", "b.jpg"), 0);
  EXPECT_EQ(Format("List index out of bounds (%d)", -1), "List index out of bounds (-1)");
  EXPECT_EQ(IntToStr(-12), "-12");
  EXPECT_EQ(IntToHex(255, 8), "000000FF");
}

TEST(AnsiToUtf8, KeepsUtf8AndDecodesWindows1252) {
  // Starts from the default whatever the environment holds; the last line restores that for later
  // tests.
  unsetenv("DROWSEL_CODEPAGE");
  EXPECT_EQ(AnsiToUtf8("plain"), "plain");
  EXPECT_EQ(AnsiToUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
  EXPECT_EQ(AnsiToUtf8("caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(AnsiToUtf8("\x80"), "\xE2\x82\xAC");
  EXPECT_EQ(AnsiToUtf8("\xC3"), "\xC3\x83");  // a lone lead byte is not UTF-8
  // A named code page decodes bytes that are not UTF-8, and an unknown name falls back to
  // Windows-1252.
  setenv("DROWSEL_CODEPAGE", "GBK", 1);
  EXPECT_EQ(AnsiToUtf8("\xC4\xE3"), "\xE4\xBD\xA0");
  setenv("DROWSEL_CODEPAGE", "no-such-codepage", 1);
  EXPECT_EQ(AnsiToUtf8("caf\xE9"), "caf\xC3\xA9");
  unsetenv("DROWSEL_CODEPAGE");
}

}  // namespace

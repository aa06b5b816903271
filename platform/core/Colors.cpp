/*
 * Translates colours to and from names and resolves system colours to fixed RGB values.
 * IdentToColor and ColorToString walk the one name table in opposite directions, and StringToColor
 * tries a name before falling back to StrToInt. ColorToRGB alone uses the scheme table, indexed by
 * the low byte of a negative colour.
 */
#include "platform/core/Colors.h"

#include <array>
#include <utility>

#include "platform/core/Strings.h"

namespace {

struct ColorName {
  TColor color;
  const char* name;
};

// Where two names share a value, the first is the one ColorToString gives.
constexpr ColorName kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clLtGray, "clLtGray"},
    {clDkGray, "clDkGray"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {SystemColor(5), "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {SystemColor(8), "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {SystemColor(15), "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};

// The classic scheme, as 0x00BBGGRR, by system colour index.
constexpr std::array<TColor, 25> kSystemColors = {
    0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000, 0x000000,
    0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4, 0x808080, 0x808080,
    0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000, 0xE1FFFF};

}  // namespace

bool IdentToColor(const std::string& Ident, TColor& Color) {
  for (const auto& entry : kColorNames) {
    // Names are compared with SameText, and the first matching row wins.
    if (SameText(Ident, entry.name)) {
      Color = entry.color;
      return true;
    }
  }
  return false;
}

TColor StringToColor(const std::string& S) {
  TColor color = 0;
  // A text that is no known name is passed whole to StrToInt, so how StrToInt treats numbers and
  // bad input decides the result.
  if (IdentToColor(S, color)) return color;
  return StrToInt(S);
}

std::string ColorToString(TColor Color) {
  for (const auto& entry : kColorNames)
    if (entry.color == Color) return entry.name;
  // A value with no name becomes "$" followed by eight hex digits of its bits read as unsigned, so
  // negative values print in full.
  return "$" + IntToHex(static_cast<uint32_t>(Color), 8);
}

TColor ColorToRGB(TColor Color) {
  // Non-negative colours pass through unchanged; negative ones are looked up as system colours.
  if (Color >= 0) return Color;
  const unsigned index = static_cast<unsigned>(Color) & 0xFF;
  // An index past the 25 entries yields 0 instead of reading outside the table.
  return index < kSystemColors.size() ? kSystemColors[index] : 0;
}

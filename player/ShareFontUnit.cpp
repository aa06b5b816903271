/*
 * Reads a font back from one text of Name=Value pairs split by "#". TextToFont sets colour, size
 * and face name, then passes the Style value to TextToFontStyle, which ORs together the flags
 * named between "|" bars.
 */
#include "player/ShareFontUnit.h"

#include "platform/core/Colors.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"

namespace {

// The system's limit for a face name.
constexpr size_t kMaxFaceName = 31;

// A name that matches none of these gives 0 and so adds no style.
TFontStyles StyleOfName(const std::string& name) {
  if (name == "fsBold") return fsBold;
  if (name == "fsItalic") return fsItalic;
  if (name == "fsUnderline") return fsUnderline;
  if (name == "fsStrikeout") return fsStrikeOut;
  return 0;
}

}  // namespace

void TextToFont(const std::string& text, TFont& font) {
  TStringList items;
  items.Delimiter = '#';
  items.QuoteChar = '"';
  items.SetDelimitedText(text);
  font.Color = StringToColor(items.Values("Color"));
  font.Size = StrToInt(items.Values("Size"));
  // A ";" in the stored name stands for a space; an empty name leaves the font's face name as it
  // was.
  std::string name = StringReplaceAll(items.Values("Name"), ";", " ");
  if (!name.empty()) font.Name = name.substr(0, kMaxFaceName);
  TextToFontStyle(items.Values("Style"), font);
}

void TextToFontStyle(const std::string& text, TFont& font) {
  font.Style = 0;
  std::string rest = text;
  // Only names that a "|" follows are counted, so "fsBold|fsItalic" yields bold alone.
  for (size_t bar = rest.find('|'); bar != std::string::npos; bar = rest.find('|')) {
    font.Style |= StyleOfName(rest.substr(0, bar));
    rest.erase(0, bar + 1);
  }
}

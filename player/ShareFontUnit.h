#pragma once
// Fonts stored as one text: Color=...#Size=...#Name=...#Style=...|...|
#include <string>

#include "platform/graphics/Graphics.h"

// Sets colour, size, face name and style from text, in that order. A colour or
// size that cannot be read raises EConvertError; what was set before stays.
void TextToFont(const std::string& text, TFont& font);
// Sets the style from names each closed by "|".
void TextToFontStyle(const std::string& text, TFont& font);

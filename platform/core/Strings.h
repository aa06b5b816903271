#pragma once
// Single-byte text (std::string holds the bytes as they are) and the
// platform's conversions. Case rules are ASCII only.
#include <cstdint>
#include <string>
#include <string_view>

// Decimal with an optional sign, or hexadecimal after "$", "0x" or "0X"
// (hex may use all 32 bits). Leading blanks are skipped. Anything else raises
// EConvertError "'%s' is not a valid integer value".
int StrToInt(const std::string& S);
int StrToIntDef(const std::string& S, int Default);
bool TryStrToInt(const std::string& S, int& Value);
std::string IntToStr(int64_t Value);
// Upper-case hexadecimal with at least Digits digits.
std::string IntToHex(int64_t Value, int Digits);

std::string LowerCase(std::string_view S);
std::string UpperCase(std::string_view S);
// Trimming drops the control characters and blanks (bytes up to 32).
std::string Trim(std::string_view S);
std::string TrimLeft(std::string_view S);
std::string TrimRight(std::string_view S);
bool SameText(std::string_view A, std::string_view B);
// <0, 0, >0 as A sorts before, with or after B, ignoring ASCII case.
int CompareText(std::string_view A, std::string_view B);

// 1-based position of Sub in S; 0 when it does not occur.
int Pos(std::string_view Sub, std::string_view S);
// Count characters from the 1-based Index, clipped to the text.
std::string Copy(std::string_view S, int Index, int Count);
// 1-based position of the last character of S that is one of Delimiters; 0 if none.
int LastDelimiter(std::string_view Delimiters, std::string_view S);
std::string StringReplaceAll(std::string_view S, std::string_view From, std::string_view To);

// printf-style formatting into a std::string.
std::string Format(const char* Fmt, ...) __attribute__((format(printf, 1, 2)));

// The text for showing: unchanged when it is valid UTF-8, else decoded from
// Windows-1252, or from the code page that DROWSEL_CODEPAGE names (through iconv).
std::string AnsiToUtf8(std::string_view S);

// A file's text as the single-byte text the system keeps: without a byte
// order mark, the bytes as they are; after a UTF-8, UTF-16 LE or UTF-16 BE
// mark, the text it announces, without the mark. That text is given in the
// code page AnsiToUtf8 reads (Windows-1252, or DROWSEL_CODEPAGE) when every
// character has a place there, so that its names match files named in that
// code page as a program of that code page sees them; else as UTF-8, which
// keeps every character.
std::string TextFromFileBytes(std::string Bytes);

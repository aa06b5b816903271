/*
 * Works on strings as plain bytes: ASCII-only case folding and trimming, 1-based searches, integer
 * parsing and printf formatting. A UTF-8 validator and encoder sit under the conversions.
 * AnsiToUtf8 decodes text that is not UTF-8 through iconv from the code page named by the
 * DROWSEL_CODEPAGE environment variable, or else from Windows-1252. TextFromFileBytes turns text
 * after a byte order mark back into that same code page when every character fits. Both read the
 * variable on each call.
 */
#include "platform/core/Strings.h"

#include <iconv.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "platform/core/SysUtils.h"

namespace {

char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
bool IsBlankByte(char c) { return static_cast<unsigned char>(c) <= 32; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = LowerChar(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool ParseInt(std::string_view s, int& value) {
  // Only spaces are skipped, and only before the sign; any other byte, a trailing space included,
  // makes the parse fail.
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    negative = s[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < s.size() && s[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // Fails when nothing follows the sign or prefix, so "", "$" and "0x" are not numbers.
  if (i >= s.size()) return false;
  uint64_t v = 0;
  for (; i < s.size(); ++i) {
    int d = hex ? HexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (d < 0) return false;
    v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
    // Checked after each digit, so v is at most 0xFFFFFFFF before the next multiply and the
    // uint64_t cannot wrap.
    if (v > 0xFFFFFFFFull) return false;
  }
  if (hex) {
    // Hex spells the 32 bits themselves.
    auto bits = static_cast<uint32_t>(v);
    // Negation wraps in 32 bits: "$FFFFFFFF" gives -1, and so does "-$1".
    value = static_cast<int>(negative ? 0u - bits : bits);
    return true;
  }
  // Decimal allows one more on the negative side: "-2147483648" is accepted and "2147483648" is
  // not; the negation is done in 64 bits so it cannot overflow.
  if (negative ? v > 2147483648ull : v > 2147483647ull) return false;
  value = negative ? static_cast<int>(-static_cast<int64_t>(v)) : static_cast<int>(v);
  return true;
}

// The code point that starts at i, i moved past it; false at a byte that
// starts no well-formed UTF-8 sequence.
bool NextCodePoint(std::string_view s, size_t& i, uint32_t& cp) {
  auto c = static_cast<unsigned char>(s[i]);
  size_t n;
  if (c < 0x80) {
    cp = c;
    ++i;
    return true;
  } else if ((c & 0xE0) == 0xC0) {
    n = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 3;
    cp = c & 0x07;
  } else {
    return false;
  }
  for (size_t k = 1; k <= n; ++k) {
    // A sequence cut off by the end of the text fails rather than reading past it.
    if (i + k >= s.size()) return false;
    auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Overlong forms, values past U+10FFFF and surrogates are refused: C3 A9 gives 0xE9, but C0 80,
  // another spelling of 0, is rejected.
  if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return false;
  i += n + 1;
  return true;
}

bool IsValidUtf8(std::string_view s) {
  uint32_t cp;
  for (size_t i = 0; i < s.size();)
    if (!NextCodePoint(s, i, cp)) return false;
  return true;
}

// The byte count comes from the value alone, with no range check, so callers pass only code points
// up to U+10FFFF.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Windows-1252's 0x80..0x9F; 0 marks the five unassigned bytes, shown as U+FFFD.
constexpr uint16_t kHigh1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::string FromWindows1252(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    uint32_t cp = c;
    // Bytes outside 0x80..0x9F keep their value as the code point; table entries of zero become
    // U+FFFD.
    if (c >= 0x80 && c < 0xA0) cp = kHigh1252[c - 0x80] ? kHigh1252[c - 0x80] : 0xFFFD;
    AppendUtf8(out, cp);
  }
  return out;
}

bool Convert(std::string_view s, const char* to, const char* from, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // iconv takes non-const input pointers, so the input is copied first.
  std::string in(s);
  // Four output bytes per input byte plus 16 for the single iconv call; any error it reports, a
  // full buffer or a byte it cannot convert, fails the whole conversion.
  std::vector<char> buffer(s.size() * 4 + 16);
  char* inPtr = in.data();
  size_t inLeft = in.size();
  char* outPtr = buffer.data();
  size_t outLeft = buffer.size();
  size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return false;
  out.assign(buffer.data(), static_cast<size_t>(outPtr - buffer.data()));
  return true;
}

bool FromCodePage(std::string_view s, const char* codePage, std::string& out) {
  return Convert(s, "UTF-8", codePage, out);
}

// Valid UTF-8 as Windows-1252; false when a character has no place there.
bool ToWindows1252(std::string_view utf8, std::string& out) {
  out.clear();
  out.reserve(utf8.size());
  uint32_t cp;
  for (size_t i = 0; i < utf8.size();) {
    if (!NextCodePoint(utf8, i, cp)) return false;
    // ASCII and 0xA0..0xFF map to the byte of the same value; only other code points are looked up
    // in the table.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    const auto* at = std::find(std::begin(kHigh1252), std::end(kHigh1252), cp);
    if (at == std::end(kHigh1252)) return false;
    // The table position plus 0x80 is the byte, as the first entry stands for 0x80.
    out += static_cast<char>(0x80 + (at - std::begin(kHigh1252)));
  }
  return true;
}

// Valid UTF-8 in the code page that AnsiToUtf8 reads.
bool ToAnsiCodePage(std::string_view utf8, std::string& out) {
  const char* codePage = std::getenv("DROWSEL_CODEPAGE");
  // The code page is opened first only to learn whether iconv knows the name; an unknown name
  // falls back to Windows-1252, but a known one whose conversion fails returns false with no
  // fallback.
  if (codePage && *codePage) {
    iconv_t cd = iconv_open(codePage, "UTF-8");
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      iconv_close(cd);
      return Convert(utf8, codePage, "UTF-8", out);
    }
  }
  return ToWindows1252(utf8, out);
}

// UTF-16 of the given byte order as UTF-8; an unpaired surrogate or a lone
// last byte becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view s, bool bigEndian) {
  const auto unit = [&](size_t i) -> uint32_t {
    const auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
    // Two bytes make one 16-bit unit, high byte first when bigEndian.
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  for (; i + 1 < s.size(); i += 2) {
    uint32_t cp = unit(i);
    // A high surrogate pairs only with a low one whose two bytes are both present: D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < s.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  // An odd byte left after the last whole unit becomes one U+FFFD.
  if (i < s.size()) AppendUtf8(out, 0xFFFD);
  return out;
}

}  // namespace

bool TryStrToInt(const std::string& S, int& Value) { return ParseInt(S, Value); }

int StrToInt(const std::string& S) {
  int v = 0;
  if (!ParseInt(S, v)) throw EConvertError("'" + S + "' is not a valid integer value");
  return v;
}

int StrToIntDef(const std::string& S, int Default) {
  int v = 0;
  return ParseInt(S, v) ? v : Default;
}

std::string IntToStr(int64_t Value) { return std::to_string(Value); }

std::string IntToHex(int64_t Value, int Digits) {
  char buf[32];
  // The value is cast to unsigned 64 bits, so a negative one prints all 16 digits: IntToHex(-1, 4)
  // gives FFFFFFFFFFFFFFFF. Digits is a minimum width, padded with zeros.
  std::snprintf(buf, sizeof buf, "%0*llX", Digits, static_cast<unsigned long long>(Value));
  return buf;
}

std::string LowerCase(std::string_view S) {
  std::string r(S);
  // Only A..Z change; other bytes, UTF-8 ones included, stay as they are.
  for (char& c : r) c = LowerChar(c);
  return r;
}

std::string UpperCase(std::string_view S) {
  std::string r(S);
  for (char& c : r) c = UpperChar(c);
  return r;
}

std::string TrimLeft(std::string_view S) {
  size_t i = 0;
  while (i < S.size() && IsBlankByte(S[i])) ++i;
  return std::string(S.substr(i));
}

std::string TrimRight(std::string_view S) {
  size_t n = S.size();
  while (n > 0 && IsBlankByte(S[n - 1])) --n;
  return std::string(S.substr(0, n));
}

std::string Trim(std::string_view S) { return TrimLeft(TrimRight(S)); }

int CompareText(std::string_view A, std::string_view B) {
  size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    // Bytes compare as unsigned after ASCII lowering, so bytes from 0x80 sort after all ASCII; the
    // result is the byte difference, not just -1 or 1.
    int d = static_cast<unsigned char>(LowerChar(A[i])) - static_cast<unsigned char>(LowerChar(B[i]));
    if (d != 0) return d;
  }
  // On a common prefix the shorter sorts first: "ab" against "ABC" gives -1.
  return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
}

bool SameText(std::string_view A, std::string_view B) { return A.size() == B.size() && CompareText(A, B) == 0; }

int Pos(std::string_view Sub, std::string_view S) {
  // An empty Sub counts as not found.
  if (Sub.empty()) return 0;
  size_t p = S.find(Sub);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string Copy(std::string_view S, int Index, int Count) {
  // An Index below 1 counts as 1 and substr clips Count to the text: Copy("hello", 0, 2) gives he
  // and Copy("abc", 3, 5) gives c; an Index past the end gives empty.
  if (Index < 1) Index = 1;
  if (Count <= 0 || static_cast<size_t>(Index) > S.size()) return {};
  return std::string(S.substr(static_cast<size_t>(Index - 1), static_cast<size_t>(Count)));
}

int LastDelimiter(std::string_view Delimiters, std::string_view S) {
  size_t p = S.find_last_of(Delimiters);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string StringReplaceAll(std::string_view S, std::string_view From, std::string_view To) {
  // An empty From would match everywhere, so S comes back unchanged.
  if (From.empty()) return std::string(S);
  std::string r;
  size_t start = 0;
  // Matches are taken left to right without overlap, each search resuming after the last match:
  // replacing aa with b in aaa gives ba.
  for (size_t p; (p = S.find(From, start)) != std::string_view::npos; start = p + From.size()) {
    r.append(S.substr(start, p - start));
    r.append(To);
  }
  r.append(S.substr(start));
  return r;
}

std::string Format(const char* Fmt, ...) {
  va_list args;
  va_start(args, Fmt);
  va_list copy;
  va_copy(copy, args);
  // A first pass with no buffer measures the output; it runs on a copy because one call uses up a
  // va_list.
  int n = std::vsnprintf(nullptr, 0, Fmt, copy);
  va_end(copy);
  std::string r;
  if (n > 0) {
    // One byte more holds the terminator vsnprintf writes, dropped afterwards; a length of zero or
    // an encoding error gives an empty string.
    r.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(r.data(), r.size(), Fmt, args);
    r.resize(static_cast<size_t>(n));
  }
  va_end(args);
  return r;
}

std::string AnsiToUtf8(std::string_view S) {
  // Valid UTF-8, pure ASCII included, comes back unchanged, so a second call on the result changes
  // nothing.
  if (IsValidUtf8(S)) return std::string(S);
  const char* codePage = std::getenv("DROWSEL_CODEPAGE");
  std::string out;
  // An unknown code page or a failed conversion falls through to Windows-1252, which maps every
  // byte and so cannot fail.
  if (codePage && *codePage && FromCodePage(S, codePage, out)) return out;
  return FromWindows1252(S);
}

std::string TextFromFileBytes(std::string Bytes) {
  const std::string_view b = Bytes;
  std::string utf8;
  // The UTF-8 mark is tested first; substr clips, so a text shorter than a mark simply fails to
  // match.
  if (b.substr(0, 3) == "\xEF\xBB\xBF")
    utf8 = b.substr(3);
  else if (b.substr(0, 2) == "\xFF\xFE")
    utf8 = Utf16ToUtf8(b.substr(2), false);
  else if (b.substr(0, 2) == "\xFE\xFF")
    utf8 = Utf16ToUtf8(b.substr(2), true);
  else
    return Bytes;
  std::string ansi;
  // UTF-8 after its mark is kept even when it is not valid; such text, or text with a character
  // the code page lacks, comes back as UTF-8 unconverted.
  if (IsValidUtf8(utf8) && ToAnsiCodePage(utf8, ansi)) return ansi;
  return utf8;
}

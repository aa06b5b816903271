/*
 * Keeps an ordered vector of byte strings and converts it to and from line text, streams and
 * files, delimited text and name=value lookups. Loading reads the stream from its position to its
 * end, passes the bytes through TextFromFileBytes and splits them with SplitLines; saving writes
 * Text(). Delimited text is read and written through the Delimiter and QuoteChar fields, which
 * CommaText and SetCommaText set to comma and double quote for one call only.
 */
#include "platform/core/StringList.h"

#include "platform/core/Streams.h"
#include "platform/core/Strings.h"
#include "platform/core/SysUtils.h"

namespace {

// Splits at CR LF, lone CR or lone LF; a final line end adds no empty line and empty text gives no
// lines, so "a\n\nb\r\n" gives a, an empty line and b. With stopAtNul a NUL ends the current line
// and the next pass stops there, so "ab\0cd" gives only ab.
std::vector<std::string> SplitLines(std::string_view text, bool stopAtNul) {
  std::vector<std::string> lines;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    if (stopAtNul && text[i] == '\0') break;
    size_t start = i;
    while (i < n && text[i] != '\r' && text[i] != '\n' && !(stopAtNul && text[i] == '\0')) ++i;
    lines.emplace_back(text.substr(start, i - start));
    // CR LF counts as one line end, so "a\r\nb" gives two lines and no empty one between them.
    if (i < n && text[i] == '\r') {
      ++i;
      if (i < n && text[i] == '\n') ++i;
    } else if (i < n && text[i] == '\n') {
      ++i;
    }
  }
  return lines;
}

std::string ReadAll(TStream& stream) {
  // Only the bytes from the current position onward are read; a position at or past the end gives
  // an empty string and no read.
  int64_t size = stream.Size() - stream.Position();
  std::string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (!text.empty()) stream.ReadBuffer(text.data(), size);
  return text;
}

}  // namespace

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) throw EStringListError(Format("List index out of bounds (%d)", Index));
}

const std::string& TStringList::Strings(int Index) const {
  CheckIndex(Index);
  return items_[static_cast<size_t>(Index)];
}

void TStringList::Put(int Index, const std::string& S) {
  CheckIndex(Index);
  items_[static_cast<size_t>(Index)] = S;
}

int TStringList::Add(const std::string& S) {
  items_.push_back(S);
  // The new item is last, so its index is the new count minus one.
  return Count() - 1;
}

void TStringList::Insert(int Index, const std::string& S) {
  // Index may equal Count here, which appends; CheckIndex would refuse that.
  if (Index < 0 || Index > Count()) throw EStringListError(Format("List index out of bounds (%d)", Index));
  items_.insert(items_.begin() + Index, S);
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  items_.erase(items_.begin() + Index);
}

// ASCII case is ignored, so a search for "Key" finds an earlier "KEY".
int TStringList::IndexOf(std::string_view S) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(items_[static_cast<size_t>(i)], S)) return i;
  return -1;
}

std::string TStringList::Text() const {
  std::string r;
  for (const auto& s : items_) {
    r += s;
    // Every item, the last too, gets CR LF, so an empty list gives empty text and a list ending in
    // an empty item ends in a blank line that SetText reads back as that item.
    r += "\r\n";
  }
  return r;
}

void TStringList::SetText(std::string_view Value) { items_ = SplitLines(Value, true); }

// Unlike SetText, NUL bytes stay inside their lines; byte order marks are dealt with by
// TextFromFileBytes before the split.
void TStringList::LoadFromStream(TStream& Stream) { items_ = SplitLines(TextFromFileBytes(ReadAll(Stream)), false); }

void TStringList::LoadFromFile(const std::string& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f);
}

void TStringList::SaveToStream(TStream& Stream) const {
  std::string t = Text();
  Stream.WriteBuffer(t.data(), static_cast<int64_t>(t.size()));
}

void TStringList::SaveToFile(const std::string& FileName) const {
  TFileStream f(FileName, fmCreate);
  SaveToStream(f);
}

std::string TStringList::DelimitedText() const {
  std::string r;
  for (size_t i = 0; i < items_.size(); ++i) {
    const std::string& s = items_[i];
    // An item is quoted when it is empty or holds a blank, a tab, the delimiter or the quote
    // character: with comma and double quote, items a b, x"y and an empty one give "a
    // b","x""y","".
    bool quote = s.empty() || s.find_first_of(std::string(" \t") + Delimiter + QuoteChar) != std::string::npos;
    if (i) r += Delimiter;
    if (!quote) {
      r += s;
      continue;
    }
    r += QuoteChar;
    for (char c : s) {
      // A quote character inside is doubled, which SetDelimitedText turns back into one.
      if (c == QuoteChar) r += QuoteChar;
      r += c;
    }
    r += QuoteChar;
  }
  return r;
}

void TStringList::SetDelimitedText(std::string_view Value) {
  items_.clear();
  size_t i = 0;
  const size_t n = Value.size();
  // Every byte up to 32, control characters included, counts as a blank.
  auto skipBlanks = [&] {
    while (i < n && static_cast<unsigned char>(Value[i]) <= 32) ++i;
  };
  skipBlanks();
  while (i < n) {
    std::string item;
    // A quoted item runs to a lone quote character; an unquoted one ends at the delimiter or at
    // any blank, so "a b" gives two items.
    if (Value[i] == QuoteChar) {
      ++i;
      while (i < n) {
        if (Value[i] == QuoteChar) {
          // Two quote characters in a row stand for one; a single one closes the item.
          if (i + 1 < n && Value[i + 1] == QuoteChar) {
            item += QuoteChar;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += Value[i++];
      }
    } else {
      while (i < n && Value[i] != Delimiter && !(static_cast<unsigned char>(Value[i]) <= 32)) item += Value[i++];
    }
    items_.push_back(item);
    skipBlanks();
    if (i < n && Value[i] == Delimiter) {
      ++i;
      skipBlanks();
      // A delimiter with nothing after it adds a final empty item: ",," gives three empty items
      // and "a," gives a and an empty one; empty or blank-only text gives no items.
      if (i >= n) items_.emplace_back();
    }
  }
}

std::string TStringList::CommaText() const {
  // The copy takes the comma settings, so this list's own Delimiter and QuoteChar are left as they
  // were.
  TStringList copy = *this;
  copy.Delimiter = ',';
  copy.QuoteChar = '"';
  return copy.DelimitedText();
}

void TStringList::SetCommaText(std::string_view Value) {
  char d = Delimiter, q = QuoteChar;
  Delimiter = ',';
  QuoteChar = '"';
  SetDelimitedText(Value);
  Delimiter = d;
  QuoteChar = q;
}

std::string TStringList::Names(int Index) const {
  // Strings checks the index, so a bad one raises EStringListError; an item without "=" has an
  // empty name.
  const std::string& s = Strings(Index);
  size_t p = s.find('=');
  return p == std::string::npos ? std::string() : s.substr(0, p);
}

int TStringList::IndexOfName(std::string_view Name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& s = items_[static_cast<size_t>(i)];
    size_t p = s.find('=');
    // Items without "=" never match; "=x" has the empty name.
    if (p != std::string::npos && SameText(std::string_view(s).substr(0, p), Name)) return i;
  }
  return -1;
}

std::string TStringList::Values(std::string_view Name) const {
  int i = IndexOfName(Name);
  if (i < 0) return {};
  const std::string& s = items_[static_cast<size_t>(i)];
  // The value is everything after the first "=", so "a=b=c" gives b=c.
  return s.substr(s.find('=') + 1);
}

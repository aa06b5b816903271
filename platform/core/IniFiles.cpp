/*
 * Reads and rewrites INI text in two ways. Queries build an Index, which parses the whole text
 * into line views once and maps lower-cased section and key names to their first lines. Changes
 * reparse the text, edit it as a list of line strings and join it back with CRLF endings. TIniFile
 * stats its file on every call and reuses its cached Index while the stamp holds; after a write it
 * caches the Index of the text it stored.
 */
#include "platform/core/IniFiles.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <unordered_map>

#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/core/Streams.h"
#include "platform/core/Strings.h"
#include "platform/core/SysUtils.h"

namespace ini_text {
namespace {

struct Line {
  std::string_view text;
  enum Kind { kOther, kSection, kKey } kind = kOther;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimView(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A trimmed line starting with "[" is a header, named up to the first "]" or to the end when there
// is none, so "[ Main ] x" and "[Main" both name Main. Any other line with "=" that does not start
// with ";" is a key, so "=x" is a key with an empty name.
Line Classify(std::string_view text) {
  Line line;
  line.text = text;
  std::string_view t = TrimView(text);
  if (!t.empty() && t.front() == '[') {
    size_t close = t.find(']');
    line.kind = Line::kSection;
    line.name = TrimView(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return line;
  }
  size_t eq = t.find('=');
  if (eq == std::string_view::npos || t.front() == ';') return line;
  line.kind = Line::kKey;
  line.name = TrimView(t.substr(0, eq));
  std::string_view v = TrimView(t.substr(eq + 1));
  // A value in one pair of matching quotes, such as 'a b', loses that pair after the trim; unlike
  // or lone quote marks stay as written.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  line.value = v;
  return line;
}

// Splits at "\r\n", a lone "\r" or a lone "\n". A final terminator adds no empty line, so
// "a\r\n\r\n" gives "a" and "", and an empty text gives no lines.
std::vector<Line> Parse(std::string_view text) {
  std::vector<Line> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t start = i;
    while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
    lines.push_back(Classify(text.substr(start, i - start)));
    if (i < text.size() && text[i] == '\r') {
      ++i;
      if (i < text.size() && text[i] == '\n') ++i;
    } else if (i < text.size()) {
      ++i;
    }
  }
  return lines;
}

// [begin, end) of the lines after the first header named section; begin is npos when absent.
std::pair<size_t, size_t> FindSection(const std::vector<Line>& lines, std::string_view section) {
  size_t begin = std::string::npos;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != Line::kSection) continue;
    // Any later header ends the section, one with the same name included, the same rule Index
    // keeps.
    if (begin != std::string::npos) return {begin, i};
    if (SameText(lines[i].name, section)) begin = i + 1;
  }
  return {begin, lines.size()};
}

std::string Join(const std::vector<std::string>& lines) {
  std::string r;
  for (const auto& l : lines) {
    r += l;
    r += "\r\n";
  }
  return r;
}

std::vector<std::string> Texts(const std::vector<Line>& lines) {
  std::vector<std::string> r;
  r.reserve(lines.size());
  for (const auto& l : lines) r.emplace_back(l.text);
  return r;
}

}  // namespace

// A text parsed once, its sections and keys found by name without a walk.
class Index {
 public:
  // text_ is declared before lines_, so it is moved in before Parse takes views into it. Keys
  // before the first header, or under a repeated header, belong to no section.
  explicit Index(std::string text) : text_(std::move(text)), lines_(Parse(text_)) {
    size_t open = std::string::npos;
    for (size_t i = 0; i < lines_.size(); ++i) {
      const Line& l = lines_[i];
      if (l.kind == Line::kSection) {
        // Only the first header of a name counts; a later one ends the section before it.
        if (open != std::string::npos) sections_[open].end = i;
        // A repeated name is not added. open then stays npos, and its keys are skipped until the
        // next new header.
        auto [at, added] = byName_.try_emplace(LowerCase(l.name), sections_.size());
        open = added ? at->second : std::string::npos;
        if (added) sections_.push_back({l.name, i + 1, lines_.size(), {}});
      } else if (l.kind == Line::kKey && open != std::string::npos) {
        sections_[open].keys.try_emplace(LowerCase(l.name), i);
      }
    }
  }
  // A copy's lines_ would still view the source's text_. Declaring these also leaves Index without
  // implicit moves, so it is shared by pointer.
  Index(const Index&) = delete;
  Index& operator=(const Index&) = delete;

  const std::string& Text() const { return text_; }

  // The key is trimmed and lower-cased, and only its first line counts. A 3000-character value
  // comes back as its first 2047.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const {
    const Section* s = Named(section);
    if (!s) return std::nullopt;
    auto it = s->keys.find(LowerCase(TrimView(key)));
    if (it == s->keys.end()) return std::nullopt;
    return std::string(lines_[it->second].value.substr(0, kMaxValue));
  }

  std::vector<std::string> SectionNames() const {
    std::vector<std::string> r;
    for (const Section& s : sections_) r.emplace_back(s.name);
    return r;
  }

  // Unlike Find, this walks every key line of the section, so a key written twice is listed twice,
  // in file order.
  std::vector<std::string> KeyNames(std::string_view section) const {
    std::vector<std::string> r;
    EachKey(section, [&](const Line& l) { r.emplace_back(l.name); });
    return r;
  }

  std::vector<std::pair<std::string, std::string>> Values(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> r;
    EachKey(section, [&](const Line& l) { r.emplace_back(l.name, l.value.substr(0, kMaxValue)); });
    return r;
  }

  bool HasKeys(std::string_view section) const {
    const Section* s = Named(section);
    return s && !s->keys.empty();
  }

 private:
  struct Section {
    std::string_view name;
    size_t begin, end;
    std::unordered_map<std::string, size_t> keys;  // lower-cased name: its first line
  };

  const Section* Named(std::string_view section) const {
    auto it = byName_.find(LowerCase(section));
    return it == byName_.end() ? nullptr : &sections_[it->second];
  }

  template <class F>
  void EachKey(std::string_view section, F&& f) const {
    if (const Section* s = Named(section))
      for (size_t i = s->begin; i < s->end; ++i)
        if (lines_[i].kind == Line::kKey) f(lines_[i]);
  }

  std::string text_;
  std::vector<Line> lines_;  // views into text_
  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> byName_;
};

// Each wrapper copies Text and parses all of it for one query.
std::optional<std::string> FindValue(std::string_view Text, std::string_view Section, std::string_view Key) {
  return Index(std::string(Text)).Find(Section, Key);
}

std::vector<std::string> SectionNames(std::string_view Text) { return Index(std::string(Text)).SectionNames(); }

std::vector<std::string> KeyNames(std::string_view Text, std::string_view Section) {
  return Index(std::string(Text)).KeyNames(Section);
}

std::vector<std::pair<std::string, std::string>> SectionValues(std::string_view Text, std::string_view Section) {
  return Index(std::string(Text)).Values(Section);
}

// Only the first section named Section is edited. Existing keys are rewritten as "k=v" in place.
// New keys go after its last key line, or right after the header when it has none, ahead of
// trailing blanks or comments. Example: "[S]","a=1",";x" with {A,2},{b,3},{B,4} gives
// "[S]","A=2","B=4",";x".
std::string SetValues(std::string_view Text, std::string_view Section,
                      const std::vector<std::pair<std::string, std::string>>& Values) {
  auto lines = Parse(Text);
  std::vector<std::string> out = Texts(lines);
  auto [begin, end] = FindSection(lines, Section);
  // An absent section is appended at the end, header first, even when Values is empty. Here every
  // pair becomes its own line, repeats included.
  if (begin == std::string::npos) {
    out.push_back("[" + std::string(Section) + "]");
    for (const auto& [k, v] : Values) out.push_back(k + "=" + v);
    return Join(out);
  }
  std::unordered_map<std::string, size_t> keyLine;
  size_t insertAt = begin;
  for (size_t i = begin; i < end; ++i) {
    if (lines[i].kind != Line::kKey) continue;
    keyLine.emplace(LowerCase(lines[i].name), i);
    insertAt = i + 1;
  }
  std::vector<std::string> added;
  std::unordered_map<std::string, size_t> addedIndex;
  for (const auto& [k, v] : Values) {
    // Matching uses the trimmed, lower-cased key, but the line is written with k as given.
    std::string lower = LowerCase(Trim(k));
    if (auto it = keyLine.find(lower); it != keyLine.end()) {
      out[it->second] = k + "=" + v;
    } else if (auto at = addedIndex.find(lower); at != addedIndex.end()) {
      added[at->second] = k + "=" + v;
    } else {
      addedIndex.emplace(lower, added.size());
      added.push_back(k + "=" + v);
    }
  }
  // The insert comes after all replacements because it shifts the indexes that keyLine holds.
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(insertAt), added.begin(), added.end());
  return Join(out);
}

// Every header named Section starts a cut that lasts until the next header of another name, so all
// duplicates go; lines before the first header stay.
std::string EraseSection(std::string_view Text, std::string_view Section) {
  auto lines = Parse(Text);
  std::vector<std::string> out;
  bool erasing = false;
  for (const auto& l : lines) {
    if (l.kind == Line::kSection) erasing = SameText(l.name, Section);
    if (!erasing) out.emplace_back(l.text);
  }
  return Join(out);
}

// Removes only the first matching key line of the first such section. When nothing matches, Text
// comes back unchanged, line endings included; a removal rejoins it with CRLF.
std::string DeleteKey(std::string_view Text, std::string_view Section, std::string_view Key) {
  auto lines = Parse(Text);
  std::vector<std::string> out = Texts(lines);
  auto [begin, end] = FindSection(lines, Section);
  if (begin == std::string::npos) return std::string(Text);
  for (size_t i = begin; i < end; ++i) {
    if (lines[i].kind == Line::kKey && SameText(lines[i].name, TrimView(Key))) {
      out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
      return Join(out);
    }
  }
  return std::string(Text);
}

}  // namespace ini_text

namespace {

long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

// stat follows links. On failure the default stamp is returned, so any two missing files compare
// equal.
TIniFile::TFileStamp StampOf(const std::string& fileName) {
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0) return {};
  return {true, static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
          static_cast<unsigned long long>(st.st_size), Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

// File times come from the coarse clock: a file changed in the tick now
// running may change again without its times moving.
bool WithinThisTick(const TIniFile::TFileStamp& stamp) {
  timespec now {}, tick {};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  ::clock_getres(CLOCK_REALTIME_COARSE, &tick);
  // With a 4 ms tick, a file changed 3 ms ago counts as recent; a missing file never does.
  return stamp.exists && std::max(stamp.modified, stamp.changed) >= Nanoseconds(now) - Nanoseconds(tick);
}

}  // namespace

// Loads again only when nothing is cached, the stamp moved, or the last look fell in the file's
// own tick; an identical text then keeps the old Index. A file that stays missing keeps its empty
// Index without reloading.
const ini_text::Index& TIniFile::Parsed() const {
  const TFileStamp stamp = StampOf(fileName_);
  if (parsed_ && stamp == stamp_ && !recent_) return *parsed_;
  std::string text = LoadText();
  if (!parsed_ || parsed_->Text() != text) parsed_ = std::make_shared<const ini_text::Index>(std::move(text));
  stamp_ = stamp;
  recent_ = WithinThisTick(stamp);
  return *parsed_;
}

// Reads a regular file whole and passes it through TextFromFileBytes. A missing file or a stream
// error gives "", just as an empty file does.
std::string TIniFile::LoadText() const {
  if (!FileExists(fileName_)) return {};
  try {
    TFileStream f(fileName_, fmOpenRead | fmShareDenyNone);
    std::string text(static_cast<size_t>(f.Size()), '\0');
    if (!text.empty()) f.ReadBuffer(text.data(), static_cast<int64_t>(text.size()));
    return TextFromFileBytes(std::move(text));
  } catch (const EStreamError&) {
    return {};
  }
}

void TIniFile::StoreText(const std::string& text) {
  try {
    TFileStream f(fileName_, fmCreate);
    f.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  } catch (const EStreamError&) {
    // The file may already be emptied, so the cache is dropped and the next read loads from the
    // file.
    parsed_.reset();
    throw EIniFileException("Unable to write to " + fileName_);
  }
  // The cache holds the text written, not one read back. recent_ set to true makes the next Parsed
  // reload and compare, since the file has just changed within this tick.
  parsed_ = std::make_shared<const ini_text::Index>(text);
  stamp_ = StampOf(fileName_);
  recent_ = true;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const {
  return Parsed().Find(Section, Ident).value_or(Default);
}

int TIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int Default) const {
  auto v = Parsed().Find(Section, Ident);
  if (!v || v->empty()) return Default;
  // Decimal or "0x"; "$" and signs are StrToInt's own forms.
  int result = 0;
  return TryStrToInt(*v, result) ? result : Default;
}

bool TIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) const {
  // Default passes as 1 or 0, so "yes" gives Default and "2" gives true.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
  WriteStrings(Section, {{Ident, Value}});
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

void TIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

// Parsed runs first, so changes others made since the last look are kept in the text that is
// rewritten whole.
void TIniFile::WriteStrings(const std::string& Section,
                            const std::vector<std::pair<std::string, std::string>>& Values) {
  StoreText(ini_text::SetValues(Parsed().Text(), Section, Values));
}

void TIniFile::ReadSection(const std::string& Section, TStringList& Strings) const {
  Strings.Clear();
  for (auto& k : Parsed().KeyNames(Section)) Strings.Add(k);
}

void TIniFile::ReadSections(TStringList& Strings) const {
  Strings.Clear();
  for (auto& s : Parsed().SectionNames()) Strings.Add(s);
}

void TIniFile::ReadSectionValues(const std::string& Section, TStringList& Strings) const {
  Strings.Clear();
  for (auto& [k, v] : Parsed().Values(Section)) Strings.Add(k + "=" + v);
}

// A header with only blanks or comments below it gives false.
bool TIniFile::SectionExists(const std::string& Section) const { return Parsed().HasKeys(Section); }

bool TIniFile::ValueExists(const std::string& Section, const std::string& Ident) const {
  return Parsed().Find(Section, Ident).has_value();
}

// The file is rewritten even when nothing is removed, and a missing one is created empty;
// DeleteKey does the same.
void TIniFile::EraseSection(const std::string& Section) {
  StoreText(ini_text::EraseSection(Parsed().Text(), Section));
}

void TIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  StoreText(ini_text::DeleteKey(Parsed().Text(), Section, Ident));
}

#pragma once
// The INI file, read and written as the profile-file functions do: section
// and key names match ignoring ASCII case, blanks around names and values and
// one pair of enclosing quotes go, a value is at most 2047 characters, the
// first of duplicate names wins. A file that starts with a byte order mark is
// read as TextFromFileBytes gives it, and a write stores that text. A reader
// parses the file once and again only when the file has changed since (its
// identity, size or times; a change within the clock tick of the last look is
// found by comparing the text). One reader serves one thread.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

class TStringList;
namespace ini_text {
class Index;
}

class TIniFile : public TObject {
 public:
  explicit TIniFile(std::string FileName) : fileName_(std::move(FileName)) {}
  const std::string& FileName() const { return fileName_; }

  // A missing key (or file, or section) gives Default; a present empty one "".
  std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) const;
  // Decimal, or hexadecimal after "0x"/"0X"; missing or not an integer: Default.
  int ReadInteger(const std::string& Section, const std::string& Ident, int Default) const;
  // An integer; 0 is false, any other true; missing or not an integer: Default.
  bool ReadBool(const std::string& Section, const std::string& Ident, bool Default) const;

  // Creates the file, section or key as needed. Raises EIniFileException
  // "Unable to write to %s" (the file name) when the file cannot be written.
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
  void WriteInteger(const std::string& Section, const std::string& Ident, int Value);
  void WriteBool(const std::string& Section, const std::string& Ident, bool Value);
  // Several keys of one section in a single write of the file.
  void WriteStrings(const std::string& Section, const std::vector<std::pair<std::string, std::string>>& Values);

  // The key names of Section, the section names of the file.
  void ReadSection(const std::string& Section, TStringList& Strings) const;
  void ReadSections(TStringList& Strings) const;
  // The "name=value" lines of Section, in file order.
  void ReadSectionValues(const std::string& Section, TStringList& Strings) const;
  // True when Section holds at least one key.
  bool SectionExists(const std::string& Section) const;
  bool ValueExists(const std::string& Section, const std::string& Ident) const;
  void EraseSection(const std::string& Section);
  void DeleteKey(const std::string& Section, const std::string& Ident);
  // Nothing is buffered: every write is already in the file.
  void UpdateFile() {}

  // What tells one state of a file from another without reading it.
  struct TFileStamp {
    bool exists = false;
    unsigned long long device = 0, inode = 0, size = 0;
    long long modified = 0, changed = 0;  // nanoseconds
    bool operator==(const TFileStamp&) const = default;
  };

 private:
  const ini_text::Index& Parsed() const;
  std::string LoadText() const;
  void StoreText(const std::string& text);
  std::string fileName_;
  mutable std::shared_ptr<const ini_text::Index> parsed_;
  mutable TFileStamp stamp_;
  // The file changed within the clock tick of the stamp: a later change may leave the stamp as it is.
  mutable bool recent_ = false;
};

// The INI rules over a text in memory (TIniFile's engine).
namespace ini_text {
constexpr size_t kMaxValue = 2047;
std::optional<std::string> FindValue(std::string_view Text, std::string_view Section, std::string_view Key);
std::vector<std::string> SectionNames(std::string_view Text);
std::vector<std::string> KeyNames(std::string_view Text, std::string_view Section);
std::vector<std::pair<std::string, std::string>> SectionValues(std::string_view Text, std::string_view Section);
std::string SetValues(std::string_view Text, std::string_view Section,
                      const std::vector<std::pair<std::string, std::string>>& Values);
std::string EraseSection(std::string_view Text, std::string_view Section);
std::string DeleteKey(std::string_view Text, std::string_view Section, std::string_view Key);
}  // namespace ini_text

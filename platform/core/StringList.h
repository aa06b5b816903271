#pragma once
// An ordered list of single-byte texts.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"

class TStream;

class TStringList : public TObject {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Index outside 0..Count-1 raises EStringListError "List index out of bounds (%d)".
  const std::string& Strings(int Index) const;
  void Put(int Index, const std::string& S);
  const std::string& operator[](int Index) const { return Strings(Index); }

  int Add(const std::string& S);
  void Insert(int Index, const std::string& S);
  void Delete(int Index);
  void Clear() { items_.clear(); }
  // First index of S, ignoring ASCII case; -1 when absent.
  int IndexOf(std::string_view S) const;

  // Each line followed by CR LF.
  std::string Text() const;
  // Lines end at CR LF, CR or LF; a final line needs no end; a NUL byte ends the text.
  void SetText(std::string_view Value);

  // As SetText, except that NUL bytes are kept inside their lines, so a
  // load and save loses nothing, and a text after a byte order mark is read
  // as TextFromFileBytes gives it. A missing file raises EFOpenError.
  void LoadFromFile(const std::string& FileName);
  void LoadFromStream(TStream& Stream);
  // Writes Text(); a file that cannot be created raises EFCreateError.
  void SaveToFile(const std::string& FileName) const;
  void SaveToStream(TStream& Stream) const;

  // Items split at Delimiter and blanks; QuoteChar groups.
  char Delimiter = ',';
  char QuoteChar = '"';
  std::string DelimitedText() const;
  void SetDelimitedText(std::string_view Value);
  std::string CommaText() const;
  void SetCommaText(std::string_view Value);

  // name=value items: the part before the first "=", and the value of the
  // first item of that name (ASCII case ignored); empty when absent.
  std::string Names(int Index) const;
  std::string Values(std::string_view Name) const;
  int IndexOfName(std::string_view Name) const;

  std::vector<std::string>::const_iterator begin() const { return items_.begin(); }
  std::vector<std::string>::const_iterator end() const { return items_.end(); }

 private:
  void CheckIndex(int Index) const;
  std::vector<std::string> items_;
};

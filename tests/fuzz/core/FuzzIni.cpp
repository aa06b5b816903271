// The INI reader and writer on arbitrary text, as a file's bytes are read
// (after a byte order mark, the text it announces): no crash, and a value
// just written reads back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/IniFiles.h"
#include "platform/core/Strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string read = TextFromFileBytes(std::string(reinterpret_cast<const char*>(data), size));
  const std::string_view text = read;
  const auto sections = ini_text::SectionNames(text);
  const std::string section = sections.empty() ? std::string("Options") : sections.front();
  for (const auto& key : ini_text::KeyNames(text, section)) {
    auto value = ini_text::FindValue(text, section, key);
    if (!value || value->size() > ini_text::kMaxValue) __builtin_trap();
  }
  (void)ini_text::FindValue(text, "Options", "MediaOrder");
  (void)ini_text::SectionValues(text, section);
  const std::string written = ini_text::SetValues(text, section, {{"Fuzz_Key", "value 1"}, {"Item0", ""}});
  if (ini_text::FindValue(written, section, "fuzz_key").value_or("?") != "value 1") __builtin_trap();
  if (ini_text::FindValue(written, section, "ITEM0").value_or("?") != "") __builtin_trap();
  (void)ini_text::DeleteKey(written, section, "Fuzz_Key");
  (void)ini_text::EraseSection(written, section);
  int v = 0;
  (void)TryStrToInt(std::string(text.substr(0, 32)), v);
  (void)AnsiToUtf8(text.substr(0, 256));
  return 0;
}

#include "player/SaveFileUnit.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/core/StringList.h"
#include "platform/core/Streams.h"
#include "platform/core/Strings.h"
#include "platform/core/SysUtils.h"
#include "platform/sys/Folders.h"
#include "platform/sys/ProgramFile.h"
#include "player/Share.h"

std::string RunMode;
std::string DataFolder;
int PackageFound = 0;
TRect PreviewParentRect;

namespace {

bool IsUsableName(const std::string& bare) { return !bare.empty() && bare != "." && bare != ".."; }

// The data folder's name where the shown name leaves none of its own.
constexpr const char* kFallbackFolderName = "Drowsel";

// The fix-up's bare name: after the last "\" or ":" ("/" stays). A path
// already inside the data folder keeps its place there, so a second fix-up
// (after the flag could not be written) does not prefix the folder twice.
std::string ConfigBareName(const std::string& path) {
  if (!DataFolder.empty() && path.compare(0, DataFolder.size(), DataFolder) == 0)
    return path.substr(DataFolder.size());
  return path.substr(static_cast<size_t>(LastDelimiter("\\:", path)));
}

bool IsLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A link standing at path goes, so that what is written there next stays in its folder.
void RemoveLinkAt(const std::string& path) {
  if (IsLink(path)) DeleteFile(path);
}

// Writes the entries from the last one to the first; T grows by each size.
void WritePackageEntries(TStream& file, int64_t length, const std::vector<std::string>& lines,
                         const std::string& folder) {
  const int64_t fileSize = file.Size();
  const size_t count = lines.size();
  int64_t t = length;
  for (size_t k = 0; k < count / 2; ++k) {
    const std::string& name = lines[count - 2 - 2 * k];
    const int size = StrToInt(lines[count - 1 - 2 * k]);
    if (size < 0) throw EReadError("Stream read error");
    t += size;
    const int64_t offset = fileSize - t;
    if (offset < 0) throw EReadError("Stream read error");
    const std::string bare = PackageBareName(name);
    if (!IsUsableName(bare)) continue;
    file.SetPosition(offset);
    const std::string target = folder + bare;
    RemoveLinkAt(target);
    TFileStream out(target, fmCreate);
    if (size > 0) out.CopyFrom(file, size);
  }
}

// The values of a section by lower-cased name, the first of duplicates kept.
std::unordered_map<std::string, std::string> SectionValueMap(const TIniFile& ini, const std::string& section) {
  TStringList lines;
  ini.ReadSectionValues(section, lines);
  std::unordered_map<std::string, std::string> values;
  for (const auto& line : lines) {
    const size_t eq = line.find('=');
    values.emplace(LowerCase(line.substr(0, eq)), line.substr(eq + 1));
  }
  return values;
}

}  // namespace

TMainWindowKind MainWindowForRunMode(const std::string& runMode) {
  if (Pos("/c", runMode) > 0) return TMainWindowKind::Control;
  if (Pos("/p", runMode) > 0) return TMainWindowKind::Preview;
  return TMainWindowKind::Show;
}

std::string GetDisplayName(const std::string& path) {
  std::string name = ProgramDisplayName(path);
  return name.empty() ? path : name;
}

std::string DataFolderName(const std::string& displayName) {
  std::string name = displayName.substr(static_cast<size_t>(LastDelimiter("\\:", displayName)));
  if (Pos(".scr", LowerCase(name)) > 0) {
    std::string cut = name.substr(0, name.size() >= 4 ? name.size() - 4 : 0);
    // "x.scr" style names that would leave nothing, "." or "..": keep the
    // whole name rather than unpack into the system folder or above it.
    if (IsUsableName(cut)) name = cut;
  }
  // Names such as "x:..", "x\" or a whole path would give no folder, the
  // system folder itself, its parent or a folder further down; the data
  // folder is always one of its own directly inside the system folder.
  if (!IsUsableName(name) || name.find('/') != std::string::npos) return kFallbackFolderName;
  return name;
}

void InitDataFolder() {
  DataFolder = GetSystemDir() + DataFolderName(GetDisplayName(ProgramFilePath())) + "/";
  ForceFolder(DataFolder);
}

std::string PackageBareName(const std::string& name) {
  return name.substr(static_cast<size_t>(LastDelimiter("\\/:", name)));
}

bool ReadPackageDirectory(TStream& programFile, std::vector<std::string>& lines, int64_t& length) {
  const int64_t fileSize = programFile.Size();
  if (fileSize < 4) return false;
  uint8_t trailer[4];
  programFile.SetPosition(fileSize - 4);
  programFile.ReadBuffer(trailer, 4);
  const auto l = static_cast<int32_t>(static_cast<uint32_t>(trailer[0]) | static_cast<uint32_t>(trailer[1]) << 8 |
                                      static_cast<uint32_t>(trailer[2]) << 16 |
                                      static_cast<uint32_t>(trailer[3]) << 24);
  // Checked against the file before anything of its claimed size is allocated.
  if (l < 4 || l > fileSize) return false;
  std::string directory(static_cast<size_t>(l - 4), '\0');
  programFile.SetPosition(fileSize - l);
  if (!directory.empty()) programFile.ReadBuffer(directory.data(), l - 4);
  TStringList list;
  list.SetText(directory);
  lines.assign(list.begin(), list.end());
  length = l;
  return true;
}

bool ExtractPackage(const std::string& folder) {
  // An open failure is not the package's fault: it is left to the caller.
  TFileStream file(ProgramFilePath(), fmOpenRead | fmShareDenyNone);
  return ExtractPackageFrom(file, folder);
}

bool ExtractPackageFrom(TStream& programFile, const std::string& folder) {
  try {
    std::vector<std::string> lines;
    int64_t length = 0;
    if (!ReadPackageDirectory(programFile, lines, length) || lines.empty()) return false;
    if (lines[0] != "1") return true;
    lines.erase(lines.begin());
    PackageFound = 1;
    if (lines.empty()) return false;
    const std::string markerName = PackageBareName(lines[0]);
    if (!IsUsableName(markerName)) return false;
    const std::string marker = GetTempDir() + markerName;
    if (FileExists(marker) && FileExists(DataFolder + "config.dat")) return true;
    lines.erase(lines.begin());
    // The marker goes first and comes back last, so an unpack that fails
    // half-way is tried again at the next start.
    DeleteFile(marker);
    WritePackageEntries(programFile, length, lines, folder);
    CreateEmptyFileNoFollow(marker);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void FixConfigPaths(const std::string& fileName) {
  if (ReadIniString("IsEdit", "Flag", fileName) == "1") return;
  // A link in the settings file's place gives way to a file of the data
  // folder's own with the same text, as at unpacking: nothing is written
  // through it.
  if (IsLink(fileName)) {
    TMemoryStream text;
    text.LoadFromFile(fileName);
    DeleteFile(fileName);
    text.SaveToFile(fileName);
  }
  if (PackageFound == 1) {
    TIniFile ini(fileName);
    for (const char* section : {"Media", "Music"}) {
      const int n = std::min(ini.ReadInteger(section, "Number", 0), MaxListItems);
      if (n <= 0) continue;
      std::vector<std::pair<std::string, std::string>> items;
      items.reserve(static_cast<size_t>(n));
      const auto values = SectionValueMap(ini, section);
      for (int i = 0; i < n; ++i) {
        const std::string key = "Item" + IntToStr(i);
        auto it = values.find(LowerCase(key));
        items.emplace_back(key, DataFolder + ConfigBareName(it == values.end() ? std::string() : it->second));
      }
      ini.WriteStrings(section, items);
    }
  }
  TStringList lines;
  lines.LoadFromFile(fileName);
  for (int i = 0; i < lines.Count(); ++i) {
    std::string line = lines[i];
    // Cut at fixed places from the start of the line, wherever the key stands.
    if (Pos("AniLbl_EdtText=", line) > 0)
      line = "AniLbl_EdtText=" + DataFolder + ConfigBareName(Copy(line, 16, INT32_MAX));
    if (PackageFound == 1) {
      if (Pos("FrmPic_EdtPic=", line) > 0)
        line = "FrmPic_EdtPic=" + DataFolder + ConfigBareName(Copy(line, 15, INT32_MAX));
      if (Pos("Pic_EdtPicture=", line) > 0)
        line = "Pic_EdtPicture=" + DataFolder + ConfigBareName(Copy(line, 16, INT32_MAX));
    }
    lines.Put(i, line);
  }
  lines.SaveToFile(fileName);
  WriteIniString("IsEdit", "Flag", "1", fileName);
}

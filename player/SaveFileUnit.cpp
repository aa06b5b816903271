#include "player/SaveFileUnit.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/core/StringList.h"
#include "platform/core/Streams.h"
#include "platform/core/Strings.h"
#include "platform/core/SysUtils.h"
#include "platform/forms/Forms.h"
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

// Calls each(bare name, offset, size) for the entries from the last one to
// the first; T grows by each size. Names that are no file's are passed over.
void ForEachPackageEntry(TStream& file, int64_t length, const std::vector<std::string>& lines,
                         const std::function<void(const std::string&, int64_t, int)>& each) {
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
    if (IsUsableName(bare)) each(bare, offset, size);
  }
}

// Each entry's file is written whole under a temporary name and then put in
// its place, so that no start cut short leaves a part of one.
void WritePackageEntries(TStream& file, int64_t length, const std::vector<std::string>& lines,
                         const std::string& folder) {
  ForEachPackageEntry(file, length, lines, [&](const std::string& bare, int64_t offset, int size) {
    file.SetPosition(offset);
    SaveFileWhole(folder + bare, [&](TStream& out) {
      if (size > 0) out.CopyFrom(file, size);
    });
  });
}

// The folder holds a file for every entry, of the entry's size (config.dat,
// which the fix-up rewrites, of any size): what a finished unpack left there.
bool HoldsPackageEntries(TStream& file, int64_t length, const std::vector<std::string>& lines,
                         const std::string& folder) {
  std::unordered_map<std::string, int> sizes;  // the entry written last wins, as when unpacking
  ForEachPackageEntry(file, length, lines,
                      [&](const std::string& bare, int64_t, int size) { sizes[bare] = size; });
  return std::all_of(sizes.begin(), sizes.end(), [&](const auto& entry) {
    if (!FileExists(folder + entry.first)) return false;
    return entry.first == "config.dat" || FileSizeOf(folder + entry.first) == entry.second;
  });
}

// Where the marker is kept: the private temporary folder, else the data folder.
std::string MarkerFolder() {
  try {
    return GetTempDir();
  } catch (const EInOutError&) {
    return DataFolder;
  }
}

// The values of a section by lower-cased name, the first of duplicates kept.
std::unordered_map<std::string, std::string> SectionValueMap(const std::string& text, const std::string& section) {
  std::unordered_map<std::string, std::string> values;
  for (auto& [name, value] : ini_text::SectionValues(text, section)) values.emplace(LowerCase(name), std::move(value));
  return values;
}

// The section's Number as the INI reader gives an integer, 0 by default.
int ListCount(const std::string& text, const std::string& section) {
  const auto value = ini_text::FindValue(text, section, "Number");
  int count = 0;
  return value && TryStrToInt(*value, count) ? count : 0;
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

bool ExtractPackage(const std::string& folder, TUnpacking& unpacking) {
  // An open failure is not the package's fault: it is left to the caller.
  TFileStream file(ProgramFilePath(), fmOpenRead | fmShareDenyNone);
  return ExtractPackageFrom(file, folder, unpacking);
}

bool ExtractPackageFrom(TStream& programFile, const std::string& folder, TUnpacking& unpacking) {
  unpacking = {};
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
    const std::string marker = MarkerFolder() + markerName;
    if (FileExists(marker) && FileExists(DataFolder + "config.dat")) return true;
    lines.erase(lines.begin());
    // The marker goes first and comes back once the data folder is ready, so
    // that a start cut short is unpacked again at the next start.
    DeleteFile(marker);
    unpacking.Marker = marker;
    RemoveUnfinishedFiles(folder);  // what a start killed here before left
    try {
      WritePackageEntries(programFile, length, lines, folder);
    } catch (const EReadError&) {
      throw;  // a damaged package
    } catch (const EStreamError& e) {
      // Files that cannot be written: a folder that holds them all already serves as it is.
      if (HoldsPackageEntries(programFile, length, lines, folder)) return true;
      unpacking.Failure = "cannot unpack into " + folder + ": " + e.Message();
      return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void MarkUnpacked(const TUnpacking& unpacking) {
  if (unpacking.Marker.empty()) return;
  try {
    CreateEmptyFileNoFollow(unpacking.Marker);
  } catch (const EFCreateError&) {
    // Without its marker the complete data folder serves all the same; the next start looks again.
  }
}

std::string FixedConfigText(const std::string& text) {
  std::string fixed = text;
  if (PackageFound == 1) {
    for (const char* section : {"Media", "Music"}) {
      const int n = std::min(ListCount(fixed, section), MaxListItems);
      if (n <= 0) continue;
      std::vector<std::pair<std::string, std::string>> items;
      items.reserve(static_cast<size_t>(n));
      const auto values = SectionValueMap(fixed, section);
      for (int i = 0; i < n; ++i) {
        const std::string key = "Item" + IntToStr(i);
        auto it = values.find(LowerCase(key));
        items.emplace_back(key, DataFolder + ConfigBareName(it == values.end() ? std::string() : it->second));
      }
      fixed = ini_text::SetValues(fixed, section, items);
    }
  }
  TStringList lines;
  TMemoryStream bytes(std::vector<uint8_t>(fixed.begin(), fixed.end()));
  lines.LoadFromStream(bytes);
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
  return ini_text::SetValues(lines.Text(), "IsEdit", {{"Flag", "1"}});
}

void FixConfigPaths(const std::string& fileName) {
  if (ReadIniString("IsEdit", "Flag", fileName) == "1") return;
  TMemoryStream text;
  text.LoadFromFile(fileName);
  // A file with a byte order mark is fixed up as the text the mark announces.
  const std::string fixed = FixedConfigText(TextFromFileBytes(std::string(text.Bytes().begin(), text.Bytes().end())));
  // One new file in the old one's place: a start cut short leaves the file as
  // unpacked or as fixed, never a part; a link there gives way to it.
  try {
    SaveFileWhole(fileName, [&](TStream& out) { out.WriteBuffer(fixed.data(), static_cast<int64_t>(fixed.size())); });
  } catch (const EStreamError&) {
    throw EIniFileException("Unable to write to " + fileName);
  }
}

bool PrepareDataFolder() {
  // A second start waits here for the first, then finds its work done.
  const TFolderLock lock(DataFolder);
  TUnpacking unpacking;
  if (!ExtractPackage(DataFolder, unpacking)) {
    if (!unpacking.Failure.empty()) PrintLine(unpacking.Failure);
    return false;
  }
  const std::string config = DataFolder + "config.dat";
  const bool haveConfig = FileExists(config);
  if (haveConfig) FixConfigPaths(config);
  MarkUnpacked(unpacking);
  return haveConfig;
}

#pragma once
// Start-up's data folder, the package appended to the program file, and the
// path fix-up of config.dat.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Types.h"

class TStream;

// The first command-line argument, lower-cased ("" when there is none).
extern std::string RunMode;
// The system folder + the program's shown name without ".scr" + "/".
extern std::string DataFolder;
// 1 once the package directory has been recognised.
extern int PackageFound;
// Screen rectangle of the preview's parent window ("/p" only).
extern TRect PreviewParentRect;

// The main window that a run mode asks for: "/c" anywhere first, then "/p", else the show.
enum class TMainWindowKind { Control, Preview, Show };
TMainWindowKind MainWindowForRunMode(const std::string& runMode);

// The name under which the program file path is shown: its file name.
std::string GetDisplayName(const std::string& path);
// The data folder's name for a shown name: the part after the last "\" or ":",
// less its last four characters when it holds ".scr" in any case. "Drowsel"
// where that would be "", ".", ".." or hold a "/".
std::string DataFolderName(const std::string& displayName);
// Sets DataFolder from the program file and creates the folder.
void InitDataFolder();

// What an unpacking leaves to the rest of start-up.
struct TUnpacking {
  // The marker file that MarkUnpacked writes once the data folder is ready;
  // "" when the package was unpacked before.
  std::string Marker;
  // Why the package's files could not be written, in one line; "" otherwise.
  std::string Failure;
};

// Unpacks the package of the program file into folder, all but the marker.
// False: no package, or a damaged one, or files that could not be written
// into a folder that does not hold them all already (see Failure). The marker
// lives in the private temporary folder, else in the data folder.
bool ExtractPackage(const std::string& folder, TUnpacking& unpacking);
// As ExtractPackage, with the program file already open.
bool ExtractPackageFrom(TStream& programFile, const std::string& folder, TUnpacking& unpacking);
// Writes the marker that the unpacking left due; a marker that cannot be
// written is gone without: the next start unpacks again or finds the folder whole.
void MarkUnpacked(const TUnpacking& unpacking);
// The directory's lines and its trailer value L; false when the file has no
// package or the trailer or directory cannot be read.
bool ReadPackageDirectory(TStream& programFile, std::vector<std::string>& lines, int64_t& length);
// The text after the last "\", "/" or ":".
std::string PackageBareName(const std::string& name);

// config.dat's text with its media paths pointing into DataFolder and
// [IsEdit] Flag=1; a path already inside DataFolder stays as it is.
std::string FixedConfigText(const std::string& text);
// Points the media paths of config.dat into DataFolder, once (IsEdit Flag=1),
// replacing the file by its fixed text in one step. EIniFileException
// "Unable to write to %s" when it cannot.
void FixConfigPaths(const std::string& fileName);

// Start-up's package and settings steps, under a lock on the data folder:
// unpack, fix config.dat up, then write the marker. False when start-up ends
// here (a line on stderr says why when the package could not be written).
bool PrepareDataFolder();

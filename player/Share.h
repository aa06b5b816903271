#pragma once
// Small routines that start-up and the windows share.
#include <cstdint>
#include <string>

class TBitmap;

// The system folder (ends with "/").
std::string GetSystemDir();
// The private temporary folder (ends with "/").
std::string GetTempDir();
// path, ended by "/".
std::string AddBackslash(const std::string& path);
// Creates the folder path, one level, when it is not there; a failure is ignored.
void ForceFolder(const std::string& path);

// A modal box by kind: 1 "Error", 2 "Warning", 3 "Information"; any other kind shows nothing.
void ShowMsg(int kind, const std::string& text);
// Opens target (a file or web address) with the desktop; the result is ignored.
// handle is the owner window (an HWND).
void OpenWithShell(uintptr_t handle, const std::string& target);

// One value of an INI file, "" when it is missing.
std::string ReadIniString(const std::string& section, const std::string& key, const std::string& fileName);
// Raises EIniFileException "Unable to write to %s" when the file cannot be written.
void WriteIniString(const std::string& section, const std::string& key, const std::string& value,
                    const std::string& fileName);

// How the show and the preview handle a media item; None only before the first.
enum class TMediaKind { None, Image, Flash, Movie };
// Flash, Movie or Image, by the extension of the file-name part.
TMediaKind GetMediaKind(const std::string& fileName);

// destination := (source * m + destination * (255 - m)) div 255 per colour byte,
// m the mask's blue byte; all three become 24-bit, the destination the source's size.
void MaskBlend(TBitmap& Source, TBitmap& Mask, TBitmap& Destination);

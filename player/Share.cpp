/*
 * Small helpers shared by start-up and the windows. They give folder paths that end in "/", create
 * a folder one level deep, and read or write one INI value, opening the file anew on each call.
 * They also sort a file into a media kind by its extension, blend two bitmaps through a mask, show
 * message boxes and hand targets to the desktop shell.
 */
#include "player/Share.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Strings.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/sys/Folders.h"
#include "platform/sys/Shell.h"

std::string GetSystemDir() { return AddBackslash(SystemFolder()); }

std::string GetTempDir() { return PrivateTempFolder(); }

std::string AddBackslash(const std::string& path) {
  // "" becomes "/", "a" becomes "a/", and "a/" stays as it is.
  return (!path.empty() && path.back() == '/') ? path : path + "/";
}

void ForceFolder(const std::string& path) {
  // The 0700 mode gives access to the owner only; the parent folder must already exist, because
  // only one level is created.
  if (!DirectoryExists(path)) ::mkdir(path.c_str(), 0700);
}

std::string ReadIniString(const std::string& section, const std::string& key, const std::string& fileName) {
  return TIniFile(fileName).ReadString(section, key, "");
}

void WriteIniString(const std::string& section, const std::string& key, const std::string& value,
                    const std::string& fileName) {
  TIniFile(fileName).WriteString(section, key, value);
}

TMediaKind GetMediaKind(const std::string& fileName) {
  std::string name = LowerCase(fileName);
  // Cuts the name at the last "\" or ":" so that a dot in a folder name is not taken for the
  // extension.
  name = name.substr(static_cast<size_t>(LastDelimiter("\\:", name)));
  size_t dot = name.rfind('.');
  // A name with no dot gets an empty extension and so falls through to Image; for example
  // "Clip.WMV" lowers to ".wmv" and gives Movie.
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  if (ext == ".swf") return TMediaKind::Flash;
  if (ext == ".avi" || ext == ".asf" || ext == ".mpg" || ext == ".mpeg" || ext == ".wm" || ext == ".wmv")
    return TMediaKind::Movie;
  return TMediaKind::Image;
}

void MaskBlend(TBitmap& Source, TBitmap& Mask, TBitmap& Destination) {
  for (TBitmap* b : {&Source, &Mask, &Destination}) {
    b->SetHandleType(bmDIB);
    b->SetPixelFormat(pf24bit);
  }
  Destination.SetSize(Source.Width(), Source.Height());
  // The smallest height and width of the three bitmaps bound the loops, so a smaller mask is never
  // read past its edge.
  const int rows = std::min({Mask.Height(), Source.Height(), Destination.Height()});
  const int columns = std::min({Mask.Width(), Source.Width(), Destination.Width()});
  for (int i = 0; i < rows; ++i) {
    const TPixel* mask = Mask.ScanLine(i);
    const TPixel* source = Source.ScanLine(i);
    TPixel* dest = Destination.ScanLine(i);
    for (int j = 0; j < columns; ++j) {
      // m is the low byte of the mask pixel. For example, m=128, s=200 and d=100 give
      // (200*128+100*127)/255 = 150; m=255 gives the source and m=0 keeps the destination.
      const uint32_t m = mask[j] & 0xFF, s = source[j], d = dest[j];
      // The destination's top byte is carried over unchanged; only the three low colour bytes are
      // blended.
      uint32_t out = d & 0xFF000000u;
      for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t c = ((s >> shift & 0xFF) * m + (d >> shift & 0xFF) * (255 - m)) / 255;
        out |= c << shift;
      }
      dest[j] = out;
    }
  }
}

void ShowMsg(int kind, const std::string& text) {
  switch (kind) {
    case 1: Application->MessageBox(text, "Error", MB_OK | MB_ICONERROR); break;
    case 2: Application->MessageBox(text, "Warning", MB_OK | MB_ICONWARNING); break;
    case 3: Application->MessageBox(text, "Information", MB_OK | MB_ICONINFORMATION); break;
    default: break;
  }
}

void OpenWithShell(uintptr_t /*handle*/, const std::string& target) { ShellOpen(target); }

#include "player/Share.h"

#include <sys/stat.h>

#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Strings.h"
#include "platform/sys/Folders.h"

std::string GetSystemDir() { return AddBackslash(SystemFolder()); }

std::string GetTempDir() { return PrivateTempFolder(); }

std::string AddBackslash(const std::string& path) {
  return (!path.empty() && path.back() == '/') ? path : path + "/";
}

void ForceFolder(const std::string& path) {
  if (!DirectoryExists(path)) ::mkdir(path.c_str(), 0700);
}

std::string ReadIniString(const std::string& section, const std::string& key, const std::string& fileName) {
  return TIniFile(fileName).ReadString(section, key, "");
}

void WriteIniString(const std::string& section, const std::string& key, const std::string& value,
                    const std::string& fileName) {
  TIniFile(fileName).WriteString(section, key, value);
}

std::string GetMediaKind(const std::string& fileName) {
  std::string name = LowerCase(fileName);
  name = name.substr(static_cast<size_t>(LastDelimiter("\\:", name)));
  size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  if (ext == ".swf") return "Flash";
  if (ext == ".avi" || ext == ".asf" || ext == ".mpg" || ext == ".mpeg" || ext == ".wm" || ext == ".wmv")
    return "Movie";
  return "Image";
}

#pragma once
// Builds the package that the player reads from the end of its program file:
// the entries' data back to back, the directory ("1", the marker name, then
// name and size per entry, CR LF lines) and the 4-byte little-endian trailer.
#include <cstdint>
#include <string>
#include <vector>

struct PackageEntry {
  std::string Name;
  std::vector<uint8_t> Data;
};

std::vector<uint8_t> PackageDirectoryTrailer(const std::string& directory);
std::vector<uint8_t> BuildPackage(const std::string& markerName, const std::vector<PackageEntry>& entries);
// program without its empty trailer (four zero bytes at its end), when it has one.
std::vector<uint8_t> StripEmptyTrailer(std::vector<uint8_t> program);

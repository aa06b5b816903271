/*
 * Lays out a package: the entry data back to back, then a directory text, then its length.
 */
#include "tools/package/PackageWriter.h"

std::vector<uint8_t> PackageDirectoryTrailer(const std::string& directory) {
  std::vector<uint8_t> out(directory.begin(), directory.end());
  // The length counts the 4-byte field itself: a 6-byte directory stores 10, written low byte
  // first as 0A 00 00 00.
  const auto length = static_cast<uint32_t>(directory.size() + 4);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(length >> (8 * i)));
  return out;
}

std::vector<uint8_t> BuildPackage(const std::string& markerName, const std::vector<PackageEntry>& entries) {
  std::vector<uint8_t> out;
  std::string directory = "1\r\n" + markerName + "\r\n";
  for (const auto& e : entries) {
    out.insert(out.end(), e.Data.begin(), e.Data.end());
    directory += e.Name + "\r\n" + std::to_string(e.Data.size()) + "\r\n";
  }
  auto tail = PackageDirectoryTrailer(directory);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

// Drops the last four bytes only when all are zero, the trailer of an empty directory length.
std::vector<uint8_t> StripEmptyTrailer(std::vector<uint8_t> program) {
  const size_t n = program.size();
  if (n >= 4 && program[n - 1] == 0 && program[n - 2] == 0 && program[n - 3] == 0 && program[n - 4] == 0)
    program.resize(n - 4);
  return program;
}

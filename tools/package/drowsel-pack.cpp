// drowsel-pack <program> <output> <marker name> <file>...
// Writes a copy of the player program with the files appended as its package.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/package/PackageWriter.h"

namespace {

// Replaces the contents of data with every byte of the file. It returns false only when the file
// cannot be opened.
bool ReadFile(const std::string& path, std::vector<uint8_t>& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Only '/' counts as a separator. A path that ends in '/' therefore gives an empty name.
std::string BaseName(const std::string& path) {
  const size_t p = path.find_last_of('/');
  return p == std::string::npos ? path : path.substr(p + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: drowsel-pack <program> <output> <marker name> <file>...\n");
    return 2;
  }
  std::vector<uint8_t> program;
  if (!ReadFile(argv[1], program)) {
    std::fprintf(stderr, "drowsel-pack: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<PackageEntry> entries;
  // The packaged files are argv[4] onward, each stored under its base name. With none given, the
  // package is built with no entries.
  for (int i = 4; i < argc; ++i) {
    PackageEntry e{BaseName(argv[i]), {}};
    if (!ReadFile(argv[i], e.Data)) {
      std::fprintf(stderr, "drowsel-pack: cannot read %s\n", argv[i]);
      return 1;
    }
    entries.push_back(std::move(e));
  }
  // The program's bytes come first and the package is appended after them.
  std::vector<uint8_t> out = StripEmptyTrailer(std::move(program));
  const std::vector<uint8_t> package = BuildPackage(argv[3], entries);
  out.insert(out.end(), package.begin(), package.end());
  // trunc replaces any existing output. The stream state checked after the write covers both a
  // failed open and a failed write.
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!file) {
    std::fprintf(stderr, "drowsel-pack: cannot write %s\n", argv[2]);
    return 1;
  }
  file.close();
  ::chmod(argv[2], 0755);
  return 0;
}

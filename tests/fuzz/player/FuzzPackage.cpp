// The package reader on arbitrary program files: no crash, no claimed size
// allocated before it is checked, and nothing written outside the data folder.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Streams.h"
#include "player/SaveFileUnit.h"

namespace {

std::string Root() {
  static const std::string root = [] {
    std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/drowsel-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) abort();
    setenv("XDG_RUNTIME_DIR", (pattern + "/run").c_str(), 1);
    return pattern;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string root = Root();
  std::filesystem::remove_all(root + "/data");
  std::filesystem::remove_all(root + "/run");
  std::filesystem::create_directories(root + "/data");
  DataFolder = root + "/data/";
  PackageFound = 0;
  TMemoryStream file(std::vector<uint8_t>(data, data + size));
  TUnpacking unpacking;
  if (ExtractPackageFrom(file, DataFolder, unpacking)) MarkUnpacked(unpacking);
  // Only the data folder and the temporary folder may have gained anything.
  for (const auto& e : std::filesystem::directory_iterator(root)) {
    const std::string name = e.path().filename().string();
    if (name != "data" && name != "run") abort();
  }
  return 0;
}

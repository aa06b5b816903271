// The information window's layout loader on arbitrary settings text, headless:
// it either builds the window or stops with the platform's error, never
// crashes or hangs, and the window with whatever it made can still go.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "player/ControlUnit.h"
#include "player/RoamUnit.h"
#include "player/SaveFileUnit.h"

namespace {

std::string Folder() {
  static const std::string folder = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/drowsel-fuzz-layout-XXXXXX";
    if (!mkdtemp(pattern.data())) abort();
    Application->EnsureRunning();
    SetMessageBoxHook([](const TMessageBoxRequest&) { return IDOK; });
    return pattern + "/";
  }();
  return folder;
}

}  // namespace

// Fontconfig keeps its caches to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DataFolder = Folder();
  std::ofstream(DataFolder + "config.dat", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  auto* window = new TFrmControl(nullptr);
  FrmControl = window;
  try {
    window->FormCreate(window);
  } catch (const std::exception&) {
    // The loading stops here, as the platform's report of a creation handler would have it.
  }
  Application->ProcessMessages();
  window->Free();
  if (FrmControl || RoamThread) abort();
  return 0;
}

// The SWF reading of the Flash control and the show's frame size: the
// header, the bounded inflating, and the copy with frame reports.
#include <cstddef>
#include <cstdint>

#include "platform/flash/SwfFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TSwfBytes file(data, size);
  try {
    (void)ReadSwfInfo(file);
    if (size > 8) (void)ReadSwfRect(file.subspan(8));
    if (const auto fws = InflatedSwf(file, 1 << 20)) {
      (void)SwfFramesPresent(*fws);
      (void)WithFrameReports(*fws);
      (void)WithFrameReports(*fws, {3, false});
    }
  } catch (const ESwfError&) {
  }
  return 0;
}

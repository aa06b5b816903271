/*
 * Checks that every picture loader refuses a FIFO, a device or a folder named with each picture
 * extension. The loaders are TPicture with and without a size callback, LoadBitmapFromFile and
 * TJPEGImage. Each must return promptly with EFOpenError, whose message names the path and the
 * reason, and the picture loaded before keeps its 3 x 2 size.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/SysUtils.h"
#include "platform/graphics/Picture.h"
#include "tests/platform/core/NonRegularFiles.h"

namespace {

// A picture, a skin's glyph or a mask named by a FIFO, a device or a folder:
// the picture's open error at once, and the old picture stays.
TEST(PictureFiles, AFifoADeviceOrAFolderIsAPictureThatCannotBeOpened) {
  TempDir dir;
  TPicture kept;
  kept.Bitmap().SetSize(3, 2);
  const std::function<void(const std::string&)> loaders[] = {
      [&](const std::string& p) { kept.LoadFromFile(p); },
      [&](const std::string& p) { kept.LoadFromFile(p, [](int w, int h) { return TSize{w, h}; }); },
      [](const std::string& p) {
        TBitmap glyph;
        LoadBitmapFromFile(glyph, p);
      },
      [](const std::string& p) { TJPEGImage().LoadFromFile(p); },
  };
  for (const char* ext : {".bmp", ".jpg", ".jpeg", ".gif", ".ico"}) {
    TempDir files;
    for (const NonRegularFile& f : MakeNonRegularFiles(files, ext)) {
      // Folders get the directory reason; FIFOs and devices share the not-a-regular-file one.
      const std::string reason = f.kind == "folder" ? "Is a directory" : "Not a regular file";
      for (size_t i = 0; i < std::size(loaders); ++i) {
        std::string raised;
        ASSERT_TRUE(ReturnsPromptly(
            [&] {
              try {
                loaders[i](f.path);
              } catch (const EFOpenError& e) {
                raised = e.Message();
              }
            },
            files.File(std::string("fifo") + ext)))
            << f.kind << ext << " loader " << i;
        // An empty raised string would mean the loader returned without throwing at all.
        EXPECT_EQ(raised, "Cannot open file \"" + f.path + "\". " + reason) << f.kind << ext << " loader " << i;
      }
    }
  }
  EXPECT_EQ(kept.Width(), 3);
  EXPECT_EQ(kept.Height(), 2);
}

}  // namespace

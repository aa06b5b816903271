#pragma once
// A data folder of its own for each test, a config.dat written into it,
// recorded message boxes, and a bounded main loop.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/SyncObjs.h"
#include "platform/graphics/Picture.h"
#include "player/SaveFileUnit.h"
#include "tests/platform/forms/Pump.h"

class ShowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/drowsel-show-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = std::string(pattern) + "/";
    DataFolder = folder_;
    Application->EnsureRunning();
    SetMessageBoxHook([this](const TMessageBoxRequest& r) {
      boxes.push_back(r.Caption + ": " + r.Text);
      return IDOK;
    });
  }

  void TearDown() override {
    Application->Shutdown();
    SetMessageBoxHook(nullptr);
    std::filesystem::remove_all(folder_);
  }

  // config.dat from the lines given.
  void WriteConfig(const std::vector<std::string>& lines) const {
    std::ofstream out(folder_ + "config.dat", std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
  }

  // A w x h .bmp of one colour (0x00RRGGBB pixel) in the data folder.
  std::string WritePicture(const std::string& name, int w, int h, TPixel pixel) const {
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.ScanLine(y)[x] = pixel;
    SaveBitmapToFile(b, folder_ + name);
    return folder_ + name;
  }

  std::string WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(folder_ + name, std::ios::binary) << bytes;
    return folder_ + name;
  }

  const std::string& Folder() const { return folder_; }
  std::vector<std::string> boxes;

 private:
  std::string folder_;
};

// render-transition: draws one transition of a Style between two pictures
// into numbered PNG frames, so that anyone can see what an effect draws.
//
//   render-transition [--style N] [--step S] [--size WxH] [--out DIR] [OLD NEW]
//
// Without OLD and NEW it makes two test pictures of --size (default 320x240).
// The frames are those the transition box would show: the effect at every
// multiple of Step below 100, then the finished picture.
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "effects/TransitionEffects.h"
#include "platform/graphics/Picture.h"

namespace {

struct Options {
  int style = 1;
  int step = 5;
  int width = 320, height = 240;
  std::string outDir = ".";
  std::string oldFile, newFile;
};

[[noreturn]] void Usage(const char* problem) {
  std::fprintf(stderr,
               "render-transition: %s\n"
               "usage: render-transition [--style 1-150] [--step 1-100] [--size WxH] [--out DIR] [OLD NEW]\n",
               problem);
  std::exit(2);
}

int NumberIn(const char* text, int lo, int hi, const char* what) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < lo || v > hi) Usage(what);
  return static_cast<int>(v);
}

Options Parse(int argc, char** argv) {
  Options o;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&] {
      if (i + 1 >= argc) Usage(("missing value after " + arg).c_str());
      return argv[++i];
    };
    if (arg == "--style") {
      o.style = NumberIn(value(), 1, EffectCount, "the style must be 1 to 150");
    } else if (arg == "--step") {
      o.step = NumberIn(value(), 1, 100, "the step must be 1 to 100");
    } else if (arg == "--size") {
      const std::string size = value();
      const size_t x = size.find('x');
      if (x == std::string::npos) Usage("the size must be WxH");
      o.width = NumberIn(size.substr(0, x).c_str(), 1, 8192, "the width must be 1 to 8192");
      o.height = NumberIn(size.substr(x + 1).c_str(), 1, 8192, "the height must be 1 to 8192");
    } else if (arg == "--out") {
      o.outDir = value();
    } else if (!arg.empty() && arg[0] == '-') {
      Usage(("unknown option " + arg).c_str());
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() == 2) {
    o.oldFile = files[0];
    o.newFile = files[1];
  } else if (!files.empty()) {
    Usage("give both pictures or none");
  }
  return o;
}

// Old: a dark grid. New: a warm gradient with diagonal stripes and a corner
// triangle, so that stretching, sliding and mirroring all show.
TBitmap TestPicture(int w, int h, bool isNew) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    TPixel* row = b.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      if (!isNew) {
        const bool line = x % 20 == 0 || y % 20 == 0;
        row[x] = line ? 0x8090B0u : 0x18243Cu;
        continue;
      }
      const uint32_t r = 255, g = static_cast<uint32_t>(60 + 150 * x / std::max(w - 1, 1)),
                     bl = static_cast<uint32_t>(40 + 120 * y / std::max(h - 1, 1));
      const bool stripe = ((x + y) / 12) % 2 == 0;
      const bool corner = x * h + y * w < w * h / 3;
      const uint32_t k = corner ? 2 : stripe ? 1 : 0;
      row[x] = ((r >> k) << 16) | ((g >> k) << 8) | (bl >> k);
    }
  }
  return b;
}

TBitmap Loaded(const std::string& file) {
  TPicture picture;
  picture.LoadFromFile(file);
  return TBitmap(picture.Bitmap());
}

// src stretched to w x h by nearest pixel.
TBitmap Fitted(const TBitmap& src, int w, int h) {
  if (src.Width() == w && src.Height() == h) return src;
  TBitmap b(w, h);
  b.Canvas().SetStretchMode(COLORONCOLOR);
  b.Canvas().CopyRect(Rect(0, 0, w, h), src.Canvas(), Rect(0, 0, src.Width(), src.Height()));
  return b;
}

void SavePng(const TBitmap& frame, const std::string& path) {
  const QImage image(reinterpret_cast<const uchar*>(frame.Bits()), frame.Width(), frame.Height(),
                     static_cast<qsizetype>(frame.Width()) * 4, QImage::Format_RGB32);
  if (!image.save(QString::fromStdString(path), "PNG")) throw std::runtime_error("cannot write " + path);
}

std::string FrameName(const std::string& dir, int index, int progress) {
  char name[64];
  std::snprintf(name, sizeof name, "frame-%03d-p%03d.png", index, progress);
  return (std::filesystem::path(dir) / name).string();
}

int Render(const Options& o) {
  TBitmap picture = o.newFile.empty() ? TestPicture(o.width, o.height, true) : Loaded(o.newFile);
  const int w = picture.Width(), h = picture.Height();
  if (w == 0 || h == 0) throw std::runtime_error("the new picture is empty");
  const TBitmap old = Fitted(o.oldFile.empty() ? TestPicture(w, h, false) : Loaded(o.oldFile), w, h);
  std::filesystem::create_directories(o.outDir);

  const bool pixels32 = Effects(o.style).Needs32BitFrame;
  if (pixels32) picture.SetPixelFormat(pf32bit);
  TBitmap frame(w, h);
  int index = 0;
  for (int progress = o.step; progress < 100; progress += o.step) {
    frame = old;  // the driver restores the old snapshot before every frame
    frame.SetPixelFormat(pixels32 ? pf32bit : pfDevice);
    frame.Canvas().SetStretchMode(COLORONCOLOR);
    Effects(o.style).Proc(frame, picture, Rect(0, 0, w, h), o.step, progress);
    SavePng(frame, FrameName(o.outDir, index++, progress));
  }
  SavePng(picture, FrameName(o.outDir, index++, 100));
  std::printf("Style %d \"%s\": %d frames of %dx%d in %s\n", o.style, Effects(o.style).Name, index, w, h,
              o.outDir.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = Parse(argc, argv);
  try {
    return Render(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "render-transition: %s\n", e.what());
    return 1;
  }
}

// drowsel-swf <file> [--width N] [--height N] [--frames N] [--rate R] [--version N]
//   [--cws] [--as3] [--stop-at N] [--stop-at-end] [--shape RRGGBB] [--background RRGGBB]
//   [--shape-size N] [--step N] [--padding BYTES]
// Writes a movie of a rectangle moving across the stage.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "tools/swf/SwfWriter.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: drowsel-swf <file> [options]\n");
    return 2;
  }
  TSwfMovie m;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--width") m.Width = std::atoi(next());
    else if (a == "--height") m.Height = std::atoi(next());
    else if (a == "--frames") m.Frames = std::atoi(next());
    else if (a == "--rate") m.Rate = std::atof(next());
    else if (a == "--version") m.Version = std::atoi(next());
    else if (a == "--cws") m.Compressed = true;
    else if (a == "--as3") m.ActionScript3 = true;
    else if (a == "--stop-at") m.StopAt = std::atoi(next());
    else if (a == "--stop-at-end") m.StopAtEnd = true;
    else if (a == "--shape") m.ShapeColor = static_cast<uint32_t>(std::strtoul(next(), nullptr, 16));
    else if (a == "--background") m.Background = static_cast<uint32_t>(std::strtoul(next(), nullptr, 16));
    else if (a == "--shape-size") m.ShapeWidth = m.ShapeHeight = std::atoi(next());
    else if (a == "--step") m.StepX = std::atoi(next());
    else if (a == "--padding") m.Padding = std::strtoull(next(), nullptr, 10);
    else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      return 2;
    }
  }
  try {
    SaveSwf(m, argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

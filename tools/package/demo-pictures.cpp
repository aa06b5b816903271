// demo-pictures <folder>: writes the demo's pictures as 24-bit BMP files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/LittleEndian.h"

namespace {

struct Rgb {
  uint8_t r, g, b;
};


// Builds a 24-bit BMP in memory: a 14-byte file header and a 40-byte info header, 54 bytes in all,
// then the pixel rows. Each row is padded to a multiple of 4 bytes, so a 5-pixel row of 15 bytes
// takes 16. The return is the stream's state after the write.
bool WriteBmp(const std::string& path, int w, int h, const std::function<Rgb(int, int)>& pixel) {
  const int stride = (w * 3 + 3) & ~3;
  const uint32_t dataSize = static_cast<uint32_t>(stride * h);
  std::vector<uint8_t> v;
  v.push_back('B');
  v.push_back('M');
  PutU32(v, 54 + dataSize);
  PutU32(v, 0);
  PutU32(v, 54);
  PutU32(v, 40);
  PutU32(v, static_cast<uint32_t>(w));
  PutU32(v, static_cast<uint32_t>(h));
  PutU16(v, 1);
  PutU16(v, 24);
  PutU32(v, 0);
  PutU32(v, dataSize);
  PutU32(v, 2835);
  PutU32(v, 2835);
  PutU32(v, 0);
  PutU32(v, 0);
  // A positive height stores rows bottom-up, so the last row comes first, each pixel in blue,
  // green, red order.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      Rgb c = pixel(x, y);
      v.push_back(c.b);
      v.push_back(c.g);
      v.push_back(c.r);
    }
    for (int p = w * 3; p < stride; ++p) v.push_back(0);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(v.size()));
  return static_cast<bool>(out);
}

// Clips to 0 to 255, and the cast truncates any fraction.
uint8_t Clamp(double v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

Rgb Sunset(int x, int y, int w, int h) {
  // The bottom third is sea with a sine ripple. Coordinates are scaled to a 640 x 480 reference,
  // so thumbnails keep the same pattern. The sun disc has radius 70 * w / 640, 10.5 pixels at
  // width 96, centred at 0.6 of the height.
  double t = static_cast<double>(y) / h;
  if (y > h * 2 / 3)
    return Rgb{Clamp(20 + 30 * std::sin(x * 0.05 * 640 / w + y * 0.3 * 480 / h)), 30, Clamp(80 + 40 * t)};
  double sun = std::hypot(x - w / 2.0, y - h * 0.6) < 70.0 * w / 640 ? 1.0 : 0.0;
  return Rgb{255, Clamp(120 + 100 * (1 - t) + 135 * sun), Clamp(60 * (1 - t) + 200 * sun)};
}

Rgb Rings(int x, int y, int w, int h) {
  // The distance is scaled to a 640-wide reference; the three channels use the same sine with
  // phases 2.1 apart.
  double d = std::hypot(x - w / 2.0, y - h / 2.0) * 640 / w;
  return Rgb{Clamp(128 + 127 * std::sin(d * 0.08)), Clamp(128 + 127 * std::sin(d * 0.08 + 2.1)),
             Clamp(128 + 127 * std::sin(d * 0.08 + 4.2))};
}

// The information window's skin: a rounded plate with a header band; the
// magenta outside the plate is cut out of the window's outline.
Rgb Skin(int x, int y, int w, int h) {
  const double r = 22;
  // dx and dy measure how far a pixel lies beyond the rectangle inset by r, and are zero along the
  // straight edges. At (0, 0) the corner distance is about 31 > 22, giving magenta, and edge
  // pixels at exactly 22 fall in the 3-pixel dark rim.
  const double dx = std::max({r - x, x - (w - 1 - r), 0.0}), dy = std::max({r - y, y - (h - 1 - r), 0.0});
  const double corner = std::hypot(dx, dy);
  if (corner > r) return Rgb{255, 0, 255};
  if (corner > r - 3) return Rgb{14, 30, 70};
  const double t = static_cast<double>(y) / h;
  // A 46-row header band, then three light rows 46 to 48, then the body gradient.
  if (y < 46) return Rgb{Clamp(40 + 60 * (1 - y / 46.0)), Clamp(80 + 70 * (1 - y / 46.0)), 190};
  if (y < 49) return Rgb{200, 220, 255};
  return Rgb{Clamp(18 + 20 * t), Clamp(40 + 60 * t), Clamp(90 + 40 * t + 10 * std::sin(x * 0.05))};
}

}  // namespace

// Writes seven pictures into the folder; exits 2 on wrong usage and 1 if any write failed.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo-pictures <folder>\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  const int w = 640, h = 480;
  bool ok = true;
  // A sunset: warm sky over a dark sea.
  ok &= WriteBmp(dir + "sunset.bmp", w, h, [&](int x, int y) { return Sunset(x, y, w, h); });
  // Rings of colour around the centre.
  ok &= WriteBmp(dir + "rings.bmp", w, h, [&](int x, int y) { return Rings(x, y, w, h); });
  // A chequer board with a diagonal shade.
  ok &= WriteBmp(dir + "chequers.bmp", w, h, [&](int x, int y) {
    // 80-pixel squares, with the shade rising along the diagonal from 0 at the top left.
    bool dark = ((x / 80) + (y / 80)) % 2 == 0;
    uint8_t shade = Clamp(255.0 * (x + y) / (w + h));
    return dark ? Rgb{20, shade, 90} : Rgb{240, 240, Clamp(255 - shade)};
  });
  // Green hills under a blue sky.
  ok &= WriteBmp(dir + "hills.bmp", w, h, [&](int x, int y) {
    double hill = h * 0.55 + 60 * std::sin(x * 0.012) + 25 * std::sin(x * 0.041 + 1.0);
    if (y < hill) return Rgb{Clamp(90 + 100.0 * y / h), Clamp(150 + 80.0 * y / h), 250};
    return Rgb{Clamp(30 + 40 * std::sin(x * 0.2)), Clamp(140 - 60.0 * (y - hill) / h), 40};
  });
  // The information window: its skin and two small pictures.
  ok &= WriteBmp(dir + "skin.bmp", 400, 280, [](int x, int y) { return Skin(x, y, 400, 280); });
  ok &= WriteBmp(dir + "thumb1.bmp", 96, 72, [](int x, int y) { return Sunset(x, y, 96, 72); });
  ok &= WriteBmp(dir + "thumb2.bmp", 96, 72, [](int x, int y) { return Rings(x, y, 96, 72); });
  return ok ? 0 : 1;
}

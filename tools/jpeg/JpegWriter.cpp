/*
 * Writes a synthetic JPEG through libjpeg, one scanline at a time from a single row buffer of
 * width times components. RGB uses three components and CMYK four; the progressive flag switches
 * on libjpeg's simple progression. The result is true only when the file opened and closed without
 * error.
 */
#include "tools/jpeg/JpegWriter.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// clang-format off
#include <jpeglib.h>
// clang-format on

bool WriteJpegFile(const std::string& Path, const TJpegPicture& Picture) {
  FILE* f = std::fopen(Path.c_str(), "wb");
  if (!f) return false;
  const int w = Picture.Width, h = Picture.Height;
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, f);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = Picture.Cmyk ? 4 : 3;
  info.in_color_space = Picture.Cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, Picture.Quality, TRUE);
  if (Picture.Progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  const int n = info.input_components;
  std::vector<uint8_t> row(static_cast<size_t>(w) * n);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < w; ++x) {
      // Channel 0 ramps across (x = 160 of 320 gives 127) and channel 1 ramps down. Channel 2
      // alternates 200 and 40 over 7 x 5 cells, and CMYK adds a fourth channel repeating every 64
      // steps of x + y.
      row[n * x] = static_cast<uint8_t>(x * 255 / w);
      row[n * x + 1] = static_cast<uint8_t>(y * 255 / h);
      row[n * x + 2] = static_cast<uint8_t>(((x / 7) ^ (y / 5)) & 1 ? 200 : 40);
      if (Picture.Cmyk) row[n * x + 3] = static_cast<uint8_t>(255 - (x + y) % 64);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::fclose(f) == 0;
}

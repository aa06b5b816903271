#pragma once
// Writes JPEG pictures for the tests and the benchmarks: a gradient with fine
// stripes, row by row, so that no picture-sized buffer exists even for the
// largest.
#include <string>

struct TJpegPicture {
  int Width = 64, Height = 48;
  bool Progressive = false;
  bool Cmyk = false;  // four components, as print work keeps them
  int Quality = 80;
};

// False when the file cannot be written.
bool WriteJpegFile(const std::string& Path, const TJpegPicture& Picture);

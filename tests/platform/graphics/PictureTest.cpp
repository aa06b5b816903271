/*
 * Tests the picture readers and writers on files built here. MakeBmp builds BMP files byte by byte
 * in every depth, row order, bit-field and run-length layout; MakeJpeg encodes JPEGs with libjpeg,
 * MakeGif writes GIFs with giflib and MakeIcon assembles an icon. Damaged, truncated or oversized
 * input must raise EInvalidGraphic and leave the target as it was. The JPEG tests also cover
 * decoding at a reduced size chosen by a callback, and a breather callback that can abort the
 * decoding. The TPicture tests cover choosing a reader by file extension, keeping the old picture
 * on failure and OnChange notification through the picture's bitmap.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

// clang-format off
#include <jpeglib.h>
// clang-format on

#include "platform/core/SysUtils.h"
#include "platform/graphics/Picture.h"

namespace {

using Bytes = std::string;

// Appends v low byte first, the byte order BMP and ICO headers use.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// The low half goes first, giving a little-endian 32-bit value.
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A .bmp with a 40-byte header; rows are given top-down and written in the file's order.
struct BmpLayout {
  // height is always given positive; MakeBmp writes it negated when topDown is set.
  int width, height, bitCount;
  bool topDown = false;
  uint32_t compression = 0;
  std::vector<uint32_t> masks;    // BI_BITFIELDS
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  std::vector<std::vector<uint8_t>> rows;  // raw bytes of each row, top-down, without padding
  Bytes bits = {};                         // the pixel data as they are, in place of rows (run-length compressed)
};

// Writes a 14-byte file header and a 40-byte info header, then masks, palette and pixels. Width
// therefore sits at file offset 18, height at 22, bit count at 28 and compression at 30, which are
// the offsets other tests patch.
Bytes MakeBmp(const BmpLayout& s) {
  // Rows are padded to whole 4-byte words. For example, 2 pixels at 24 bits is 48 bits, and (48 +
  // 31) / 32 * 4 = 8 bytes.
  const size_t stride = ((static_cast<size_t>(s.width) * s.bitCount + 31) / 32) * 4;
  Bytes dib;
  Put32(dib, 40);
  Put32(dib, static_cast<uint32_t>(s.width));
  Put32(dib, static_cast<uint32_t>(s.topDown ? -s.height : s.height));
  Put16(dib, 1);
  Put16(dib, static_cast<uint32_t>(s.bitCount));
  Put32(dib, s.compression);
  // Raw bits set the image size directly; otherwise it is the padded row size times height.
  const size_t imageSize = s.bits.empty() ? stride * s.height : s.bits.size();
  Put32(dib, static_cast<uint32_t>(imageSize));
  Put32(dib, 0);
  Put32(dib, 0);
  // The colours-used field equals the palette size, so a file without a palette writes 0.
  Put32(dib, static_cast<uint32_t>(s.palette.size()));
  Put32(dib, 0);
  for (uint32_t m : s.masks) Put32(dib, m);
  for (uint32_t c : s.palette) Put32(dib, c);
  Bytes file = "BM";
  Put32(file, static_cast<uint32_t>(14 + dib.size() + imageSize));
  Put32(file, 0);
  // The pixel data start right after the headers, masks and palette.
  Put32(file, static_cast<uint32_t>(14 + dib.size()));
  file += dib;
  // Raw bits are appended as given, with no row padding.
  if (!s.bits.empty()) return file + s.bits;
  for (int i = 0; i < s.height; ++i) {
    // A bottom-up file stores the last top-down row first.
    const auto& row = s.rows[static_cast<size_t>(s.topDown ? i : s.height - 1 - i)];
    Bytes padded(row.begin(), row.end());
    padded.resize(stride, 0);
    file += padded;
  }
  return file;
}

TColor At(const TBitmap& b, int x, int y) { return b.Canvas().Pixels(x, y); }

constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kBlack = 0;

// Makes a unique folder under the system temp directory on construction and deletes it, with
// everything in it, on destruction.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "graphics_test_XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name, const Bytes& bytes) const {
    const std::string p = (path_ / name).string();
    // The unnamed stream closes at the end of the statement, so the file is complete before its
    // path is returned.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Encodes a uniform w x h image in memory at quality 95, optionally as greyscale or progressive.
// jpeg_mem_dest allocates out, which is copied into the result and then freed.
Bytes MakeJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b, bool grey = false, bool progressive = false) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = grey ? 1 : 3;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
  for (int x = 0; x < w; ++x) {
    row[3 * x] = grey ? g : r;
    row[3 * x + 1] = g;
    row[3 * x + 2] = b;
  }
  // The same row is written for every scanline, so the picture is one colour.
  while (info.next_scanline < info.image_height) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  Bytes bytes(reinterpret_cast<char*>(out), size);
  // The compressor is destroyed before the buffer it wrote to is freed.
  jpeg_destroy_compress(&info);
  free(out);
  return bytes;
}

// giflib's output callback: it appends the n bytes to the string passed as user data and reports
// all of them written.
int WriteGif(GifFileType* gif, const GifByteType* data, int n) {
  static_cast<Bytes*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(n));
  return n;
}

// A 4 x 2 GIF: red, green, blue and (index 3) white, with index 3 transparent when asked.
Bytes MakeGif(bool transparent, bool interlace = false) {
  Bytes bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, WriteGif, &error);
  GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  // Asks giflib for GIF89a, the version that carries the graphics control extension.
  EGifSetGifVersion(gif, true);
  // A 4 x 2 screen with the four-colour map as global colour table and background index 0.
  EGifPutScreenDesc(gif, 4, 2, 2, 0, map);
  if (transparent) {
    // No disposal, no user input and no delay; transparency is on, with index 3 as the transparent
    // colour.
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, 3};
    GifByteType ext[4];
    const size_t len = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
  }
  EGifPutImageDesc(gif, 0, 0, 4, 2, interlace, nullptr);
  // Row 0 is red, green, blue, white and row 1 the reverse, so white sits at (3, 0) and (0, 1).
  GifPixelType rows[2][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}};
  for (auto& row : rows) EGifPutLine(gif, row, 4);
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return bytes;
}

// A 2 x 2 icon of 32 bits without alpha and an AND mask making the top-right pixel see-through.
Bytes MakeIcon() {
  Bytes dib;
  Put32(dib, 40);
  Put32(dib, 2);
  // Icon images store twice the real height, because the colour rows and the mask rows follow one
  // another.
  Put32(dib, 4);  // colour rows and mask rows
  Put16(dib, 1);
  Put16(dib, 32);
  // Compression, image size, both resolutions, colours used and colours important, all zero.
  for (int i = 0; i < 6; ++i) Put32(dib, 0);
  // bottom-up colour rows: bottom row blue, green; top row red, white
  Put32(dib, 0x000000FF);
  Put32(dib, 0x0000FF00);
  Put32(dib, 0x00FF0000);
  Put32(dib, 0x00FFFFFF);
  // AND mask rows, bottom-up, 4 bytes each
  Put32(dib, 0);
  Put32(dib, 0x40);  // top row: second pixel
  Bytes file;
  // Directory header: reserved 0, type 1 for an icon, and one entry.
  Put16(file, 0);
  Put16(file, 1);
  Put16(file, 1);
  // Entry width 2, height 2, no palette colours, reserved byte.
  file.push_back(2);
  file.push_back(2);
  file.push_back(0);
  file.push_back(0);
  Put16(file, 1);
  Put16(file, 32);
  Put32(file, static_cast<uint32_t>(dib.size()));
  // The image starts after the 6-byte header and one 16-byte entry, at offset 22.
  Put32(file, 22);
  return file + dib;
}

}  // namespace

TEST(BmpReader, ReadsEveryDepthInBothRowOrders) {
  struct Case {
    const char* name;
    BmpLayout layout;
  };
  // Each picture is 2 x 2: red, green on top; blue, white below.
  const std::vector<Case> cases = {
      {"1 bit", {2, 2, 1, false, 0, {}, {0xFF0000, 0xFFFFFF}, {{0x40}, {0x40}}}},
      {"4 bit", {2, 2, 4, false, 0, {}, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, {{0x01}, {0x23}}}},
      {"8 bit", {2, 2, 8, true, 0, {}, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, {{0, 1}, {2, 3}}}},
      {"24 bit", {2, 2, 24, false, 0, {}, {}, {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}}}},
      {"24 bit top-down", {2, 2, 24, true, 0, {}, {}, {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}}}},
      {"32 bit", {2, 2, 32, false, 0, {}, {}, {{0, 0, 255, 0, 0, 255, 0, 0}, {255, 0, 0, 0, 255, 255, 255, 0}}}},
      {"16 bit 555", {2, 2, 16, false, 0, {}, {}, {{0x00, 0x7C, 0xE0, 0x03}, {0x1F, 0x00, 0xFF, 0x7F}}}},
      {"16 bit 565", {2, 2, 16, true, 3, {0xF800, 0x07E0, 0x001F}, {}, {{0x00, 0xF8, 0xE0, 0x07}, {0x1F, 0x00, 0xFF, 0xFF}}}},
      {"32 bit fields",
       {2, 2, 32, false, 3, {0xFF, 0xFF00, 0xFF0000}, {}, {{255, 0, 0, 0, 0, 255, 0, 0}, {0, 0, 255, 0, 255, 255, 255, 0}}}},
  };
  // Every case must come out 2 x 2 with the same colours, whatever its depth, masks or row order.
  for (const Case& c : cases) {
    TBitmap b;
    LoadBitmapFromBytes(b, MakeBmp(c.layout));
    ASSERT_EQ(b.Width(), 2) << c.name;
    ASSERT_EQ(b.Height(), 2) << c.name;
    // A 1-bit file has only two palette entries, so the second row cannot show blue and green and
    // is not checked.
    if (c.layout.bitCount == 1) {
      // Two colours only: red where the bit is 0, white where it is 1.
      EXPECT_EQ(At(b, 0, 0), kRed) << c.name;
      EXPECT_EQ(At(b, 1, 0), kWhite) << c.name;
      continue;
    }
    EXPECT_EQ(At(b, 0, 0), kRed) << c.name;
    EXPECT_EQ(At(b, 1, 0), kGreen) << c.name;
    EXPECT_EQ(At(b, 0, 1), kBlue) << c.name;
    EXPECT_EQ(At(b, 1, 1), kWhite) << c.name;
  }
}

TEST(BmpReader, RejectsDamagedAndAbsurdFiles) {
  const Bytes good = MakeBmp({2, 2, 24, false, 0, {}, {}, {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}}});
  Bytes huge = MakeBmp({2, 2, 24, false, 0, {}, {}, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}});
  huge[18] = huge[19] = huge[22] = huge[23] = 0x7F;  // 32639 x 32639 in a few bytes
  Bytes zero = good;
  // Zeroing the low two bytes at offset 18 makes the width 0.
  zero[18] = 0;
  zero[19] = 0;
  Bytes rle = good;
  // The compression field at offset 30 becomes 1, run-length coding that a 24-bit file cannot use.
  rle[30] = 1;
  Bytes badDepth = good;
  // The bit count at offset 28 becomes 7, a depth that none of the readable layouts use.
  badDepth[28] = 7;
  // Three bytes short of the pixels, cut inside the header, empty, only the signature, then the
  // patched files.
  const std::vector<Bytes> cases = {good.substr(0, good.size() - 3), good.substr(0, 20), "", "BM", huge, zero, rle,
                                    badDepth};
  for (const Bytes& bytes : cases) {
    TBitmap b(3, 3);
    EXPECT_THROW(LoadBitmapFromBytes(b, bytes), EInvalidGraphic);
    EXPECT_EQ(b.Width(), 3);  // left as it was
  }
}

// These match the BMP compression codes for 8-bit and 4-bit run-length data.
constexpr uint32_t kRle8 = 1, kRle4 = 2;
// Index 0 is what no run paints; the others each stand out.
const std::vector<uint32_t> kRlePalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// Run-length compressed files, rows of the file's first row first (the bottom one).
TEST(BmpReader, DecodesRunLengthCompressedPixels) {
  struct Case {
    const char* name;
    BmpLayout layout;
    std::vector<std::string> expected;  // palette indexes, top row first
  };
  // Builds a run-length layout: the compression follows the bit count, the palette is shared and
  // the bytes go in unchanged as bits.
  const auto rle = [](int w, int h, int bitCount, const Bytes& bits, bool topDown = false) {
    return BmpLayout{w, h, bitCount, topDown, bitCount == 8 ? kRle8 : kRle4, {}, kRlePalette, {}, bits};
  };
  const std::vector<Case> cases = {
      {"8: runs, end of row, end of picture", rle(4, 2, 8, Bytes("\x02\x01\x02\x02\x00\x00\x04\x03\x00\x01", 10)),
       {"3333", "1122"}},
      {"8: absolute runs, odd one padded", rle(4, 2, 8, Bytes("\x00\x03\x01\x02\x03\x00\x01\x04\x00\x00"
                                                                "\x00\x04\x04\x03\x02\x01\x00\x01", 18)),
       {"4321", "1234"}},
      {"8: a delta skips pixels", rle(4, 2, 8, Bytes("\x01\x01\x00\x02\x02\x01\x01\x02\x00\x01", 10)),
       {"0002", "1000"}},
      {"8: an early end", rle(4, 2, 8, Bytes("\x02\x03\x00\x01", 4)), {"0000", "3300"}},
      {"8: data that end without an end code", rle(4, 2, 8, Bytes("\x04\x01", 2)), {"0000", "1111"}},
      {"8: top-down", rle(4, 2, 8, Bytes("\x04\x01\x00\x00\x04\x02\x00\x01", 8), true), {"1111", "2222"}},
      {"4: a run alternates two indexes", rle(5, 2, 4, Bytes("\x05\x12\x00\x00\x03\x34\x00\x01", 8)),
       {"34300", "12121"}},
      {"4: absolute runs, padded to a word", rle(5, 2, 4, Bytes("\x00\x05\x12\x34\x10\x00\x00\x00"
                                                                 "\x00\x03\x43\x20\x00\x01", 14)),
       {"43200", "12341"}},
  };
  for (const Case& c : cases) {
    TBitmap b;
    LoadBitmapFromBytes(b, MakeBmp(c.layout));
    ASSERT_EQ(b.Width(), c.layout.width) << c.name;
    ASSERT_EQ(b.Height(), c.layout.height) << c.name;
    // expected lists the top row first, and ScanLine(0) is the top row, so row y of expected is
    // compared with ScanLine(y).
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x)
        EXPECT_EQ(b.ScanLine(y)[x], kRlePalette[static_cast<size_t>(c.expected[y][x] - '0')])
            << c.name << " at " << x << "," << y;
  }
}

TEST(BmpReader, RefusesRunsThatPassTheirRowThePictureOrTheData) {
  struct Case {
    const char* name;
    int bitCount;
    uint32_t compression;
    Bytes bits;
  };
  const Case cases[] = {
      {"a run past its row", 8, kRle8, Bytes("\x05\x01\x00\x01", 4)},
      {"an absolute run past its row", 8, kRle8, Bytes("\x00\x05\x01\x02\x03\x04\x05\x00\x00\x01", 10)},
      {"4 bits: a run past its row", 4, kRle4, Bytes("\x05\x11\x00\x01", 4)},
      {"a run past the last row", 8, kRle8, Bytes("\x04\x01\x00\x00\x04\x01\x00\x00\x01\x01\x00\x01", 12)},
      {"a delta past its row", 8, kRle8, Bytes("\x00\x02\x05\x00\x00\x01", 6)},
      {"a delta past the last row", 8, kRle8, Bytes("\x00\x02\x00\x03\x00\x01", 6)},
      {"an absolute run cut short", 8, kRle8, Bytes("\x00\x04\x01\x02", 4)},
      {"4 bits: an absolute run cut short", 4, kRle4, Bytes("\x00\x06\x12\x34", 4)},
      {"a delta cut short", 8, kRle8, Bytes("\x00\x02\x01", 3)},
      {"8-bit runs at 4 bits", 4, kRle8, Bytes("\x04\x01\x00\x01", 4)},
      {"4-bit runs at 8 bits", 8, kRle4, Bytes("\x04\x11\x00\x01", 4)},
      {"8-bit runs at 24 bits", 24, kRle8, Bytes("\x04\x01\x00\x01", 4)},
  };
  for (const Case& c : cases) {
    TBitmap b(3, 3);
    try {
      // Every case decodes into a 4 x 2 picture. A run or delta past column 4 or row 2, data
      // ending in the middle of a code, or a compression that does not fit the depth must all
      // throw.
      LoadBitmapFromBytes(b, MakeBmp({4, 2, c.bitCount, false, c.compression, {}, kRlePalette, {}, c.bits}));
      ADD_FAILURE() << c.name << " loaded";
    } catch (const EInvalidGraphic& e) {
      // Refusals must carry a non-empty message.
      EXPECT_FALSE(e.Message().empty()) << c.name;
    }
    EXPECT_EQ(b.Width(), 3) << c.name;  // left as it was
  }
}

TEST(BmpReader, SavesAndReadsBack24Bits) {
  TempDir dir;
  TBitmap b(3, 2);
  b.Canvas().SetPixels(0, 0, kRed);
  b.Canvas().SetPixels(2, 1, kBlue);
  SaveBitmapToFile(b, dir.Path("out.bmp"));
  TBitmap back;
  LoadBitmapFromFile(back, dir.Path("out.bmp"));
  EXPECT_EQ(back.Width(), 3);
  EXPECT_EQ(At(back, 0, 0), kRed);
  EXPECT_EQ(At(back, 2, 1), kBlue);
  // A pixel never drawn reads back white, the colour of a new bitmap.
  EXPECT_EQ(At(back, 1, 1), kWhite);
  // The saved file is 24 bits per pixel, so it loads back in that format.
  EXPECT_EQ(back.PixelFormat(), pf24bit);
}

TEST(JpegReader, DecodesColourAndGreyAndRejectsDamage) {
  TJPEGImage jpeg;
  jpeg.LoadFromBytes(MakeJpeg(16, 8, 255, 0, 0));
  ASSERT_EQ(jpeg.Width(), 16);
  ASSERT_EQ(jpeg.Height(), 8);
  const TPixel p = jpeg.AsBitmap().ScanLine(4)[8];
  // Lossy coding may move the red a little, so the test allows a margin; the top byte must stay 0.
  EXPECT_GT((p >> 16) & 0xFF, 240u);
  EXPECT_LT(p & 0xFF, 16u);
  EXPECT_EQ(p >> 24, 0u);
  EXPECT_EQ(jpeg.AsBitmap().PixelFormat(), pf24bit);
  TJPEGImage grey;
  grey.LoadFromBytes(MakeJpeg(8, 8, 0, 128, 0, true));
  const TPixel g = grey.AsBitmap().ScanLine(3)[3];
  // A greyscale JPEG decodes with equal red and blue bytes.
  EXPECT_EQ(g & 0xFF, (g >> 16) & 0xFF);
  EXPECT_NEAR(static_cast<int>(g & 0xFF), 128, 3);

  const Bytes good = MakeJpeg(64, 64, 10, 200, 30);
  Bytes flipped = good;
  // Every seventh byte from 200 on is changed, sparing the last two, so the data are damaged while
  // the end marker stays intact.
  for (size_t i = 200; i < flipped.size() - 2; i += 7) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
  Bytes huge = good;  // the size in the frame header, after FF C0 and length, precision
  const size_t sof = good.find("\xFF\xC0");
  ASSERT_NE(sof, Bytes::npos);
  huge[sof + 5] = huge[sof + 6] = huge[sof + 7] = huge[sof + 8] = '\x7F';
  // Half a file, only the first marker, nothing, text, and the frame header with an absurd size.
  const std::vector<Bytes> cases = {good.substr(0, good.size() / 2), good.substr(0, 2), "", "not a jpeg at all",
                                    huge};
  for (const Bytes& bytes : cases) {
    TJPEGImage j;
    EXPECT_THROW(j.LoadFromBytes(bytes), EInvalidGraphic);
  }
  TJPEGImage j;
  try {
    j.LoadFromBytes(flipped);  // damage in the data may decode to noise, but never ends the process
  } catch (const EInvalidGraphic&) {
  }
}

TEST(JpegReader, DecodesNoMoreThanTheDrawnSizeNeeds) {
  struct Case {
    TSize drawn, decoded;
  };
  // The decoded size is the smallest eighth-scale of 64 x 48 that covers the drawn size in both
  // directions, capped at full size. For example, 33 x 20 needs 5/8, because 4/8 gives only 32
  // columns, and 5/8 yields 40 x 30. 0 x 0 gets the smallest scale, 8 x 6.
  const Case cases[] = {
      {{10, 10}, {16, 12}}, {{8, 6}, {8, 6}},     {{9, 1}, {16, 12}},    {{1, 7}, {16, 12}},
      {{33, 20}, {40, 30}}, {{64, 48}, {64, 48}}, {{200, 90}, {64, 48}}, {{0, 0}, {8, 6}},
  };
  const Bytes bytes = MakeJpeg(64, 48, 255, 0, 0);
  for (const Case& c : cases) {
    TJPEGImage jpeg;
    std::vector<TSize> asked;
    jpeg.LoadFromBytesFor(bytes, [&](int w, int h) {
      asked.push_back({w, h});
      return c.drawn;
    });
    // The callback is asked once, with the full size from the file.
    EXPECT_EQ(asked, (std::vector<TSize>{{64, 48}})) << c.drawn.cx << "x" << c.drawn.cy;
    EXPECT_EQ(jpeg.Width(), c.decoded.cx) << c.drawn.cx << "x" << c.drawn.cy;
    EXPECT_EQ(jpeg.Height(), c.decoded.cy) << c.drawn.cx << "x" << c.drawn.cy;
    EXPECT_GT(jpeg.AsBitmap().ScanLine(jpeg.Height() / 2)[jpeg.Width() / 2] >> 16 & 0xFF, 240u);
  }
}

// A large picture's decoding hands over to the caller between slices of its
// work (the show looks at its exit input there), from the first slice on:
// so even a picture that decodes at once sees it once. True stops it.
TEST(JpegReader, HandsOverBetweenSlicesAndStopsWhenTheCallerSays) {
  TempDir dir;
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"sequential", MakeJpeg(64, 48, 255, 0, 0)},
      {"progressive", MakeJpeg(64, 48, 255, 0, 0, false, true)},
  };
  for (const Case& c : cases) {
    TJPEGImage jpeg;
    int turns = 0;
    // The breather returns false so decoding goes on, and the comma expression counts each call.
    jpeg.LoadFromBytesFor(c.bytes, nullptr, [&] { return ++turns, false; });
    EXPECT_GE(turns, 1) << c.name;
    ASSERT_EQ(jpeg.Width(), 64) << c.name;
    EXPECT_GT(jpeg.AsBitmap().ScanLine(24)[32] >> 16 & 0xFF, 240u) << c.name;

    TPicture picture;
    // An earlier successful load gives the aborted one an old picture to keep.
    picture.LoadFromFile(dir.File("old.jpg", MakeJpeg(5, 3, 0, 0, 255)));
    turns = 0;
    EXPECT_THROW(picture.LoadFromFile(dir.File(std::string(c.name) + ".jpg", c.bytes), nullptr,
                                      [&] { return ++turns, true; }),
                 EAbort)
        << c.name;
    // Returning true stops decoding at the very first hand-over.
    EXPECT_EQ(turns, 1) << c.name;
    EXPECT_EQ(picture.Width(), 5) << c.name << ": the old picture stays";
    EXPECT_THROW(jpeg.LoadFromBytesFor(c.bytes, nullptr, [] () -> bool { throw std::runtime_error("x"); }), EAbort)
        << c.name << ": a breather that fails stops the decoding";
  }
}

// A picture's size is checked before anything of that size is made.
TEST(PictureReaders, RefuseAPictureBeyondThePixelLimitWithTheirOwnError) {
  // The cases below sit just above or at these limits, and the assertion fails the build if the
  // limits change.
  static_assert(8192LL * 8192 == MaxPicturePixels && 4096LL * 4096 == MaxFullDecodePixels);
  Bytes bmp = MakeBmp({2, 2, 1, false, 0, {}, {0, 0xFFFFFF}, {{0}, {0}}});
  Put32(bmp, 0);
  const auto bmpOfSize = [&](uint32_t w, uint32_t h) {
    Bytes b = bmp;
    // Overwrites the four width bytes at offset 18 and the four height bytes at 22, low byte
    // first.
    for (int i = 0; i < 4; ++i) b[18 + i] = static_cast<char>(w >> 8 * i), b[22 + i] = static_cast<char>(h >> 8 * i);
    return b;
  };
  const Bytes jpeg = MakeJpeg(64, 64, 10, 200, 30);
  const size_t sof = jpeg.find("\xFF\xC0");
  ASSERT_NE(sof, Bytes::npos);
  // Room after the picture, so that no rule on the file's size comes first.
  const auto jpegOfSize = [&](int w, int h) {
    Bytes b = jpeg + Bytes(1 << 20, '\0');
    // The frame header stores height before width, each high byte first, right after the marker,
    // length and precision.
    b[sof + 5] = static_cast<char>(h >> 8), b[sof + 6] = static_cast<char>(h);
    b[sof + 7] = static_cast<char>(w >> 8), b[sof + 8] = static_cast<char>(w);
    return b;
  };
  struct Case {
    const char* name;
    std::function<void()> load;
    bool tooLarge;
  };
  // A BMP over 4096 x 4096 in area is already too large, while exactly 4096 x 4096 passes the size
  // check and fails on its missing rows. A JPEG is refused once its area exceeds 8192 x 8192.
  const Case cases[] = {
      {"bmp 4097 x 4096", [&] { TBitmap b; LoadBitmapFromBytes(b, bmpOfSize(4097, 4096)); }, true},
      {"bmp 16384 x 16384", [&] { TBitmap b; LoadBitmapFromBytes(b, bmpOfSize(16384, 16384)); }, true},
      {"bmp 4096 x 4096", [&] { TBitmap b; LoadBitmapFromBytes(b, bmpOfSize(4096, 4096)); }, false},
      {"jpeg 8192 x 8193", [&] { TJPEGImage j; j.LoadFromBytes(jpegOfSize(8192, 8193)); }, true},
      {"jpeg 16384 x 16384", [&] { TJPEGImage j; j.LoadFromBytes(jpegOfSize(16384, 16384)); }, true},
  };
  for (const Case& c : cases) {
    try {
      c.load();
      ADD_FAILURE() << c.name << " loaded";
    } catch (const EInvalidGraphic& e) {
      // Within the limit the missing rows fail the reading instead.
      EXPECT_EQ(e.Message().find("too large") != std::string::npos, c.tooLarge) << c.name << ": " << e.Message();
    }
  }
}

TEST(GifReader, FirstFrameWithTransparentColour) {
  for (bool interlace : {false, true}) {
    TGIFImage gif;
    // Interlaced and plain row order must give the same pixels.
    gif.LoadFromBytes(MakeGif(true, interlace));
    const TBitmap& b = gif.AsBitmap();
    ASSERT_EQ(b.Width(), 4);
    ASSERT_EQ(b.Height(), 2);
    EXPECT_EQ(At(b, 0, 0), kRed);
    EXPECT_EQ(At(b, 2, 0), kBlue);
    EXPECT_EQ(At(b, 0, 1), kWhite);
    EXPECT_EQ(At(b, 3, 1), kRed);
    EXPECT_TRUE(b.Transparent);
    // Transparent index 3 is the white map entry, so white becomes the transparent colour.
    EXPECT_EQ(b.TransparentColor, kWhite);
  }
  TGIFImage opaque;
  opaque.LoadFromBytes(MakeGif(false));
  EXPECT_FALSE(opaque.AsBitmap().Transparent);
}

TEST(GifReader, RejectsDamagedFiles) {
  const Bytes good = MakeGif(true);
  Bytes hugeScreen = good;
  // Bytes 6 to 9 hold the logical screen's width and height; each becomes 0xFFFF.
  hugeScreen[6] = hugeScreen[7] = hugeScreen[8] = hugeScreen[9] = '\xFF';
  Bytes vastScreenTinyFile = good;  // 16384 x 16384: within the pixel cap, not within what the file could hold
  vastScreenTinyFile[6] = vastScreenTinyFile[8] = '\x00';
  vastScreenTinyFile[7] = vastScreenTinyFile[9] = '\x40';
  // Six bytes short, cut after the screen descriptor, empty, only the signature, then the two
  // patched screens.
  const std::vector<Bytes> cases = {good.substr(0, good.size() - 6), good.substr(0, 13), "", "GIF89a", hugeScreen,
                                    vastScreenTinyFile};
  for (const Bytes& bytes : cases) {
    TGIFImage g;
    EXPECT_THROW(g.LoadFromBytes(bytes), EInvalidGraphic);
  }
}

TEST(IconReader, BitmapEntryWithAndMask) {
  TIcon icon;
  icon.LoadFromBytes(MakeIcon());
  const TBitmap& b = icon.AsBitmap();
  ASSERT_EQ(b.Width(), 2);
  ASSERT_EQ(b.Height(), 2);
  EXPECT_EQ(At(b, 0, 0), kRed);
  EXPECT_EQ(At(b, 0, 1), kBlue);
  EXPECT_EQ(At(b, 1, 1), kGreen);
  ASSERT_TRUE(b.Transparent);
  // The pixel the AND mask marks is given the bitmap's transparent colour.
  EXPECT_EQ(At(b, 1, 0), b.TransparentColor);
  Bytes truncated = MakeIcon();
  // Cut at 40 bytes, past the 22-byte directory but inside the image's header.
  truncated.resize(40);
  TIcon bad;
  EXPECT_THROW(bad.LoadFromBytes(truncated), EInvalidGraphic);
}

TEST(Picture, LoadsByExtensionAndKeepsTheOldPictureOnFailure) {
  TempDir dir;
  const Bytes bmp = MakeBmp({2, 2, 24, false, 0, {}, {}, {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}}});
  TPicture pic;
  int changes = 0;
  pic.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &pic);
    ++changes;
  };
  // Extensions match in any letter case: .BMP, .Gif and .Txt each reach their reader or the
  // unknown-extension error.
  pic.LoadFromFile(dir.File("a.BMP", bmp));
  EXPECT_NE(dynamic_cast<TBitmap*>(pic.Graphic()), nullptr);
  EXPECT_EQ(changes, 1);
  pic.LoadFromFile(dir.File("b.jpeg", MakeJpeg(5, 3, 0, 0, 255)));
  EXPECT_NE(dynamic_cast<TJPEGImage*>(pic.Graphic()), nullptr);
  EXPECT_EQ(pic.Width(), 5);
  pic.LoadFromFile(dir.File("c.Gif", MakeGif(false)));
  EXPECT_NE(dynamic_cast<TGIFImage*>(pic.Graphic()), nullptr);
  pic.LoadFromFile(dir.File("d.ico", MakeIcon()));
  EXPECT_NE(dynamic_cast<TIcon*>(pic.Graphic()), nullptr);
  changes = 0;
  try {
    pic.LoadFromFile(dir.File("e.Txt", "hello"));
    FAIL();
  } catch (const EInvalidGraphic& e) {
    // The message shows the extension in its original case.
    EXPECT_EQ(e.Message(), "Unknown picture file extension (.Txt)");
  }
  // The extension is known, but the content is not a JPEG.
  EXPECT_THROW(pic.LoadFromFile(dir.File("f.jpg", "garbage")), EInvalidGraphic);
  EXPECT_THROW(pic.LoadFromFile(dir.Path("missing.bmp")), EFOpenError);
  // After three failed loads the icon from the last good load is still there, and no failure
  // triggered OnChange.
  EXPECT_NE(dynamic_cast<TIcon*>(pic.Graphic()), nullptr);
  EXPECT_EQ(changes, 0);
}

TEST(Picture, BitmapConvertsAndDrawingOnItNotifies) {
  TPicture pic;
  TJPEGImage jpeg;
  jpeg.LoadFromBytes(MakeJpeg(6, 4, 0, 255, 0));
  pic.Assign(&jpeg);
  int changes = 0;
  pic.OnChange = [&](TObject*) { ++changes; };
  // Asking a JPEG picture for its bitmap converts it once and notifies; a second call returns the
  // same bitmap.
  TBitmap& b = pic.Bitmap();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(b.Width(), 6);
  EXPECT_EQ(b.Height(), 4);
  EXPECT_GT(b.ScanLine(2)[2] >> 8 & 0xFF, 240u);
  EXPECT_EQ(&pic.Bitmap(), &b);
  b.Canvas().FillRect(Rect(0, 0, 1, 1));
  b.SetSize(3, 3);
  // Drawing and resizing on the returned bitmap each notify the picture, reaching 3.
  EXPECT_EQ(changes, 3);
  TPicture copy;
  // Assigning from the picture gives copy its own bitmap, not one shared with pic.
  copy.Assign(&pic);
  b.Canvas().FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(changes, 4);  // the copy has its own bitmap and does not tell this picture
  copy.Bitmap().Canvas().FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(changes, 4);
  pic.Assign(static_cast<const TPicture*>(nullptr));
  EXPECT_TRUE(pic.Empty());
  // copy still holds green at (2, 2) of its 3 x 3 area after pic was emptied.
  EXPECT_EQ(At(copy.Bitmap(), 2, 2) & 0x00FF00, 0x00FF00);
}

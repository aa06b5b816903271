// JPEG through libjpeg; errors return through setjmp instead of ending the process.
#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "platform/core/SysUtils.h"
#include "platform/graphics/Dib.h"
#include "platform/graphics/Picture.h"

namespace {

// No real JPEG codes more than this many pixels per byte of file.
constexpr long long kMaxPixelsPerByte = 4096;
// What libjpeg may hold at once (a progressive picture keeps all its coefficients).
constexpr long kMaxDecoderMemory = 768L << 20;
// libjpeg scales by n / 8, n from 1 to 8 here.
constexpr unsigned kScaleDenominator = 8;

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info) {
  auto* err = reinterpret_cast<ErrorManager*>(info->err);
  err->base.format_message(info, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings stay quiet, except a file that ends early, which counts as damaged.
void OnMessage(j_common_ptr info, int level) {
  auto* err = reinterpret_cast<ErrorManager*>(info->err);
  if (level < 0 && err->base.msg_code == JWRN_JPEG_EOF) OnError(info);
}

// libjpeg's progress calls, which come after every row of blocks it reads
// and every row it puts out: the breather's turns, one a slice of work.
struct Breaks {
  jpeg_progress_mgr base;
  const TDecodeBreather* breather;
  std::chrono::steady_clock::time_point due;
  bool stopped = false;
};

// Plain data only in this frame and the ones below it: it may jump back
// over them. The breather's own call ends before the jump.
bool BreatherStops(Breaks& breaks) {
  try {
    return (*breaks.breather)();
  } catch (...) {
    return true;  // nothing may leave through libjpeg's frames
  }
}

void OnProgress(j_common_ptr info) {
  auto* breaks = reinterpret_cast<Breaks*>(info->progress);
  const auto now = std::chrono::steady_clock::now();
  if (now < breaks->due) return;
  if (BreatherStops(*breaks)) {
    breaks->stopped = true;
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
  }
  breaks->due = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDecodeSliceMs);
}

void CmykToPixels(const uint8_t* cmyk, TPixel* out, int width, bool adobe) {
  for (int x = 0; x < width; ++x) {
    uint32_t c = cmyk[4 * x], m = cmyk[4 * x + 1], y = cmyk[4 * x + 2], k = cmyk[4 * x + 3];
    if (!adobe) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    const uint32_t r = c * k / 255, g = m * k / 255, b = y * k / 255;
    out[x] = b | (g << 8) | (r << 16);
  }
}

// The smallest n for which n / 8 of the full size still covers the drawn size.
unsigned ScaleNumerator(unsigned width, unsigned height, const TSize& drawn) {
  for (unsigned n = 1; n < kScaleDenominator; ++n) {
    const unsigned long long w = (static_cast<unsigned long long>(width) * n + kScaleDenominator - 1) / kScaleDenominator;
    const unsigned long long h = (static_cast<unsigned long long>(height) * n + kScaleDenominator - 1) / kScaleDenominator;
    if (w >= static_cast<unsigned long long>(std::max(drawn.cx, 1)) &&
        h >= static_cast<unsigned long long>(std::max(drawn.cy, 1)))
      return n;
  }
  return kScaleDenominator;
}

// Decodes into out, which has the picture's (scaled) size once the header is
// read. Only plain data lives in this frame, so the jump back from libjpeg
// skips no destructor; drawSize is called outside it.
bool Decode(const std::string& bytes, TBitmap& out, std::vector<uint8_t>& cmykRow, char* message,
            const TDrawSize* drawSize, Breaks* breaks) {
  jpeg_decompress_struct info;
  ErrorManager err;
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnError;
  err.base.emit_message = OnMessage;
  err.message[0] = 0;
  if (setjmp(err.jump)) {
    std::strncpy(message, err.message, JMSG_LENGTH_MAX);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  if (breaks) {
    breaks->base.progress_monitor = OnProgress;
    info.progress = &breaks->base;
  }
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  info.mem->max_memory_to_use = kMaxDecoderMemory;
  jpeg_read_header(&info, TRUE);
  const long long pixels = static_cast<long long>(info.image_width) * info.image_height;
  if (pixels == 0 || pixels > MaxPicturePixels || pixels > static_cast<long long>(bytes.size()) * kMaxPixelsPerByte) {
    std::strncpy(message, "JPEG image is too large", JMSG_LENGTH_MAX);
    jpeg_destroy_decompress(&info);
    return false;
  }
  if (drawSize && *drawSize) {
    const TSize drawn = (*drawSize)(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
    info.scale_num = ScaleNumerator(info.image_width, info.image_height, drawn);
    info.scale_denom = kScaleDenominator;
  }
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
  jpeg_start_decompress(&info);
  out.SetSize(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  if (cmyk) cmykRow.resize(static_cast<size_t>(info.output_width) * 4);
  while (info.output_scanline < info.output_height) {
    TPixel* row = out.ScanLine(static_cast<int>(info.output_scanline));
    JSAMPROW target = cmyk ? cmykRow.data() : reinterpret_cast<JSAMPROW>(row);
    jpeg_read_scanlines(&info, &target, 1);
    if (cmyk) CmykToPixels(cmykRow.data(), row, static_cast<int>(info.output_width), info.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

void TJPEGImage::LoadFromBytes(const std::string& bytes) { LoadFromBytesFor(bytes, nullptr); }

void TJPEGImage::LoadFromBytesFor(const std::string& bytes, const TDrawSize& drawSize,
                                  const TDecodeBreather& breather) {
  TBitmap decoded;
  std::vector<uint8_t> cmykRow;
  char message[JMSG_LENGTH_MAX] = {};
  // The first turn comes at the first progress call, the others a slice apart.
  Breaks breaks{{}, &breather, std::chrono::steady_clock::time_point::min()};
  if (bytes.empty() || !Decode(bytes, decoded, cmykRow, message, &drawSize, breather ? &breaks : nullptr)) {
    if (breaks.stopped) throw EAbort("Operation aborted");
    graphics_detail::Invalid(std::string("JPEG error: ") + (message[0] ? message : "empty file"));
  }
  // Pictures decoded from files are 24-bit: the fourth byte is zero.
  for (int y = 0; y < decoded.Height(); ++y) {
    TPixel* row = decoded.ScanLine(y);
    for (int x = 0; x < decoded.Width(); ++x) row[x] &= 0x00FFFFFFu;
  }
  decoded.SetPixelFormat(pf24bit);
  bitmap_ = std::move(decoded);
  Changed();
}

std::unique_ptr<TGraphic> TJPEGImage::Clone() const {
  auto copy = std::make_unique<TJPEGImage>(*this);
  copy->OnChange = nullptr;
  return copy;
}

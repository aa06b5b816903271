/*
 * Builds an SWF file in memory from a TSwfMovie. It writes the stage rect, frame rate and frame
 * count, then a run of tags: file attributes, background colour, one rectangle shape, optional
 * padding data and tone, and for each frame a placement, an optional sound start and stop action,
 * and a show-frame. An end tag closes the run. Tag frames each payload with its code and length,
 * while BitWriter packs the bit fields of rects, shape records and matrices. Pixel values become
 * twips before encoding, and the body after the 8-byte header may be zlib-compressed.
 */
#include "tools/swf/SwfWriter.h"

#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/core/LittleEndian.h"

namespace {

constexpr int kTwips = 20;
constexpr uint16_t kTagEnd = 0, kTagShowFrame = 1, kTagDefineShape = 2, kTagSetBackgroundColor = 9,
                   kTagDoAction = 12, kTagDefineSound = 14, kTagStartSound = 15, kTagPlaceObject2 = 26,
                   kTagFileAttributes = 69, kTagDefineBinaryData = 87;
constexpr uint16_t kShapeId = 1, kPaddingId = 2, kSoundId = 3, kDepth = 1;

// Packs bits most significant first. A fresh zero byte is added whenever used_ wraps to 0, so a
// partly filled last byte is padded with zero bits. Take resets used_ so the writer can be reused.
class BitWriter {
 public:
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (used_ == 0) bytes_.push_back(0);
      if ((value >> i) & 1u) bytes_.back() |= static_cast<uint8_t>(0x80 >> used_);
      used_ = (used_ + 1) % 8;
    }
  }
  // Keeps the low bits of the two's-complement value. For example, -1600 in 12 bits gives
  // 4096-1600 = 2496.
  void PutSigned(int value, int bits) { Put(static_cast<uint32_t>(value) & ((bits == 32) ? ~0u : (1u << bits) - 1), bits); }
  std::vector<uint8_t> Take() {
    used_ = 0;
    return std::move(bytes_);
  }

 private:
  std::vector<uint8_t> bytes_;
  int used_ = 0;
};

// Counts the bits needed to hold v: 0 gives 0 and 5 gives 3.
int UnsignedBits(uint32_t v) {
  int n = 0;
  while (v >> n) ++n;
  return n;
}
// Adds a sign bit, so 1600 and -1600 both need 11+1 = 12 bits.
int SignedBits(int v) { return UnsignedBits(static_cast<uint32_t>(std::abs(v))) + 1; }

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) { out.insert(out.end(), more.begin(), more.end()); }
void PutRgb(std::vector<uint8_t>& out, uint32_t rgb) {
  out.push_back(static_cast<uint8_t>(rgb >> 16));
  out.push_back(static_cast<uint8_t>(rgb >> 8));
  out.push_back(static_cast<uint8_t>(rgb));
}

// The fields are signed: Nbits counts a sign bit, so readers see positive sizes.
std::vector<uint8_t> Rect(int xmax, int ymax) {
  // A 480x320 stage is 9600 twips wide, which needs 14+1 = 15 bits. That count fits the 5-bit
  // Nbits field.
  const int n = std::max(SignedBits(xmax), SignedBits(ymax));
  BitWriter w;
  w.Put(static_cast<uint32_t>(n), 5);
  for (int v : {0, xmax, 0, ymax}) w.PutSigned(v, n);
  return w.Take();
}

// Short form packs the code and a length below 63 into 16 bits. At 63 bytes or more, 0x3F marks
// the long form, followed by a 32-bit length.
std::vector<uint8_t> Tag(uint16_t code, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  if (data.size() < 0x3F) {
    PutU16(out, static_cast<uint32_t>(code << 6 | data.size()));
  } else {
    PutU16(out, static_cast<uint32_t>(code << 6 | 0x3F));
    PutU32(out, static_cast<uint32_t>(data.size()));
  }
  Append(out, data);
  return out;
}

std::vector<uint8_t> Shape(const TSwfMovie& m) {
  const int w = m.ShapeWidth * kTwips, h = m.ShapeHeight * kTwips;
  std::vector<uint8_t> data;
  PutU16(data, kShapeId);
  Append(data, Rect(w, h));
  data.push_back(1);  // one fill style: solid
  data.push_back(0x00);
  PutRgb(data, m.ShapeColor);
  data.push_back(0);  // no line styles
  BitWriter b;
  b.Put(1, 4);  // fill bits
  b.Put(0, 4);  // line bits
  // Style change: fill style 1, move to 0,0.
  b.Put(0, 1);
  // These flags select a new fill style 1 and a move-to. The move uses 1-bit zero deltas.
  b.Put(0b00101, 5);
  b.Put(1, 5);
  b.PutSigned(0, 1);
  b.PutSigned(0, 1);
  b.Put(1, 1);
  // The edges trace the rectangle and return to the origin. An 80-pixel side is 1600 twips, so n
  // is 12 and the field stores n-2 = 10.
  const int n = std::max(SignedBits(w), SignedBits(h));
  const struct { bool vertical; int delta; } edges[] = {{false, w}, {true, h}, {false, -w}, {true, -h}};
  for (const auto& e : edges) {
    b.Put(1, 1);  // edge
    b.Put(1, 1);  // straight
    b.Put(static_cast<uint32_t>(n - 2), 4);
    b.Put(0, 1);  // not a general line
    b.Put(e.vertical ? 1 : 0, 1);
    b.PutSigned(e.delta, n);
  }
  b.Put(0, 6);  // end of shape
  Append(data, b.Take());
  return Tag(kTagDefineShape, data);
}

std::vector<uint8_t> Place(const TSwfMovie& m, int frame) {
  std::vector<uint8_t> data;
  const bool first = frame == 0;
  // Frame 0 places kShapeId at kDepth. Later frames set the move flag to shift the same depth with
  // a new matrix.
  data.push_back(first ? 0x06 : 0x05);  // character and matrix, or move and matrix
  PutU16(data, kDepth);
  if (first) PutU16(data, kShapeId);
  // The halving happens before scaling, so a 320-pixel stage with an 80-pixel shape gives y =
  // 120*20 = 2400.
  const int x = SwfShapeLeft(m, frame) * kTwips, y = (m.Height - m.ShapeHeight) / 2 * kTwips;
  const int n = std::max(SignedBits(x), SignedBits(y));
  BitWriter b;
  b.Put(0, 1);  // no scale
  b.Put(0, 1);  // no rotation
  b.Put(static_cast<uint32_t>(n), 5);
  b.PutSigned(x, n);
  b.PutSigned(y, n);
  Append(data, b.Take());
  return Tag(kTagPlaceObject2, data);
}

// A square wave of 8-bit mono samples at 5.5 kHz, uncompressed.
std::vector<uint8_t> Tone() {
  // That is about one second at 5.5 kHz. The level flips every 8 samples, giving a 16-sample
  // period.
  constexpr uint32_t kSamples = 5512;
  std::vector<uint8_t> data;
  PutU16(data, kSoundId);
  data.push_back(3 << 4);  // uncompressed little-endian, 5.5 kHz, 8 bits, mono
  PutU32(data, kSamples);
  for (uint32_t i = 0; i < kSamples; ++i) data.push_back((i / 8) % 2 ? 0xC0 : 0x40);
  return Tag(kTagDefineSound, data);
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& body) {
  // Starts from the worst-case size and then shrinks to the length zlib reports.
  uLongf size = compressBound(body.size());
  std::vector<uint8_t> out(size);
  if (compress(out.data(), &size, body.data(), body.size()) != Z_OK) throw std::runtime_error("zlib failed");
  out.resize(size);
  return out;
}

}  // namespace

int SwfShapeLeft(const TSwfMovie& Movie, int Frame) {
  // Keeping room at least 1 avoids a zero modulus and makes the shape wrap. For a width of 480, a
  // shape width of 80, StepX 8 and frame 55: 440 % 400 = 40.
  const int room = std::max(Movie.Width - Movie.ShapeWidth, 1);
  return (Frame * Movie.StepX) % room;
}

std::vector<uint8_t> WriteSwf(const TSwfMovie& m) {
  std::vector<uint8_t> body = Rect(m.Width * kTwips, m.Height * kTwips);
  // Stores the rate as 8.8 fixed point, so 30 becomes 7680.
  PutU16(body, static_cast<uint32_t>(std::lround(m.Rate * 256)) & 0xFFFF);
  PutU16(body, static_cast<uint32_t>(m.Frames));
  if (m.Version >= 8) Append(body, Tag(kTagFileAttributes, {static_cast<uint8_t>(m.ActionScript3 ? 0x08 : 0), 0, 0, 0}));
  std::vector<uint8_t> bg;
  PutRgb(bg, m.Background);
  Append(body, Tag(kTagSetBackgroundColor, bg));
  Append(body, Shape(m));
  // The payload is the id, 4 reserved zero bytes, then Padding zero bytes.
  if (m.Padding > 0) {
    std::vector<uint8_t> data;
    PutU16(data, kPaddingId);
    PutU32(data, 0);  // reserved
    data.resize(data.size() + m.Padding);
    Append(body, Tag(kTagDefineBinaryData, data));
  }
  // The sound is defined before the frames so that the StartSound on frame 0 can refer to
  // kSoundId.
  if (m.Sound) Append(body, Tone());
  for (int f = 0; f < m.Frames; ++f) {
    Append(body, Place(m, f));
    if (m.Sound && f == 0) {
      std::vector<uint8_t> start;
      PutU16(start, kSoundId);
      start.push_back(0);  // no sound info
      Append(body, Tag(kTagStartSound, start));
    }
    // The default StopAt of -1 never matches a frame.
    if (!m.ActionScript3 && (f == m.StopAt || (m.StopAtEnd && f == m.Frames - 1)))
      Append(body, Tag(kTagDoAction, {0x07, 0x00}));  // stop
    Append(body, Tag(kTagShowFrame, {}));
  }
  Append(body, Tag(kTagEnd, {}));
  std::vector<uint8_t> file = {static_cast<uint8_t>(m.Compressed ? 'C' : 'F'), 'W', 'S', static_cast<uint8_t>(m.Version)};
  // The length covers the 8-byte header plus the uncompressed body, even when the body is stored
  // compressed.
  PutU32(file, static_cast<uint32_t>(8 + body.size()));
  Append(file, m.Compressed ? Compress(body) : body);
  return file;
}

// Builds the whole file in memory before any bytes are written.
void SaveSwf(const TSwfMovie& Movie, const std::string& Path) {
  const std::vector<uint8_t> bytes = WriteSwf(Movie);
  std::ofstream out(Path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("Cannot write " + Path);
}

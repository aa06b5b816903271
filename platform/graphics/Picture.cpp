/*
 * Picks a reader by the file's extension, decodes into a new graphic, and only then hands it to
 * the picture. A TPicture owns a single graphic and replaces it only through SetGraphic, which
 * drops the old one and makes the new graphic's OnChange forward to the picture's own OnChange.
 * Bitmap() converts any other graphic into a TBitmap through ToBitmap and stores that in its
 * place.
 */
#include "platform/graphics/Picture.h"

#include <algorithm>
#include <cctype>

#include "platform/core/SysUtils.h"
#include "platform/graphics/Dib.h"

namespace {

// The extension after the last dot of the file's own name, as written; empty when there is none.
std::string ExtensionOf(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.find_last_of('.');
  // A dot before the last slash belongs to a directory name, so "dir.d/file" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return fileName.substr(dot + 1);
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::unique_ptr<TGraphic> LoadGraphic(const std::string& fileName, const TDrawSize& drawSize,
                                      const TDecodeBreather& breather) {
  const std::string ext = ExtensionOf(fileName);
  // ext keeps its written case for the error message, while kind is lowercased for matching, so
  // "PHOTO.JPG" is read as a JPEG.
  const std::string kind = Lower(ext);
  std::unique_ptr<TDecodedGraphic> decoded;
  if (kind == "bmp") {
    auto bmp = std::make_unique<TBitmap>();
    LoadBitmapFromFile(*bmp, fileName);
    // The .bmp reader always decodes in full. drawSize is still called once with the full size, as
    // the other readers call it, and its answer is not used.
    if (drawSize) drawSize(bmp->Width(), bmp->Height());
    return bmp;
  }
  if (kind == "jpg" || kind == "jpeg")
    decoded = std::make_unique<TJPEGImage>();
  else if (kind == "gif")
    decoded = std::make_unique<TGIFImage>();
  else if (kind == "ico")
    decoded = std::make_unique<TIcon>();
  else
    throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
  // This reads the file's bytes and goes through LoadFromBytesFor, which the JPEG reader overrides
  // to use drawSize and breather.
  decoded->LoadFromFile(fileName, drawSize, breather);
  return decoded;
}

// Any graphic as a bitmap of its own size.
std::unique_ptr<TBitmap> ToBitmap(const TGraphic& graphic) {
  auto bmp = std::make_unique<TBitmap>();
  // Bitmap-backed graphics are copied through Assign. Any other graphic is drawn at its own size
  // onto the canvas of a new bitmap.
  if (dynamic_cast<const TBitmapGraphic*>(&graphic)) {
    bmp->Assign(graphic);
  } else {
    bmp->SetSize(graphic.Width(), graphic.Height());
    graphic.Draw(bmp->Canvas(), Rect(0, 0, graphic.Width(), graphic.Height()));
  }
  return bmp;
}

}  // namespace

void TDecodedGraphic::Draw(TCanvas& canvas, const TRect& rect) const { bitmap_.Draw(canvas, rect); }

void TDecodedGraphic::LoadFromBytesFor(const std::string& bytes, const TDrawSize& drawSize, const TDecodeBreather&) {
  // The base version ignores breather, decodes at full size and reports that size to drawSize
  // once.
  LoadFromBytes(bytes);
  if (drawSize) drawSize(Width(), Height());
}

void TDecodedGraphic::LoadFromFile(const std::string& fileName, const TDrawSize& drawSize,
                                   const TDecodeBreather& breather) {
  LoadFromBytesFor(graphics_detail::ReadPictureFile(fileName), drawSize, breather);
}

void TPicture::LoadFromFile(const std::string& fileName, const TDrawSize& drawSize, const TDecodeBreather& breather) {
  // The old graphic stays until the new one has loaded.
  SetGraphic(LoadGraphic(fileName, drawSize, breather));
}

void TPicture::Assign(const TPicture* source) {
  // Assigning a picture to itself does nothing. A null source, or a source with no graphic, clears
  // this picture.
  if (source == this) return;
  SetGraphic(source && source->graphic_ ? source->graphic_->Clone() : nullptr);
}

void TPicture::Assign(const TGraphic* source) {
  // The "&& source" lets Assign(nullptr) on an empty picture still reach SetGraphic, so OnChange
  // fires.
  if (source == graphic_.get() && source) return;
  SetGraphic(source ? source->Clone() : nullptr);
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
  // The previous graphic is destroyed here. Hook runs afterwards so that the new graphic's changes
  // reach this picture.
  graphic_ = std::move(graphic);
  Hook();
  if (OnChange) OnChange(this);
}

TBitmap& TPicture::Bitmap() {
  // A held TBitmap is returned as it is. Anything else is converted and replaces the graphic,
  // which fires OnChange. An empty picture gets a new empty bitmap.
  if (auto* bmp = dynamic_cast<TBitmap*>(graphic_.get())) return *bmp;
  SetGraphic(graphic_ ? ToBitmap(*graphic_) : std::make_unique<TBitmap>());
  return static_cast<TBitmap&>(*graphic_);
}

void TPicture::Hook() {
  if (!graphic_) return;
  // The hook captures this picture, and TPicture's copy operations are deleted, so the captured
  // pointer always refers to the graphic's owner.
  graphic_->OnChange = [this](TObject*) {
    if (OnChange) OnChange(this);
  };
}

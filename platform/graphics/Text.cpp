// Text through Qt, drawn straight onto the bitmap's own pixels.
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <cstdlib>

#include "platform/core/Arith.h"
#include "platform/core/SysUtils.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Graphics.h"

namespace {

// Draws and measures text on a canvas's bitmap through Qt. Strings are decoded as UTF-8 when they
// validate and byte by byte otherwise. The canvas font becomes a QFont sized in pixels, and a
// QPainter works directly on the bitmap's memory, using the canvas origin and clip region. TextOut
// and TextRect draw at a point, while DrawText lays text out in a box or only measures it. Drawing
// calls fill the background first unless the brush is clear, and then notify the bitmap.
constexpr int kPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;
const char* const kFallbackFace = "DejaVu Sans";

bool IsUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the count of continuation bytes: 0xE2 matches 1110xxxx, so two follow;
    // any other lead form gives -1 and the check fails.
    const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // The sequence must fit in what is left: with size 2 and a lead at 0 needing 2 more, 2 <= 2
    // fails.
    if (extra < 0 || s.size() - i <= static_cast<size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

QString FromWindows1252(const std::string& s) {
  static const char16_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                     0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  QString out;
  out.reserve(static_cast<qsizetype>(s.size()));
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    // Only bytes 0x80–0x9F are looked up in the table; every other byte becomes the code point of
    // the same value.
    out.append(QChar(c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : char16_t(c)));
  }
  return out;
}

QString ToQString(const std::string& s) {
  // Plain ASCII passes the UTF-8 check, and text that fails it still decodes, so every input gives
  // a string.
  return IsUtf8(s) ? QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())) : FromWindows1252(s);
}

void RequireApplication() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    throw EInvalidOperation("Text needs a running application");
}

QFont ToQFont(const TFont& f) {
  RequireApplication();
  const QString name = QString::fromUtf8(f.Name.c_str());
  // A family the font database lacks falls back to the fixed face instead of Qt's own
  // substitution.
  QFont font(QFontDatabase::hasFamily(name) ? name : QString(kFallbackFace));
  // Height is negative for a positive Size, hence abs; Size 9 gives Height -12 and pixel size 12,
  // and a zero size still gets 1.
  font.setPixelSize(std::max(1, std::abs(f.Height())));
  font.setBold(f.Style & fsBold);
  font.setItalic(f.Style & fsItalic);
  font.setUnderline(f.Style & fsUnderline);
  font.setStrikeOut(f.Style & fsStrikeOut);
  return font;
}

QColor ToQColor(TColor c) { return QColor::fromRgb(graphics_detail::PixelOf(c) | 0xFF000000u); }

QImage Wrap(TBitmap& bmp) {
  // The image shares the bitmap's memory, so drawing lands in the bitmap; Stride counts 4-byte
  // pixels, and the bitmap must outlive the image.
  return QImage(reinterpret_cast<uchar*>(bmp.Bits()), bmp.Width(), bmp.Height(),
                static_cast<qsizetype>(bmp.Stride()) * 4, QImage::Format_RGB32);
}

QRegion ToQRegion(const TRegion& r) {
  QRegion out;
  for (const TRect& rect : r.Rects()) out += QRect(rect.Left, rect.Top, rect.Width(), rect.Height());
  return out;
}

// A painter on the bitmap with the canvas's font, text colour and clip region.
struct TextPainter {
  QImage image;
  QPainter painter;
  explicit TextPainter(TCanvas& c) : image(Wrap(c.Bitmap())), painter(&image) {
    painter.setFont(ToQFont(c.Font));
    painter.setPen(ToQColor(c.Font.Color));
    painter.translate(-c.Origin().X, -c.Origin().Y);  // the clip below and the text take canvas coordinates
    if (c.ClipRegion()) painter.setClipRegion(ToQRegion(*c.ClipRegion()));
  }
};

int QtFlags(unsigned format) {
  int flags = 0;
  // Centre wins over right when both bits are set.
  flags |= format & DT_CENTER ? Qt::AlignHCenter : format & DT_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
  if (format & DT_SINGLELINE)
    flags |= format & DT_VCENTER ? Qt::AlignVCenter : format & DT_BOTTOM ? Qt::AlignBottom : Qt::AlignTop;
  else
    flags |= Qt::AlignTop;
  if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) flags |= Qt::TextWordWrap;
  if (format & DT_SINGLELINE) flags |= Qt::TextSingleLine;
  flags |= format & DT_NOPREFIX ? 0 : Qt::TextShowMnemonic;
  return flags;
}

// The text as shown: "&" marks the next character unless the format says otherwise.
QString Shown(const QString& s, unsigned format) {
  if (format & DT_NOPREFIX) return s;
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    // "&&" keeps one "&", "&x" keeps x, and a trailing "&" is dropped: "a&&b" gives "a&b", "Save
    // &As" gives "Save As".
    if (s[i] == u'&' && i + 1 < s.size()) ++i;
    else if (s[i] == u'&') continue;
    out.append(s[i]);
  }
  return out;
}

// Where unwrapped lines land in box, each as wide as its advance.
QRect LinesBox(const QFontMetrics& fm, const QRect& box, int flags, const QString& shown) {
  const QStringList lines = (flags & Qt::TextSingleLine) ? QStringList{shown} : shown.split(u'\n');
  int width = 0;
  for (const QString& line : lines) width = std::max(width, fm.horizontalAdvance(line));
  const int height = fm.height() * static_cast<int>(lines.size());
  int left = box.left(), top = box.top();
  // Text wider than the box starts left of it: box width 100 and text 140 give left -20.
  if (flags & Qt::AlignHCenter) left += (box.width() - width) / 2;
  if (flags & Qt::AlignRight) left += box.width() - width;
  if (flags & Qt::AlignVCenter) top += (box.height() - height) / 2;
  if (flags & Qt::AlignBottom) top += box.height() - height;
  return QRect(left, top, width, height);
}

}  // namespace

// Points to pixels at 96 per inch: Size 12 gives -16.
int TFont::Height() const { return -MulDiv(Size, kPixelsPerInch, kPointsPerInch); }

// The inverse: height -16 gives Size 12, and a positive height gives a negative Size.
void TFont::SetHeight(int height) { Size = -MulDiv(height, kPointsPerInch, kPixelsPerInch); }

TPoint TCanvas::TextExtent(const std::string& text) const {
  const QFontMetrics fm(ToQFont(Font));
  return {fm.horizontalAdvance(ToQString(text)), fm.height()};
}

int TCanvas::TextWidth(const std::string& text) const { return TextExtent(text).X; }

int TCanvas::TextHeight(const std::string& text) const { return TextExtent(text).Y; }

void TCanvas::TextOut(int x, int y, const std::string& text) {
  const TPoint size = TextExtent(text);
  // The background covers the measured extent even when the bitmap is empty.
  if (Brush.Style != bsClear) FillRect(Bounds(x, y, size.X, size.Y));
  // No painter is made on a zero-size bitmap.
  if (bitmap_->Width() > 0 && bitmap_->Height() > 0) {
    TextPainter tp(*this);
    // drawText takes a baseline, so adding the ascent makes y the top of the text.
    tp.painter.drawText(QPoint(x, y + tp.painter.fontMetrics().ascent()), ToQString(text));
  }
  PenPos = {x + size.X, y};
  bitmap_->NotifyChanged();
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text) {
  if (Brush.Style != bsClear) FillRect(rect);
  if (bitmap_->Width() > 0 && bitmap_->Height() > 0 && !rect.IsEmpty()) {
    TextPainter tp(*this);
    // IntersectClip narrows the canvas clip region to rect instead of replacing it.
    tp.painter.setClipRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), Qt::IntersectClip);
    tp.painter.drawText(QPoint(x, y + tp.painter.fontMetrics().ascent()), ToQString(text));
  }
  bitmap_->NotifyChanged();
}

int TCanvas::DrawText(const std::string& text, TRect& rect, unsigned format) {
  const QString s = ToQString(text);
  const int flags = QtFlags(format);
  const QFontMetrics fm(ToQFont(Font));
  const QRect box(rect.Left, rect.Top, std::max(rect.Width(), 0), std::max(rect.Height(), 0));
  // Wrapped text is measured by Qt; a zero-width box becomes 1×1 at the same corner.
  const QRect used = (flags & Qt::TextWordWrap) ? fm.boundingRect(box.width() > 0 ? box : QRect(box.topLeft(), QSize(1, 1)), flags, s)
                                                : LinesBox(fm, box, flags, Shown(s, format));
  // Measuring only: rect keeps Left and Top, gets the used size, and nothing is filled or drawn.
  if (format & DT_CALCRECT) {
    rect.Right = rect.Left + used.width();
    rect.Bottom = rect.Top + used.height();
    return used.height();
  }
  // QRect right() and bottom() are inclusive, so +1 makes TRect's exclusive edges.
  if (Brush.Style != bsClear) FillRect(TRect{used.left(), used.top(), used.right() + 1, used.bottom() + 1});
  if (bitmap_->Width() > 0 && bitmap_->Height() > 0) {
    TextPainter tp(*this);
    // With DT_NOCLIP the text may spill beyond the box, limited only by the canvas clip.
    if (!(format & DT_NOCLIP)) tp.painter.setClipRect(box, Qt::IntersectClip);
    tp.painter.drawText(box, flags, s);
  }
  bitmap_->NotifyChanged();
  return used.height();
}

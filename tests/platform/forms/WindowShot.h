#pragma once
// What the window system holds of a window, as painted and flushed: the
// offscreen platform's grab reads the window's backing store and paints
// nothing itself (a render() would paint everything afresh).
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstring>

#include "platform/forms/Forms.h"

inline TBitmap WindowSystemShot(TWinControl& window) {
  QWidget* widget = window.Widget();
  const QImage image =
      widget->screen()->grabWindow(widget->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  TBitmap shot(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(shot.ScanLine(y), image.constScanLine(y), sizeof(TPixel) * static_cast<size_t>(image.width()));
  return shot;
}

// The pixels of area in shot that differ from want(x, y).
template <class Want>
int Mismatches(const TBitmap& shot, const TRect& area, Want want) {
  int bad = 0;
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) bad += shot.Canvas().Pixels(x, y) != want(x, y);
  return bad;
}

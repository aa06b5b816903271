/*
 * Renders the icon that the desktop theme shows for a file or folder into a TIcon. The path's MIME
 * type picks a theme icon, falling back first to the type's generic icon and then to the style's
 * plain file icon. The image is forced to Size x Size ARGB pixels and copied pixel by pixel into
 * the icon. EnsureIconTheme runs before every lookup, so a theme name is set before any icon is
 * asked for.
 */
#include "platform/forms/ShellIcons.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMimeDatabase>
#include <QStyle>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/Internal.h"

namespace {

// Without a desktop session Qt knows no theme; the stock one stands in.
void EnsureIconTheme() {
  // Only sets a name when none is set, so a theme Qt already knows is kept.
  if (QIcon::themeName().isEmpty()) QIcon::setThemeName("Adwaita");
}

QIcon ThemeIconFor(const QFileInfo& info) {
  EnsureIconTheme();
  // Folders skip the MIME lookup: the theme's "folder" icon, or the style's directory icon when
  // the theme has none.
  if (info.isDir()) return QIcon::fromTheme("folder", QApplication::style()->standardIcon(QStyle::SP_DirIcon));
  const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
  QIcon icon = QIcon::fromTheme(type.iconName());
  // Falls back from the specific type's icon name to the generic one, then to the style's file
  // icon, so the result is never null.
  if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
  if (icon.isNull()) icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
  return icon;
}

}  // namespace

bool GetFileTypeIcon(const std::string& FileName, int Size, TIcon& Icon) {
  const QFileInfo info(forms_detail::ToQString(FileName));
  // An empty or missing path gives false before the application is started or Icon touched.
  if (FileName.empty() || !info.exists()) return false;
  Application->EnsureRunning();
  // The application is made to run before any icon is rendered.
  QImage image = ThemeIconFor(info).pixmap(Size, Size).toImage();
  if (image.isNull()) return false;
  // The pixmap may come back smaller than asked, so it is scaled to exactly Size x Size; ARGB32
  // makes pixel() give one 0xAARRGGBB value per pixel.
  image = image.scaled(Size, Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
              .convertToFormat(QImage::Format_ARGB32);
  // Row-major: pixel (x, y) lands at index y * Size + x.
  std::vector<uint32_t> rows(static_cast<size_t>(Size) * Size);
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) rows[static_cast<size_t>(y) * Size + x] = image.pixel(x, y);
  Icon.LoadFromArgb(Size, Size, rows.data());
  return true;
}

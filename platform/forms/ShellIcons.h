#pragma once
// The icon that the desktop shows for a file's type.
#include <string>

#include "platform/graphics/Picture.h"

// The icon theme's icon for the file's MIME type (a folder's for a folder),
// Size x Size pixels; the style's plain file icon when the theme has none.
// False, Icon untouched, when no such file or folder exists.
bool GetFileTypeIcon(const std::string& FileName, int Size, TIcon& Icon);

#pragma once
// The information window's frame, drawn here rather than loaded: the title
// tile, the border tiles, the bottom strip, the close button's three looks
// and the default title icon.
#include "platform/graphics/Graphics.h"

TBitmap TitleTile();        // 11 x 28
TBitmap LeftBorderTile();   // 4 x 4
TBitmap RightBorderTile();  // 4 x 4
TBitmap BottomStrip();      // 640 x 4
TBitmap CloseButtonIdle();  // 16 x 16 each
TBitmap CloseButtonHover();
TBitmap CloseButtonPressed();
// 16 x 16; its bottom-left colour is the one a transparent image leaves out.
TBitmap DefaultTitleIcon();

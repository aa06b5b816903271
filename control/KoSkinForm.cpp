/*
 * Makes its owning form a borderless window shaped and drawn like the glyph bitmap. SetGlyph and
 * SetTransparentColor copy the value and then call ApplySkin. ApplySkin turns the glyph's non-key
 * pixels into a window region through BitmapRegion, sizes the skin and the form's client area to
 * the glyph, and fires OnRegionChanged. Paint draws the glyph, and MouseDown hands the press to
 * the system as a caption drag.
 */
#include "control/KoSkinForm.h"

TKoSkinForm::TKoSkinForm(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  // Null when the owner is not a form; ApplySkin and MouseDown check it and then do nothing.
  form = dynamic_cast<TForm*>(AOwner);
  if (!form) return;
  form->ShowHint = true;
  form->SetBorderStyle(bsNone);
  SetBounds(Left(), Top(), 200, 100);
}

TKoSkinForm::~TKoSkinForm() = default;

void TKoSkinForm::SetGlyph(const TBitmap& Value) {
  FGlyph->Assign(Value);
  ApplySkin();
  Repaint();
}

void TKoSkinForm::SetTransparentColor(TColor Value) {
  FTransparentColor = Value;
  ApplySkin();
  Repaint();
}

void TKoSkinForm::ApplySkin() {
  if (!form || FGlyph->Empty()) return;
  BitmapToRegion(form->Handle(), *FGlyph, FTransparentColor);
  // Sizes the skin to the glyph and puts it at the form's (0, 0). A 300x200 glyph then makes the
  // client area 300x200, with the glyph's pixels lying on the region's own coordinates.
  if (FGlyph->Height() > 0 && FGlyph->Width() > 0) SetBounds(Left(), Top(), FGlyph->Width(), FGlyph->Height());
  SetBounds(0, 0, Width(), Height());
  form->SetClientHeight(Height());
  form->SetClientWidth(Width());
  if (OnRegionChanged) OnRegionChanged(this);
}

void TKoSkinForm::Paint() {
  if (FGlyph->Width() > 0 && FGlyph->Height() > 0) {
    // Key-colour pixels are drawn too; the region has already cut them out of the window.
    FGlyph->Transparent = false;
    Canvas().CopyMode = cmSrcCopy;
    Canvas().Draw(0, 0, *FGlyph);
  } else {
    // With no glyph, a one-pixel black frame marks the skin's bounds.
    Canvas().Brush.Color = clBlack;
    Canvas().Brush.Style = bsSolid;
    Canvas().FrameRect(ClientRect());
  }
}

void TKoSkinForm::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (!form) return;
  // Every button drags: the system moves the window until the release.
  ReleaseCapture();
  SendMessage(form->Handle(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

TRegion BitmapRegion(const TBitmap& Bitmap, TColor Colour) {
  // A colour beyond 24 bits (a system colour) matches no pixel.
  const bool keyed = (static_cast<uint32_t>(Colour) >> 24) == 0;
  const TPixel key = ColorToPixel(Colour);
  const int w = Bitmap.Width(), h = Bitmap.Height();
  std::vector<std::vector<TRegion::Span>> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    const TPixel* row = Bitmap.ScanLine(y);
    auto& spans = rows[static_cast<size_t>(y)];
    int x = 0;
    // Each pass skips key pixels, then takes the next run of other pixels as one span [start, x).
    // With key K, the row K A A K B gives {1, 3} and {4, 5}.
    while (x < w) {
      while (x < w && keyed && (row[x] & 0xFFFFFF) == key) ++x;
      // A row that ends in key pixels adds no empty span.
      if (x == w) break;
      const int start = x;
      while (x < w && !(keyed && (row[x] & 0xFFFFFF) == key)) ++x;
      spans.push_back({start, x});
    }
  }
  return TRegion::FromRows(0, rows);
}

void BitmapToRegion(HWND Window, const TBitmap& Bitmap, TColor Colour) {
  // A refused region is freed here; a taken one belongs to the window.
  SetWindowRgn(Window, std::make_unique<TRegion>(BitmapRegion(Bitmap, Colour)), true);
}

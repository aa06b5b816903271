#pragma once
// A panel covered edge to edge with copies of one picture from its top-left
// corner, or filled with its colour without a picture. It composes each
// paint in a bitmap and never erases first, so it does not flicker.
#include <memory>

#include "platform/forms/ExtCtrls.h"
#include "platform/graphics/Picture.h"

class TKoFullPicture : public TPanel {
 public:
  explicit TKoFullPicture(TComponent* AOwner);
  ~TKoFullPicture() override;
  TPicture& KoLoadPicture() { return *FPicture; }
  // Takes a copy of Value.
  void SetKoLoadPicture(const TPicture& Value);
  // Fills the client area with Color on the control's canvas at once.
  virtual void FillBackground();

 protected:
  void Paint() override;
  void Resize() override;
  void WndProc(TMessage& Message) override;

 private:
  std::unique_ptr<TPicture> FPicture;
};

// Draws Picture at its own size at (0, 0), (pw, 0), ... over Rect's extent,
// one tile past each far edge; the canvas clips the rest. Tiles always start
// at (0, 0). A picture without width or height draws nothing.
void DrawTiled(TCanvas& Canvas, const TPicture& Picture, const TRect& Rect);

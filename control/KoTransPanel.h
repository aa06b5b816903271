#pragma once
// A flat panel that shows, as its background, either its colour or what its
// parent shows behind it, so that it looks see-through.
#include "platform/forms/ExtCtrls.h"

class TKoTransPanel : public TPanel {
 public:
  explicit TKoTransPanel(TComponent* AOwner);
  bool KoTransparent() const { return FKoTransparent; }
  // Repaints also when the value stays the same.
  virtual void SetKoTransparent(bool Value);

 protected:
  void Paint() override;
  void WndProc(TMessage& Message) override;

 private:
  bool FKoTransparent = false;
};

// Paints into Canvas what Control's parent shows at the control's place:
// the parent's background, its own painting and its controls without a
// window, with the parent's point (Left, Top) at the canvas's (0, 0) and
// nothing outside the parent's client area. Nothing without a parent.
void PaintParentBehind(TCanvas& Canvas, TControl& Control);
// The same over a fresh bitmap, then one copy onto Target: the look of both
// see-through panels. The bitmap covers the part of the control that Target
// can take, so a control far larger than its window costs no more.
void PaintBackgroundThrough(TCanvas& Target, TControl& Control, bool Transparent);
// Tells the control's window whether it shows its parent's image (and so
// must be painted again when it moves).
void ShowParentBehind(TControl& Control, bool Transparent);

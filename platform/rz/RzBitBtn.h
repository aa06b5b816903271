#pragma once
// A push button with a window of its own, drawn flat in its colour with a
// raised edge (sunk while pressed) and its caption centred in its font.
// With HotTrack it lights up while the mouse is over it.
#include "platform/forms/Controls.h"

class TRzBitBtn : public TCustomControl {
 public:
  explicit TRzBitBtn(TComponent* AOwner);
  bool HotTrack() const { return hotTrack_; }
  void SetHotTrack(bool v) { Set(hotTrack_, v); }
  // The face while lit by the mouse.
  TColor HotTrackColor() const { return hotTrackColor_; }
  void SetHotTrackColor(TColor c) { Set(hotTrackColor_, c); }
  bool Hot() const { return hot_; }
  bool Down() const { return down_; }

 protected:
  void Paint() override;
  void WndProc(TMessage& message) override;

 private:
  bool hotTrack_ = false;
  TColor hotTrackColor_ = clHighlight;
  bool hot_ = false;
  bool down_ = false;
};

#pragma once
#include "platform/forms/StdCtrls.h"

class TRzBitBtn : public TButton {
 public:
  using TButton::TButton;
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value) { FHotTrack = Value; }

 private:
  bool FHotTrack = false;
};

#pragma once
#include "platform/forms/ExtCtrls.h"

class TkoShape : public TShape {
 public:
  using TShape::TShape;
};

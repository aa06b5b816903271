#pragma once
// The platform's shape, which the kit places with a click event of its own.
#include "platform/forms/ExtCtrls.h"

class TkoShape : public TShape {
 public:
  explicit TkoShape(TComponent* AOwner);
};

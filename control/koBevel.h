#pragma once
// The platform's bevel, which the kit places with a click event of its own.
#include "platform/forms/ExtCtrls.h"

class TkoBevel : public TBevel {
 public:
  explicit TkoBevel(TComponent* AOwner);
};

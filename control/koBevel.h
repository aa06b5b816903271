#pragma once
#include "platform/forms/ExtCtrls.h"

class TkoBevel : public TBevel {
 public:
  using TBevel::TBevel;
};

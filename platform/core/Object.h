#pragma once
// The root of the platform's object classes and its plain notification event.
#include <functional>

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

#pragma once
// The platform's exception classes. Each carries the platform's message text.
#include <stdexcept>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

#define DROWSEL_EXCEPTION(Name, Base)        \
  class Name : public Base {                 \
   public:                                   \
    using Base::Base;                        \
  };

DROWSEL_EXCEPTION(EConvertError, Exception)      // "'%s' is not a valid integer value"
DROWSEL_EXCEPTION(EStreamError, Exception)
DROWSEL_EXCEPTION(EFOpenError, EStreamError)     // "Cannot open file \"%s\". %s"
DROWSEL_EXCEPTION(EFCreateError, EStreamError)   // "Cannot create file \"%s\". %s"
DROWSEL_EXCEPTION(EReadError, EStreamError)      // "Stream read error"
DROWSEL_EXCEPTION(EWriteError, EStreamError)     // "Stream write error"
DROWSEL_EXCEPTION(EInOutError, Exception)
DROWSEL_EXCEPTION(EIniFileException, Exception)  // "Unable to write to %s"
DROWSEL_EXCEPTION(EStringListError, Exception)   // "List index out of bounds (%d)"
DROWSEL_EXCEPTION(EInvalidGraphic, Exception)    // "Unknown picture file extension (.%s)", bad picture data
DROWSEL_EXCEPTION(EInvalidOperation, Exception)  // "Control '%s' has no parent window"
DROWSEL_EXCEPTION(EOutOfResources, Exception)
DROWSEL_EXCEPTION(EOSError, Exception)
DROWSEL_EXCEPTION(EThread, Exception)
DROWSEL_EXCEPTION(EAbort, Exception)            // "Operation aborted": a silent one, no box reports it
DROWSEL_EXCEPTION(EComponentError, Exception)    // "'%s' is not a valid component name", "A component named %s already exists"

#undef DROWSEL_EXCEPTION

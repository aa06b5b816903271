/*
 * Sets an environment variable for the life of a scope, then puts back its earlier value, or
 * unsets it when it had none.
 */
#pragma once
// Environment and folders for the player's start-up tests.
#include <cstdlib>
#include <string>

#include "tests/platform/core/TempDir.h"

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Kept as given, not copied: the name must stay valid until destruction.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

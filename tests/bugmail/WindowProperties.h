#pragma once
// Window properties on the test's X server, read as the window manager
// would: the size and decoration hints, the icon; and a frame put round a
// window as a reparenting window manager does.
#include <cstdint>
#include <string>
#include <vector>

// The 32-bit values of the property; empty when it is not set.
std::vector<uint32_t> WindowProperty(uint32_t window, const std::string& name);

// A frame window of the given border widths that holds window, for as long as this lives.
class FakeFrame {
 public:
  FakeFrame(uint32_t window, int left, int top, int right, int bottom);
  ~FakeFrame();
  bool Ok() const { return ok_; }

 private:
  struct xcb_connection_t* c_ = nullptr;
  bool ok_ = false;
};

#include "tests/bugmail/WindowProperties.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

struct Connection {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  ~Connection() { xcb_disconnect(c); }
  bool Ok() const { return c && !xcb_connection_has_error(c); }
  xcb_atom_t Atom(const std::string& name) const {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr),
        &std::free);
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  }
};

}  // namespace

std::vector<uint32_t> WindowProperty(uint32_t window, const std::string& name) {
  Connection x;
  if (!x.Ok()) return {};
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
      xcb_get_property_reply(x.c, xcb_get_property(x.c, 0, window, x.Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                             nullptr),
      &std::free);
  if (!r || r->format != 32) return {};
  const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
  return std::vector<uint32_t>(v, v + xcb_get_property_value_length(r.get()) / 4);
}

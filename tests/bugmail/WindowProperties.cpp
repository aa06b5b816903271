/*
 * Reads window properties and puts a fake reparenting frame around a window on the X server named
 * by DISPLAY, through xcb. WindowProperty opens a short connection of its own on each call.
 * FakeFrame keeps its connection open for as long as it lives, because the X server destroys a
 * client's windows when that client disconnects. That teardown is what removes the frame in the
 * destructor.
 */
#include "tests/bugmail/WindowProperties.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

struct Connection {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  ~Connection() { xcb_disconnect(c); }
  bool Ok() const { return c && !xcb_connection_has_error(c); }
  // With only_if_exists set to 0 the atom is created if it is missing; a failed reply gives
  // XCB_ATOM_NONE.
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
  // The length is counted in 4-byte units, so 1 << 20 asks for up to 4 MiB of the value in one
  // request.
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
      xcb_get_property_reply(x.c, xcb_get_property(x.c, 0, window, x.Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                             nullptr),
      &std::free);
  // Properties in 8- or 16-bit format come back empty, the same as unset ones.
  if (!r || r->format != 32) return {};
  const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
  // The value length is given in bytes, so dividing by 4 gives the number of 32-bit items.
  return std::vector<uint32_t>(v, v + xcb_get_property_value_length(r.get()) / 4);
}

// ok_ stays false on every early return.
FakeFrame::FakeFrame(uint32_t window, int left, int top, int right, int bottom) : c_(xcb_connect(nullptr, nullptr)) {
  if (!c_ || xcb_connection_has_error(c_)) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
      xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr), &std::free);
  if (!g) return;
  // The frame starts left and top pixels before the window, so the window's content keeps its
  // place: a window at (100, 50) with left 5 and top 20 gets a frame at (95, 30).
  const int16_t x = static_cast<int16_t>(g->x - left), y = static_cast<int16_t>(g->y - top);
  const xcb_window_t frame = xcb_generate_id(c_);
  xcb_create_window(c_, XCB_COPY_FROM_PARENT, frame, screen->root, x, y, static_cast<uint16_t>(g->width + left + right),
                    static_cast<uint16_t>(g->height + top + bottom), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, 0, nullptr);
  xcb_map_window(c_, frame);
  xcb_change_save_set(c_, XCB_SET_MODE_INSERT, window);  // the window outlives the frame
  xcb_reparent_window(c_, window, frame, 0, 0);
  // Moved to its place in the frame, and told where it now stands on the screen, as ICCCM has it.
  const uint32_t place[] = {static_cast<uint32_t>(left), static_cast<uint32_t>(top)};
  xcb_configure_window(c_, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
  // The synthetic event reports the window's position on the screen: x + left gives back the
  // window's old x, so in the example above it says (100, 50).
  xcb_configure_notify_event_t moved{};
  moved.response_type = XCB_CONFIGURE_NOTIFY;
  moved.event = window;
  moved.window = window;
  moved.x = static_cast<int16_t>(x + left);
  moved.y = static_cast<int16_t>(y + top);
  moved.width = g->width;
  moved.height = g->height;
  xcb_send_event(c_, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&moved));
  // Only the flush is checked; an error in any of the requests above does not clear ok_.
  ok_ = xcb_flush(c_) > 0;
}

// Disconnecting destroys the frame; because of the save-set, the held window goes back to the root
// instead of being destroyed with it.
FakeFrame::~FakeFrame() {
  if (c_) xcb_disconnect(c_);
}

// Foreign X11 windows: their geometry, their existence, and taskbar hints.
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>

#include "platform/forms/Internal.h"

#if defined(DROWSEL_HAVE_XCB)
#include <xcb/xcb.h>
#endif

namespace forms_detail {

#if defined(DROWSEL_HAVE_XCB)
namespace {
xcb_connection_t* Connection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = r ? r->atom : 0;
  std::free(r);
  return atom;
}
}  // namespace

bool ForeignWindowRect(HWND window, TRect& rect) {
  xcb_connection_t* c = Connection();
  if (!c || window == 0 || window > 0xFFFFFFFFu) return false;
  const auto id = static_cast<xcb_window_t>(window);
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
  if (!g) return false;
  xcb_translate_coordinates_reply_t* t =
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, g->root, 0, 0), nullptr);
  bool ok = false;
  if (t) {
    rect = Bounds(t->dst_x, t->dst_y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    ok = true;
  }
  std::free(t);
  std::free(g);
  return ok;
}

bool ForeignWindowExists(HWND window) {
  TRect unused;
  return ForeignWindowRect(window, unused);
}

HWND ForeignParentOf(QWidget* widget) {
  xcb_connection_t* c = Connection();
  if (!c || !widget->windowHandle()) return 0;
  const auto id = static_cast<xcb_window_t>(widget->winId());
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
  if (!tree) return 0;
  const HWND parent = tree->parent == tree->root ? 0 : tree->parent;
  std::free(tree);
  return parent;
}

void SetSkipTaskbar(QWidget* window) {
  xcb_connection_t* c = Connection();
  if (!c || !window->windowHandle()) return;
  const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
  const xcb_atom_t skip = Atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
  if (!state || !skip) return;
  xcb_change_property(c, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window->winId()), state, XCB_ATOM_ATOM, 32,
                      1, &skip);
  xcb_flush(c);
}

#else

bool ForeignWindowRect(HWND, TRect&) { return false; }
bool ForeignWindowExists(HWND) { return false; }
HWND ForeignParentOf(QWidget*) { return 0; }
void SetSkipTaskbar(QWidget*) {}

#endif

}  // namespace forms_detail

// The X display and foreign X11 windows: their geometry, their existence, and taskbar hints.
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <utility>

#include "platform/forms/Internal.h"

#if defined(DROWSEL_HAVE_XCB)
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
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

xcb_window_t WindowOf(const xcb_generic_event_t* event) {
  switch (event->response_type & 0x7F) {
    case XCB_DESTROY_NOTIFY: return reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
    case XCB_CONFIGURE_NOTIFY: return reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window;
    default: return XCB_NONE;
  }
}

// Tells its owner of each structure event of one foreign window: it went,
// or it changed size or place. The window system sends these as they
// happen, so nothing has to look at the window again and again. They come
// on a connection and a thread of their own, and reach the main thread as a
// queued call: also while the main thread waits and serves only such calls.
class ForeignWindowWatch : public QObject {
 public:
  ForeignWindowWatch(QObject* owner, xcb_connection_t* c, xcb_window_t window, std::function<void()> changed)
      : QObject(owner), connection_(c), window_(window), changed_(std::move(changed)) {
    if (pipe2(stop_, O_CLOEXEC) == 0) reader_ = std::thread([this] { Read(); });
  }
  ~ForeignWindowWatch() override {
    if (reader_.joinable()) {
      (void)!write(stop_[1], "", 1);
      reader_.join();
    }
    for (const int fd : stop_)
      if (fd >= 0) close(fd);
    xcb_disconnect(connection_);
  }

 private:
  void Read() {
    pollfd fds[] = {{xcb_get_file_descriptor(connection_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
    while (!xcb_connection_has_error(connection_)) {
      bool changed = false;
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        changed = changed || WindowOf(event) == window_;
        std::free(event);
      }
      if (changed) Tell();
      if (poll(fds, 2, -1) < 0 && errno != EINTR) break;
      if (fds[1].revents) return;
    }
    Tell();  // the connection broke: what is left of the window is looked at
  }
  void Tell() {
    // The owner's destructor ends this thread first: the pointer is made while the watch stands.
    QPointer<ForeignWindowWatch> self(this);
    PostToMain([self] {
      if (self) self->changed_();
    });
  }

  xcb_connection_t* const connection_;
  const xcb_window_t window_;
  const std::function<void()> changed_;
  int stop_[2] = {-1, -1};
  std::thread reader_;
};
}  // namespace

bool WatchForeignWindow(QObject* owner, HWND window, std::function<void()> changed) {
  if (!Connection() || window == 0 || window > 0xFFFFFFFFu) return false;
  xcb_connection_t* c = xcb_connect(qgetenv("DISPLAY").constData(), nullptr);
  const auto id = static_cast<xcb_window_t>(window);
  // Our own selection on the window; its owner's selections stay as they are.
  const uint32_t mask[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_generic_error_t* error = xcb_connection_has_error(c)
                                   ? nullptr
                                   : xcb_request_check(c, xcb_change_window_attributes_checked(c, id, XCB_CW_EVENT_MASK, mask));
  if (error || xcb_connection_has_error(c)) {
    std::free(error);  // the window is gone already, or no connection
    xcb_disconnect(c);
    return false;
  }
  // Events come after the selection: none is missed.
  new ForeignWindowWatch(owner, c, id, std::move(changed));  // owned by owner
  return true;
}

DisplayHold::DisplayHold(const char* name) : connection_(xcb_connect(name, nullptr)) {}

DisplayHold::~DisplayHold() { xcb_disconnect(static_cast<xcb_connection_t*>(connection_)); }

bool DisplayHold::Opened() const { return xcb_connection_has_error(static_cast<xcb_connection_t*>(connection_)) == 0; }

bool DisplayConnectionLost() {
  xcb_connection_t* c = Connection();
  return c && xcb_connection_has_error(c) != 0;
}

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
    // An X border lies outside the window: what a child can fill is the window's own size.
    rect = Bounds(t->dst_x, t->dst_y, g->width, g->height);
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

// Qt names resizing in the Motif hints of every framed window; a fixed
// one must name neither resizing nor maximising there either.
void SetFixedFrame(QWidget* window) {
  xcb_connection_t* c = Connection();
  if (!c || !window->windowHandle()) return;
  const xcb_atom_t hints = Atom(c, "_MOTIF_WM_HINTS");
  if (!hints) return;
  enum : uint32_t { kFunctions = 1, kDecorations = 2 };
  enum : uint32_t { kMove = 4, kMinimize = 8, kClose = 32 };
  enum : uint32_t { kBorder = 2, kTitle = 8, kMenu = 16, kMinimizeBox = 32 };
  const uint32_t value[5] = {kFunctions | kDecorations, kMove | kMinimize | kClose, kBorder | kTitle | kMenu | kMinimizeBox,
                             0, 0};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), hints, hints, 32, 5, value);
  xcb_flush(c);
}

namespace {
struct TPointerQuery {
  xcb_connection_t* connection = nullptr;
  unsigned sequence = 0;
  bool asked = false;
  bool known = false;
  TPoint place;
};

void TakeAnswer(TPointerQuery& q) {
  void* reply = nullptr;
  xcb_generic_error_t* error = nullptr;
  if (!xcb_poll_for_reply(q.connection, q.sequence, &reply, &error)) return;
  q.asked = false;
  if (reply) {
    const auto* r = static_cast<xcb_query_pointer_reply_t*>(reply);
    q.place = Point(r->root_x, r->root_y);
    q.known = true;
  }
  std::free(reply);
  std::free(error);
}
}  // namespace

TPointerAnswer AskPointer(TPoint& root) {
  static TPointerQuery q;
  xcb_connection_t* c = Connection();
  if (!c) return TPointerAnswer::NoX;
  if (c != q.connection) {  // a new application, a new connection
    q = TPointerQuery();
    q.connection = c;
  }
  if (q.asked) TakeAnswer(q);
  if (!q.asked) {
    q.sequence = xcb_query_pointer(c, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root).sequence;
    q.asked = true;
    xcb_flush(c);
  }
  if (!q.known) return TPointerAnswer::NotYet;
  root = q.place;
  return TPointerAnswer::Answered;
}

#else

TPointerAnswer AskPointer(TPoint&) { return TPointerAnswer::NoX; }
DisplayHold::DisplayHold(const char*) : connection_(nullptr) {}
DisplayHold::~DisplayHold() = default;
bool DisplayHold::Opened() const { return true; }
bool DisplayConnectionLost() { return false; }
bool WatchForeignWindow(QObject*, HWND, std::function<void()>) { return false; }
bool ForeignWindowRect(HWND, TRect&) { return false; }
bool ForeignWindowExists(HWND) { return false; }
HWND ForeignParentOf(QWidget*) { return 0; }
void SetSkipTaskbar(QWidget*) {}
void SetFixedFrame(QWidget*) {}

#endif

}  // namespace forms_detail

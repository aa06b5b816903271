// The posted-message queue and the window services by handle.
#include "platform/forms/Messages.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QElapsedTimer>
#include <QRegion>
#include <QWidget>
#include <QWindow>
#include <deque>
#include <map>
#include <mutex>

#include "platform/forms/Forms.h"
#include "platform/forms/Internal.h"
#include "platform/forms/SyncObjs.h"

using namespace forms_detail;

namespace {

// Messages from PostMessage, oldest first, under a mutex of their own apart from the call queue.
struct PostedQueue {
  std::mutex mutex;
  std::deque<MSG> messages;
};

PostedQueue& Posted() {
  static PostedQueue q;
  return q;
}

// hwnd 0 matches any window; msgMin and msgMax both 0 match any number; otherwise the range is
// inclusive, so [WM_KEYDOWN, WM_KEYUP] matches 0x100 and 0x101.
bool Matches(const MSG& m, HWND hwnd, UINT msgMin, UINT msgMax) {
  if (hwnd != 0 && m.hwnd != hwnd) return false;
  if (msgMin == 0 && msgMax == 0) return true;
  return m.message >= msgMin && m.message <= msgMax;
}

// Values kept by SetWindowLong, keyed by handle; entries are never removed.
std::map<HWND, long>& ExStyles() {
  static std::map<HWND, long> styles;
  return styles;
}

// ShowCursor's count; it starts at 0, so the cursor shows.
int cursorCount = 0;

}  // namespace

void WakeMainForMessages();

// Called at the end of ServePending, so it runs on the main thread.
void DrainPostedMessages() {
  PostedQueue& q = Posted();
  size_t budget;
  {
    std::lock_guard lock(q.mutex);
    budget = q.messages.size();
  }
  // Only what was there when we began: a handler that posts again waits a turn.
  while (budget-- > 0) {
    MSG m;
    {
      std::lock_guard lock(q.mutex);
      if (q.messages.empty()) return;
      m = q.messages.front();
      q.messages.pop_front();
    }
    // Each message is offered to the hook first; one message's failure is reported and the rest
    // still run.
    Guarded([&] {
      if (!MessageHandledByHook(m)) DispatchMessage(m);
    });
  }
}

namespace forms_detail {
void WakeMain();
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Handles not in the registry are refused; handles from NewHandle are accepted, though
  // dispatching drops their messages.
  if (!HandleIsOurs(hwnd)) return false;
  {
    std::lock_guard lock(Posted().mutex);
    Posted().messages.push_back(MSG{hwnd, msg, wParam, lParam});
  }
  WakeMain();
  return true;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // From another thread the same call runs on the main thread and waits; the result is 0 when the
  // queue is shut down.
  if (!IsMainThread()) {
    LRESULT result = 0;
    RunOnMain([&] { result = SendMessage(hwnd, msg, wParam, lParam); });
    return result;
  }
  TWinControl* c = LookupHandle(hwnd);
  return c ? c->Perform(msg, wParam, lParam) : 0;
}

bool PeekMessage(MSG& msg, HWND hwnd, UINT msgMin, UINT msgMax, UINT removeFlag) {
  PostedQueue& q = Posted();
  std::lock_guard lock(q.mutex);
  for (auto it = q.messages.begin(); it != q.messages.end(); ++it) {
    if (!Matches(*it, hwnd, msgMin, msgMax)) continue;
    msg = *it;
    // erase leaves the iterator invalid, but the function returns at once.
    if (removeFlag & PM_REMOVE) q.messages.erase(it);
    return true;
  }
  return false;
}

LRESULT DispatchMessage(const MSG& msg) {
  TWinControl* c = LookupHandle(msg.hwnd);
  // A control that is being destroyed drops its messages.
  if (!c || (c->ComponentState() & csDestroying)) return 0;
  return c->Perform(msg.message, msg.wParam, msg.lParam);
}

bool InvalidateRect(HWND hwnd, const TRect* rect, bool /*erase*/) {
  if (IsMainThread()) {
    TWinControl* c = LookupHandle(hwnd);
    if (!c) return false;
    if (rect)
      c->InvalidateRect(*rect);
    else
      c->Invalidate();
    return true;
  }
  const TRect whole = Rect(0, 0, 1 << 28, 1 << 28);  // cut to the client when painted
  // Off the main thread the mark is made under the registry lock, so the control cannot be
  // unregistered midway.
  return WithControl(hwnd, [&](TWinControl& c) { c.InvalidateRect(rect ? *rect : whole); });
}

bool GetUpdateRect(HWND hwnd, TRect* rect, bool /*erase*/);

bool UpdateWindow(HWND hwnd) {
  if (IsMainThread()) {
    TWinControl* c = LookupHandle(hwnd);
    if (!c) return false;
    c->Update();
    return true;
  }
  // Waits for the main thread; a handle unregistered in the meantime still gives true.
  if (!HandleIsOurs(hwnd)) return false;
  return RunOnMain([hwnd] {
    if (TWinControl* c = LookupHandle(hwnd)) c->Update();
  });
}

bool IsWindow(HWND hwnd) { return HandleIsOurs(hwnd) || ForeignWindowExists(hwnd); }

bool GetWindowRect(HWND hwnd, TRect* rect) {
  TRect r;
  bool ok = false;
  // Our windows are measured on the main thread as the client origin in screen coordinates plus
  // Width and Height; handles from NewHandle leave ok false. Any other value is asked of X.
  if (HandleIsOurs(hwnd)) {
    RunOnMain([&] {
      TWinControl* c = LookupHandle(hwnd);
      if (!c) return;
      const TPoint origin = c->ClientToScreen(Point(0, 0));
      r = Bounds(origin.X, origin.Y, c->Width(), c->Height());
      ok = true;
    });
  } else {
    ok = ForeignWindowRect(hwnd, r);
  }
  if (ok && rect) *rect = r;
  return ok;
}

HWND GetParent(HWND hwnd) {
  HWND parent = 0;
  RunOnMain([&] {
    TWinControl* c = LookupHandle(hwnd);
    if (!c) return;
    // In order: the control it is placed on; then ParentWindow when it is one of our handles;
    // then, for a nonzero foreign ParentWindow, the X window the widget really lies in.
    if (c->Parent()) {
      parent = c->Parent()->Handle();
    } else if (LookupHandle(c->ParentWindow())) {
      parent = c->ParentWindow();
    } else if (c->ParentWindow()) {
      parent = ForeignParentOf(c->Widget());
    }
  });
  return parent;
}

bool ReleaseCapture() {
  // Releases whichever widget holds the mouse, and always gives true.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  return true;
}

long GetWindowLong(HWND hwnd, int index) {
  // Only GWL_EXSTYLE is stored; other indices read 0, and setting them stores nothing and gives 0.
  if (index != GWL_EXSTYLE) return 0;
  auto it = ExStyles().find(hwnd);
  return it == ExStyles().end() ? 0 : it->second;
}

long SetWindowLong(HWND hwnd, int index, long value) {
  if (index != GWL_EXSTYLE) return 0;
  const long old = GetWindowLong(hwnd, index);
  ExStyles()[hwnd] = value;
  return old;
}

int SetWindowRgn(HWND hwnd, HRGN rgn, bool redraw) {
  TWinControl* c = LookupHandle(hwnd);
  if (!c || !c->Widget()) return 0;
  c->SetWindowRegion(std::move(rgn));
  if (redraw) c->Widget()->update();
  return 1;
}

bool GetWindowRgn(HWND hwnd, TRegion& rgn) {
  TWinControl* c = LookupHandle(hwnd);
  if (!c || !c->WindowRegion()) return false;
  rgn = *c->WindowRegion();
  return true;
}

bool AnimateWindow(HWND hwnd, DWORD timeMs, DWORD flags) {
  TWinControl* c = LookupHandle(hwnd);
  if (!c || !c->Widget()) return false;
  QWidget* w = c->Widget();
  // The window is shown before the first step when it is shown. Each of the 10 steps sets a mask,
  // lets the application run its messages, then sleeps until the step is due.
  const bool hide = flags & AW_HIDE;
  const QRegion oldMask = w->mask();
  if (!hide) c->Show();
  const int width = w->width(), height = w->height();
  constexpr int kSteps = 10;
  QElapsedTimer clock;
  clock.start();
  for (int i = 1; i <= kSteps; ++i) {
    // shown counts tenths, 1 to 10 when showing and 9 down to 0 when hiding. For width 200 at i =
    // 3 while showing, sw is 60 and AW_CENTER gives a 60 px wide region at x 70; the max keeps the
    // region at least 1 px.
    const int shown = hide ? kSteps - i : i;
    const int sw = width * shown / kSteps, sh = height * shown / kSteps;
    QRegion visible((width - sw) / 2, (height - sh) / 2, std::max(sw, 1), std::max(sh, 1));
    // Without AW_CENTER a full-height strip grows from the left edge; the direction flags are not
    // read.
    if (!(flags & AW_CENTER)) visible = QRegion(0, 0, std::max(sw, 1), height);
    // An existing shape is kept by intersecting the step's region with it.
    w->setMask(oldMask.isEmpty() ? visible : visible.intersected(oldMask));
    Application->ProcessMessages();
    // Step i is due at timeMs * i / 10 from the start: with 200 ms, step 3 is due at 60 ms. It
    // sleeps only when ahead, so late steps are not made up.
    const qint64 due = static_cast<qint64>(timeMs) * i / kSteps;
    const qint64 left = due - clock.elapsed();
    if (left > 0) Sleep(static_cast<uint32_t>(left));
  }
  if (hide) c->Hide();
  // The mask from before the animation is put back.
  if (oldMask.isEmpty())
    w->clearMask();
  else
    w->setMask(oldMask);
  return true;
}

int ShowCursor(bool show) {
  // Below 0 the cursor is hidden: two hides and one show leave -1.
  cursorCount += show ? 1 : -1;
  RefreshGlobalCursor();
  return cursorCount;
}

namespace forms_detail {
int CursorCount() { return cursorCount; }
}  // namespace forms_detail

bool GetCursorPos(TPoint* point) {
  const QPoint p = QCursor::pos();
  if (point) *point = Point(p.x(), p.y());
  return true;
}

bool PeekCursorPos(TPoint* point) {
  TPoint answered;
  // Without X it falls back to QCursor's position; NotYet gives false and leaves point untouched.
  switch (forms_detail::AskPointer(answered)) {
    case forms_detail::TPointerAnswer::NoX: return GetCursorPos(point);
    case forms_detail::TPointerAnswer::NotYet: return false;
    case forms_detail::TPointerAnswer::Answered: break;
  }
  if (point) *point = answered;
  return true;
}

bool SetCursorPos(int x, int y) {
  QCursor::setPos(x, y);
  return true;
}

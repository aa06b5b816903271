#pragma once
// Window messages, the posted-message queue and the window handles.
#include <cstdint>

#include "platform/core/Types.h"
#include "platform/graphics/Region.h"

// Our windows get small numbers from the handle registry; any other value
// is taken for a foreign X11 window id.
using HWND = uintptr_t;
using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using DWORD = uint32_t;
using WORD = uint16_t;

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_USER = 0x0400;

// The class library's own notifications.
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 9;

// Hit-test codes.
constexpr WPARAM HTCLIENT = 1;
constexpr WPARAM HTCAPTION = 2;

// Key-state flags of mouse messages (WParam).
constexpr WPARAM MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10;

// WM_SIZE kinds.
constexpr WPARAM SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2;

// Virtual keys (those with a fixed meaning; letters and digits are their ASCII codes).
constexpr WORD VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
               VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22,
               VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
               VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F12 = 0x7B;

inline LPARAM MAKELPARAM(int lo, int hi) {
  return static_cast<LPARAM>(static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) | (static_cast<uint32_t>(lo) & 0xFFFF)));
}
inline int LOWORD(LPARAM v) { return static_cast<int>(static_cast<uint32_t>(v) & 0xFFFF); }
inline int HIWORD(LPARAM v) { return static_cast<int>((static_cast<uint32_t>(v) >> 16) & 0xFFFF); }
// Signed coordinates of mouse messages.
inline int GET_X_LPARAM(LPARAM v) { return static_cast<int16_t>(LOWORD(v)); }
inline int GET_Y_LPARAM(LPARAM v) { return static_cast<int16_t>(HIWORD(v)); }

struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// A mouse message as its handlers read it: key flags and the position in
// the receiving control's coordinates.
struct TWMMouse {
  UINT Msg = 0;
  WPARAM Keys = 0;
  int16_t XPos = 0;
  int16_t YPos = 0;
  LRESULT Result = 0;
};
inline TWMMouse MouseMessageOf(const TMessage& m) {
  return TWMMouse{m.Msg, m.WParam, static_cast<int16_t>(GET_X_LPARAM(m.LParam)),
                  static_cast<int16_t>(GET_Y_LPARAM(m.LParam)), m.Result};
}

// A message taken from the queue.
struct MSG {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Queues a message for the window; any thread. False when the handle is not ours.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Calls the window's handler directly and gives its result (main thread).
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;
// Looks for the oldest posted message for hwnd (0: any window) whose number
// lies in [msgMin, msgMax] (both 0: any number); PM_REMOVE takes it out.
bool PeekMessage(MSG& msg, HWND hwnd, UINT msgMin, UINT msgMax, UINT removeFlag);
// Hands a message to its window's handler; a window that is gone drops it.
LRESULT DispatchMessage(const MSG& msg);

// Marks rect (null: all) of our window for painting; any thread. A hidden
// window takes no marks.
bool InvalidateRect(HWND hwnd, const TRect* rect, bool erase);
// True when the window has a part waiting to be painted; any thread.
bool GetUpdateRect(HWND hwnd, TRect* rect, bool erase);
// Paints what is waiting now. From another thread it waits until the main
// thread has painted (served by its loop and its waits).
bool UpdateWindow(HWND hwnd);

// The outer rectangle in screen coordinates; our windows and foreign X11 windows.
bool GetWindowRect(HWND hwnd, TRect* rect);
bool IsWindow(HWND hwnd);
// The window that our window hwnd lies in: the control it is placed on, or
// the window given as its ParentWindow once the window system has put it
// there (for a foreign X11 window: the window it really lies in). 0 for
// none, for a top-level window and for a window not of ours.
HWND GetParent(HWND hwnd);
bool ReleaseCapture();

constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_STYLE = -16;
constexpr long WS_EX_TOPMOST = 0x8;
constexpr long WS_EX_TOOLWINDOW = 0x80;
constexpr long WS_EX_APPWINDOW = 0x40000;
long GetWindowLong(HWND hwnd, int index);
long SetWindowLong(HWND hwnd, int index, long value);  // gives the old value

// The region becomes the window's shape (and the window owns it); null: no shape.
int SetWindowRgn(HWND hwnd, HRGN rgn, bool redraw);
// Copies the window's shape; false when it has none.
bool GetWindowRgn(HWND hwnd, TRegion& rgn);

constexpr DWORD AW_HOR_POSITIVE = 0x1, AW_HOR_NEGATIVE = 0x2, AW_VER_POSITIVE = 0x4, AW_VER_NEGATIVE = 0x8,
                AW_CENTER = 0x10, AW_HIDE = 0x10000, AW_ACTIVATE = 0x20000, AW_SLIDE = 0x40000, AW_BLEND = 0x80000;
// Blocks for about timeMs while the window grows from (or, with AW_HIDE, shrinks to) its centre.
bool AnimateWindow(HWND hwnd, DWORD timeMs, DWORD flags);

// A counter: the cursor shows while it is 0 or more. Gives the new count.
int ShowCursor(bool show);
bool GetCursorPos(TPoint* point);
// The cursor's place without waiting on the window system, for checks that
// run on every message. On X each call asks the server anew and gives the
// answer to an earlier ask, so a move shows a call or two late; false (and
// point untouched) while no answer has come yet. Elsewhere as GetCursorPos.
bool PeekCursorPos(TPoint* point);
bool SetCursorPos(int x, int y);

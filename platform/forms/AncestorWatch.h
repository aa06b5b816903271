#pragma once
// Hears what changes the part of a widget that can be seen from outside it:
// the widget is given another parent, or one of the widgets that hold it
// moves, is resized, is shown or goes to another screen; and, when asked,
// the window system shows its window's pixels again (it was covered, or
// came back onto the screen with a host that Qt does not see move).
#include <functional>
#include <memory>

class QWidget;

class TAncestorWatch {
 public:
  // changed runs after each such change; exposed, when given, after each exposure of the window.
  TAncestorWatch(QWidget& widget, std::function<void()> changed, std::function<void()> exposed = {});
  ~TAncestorWatch();
  TAncestorWatch(const TAncestorWatch&) = delete;
  TAncestorWatch& operator=(const TAncestorWatch&) = delete;

 private:
  class TFilter;
  std::unique_ptr<TFilter> filter_;
};

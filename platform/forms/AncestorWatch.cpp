/*
 * Installs one event filter on the widget, on every widget above it, and, when an exposed callback
 * is given, on its top-level QWindow. A parent change rebuilds the ancestor list and calls
 * changed. A move, resize, show or screen change on an ancestor rechecks the window, then calls
 * changed. An Expose on the window calls exposed.
 */
#include "platform/forms/AncestorWatch.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <utility>
#include <vector>

class TAncestorWatch::TFilter : public QObject {
 public:
  TFilter(QWidget& widget, std::function<void()> changed, std::function<void()> exposed)
      : widget_(widget), changed_(std::move(changed)), exposed_(std::move(exposed)) {
    widget_.installEventFilter(this);
    WatchAncestors();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &widget_) {
      if (event->type() == QEvent::ParentChange) {
        WatchAncestors();
        changed_();
      }
    } else if (watched == window_) {
      // Before Qt puts the window's pixels on the screen: what is painted now shows.
      if (event->type() == QEvent::Expose) exposed_();
    } else if (IsLayoutChange(event->type())) {
      WatchWindow();  // a window is made as it is first shown
      changed_();
    }
    // Only listens: returning false lets every event reach its target as usual.
    return false;
  }

 private:
  void WatchAncestors() {
    // QPointer entries turn null when an ancestor is destroyed, so the filter is removed only from
    // ancestors still alive.
    for (QWidget* a : std::exchange(ancestors_, {}))
      if (a) a->removeEventFilter(this);
    for (QWidget* a = widget_.parentWidget(); a; a = a->parentWidget()) {
      a->installEventFilter(this);
      ancestors_.emplace_back(a);
    }
    WatchWindow();
  }

  void WatchWindow() {
    // Without an exposed callback no window is filtered and window_ stays null.
    if (!exposed_) return;
    QWindow* window = widget_.window()->windowHandle();
    if (window == window_) return;
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    if (window_) window_->installEventFilter(this);
  }

  static bool IsLayoutChange(QEvent::Type t) {
    return t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show || t == QEvent::ScreenChangeInternal;
  }

  QWidget& widget_;
  const std::function<void()> changed_;
  const std::function<void()> exposed_;
  std::vector<QPointer<QWidget>> ancestors_;
  QPointer<QWindow> window_;
};

TAncestorWatch::TAncestorWatch(QWidget& widget, std::function<void()> changed, std::function<void()> exposed)
    : filter_(std::make_unique<TFilter>(widget, std::move(changed), std::move(exposed))) {}

TAncestorWatch::~TAncestorWatch() = default;

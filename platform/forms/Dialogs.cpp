/*
 * Shows a modal Qt message box from Windows-style flags, turning the icon and button bits into
 * QMessageBox values and the chosen button back into an ID result. A call from another thread is
 * run through RunOnMain, and an installed hook takes the place of the box altogether. While the
 * box waits, BoxInput turns its key and mouse input into messages for the message filter, and a
 * timer sends WM_ENTERIDLE every 50 ms and rejects the box once the application has terminated.
 */
#include "platform/forms/Dialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "platform/forms/Forms.h"
#include "platform/forms/Internal.h"

using namespace forms_detail;

namespace {
// A function-local static, made on first use; an empty hook means boxes are really shown.
TMessageBoxHook& Hook() {
  static TMessageBoxHook hook;
  return hook;
}

QMessageBox::Icon IconOf(unsigned flags) {
  // Only the icon bits count here; the button bits are read apart by ButtonsOf.
  switch (flags & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

struct ButtonSpec {
  QMessageBox::StandardButton button;
  int result;
};

// The low four bits pick the button set; any value not listed gives a lone OK.
std::vector<ButtonSpec> ButtonsOf(unsigned flags) {
  switch (flags & 0xF) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
      return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default: return {{QMessageBox::Ok, IDOK}};
  }
}
// The box's own input as the messages that pass the message filter; a
// message that the filter handles does not reach the box.
class BoxInput : public QObject {
 public:
  explicit BoxInput(HWND owner) : owner_(owner) {}
  bool eventFilter(QObject*, QEvent* event) override {
    // Input that a button leaves goes on to the box: one message for it.
    if (event == last_) return false;
    UINT message;
    switch (event->type()) {
      case QEvent::KeyPress:
        message = static_cast<QKeyEvent*>(event)->modifiers() & Qt::AltModifier ? WM_SYSKEYDOWN : WM_KEYDOWN;
        break;
      case QEvent::MouseMove: message = WM_MOUSEMOVE; break;
      case QEvent::MouseButtonPress: {
        const Qt::MouseButton b = static_cast<QMouseEvent*>(event)->button();
        message = b == Qt::RightButton ? WM_RBUTTONDOWN : b == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
        break;
      }
      default: return false;
    }
    last_ = event;
    // Only the kind of input is passed on: wParam and lParam are always zero.
    MSG msg{owner_, message, 0, 0};
    return MessageHandledByHook(msg);
  }

 private:
  HWND owner_;
  const QEvent* last_ = nullptr;
};

// How often a waiting box tells its filter that it is idle and looks whether the program has ended.
constexpr int kIdleIntervalMs = 50;
}  // namespace

void SetMessageBoxHook(TMessageBoxHook hook) { Hook() = std::move(hook); }

int MessageBox(HWND owner, const std::string& text, const std::string& caption, unsigned flags) {
  if (!IsMainThread()) {  // boxes are windows: they live on the main thread
    int result = IDCANCEL;
    RunOnMain([&] { result = MessageBox(owner, text, caption, flags); });
    return result;
  }
  // The hook's return value is the box's result, and no window is made.
  if (Hook()) return Hook()(TMessageBoxRequest{owner, text, caption, flags});
  Application->EnsureRunning();
  TWinControl* ownerControl = LookupHandle(owner);
  QMessageBox box(IconOf(flags), ToQString(caption), ToQString(text), QMessageBox::NoButton,
                  ownerControl ? ownerControl->Widget()->window() : nullptr);
  const auto buttons = ButtonsOf(flags);
  for (const ButtonSpec& b : buttons) box.addButton(b.button);
  box.setWindowModality(Qt::ApplicationModal);
  BoxInput input(owner);
  box.installEventFilter(&input);
  // Input goes to a button before it reaches the box, so each button is filtered too.
  for (QAbstractButton* b : box.buttons()) b->installEventFilter(&input);
  QTimer idle;
  idle.setInterval(kIdleIntervalMs);
  QObject::connect(&idle, &QTimer::timeout, &box, [&] {
    if (!Application->Terminated()) {
      MSG msg{owner, WM_ENTERIDLE, 0, 0};
      MessageHandledByHook(msg);
    }
    // Checked again after the filter call, since that call may end the program.
    if (Application->Terminated()) box.reject();
  });
  int chosen = -1;
  // A program already terminated shows no box, so chosen stays -1.
  if (!Application->Terminated()) {
    const HooklessLoop ownLoop;
    idle.start();
    chosen = box.exec();  // its loop serves timers, posted messages and synchronised calls
  }
  for (const ButtonSpec& b : buttons)
    if (b.button == chosen) return b.result;
  // No match (rejected, or never shown): a one-button box reports that button, say IDOK for a
  // plain OK box; any other set reports IDCANCEL.
  return buttons.size() == 1 ? buttons.front().result : IDCANCEL;
}

#include "platform/forms/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/forms/Forms.h"
#include "platform/forms/Internal.h"

using namespace forms_detail;

namespace {
TMessageBoxHook& Hook() {
  static TMessageBoxHook hook;
  return hook;
}

QMessageBox::Icon IconOf(unsigned flags) {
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
}  // namespace

void SetMessageBoxHook(TMessageBoxHook hook) { Hook() = std::move(hook); }

int MessageBox(HWND owner, const std::string& text, const std::string& caption, unsigned flags) {
  if (!IsMainThread()) {  // boxes are windows: they live on the main thread
    int result = IDCANCEL;
    RunOnMain([&] { result = MessageBox(owner, text, caption, flags); });
    return result;
  }
  if (Hook()) return Hook()(TMessageBoxRequest{owner, text, caption, flags});
  Application->EnsureRunning();
  TWinControl* ownerControl = LookupHandle(owner);
  QMessageBox box(IconOf(flags), ToQString(caption), ToQString(text), QMessageBox::NoButton,
                  ownerControl ? ownerControl->Widget()->window() : nullptr);
  const auto buttons = ButtonsOf(flags);
  for (const ButtonSpec& b : buttons) box.addButton(b.button);
  box.setWindowModality(Qt::ApplicationModal);
  int chosen;
  {
    const HooklessLoop ownLoop;
    chosen = box.exec();  // its loop serves timers, posted messages and synchronised calls
  }
  for (const ButtonSpec& b : buttons)
    if (b.button == chosen) return b.result;
  return buttons.size() == 1 ? buttons.front().result : IDCANCEL;
}

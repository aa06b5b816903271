#pragma once
// Message boxes.
#include <functional>
#include <string>

#include "platform/forms/Messages.h"

constexpr unsigned MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
                   MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_ICONERROR = 0x10, MB_ICONHAND = 0x10, MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20,
                   MB_ICONWARNING = 0x30, MB_ICONEXCLAMATION = 0x30, MB_ICONINFORMATION = 0x40,
                   MB_ICONASTERISK = 0x40;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

struct TMessageBoxRequest {
  HWND Owner = 0;
  std::string Text;
  std::string Caption;
  unsigned Flags = 0;
};

// A modal box; its loop keeps timers, posted messages and synchronised calls
// running and passes them, with the box's input, to Application's
// OnMessageFilter. It ends (IDCANCEL, or its one button) when the program ends.
int MessageBox(HWND owner, const std::string& text, const std::string& caption, unsigned flags);

// Tests replace the box: the hook gets each request and gives the button.
using TMessageBoxHook = std::function<int(const TMessageBoxRequest&)>;
void SetMessageBoxHook(TMessageBoxHook hook);

// The routines of Share that need the windowing layer.
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/sys/Shell.h"
#include "player/Share.h"

// Each box has only an OK button, and the call returns once the box is closed.
void ShowMsg(int kind, const std::string& text) {
  switch (kind) {
    case 1: Application->MessageBox(text, "Error", MB_OK | MB_ICONERROR); break;
    case 2: Application->MessageBox(text, "Warning", MB_OK | MB_ICONWARNING); break;
    case 3: Application->MessageBox(text, "Information", MB_OK | MB_ICONINFORMATION); break;
    default: break;
  }
}

// The owner handle is dropped, because ShellOpen gets only the target.
void OpenWithShell(uintptr_t /*handle*/, const std::string& target) { ShellOpen(target); }

// The Drowsel program: read the run mode, unpack the package into the data
// folder, fix config.dat up, then run the one main window the mode asks for.
#include <malloc.h>

#include "platform/core/CommandLine.h"
#include "platform/core/Strings.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Messages.h"
#include "player/ControlUnit.h"
#include "player/MainUnit.h"
#include "player/SaveFileUnit.h"
#include "player/UnitPreviewWindow.h"

namespace {

// Screen-sized bitmaps come and go with every picture and transition. Kept
// by the allocator once freed, the next one reuses their pages instead of
// faulting in fresh ones, which costs more than the drawing into them.
void KeepFreedBuffers() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

// Step 8. False when no window of the run mode was made (the preview has no
// window to go into): the program then ends as after its silent ends.
bool CreateMainWindow() {
  switch (MainWindowForRunMode(RunMode)) {
    case TMainWindowKind::Control:
      Application->CreateForm(FrmControl);
      return true;
    case TMainWindowKind::Preview: return EmbedPreview(PreviewParentHandle(ParamStr(2)));
    case TMainWindowKind::Show:
      Application->CreateForm(FrmMain);
      return true;
  }
  return false;
}

void StartUp() {
  RunMode = LowerCase(ParamStr(1));
  Application->Initialize();
  // No taskbar button of the program's own.
  const HWND handle = Application->Handle();
  SetWindowLong(handle, GWL_EXSTYLE, GetWindowLong(handle, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
  InitDataFolder();
  if (!PrepareDataFolder()) return;
  if (!CreateMainWindow()) return;
  Application->Run();
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedBuffers();
  SetCommandLine(argc, argv);
  return RunStartUp(StartUp);
}

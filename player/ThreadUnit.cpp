#include "player/ThreadUnit.h"

#include "platform/forms/SyncObjs.h"
#include "player/MainUnit.h"

namespace {
constexpr uint32_t kPollMs = 100;
}

void TMediaThread::Execute() {
  while (!Terminated()) {
    Synchronize([this] { CheckMedia(); });
    Sleep(kPollMs);
  }
}

void TMediaThread::CheckMedia() {
  TFrmMain& form = *FrmMain;
  switch (form.CurrentKind) {
    case TMediaKind::Image: form.Timer1->SetEnabled(!form.Image_Show->Busy()); break;
    // Flash and movie items have no player yet: they count as finished at once,
    // so the dwell passes and the next item follows.
    case TMediaKind::Flash:
    case TMediaKind::Movie: form.Timer1->SetEnabled(true); break;
    case TMediaKind::None: break;
  }
}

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

namespace {
// A Flash item is finished within its last nine frames; without a control it
// passes over at once.
void CheckFlash(TFrmMain& form) {
  if (!FlashPlayer) {
    form.Timer1->SetEnabled(true);
    return;
  }
  if (FlashPlayer->Movie() == PlaceholderMovie) return;
  form.FlashFrame = FlashPlayer->CurrentFrame();
  form.Timer1->SetEnabled(FlashPlayer->CurrentFrame() > form.FlashTotalFrames - 10);
}
}  // namespace

void TMediaThread::CheckMedia() {
  TFrmMain& form = *FrmMain;
  switch (form.CurrentKind) {
    case TMediaKind::Image: form.Timer1->SetEnabled(!form.Image_Show->Busy()); break;
    case TMediaKind::Flash: CheckFlash(form); break;
    // Movie items have no player yet: they count as finished at once,
    // so the dwell passes and the next item follows.
    case TMediaKind::Movie: form.Timer1->SetEnabled(true); break;
    case TMediaKind::None: break;
  }
}

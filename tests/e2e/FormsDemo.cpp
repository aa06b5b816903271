// A small program on the windowing layer, for the end-to-end tests: a window
// that paints through its canvas, a timer, and a thread whose synchronised
// call turns the picture green. Escape ends it; a press drags it; "/p <id>"
// puts it inside window id; "/fail" fails during start-up.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/SysUtils.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Messages.h"
#include "platform/forms/SyncObjs.h"

namespace {

// The tests look for kGreen on screen once the thread has run.
constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00;

class TPaintBox : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  TColor Fill = kRed;

 protected:
  // The tests look for the white 10×10 square at pixel (2, 2) of the window or the host.
  void Paint() override {
    Canvas().Brush.Color = Fill;
    Canvas().FillRect(ClientRect());
    Canvas().Brush.Color = 0xFFFFFF;
    Canvas().FillRect(Rect(0, 0, 10, 10));  // a mark at the top-left corner
  }
};

class TPainter : public TThread {
 public:
  // Passing true keeps the thread from running until Resume is called in the form's OnCreate.
  explicit TPainter(TPaintBox& box) : TThread(true), box_(box) {}

 protected:
  void Execute() override {
    // Leaves the red picture up for about 100 ms, and returns without repainting if the thread was
    // asked to end in that time.
    Sleep(100);
    if (Terminated()) return;
    Synchronize([this] {
      box_.Fill = kGreen;
      box_.Invalidate();
      // The test reads "synced" from stdout to know that the synchronised call ran.
      std::printf("synced\n");
      std::fflush(stdout);
    });
  }

 private:
  TPaintBox& box_;
};

class TFrmDemo : public TForm {
 public:
  explicit TFrmDemo(TComponent* owner) : TForm(owner) {
    SetCaption("Forms Demo");
    SetBorderStyle(bsNone);
    SetBounds(20, 20, 200, 150);
    Box = new TPaintBox(this);
    Box->SetAlign(alClient);
    Box->SetParent(this);
    Ticker = new TTimer(this);
    // Ticks every 20 ms; KeyPressed reports whether at least one tick has come.
    Ticker->SetInterval(20);
    Ticker->OnTimer = [this](TObject*) { ++Ticks; };
    OnKeyDown = [this](TObject*, WORD& key, TShiftState) { KeyPressed(key); };
    // Box fills the client area and receives the keys, so it shares the form's handler.
    Box->OnKeyDown = OnKeyDown;
    Box->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int, int) {
      // Only left presses drag, and only while the form is not embedded in another window.
      if (button != mbLeft || ParentWindow()) return;
      ReleaseCapture();
      // Releasing capture and then sending a caption press hands the drag to the window-moving
      // code.
      SendMessage(Handle(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
    };
    OnCreate = [this](TObject*) {
      Painter = std::make_unique<TPainter>(*Box);
      Painter->Resume();
    };
    OnDestroy = [this](TObject*) { FreeThread(Painter); };
  }
  TPaintBox* Box = nullptr;
  TTimer* Ticker = nullptr;
  int Ticks = 0;
  std::unique_ptr<TPainter> Painter;

 private:
  void KeyPressed(WORD key) {
    std::printf("key %u ticks %s\n", key, Ticks > 0 ? "yes" : "no");
    std::fflush(stdout);
    if (key == VK_ESCAPE) Close();
  }
};

TFrmDemo* FrmDemo = nullptr;

HWND ParseHandle(const std::string& text) {
  char* end = nullptr;
  const unsigned long v = std::strtoul(text.c_str(), &end, 0);
  // Base 0 takes decimal, 0x hex or leading-0 octal; an empty string or any trailing character, as
  // in "x12", throws.
  if (text.empty() || *end != '\0') throw EConvertError("'" + text + "' is not a valid integer value");
  return static_cast<HWND>(v);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  return RunStartUp([&] {
    Application->Initialize();
    SetWindowLong(Application->Handle(), GWL_EXSTYLE,
                  GetWindowLong(Application->Handle(), GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    // Thrown before any form exists; the tests expect an "Application Error" box and exit code 1.
    if (mode == "/fail") throw Exception("Start-up failed on purpose");
    Application->CreateForm(FrmDemo);
    if (mode == "/p") {
      const HWND parent = ParseHandle(argc > 2 ? argv[2] : "");
      FrmDemo->SetParentWindow(parent);
      FrmDemo->Show();
      TRect r;
      // Fits the form to the host at the host's origin, e.g. 160×120 for the test's host.
      if (GetWindowRect(parent, &r)) FrmDemo->SetBounds(0, 0, r.Width(), r.Height());
    }
    Application->Run();
    std::printf("exit\n");
  });
}

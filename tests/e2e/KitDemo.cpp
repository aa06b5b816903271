// A small program on the kit, for the end-to-end tests: a window shaped by a
// skin with a hole in it, which a press on the skin drags. It reports every
// press that reaches it; Escape ends it. "/text" prints the default text of a
// new scrolling-text panel and ends.
#include <cstdio>
#include <string>

#include "control/KoPanel.h"
#include "control/KoSkinForm.h"
#include "platform/forms/Forms.h"

namespace {

constexpr TColor kBlue = 0xFF0000, kMagenta = 0xFF00FF;

void Report(const std::string& what) {
  std::printf("%s\n", what.c_str());
  std::fflush(stdout);
}

class TFrmKit : public TForm {
 public:
  explicit TFrmKit(TComponent* owner) : TForm(owner) {
    SetBounds(100, 100, 300, 250);
    Skin = new TKoSkinForm(this);
    Skin->SetParent(this);
    TBitmap glyph(200, 150);
    glyph.Canvas().Brush.Color = kBlue;
    glyph.Canvas().FillRect(Rect(0, 0, 200, 150));
    glyph.Canvas().Brush.Color = kMagenta;
    glyph.Canvas().FillRect(Rect(60, 50, 140, 100));  // the hole
    Skin->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int x, int y) {
      Report("press " + std::to_string(x) + "," + std::to_string(y));
    };
    OnMouseDown = [](TObject*, TMouseButton, TShiftState, int x, int y) {
      Report("form press " + std::to_string(x) + "," + std::to_string(y));
    };
    OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) Close();
    };
    Skin->OnRegionChanged = [](TObject*) { Report("shaped"); };
    Skin->SetGlyph(glyph);
  }
  TKoSkinForm* Skin = nullptr;
};

TFrmKit* FrmKit = nullptr;

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  return RunStartUp([&] {
    Application->Initialize();
    if (mode == "/text") {
      TKoPanel panel(nullptr);
      std::printf("text [%s]\n", panel.KoText().Text().c_str());
      return;
    }
    Application->CreateForm(FrmKit);
    Application->Run();
  });
}

/*
 * Builds the splash in code: a borderless, always-on-top form centred on screen, holding an
 * auto-sized picture with a raised, bold red caption over it. Showing the form starts a one-second
 * timer, and Timer1Timer closes the form on its second tick. Closing animates the window so it
 * collapses toward its centre over 200 ms while it hides.
 */
#include "player/ShowUnit.h"

#include "platform/core/Colors.h"

TFrmShow* FrmShow = nullptr;

namespace {
// With the timer's 1000 ms interval, two ticks close the splash about two seconds after it is
// shown.
constexpr int kTicksShown = 2;
constexpr DWORD kCollapseMs = 200;
}  // namespace

TFrmShow::TFrmShow(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientWidth(213);
  SetClientHeight(124);
  SetColor(clBtnFace);
  SetCaption("FrmShow");

  Image1 = new TImage(this);
  Image1->SetParent(this);
  Image1->SetBounds(0, 0, 209, 121);
  Image1->SetAutoSize(true);

  LblCaption = new TRzLabel(this);
  LblCaption->SetParent(this);
  LblCaption->SetCaption("welcome to you");
  LblCaption->SetBounds(38, 92, 120, 19);
  TFont font;
  font.Name = "Arial";
  font.SetHeight(-16);
  font.Style = fsBold;
  font.Color = clRed;
  LblCaption->SetFont(font);
  LblCaption->SetTransparent(true);
  LblCaption->SetTextStyle(tsRaised);
  LblCaption->SetHighlightColor(clWhite);
  LblCaption->SetShadowColor(clBlack);
  LblCaption->BorderShadow = clBlack;
  LblCaption->FlyByColor = 8404992;

  Timer1 = new TTimer(this);
  Timer1->SetEnabled(false);
  Timer1->SetInterval(1000);
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };

  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TFrmShow::FormShow(TObject*) { Timer1->SetEnabled(true); }

void TFrmShow::Timer1Timer(TObject*) {
  ++Ticks;
  // Compared with ==, so ticks after the second never close the form again.
  if (Ticks == kTicksShown) Close();
}

void TFrmShow::FormClose(TObject*, TCloseAction&) { AnimateWindow(Handle(), kCollapseMs, AW_HIDE | AW_CENTER); }

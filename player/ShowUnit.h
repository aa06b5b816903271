#pragma once
// The splash: a picture with a caption near its bottom edge, shown for two
// seconds before the show; it collapses toward its centre as it closes.
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/rz/RzLabel.h"

class TFrmShow : public TForm {
 public:
  explicit TFrmShow(TComponent* AOwner);

  TImage* Image1;
  TRzLabel* LblCaption;
  TTimer* Timer1;
  int Ticks = 0;

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void Timer1Timer(TObject* Sender);
};

extern TFrmShow* FrmShow;

#pragma once
// A panel on which a block of text moves on, 5 pixels per timer tick, in one
// of four directions, and comes back in from the opposite edge once it has
// left. Its background is its colour or, see-through, its parent behind it.
#include <cstdint>
#include <memory>

#include "platform/core/StringList.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"

enum TKoStyle : uint8_t { KoLToR, KoRToL, KoTToB, KoBToT };

class TKoPanel : public TPanel {
 public:
  explicit TKoPanel(TComponent* AOwner);
  ~TKoPanel() override;

  TKoStyle KoStyle() const { return FKoStyle; }
  void SetKoStyle(TKoStyle Value);
  // Changed in place, the text and font show from the next paint.
  TStringList& KoText() { return *FKoText; }
  void SetKoText(const TStringList& Value);
  int KoInterval() const { return FKoInterval; }
  // 0 or less, or the current value, changes nothing.
  void SetKoInterval(int Value);
  TFont& KoFont() { return FKoFont; }
  void SetKoFont(const TFont& Value);
  bool KoTransparent() const { return FKoTransparent; }
  virtual void SetKoTransparent(bool Value);
  bool KoEnabled() const { return FKoEnabled; }
  void SetKoEnabled(bool Value);

 protected:
  void Paint() override;
  void WndProc(TMessage& Message) override;

 private:
  void UpdateTimer();
  void TimerTick(TObject* Sender);
  void LabelClick(TObject* Sender);
  void PutLabelAtStart();

  TLabel* FLabel;  // owned by the panel, freed first
  TTimer* FTimer;  // owned by the panel
  TKoStyle FKoStyle = KoBToT;
  std::unique_ptr<TStringList> FKoText;
  std::unique_ptr<TStringList> FShownText;  // the text as the last paint showed it
  int FKoInterval = 200;
  TFont FKoFont;
  bool FKoEnabled = true;
  bool FKoTransparent = false;
};

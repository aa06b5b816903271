#pragma once
#include "platform/core/StringList.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"

enum TKoStyle : uint8_t { KoLToR, KoRToL, KoTToB, KoBToT };

class TKoPanel : public TPanel {
 public:
  explicit TKoPanel(TComponent* AOwner);
  TKoStyle KoStyle() const { return FKoStyle; }
  void SetKoStyle(TKoStyle Value) { FKoStyle = Value; }
  TStringList& KoText() { return FKoText; }
  void SetKoText(const TStringList& Value) { FKoText = Value; }
  int KoInterval() const { return FKoInterval; }
  void SetKoInterval(int Value) {
    if (Value > 0) FKoInterval = Value;
  }
  TFont& KoFont() { return FKoFont; }
  void SetKoFont(const TFont& Value) { FKoFont = Value; }
  bool KoTransparent() const { return FKoTransparent; }
  void SetKoTransparent(bool Value) { FKoTransparent = Value; }
  bool KoEnabled() const { return FKoEnabled; }
  void SetKoEnabled(bool Value) { FKoEnabled = Value; }

 protected:
  void Paint() override;

 private:
  TKoStyle FKoStyle = KoBToT;
  TStringList FKoText;
  int FKoInterval = 200;
  TFont FKoFont;
  bool FKoTransparent = false;
  bool FKoEnabled = true;
};

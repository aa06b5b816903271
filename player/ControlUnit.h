#pragma once
// The information window of "/c": a small borderless window on top of the
// others with a frame of its own (title bar, icon, shadowed title, close
// button, thin borders) around a content area that config.dat lays out.
#include <array>
#include <string>

#include "control/KoFullPicture.h"
#include "control/KoPanel.h"
#include "control/KoSkinForm.h"
#include "control/koBevel.h"
#include "control/koImgBtn.h"
#include "control/koShape.h"
#include "control/koURLLabel.h"
#include "platform/core/IniFiles.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rz/RzBitBtn.h"
#include "platform/rz/RzLabel.h"

// Items of one kind that the window keeps, by number 1 to MaxItemNumber.
constexpr int MaxItemNumber = 20;
template <class T>
using TItemTable = std::array<T*, MaxItemNumber + 1>;  // [0] stays empty

class TFrmControl : public TForm {
 public:
  explicit TFrmControl(TComponent* AOwner);
  ~TFrmControl() override;

  // Designed controls, owned by the window.
  TPanel* PnlTmp;
  TPanel* PnlBottom;
  TKoFullPicture* KoPicBottom;
  TPanel* PnlTop;
  TKoFullPicture* KoFullPicture6;
  TkoImgBtn* Ttl_BtnExit;
  TKoFullPicture* KoFullPicture1;
  TImage* Image1;
  TLabel* Label35;
  TLabel* Label36;
  TKoFullPicture* KoPicRight;
  TKoFullPicture* KoPicLeft;
  TKoFullPicture* PnlMain;

  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void KoFullPicture1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Ttl_BtnExitClick(TObject* Sender);
  void AniTextClick(TObject* Sender);
  void ButtonItemClick(TObject* Sender);
  void ShowFrame(bool Visible);

  void LoadLayout(const std::string& FileName);
  void CreateSkinItem(const std::string& Section, const std::string& Path, const std::string& ColourText);
  void CreateSkinPicture(const std::string& Path, int Width, int Height);
  void CreatePictureItem(int Top, int Left, int Width, int Height, const std::string& Section,
                         const std::string& Path, int AutoSizeKey, int StretchKey, int TransparentKey);
  void CreateStaticTextItem(int Top, int Left, int Width, int Height, const std::string& Section,
                            const std::string& Caption, const std::string& FontText, const std::string& ColourText,
                            int TransparentKey);
  void CreateAniTextItem(int Top, int Left, int Width, int Height, const std::string& Section,
                         const std::string& TextFile, const std::string& FontText, const std::string& ColourText,
                         const std::string& NameText, int BorderKey, int EnabledKey, int Interval, int AniStyle,
                         int TransparentKey);
  void CreateUrlTextItem(int Top, int Left, const std::string& Section, const std::string& Caption,
                         const std::string& Url, const std::string& FontText, const std::string& LinkColourText,
                         const std::string& HoverColourText);
  void CreateBevelItem(int Top, int Left, int Width, int Height, const std::string& Section, int StyleKey,
                       int ShapeKey);
  void CreateShapeItem(int Top, int Left, int Width, int Height, const std::string& Section,
                       const std::string& ColourText, int BrushKey, int ShapeKey);
  void CreateButtonItem(int Top, int Left, int Width, int Height, const std::string& Section,
                        const std::string& ColourText, int HotTrackKey, const std::string& Caption,
                        const std::string& FontText);

  std::string ConfigFile;
  int RoamRunning = 0;
  TKoSkinForm* SkinForm = nullptr;
  TItemTable<TImage> Images{};
  TItemTable<TRzLabel> StaticTexts{};
  TItemTable<TKoPanel> AniTexts{};
  TItemTable<TkoURLLabel> UrlTexts{};
  TItemTable<TkoBevel> Bevels{};
  TItemTable<TkoShape> Shapes{};
  TItemTable<TRzBitBtn> Buttons{};

 private:
  void BuildFrame();
  void BuildTitleBar();
  void ApplyWindowSection(const TIniFile& Ini);
  void LoadTitleIcon(const std::string& Path);
  void PlaceWindow(const std::string& Start);
  void StartRoaming();
  void StopRoaming();
  void LoadItems(const TIniFile& Ini);
  void CreateItem(const TIniFile& Ini, const std::string& Kind, const std::string& Section);
  void FormDestroy(TObject* Sender);
  bool formDestroyed_ = false;
};

// The window; cleared when it goes.
extern TFrmControl* FrmControl;

// The text that carries an item's number: what follows the first "_" of its
// section name, the whole name without one.
std::string ItemNumberText(const std::string& Section);
// A scrolling text's number text: its name key from the ninth character on.
std::string AniTextNumberText(const std::string& NameText);
// The number as a decimal integer; other text raises EConvertError.
int ItemNumber(const std::string& Text);

// The settings' choices as the controls' values; false leaves the control's own.
bool BevelShapeOf(int Key, TBevelShape& Shape);
bool BrushStyleOf(int Key, TBrushStyle& Style);
bool ShapeTypeOf(int Key, TShapeType& Shape);
bool KoStyleOf(int Key, TKoStyle& Style);

#pragma once
// The preview: the show played small inside another program's window. It
// plays the media list item after item, with no dwell time, or brings in the
// one preview picture, as config.dat says.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "effects/TransitionBox.h"
#include "platform/core/IniFiles.h"
#include "platform/core/StringList.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/media/MPlayer.h"
#include "player/MainUnit.h"

class TFrmPreviewWindow : public TForm {
 public:
  explicit TFrmPreviewWindow(TComponent* AOwner);
  ~TFrmPreviewWindow() override;

  // Designed controls, owned by the form.
  TPanel* PnlTV;
  TTransitionBox* Image_Show;
  TMediaPlayer* MediaPlayer1;
  TTimer* Timer1;
  TTimer* TimerCheck;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void TimerCheckTimer(TObject* Sender);

  void LoadOptions(const std::string& FileName);
  bool PrepareFlash();
  void CreateFlash();
  void PlayList();
  void ShowPreviewPicture();
  // Puts one item up; an item that cannot be shown puts nothing up.
  void ShowMedia(const std::string& FileName);
  void HideMedia();

  TStringList MediaFiles;
  int MediaIndex = 0;
  int MediaCount = 0;
  bool PlayListMode = false;
  TMyFlash* PreviewFlash = nullptr;  // owned by the window; null without a control
  std::string PreviewPicture;
  TEffectFlags EffectOn{};
  TMediaKind CurrentKind = TMediaKind::None;

 private:
  void ReadEffects(const TIniFile& Ini);
  void ShowImage(const std::string& FileName);
  // The picture stretched smoothly to Width x Height; raises when it cannot be read.
  std::unique_ptr<TBitmap> StretchedPicture(const std::string& FileName, int Width, int Height);
  void StartTransition();
  void ShowFlash(const std::string& FileName);
  void ShowMovie(const std::string& FileName);
  // Whether the item now showing has run its course.
  bool ItemFinished() const;
  // Takes the size of the window it is a child of.
  void FitParentWindow(TObject* Sender);

  // Pictures already stretched to the preview's size, up to a budget of
  // bytes, so that a list coming round again is not decoded again.
  struct TStretchedPictures {
    int Width = 0, Height = 0;
    size_t Bytes = 0;
    std::unordered_map<std::string, TBitmap> Pictures;
  } stretched_;
};

extern TFrmPreviewWindow* FrmPreviewWindow;

// Start-up's "/p" step: creates the preview as the main window, makes it a
// child of Parent, shows it and sizes it to Parent. False, with no preview
// shown, when Parent names no window or went away meanwhile.
bool EmbedPreview(HWND Parent);

// Whether a Flash movie at CurrentFrame (counted from 0) of TotalFrames has
// played to its end: its last frame counts.
bool FlashMovieFinished(int CurrentFrame, int TotalFrames);

// A "/p" window id: decimal, or hexadecimal after "0x". Raises EConvertError
// "'%s' is not a valid integer value" for anything else.
HWND PreviewParentHandle(const std::string& Text);

#pragma once
// The full-screen show: it covers the screen, plays the media list in the
// configured order with a transition per picture, and closes on the
// configured mouse or key input.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "control/KoTransPanel.h"
#include "effects/TransitionBox.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Streams.h"
#include "platform/core/StringList.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/flash/ShockwaveFlash.h"
#include "platform/forms/Forms.h"
#include "platform/media/MPlayer.h"
#include "platform/rz/RzBackground.h"
#include "platform/rz/RzLabel.h"
#include "player/Share.h"
#include "player/ThreadUnit.h"

constexpr int EffectNumbers = 150;
constexpr int MaskSlots = 99;
using TEffectFlags = std::array<bool, EffectNumbers>;

// The Options section of config.dat as read: one member per key, in the
// order of the settings file's table. Colours and fonts stay texts; they
// are converted where they are put to use.
struct TShowOptions {
  int MediaOrder = 0;
  bool G_CheckCaption = false;
  bool G_CheckLine = false;
  std::string G_ColorCaption;
  int G_ComCaption = 0;
  std::string G_LblCaptionFont;
  bool G_CheckMove = false;
  bool G_CheckClick = false;
  bool G_CheckKey = false;
  bool G_CheckBoxSplash = false;
  std::string G_EdtSplash;
  std::string G_EdtLoad;
  int B_RadioIndex = 0;
  std::string B_ColorSoild;
  std::string B_ColorFrom;
  std::string B_ColorTo;
  int B_ComGradient = 0;
  std::string B_EdtPic;
  int B_ComImgStyle = 0;
  int I_ComImagesize = 0;
  int I_EdtTime = 0;
  std::string I_Effects;
  bool I_CheckMask = false;
  std::string I_ImgMask;
  int V_ComVideoSize = 0;
  bool V_CheckMuteAudio = false;
  int F_RadioFlash = 0;
  std::string F_ColorFlash;
  int F_ComFlashSize = 0;
  bool F_CheckMute = false;
};

// The show's Flash control: a left press reaches the movie, a right press
// neither the standard handling nor the movie.
class TMyFlash : public TShockwaveFlash {
 public:
  using TShockwaveFlash::TShockwaveFlash;

 protected:
  void WndProc(TMessage& Message) override;
};

class TFrmMain : public TForm {
 public:
  explicit TFrmMain(TComponent* AOwner);
  ~TFrmMain() override;

  // Designed controls, owned by the form.
  TRzBackground* BackGround;
  TRzLabel* LblCaption;
  TTransitionBox* Image_Show;
  TTimer* Timer1;
  TTimer* Timer2;
  TTimer* TimerFlash;
  TKoTransPanel* PnlTV;  // the see-through stage of Flash and movie items
  TMediaPlayer* MediaPlayer_Music;
  TMediaPlayer* MediaPlayer1;  // the movie player

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void AppMessage(MSG& Msg, bool& Handled);
  void Timer1Timer(TObject* Sender);
  void Timer2Timer(TObject* Sender);
  void TimerFlashTimer(TObject* Sender);

  void LoadOptions(const std::string& FileName);
  void ShowMedia(int Index);
  void HideOtherMedia(TMediaKind Kind);
  void ShowImage(const std::string& FileName, const std::string& Folder, const std::string& Caption);
  void ShowMovie(const std::string& FileName, const std::string& Caption);
  void PlayMusic(int Index, const TStringList& List);
  bool PrepareFlash();
  void CreateFlash();
  void ShowFlash(const std::string& FileName, const std::string& Caption);
  // The movie's frame size in pixels; 480 x 320 for a file without a SWF
  // header or too short for its frame rectangle. Raises when the file cannot
  // be read or a compressed head does not inflate.
  static void GetSwfSize(const std::string& FileName, int& Width, int& Height);
  // The frame rectangle in pixels; nullopt when the file is too short for it.
  static std::optional<TRect> ReadFwsRect(TMemoryStream& Stream);
  static std::optional<TRect> ReadCwsRect(TMemoryStream& Stream);
  // Count bits from FirstBit on (bit 0 the first byte's most significant
  // bit) as one big-endian number; 0 where they run past the end.
  static uint32_t ReadBits(std::span<const uint8_t> Bytes, int FirstBit, int Count);

  TPoint StartCursor;
  // The screen as the show window covered it, held by Image_Show as its
  // background; null until the show has captured it.
  TBitmap* Backdrop = nullptr;
  // Zero, false and empty until LoadOptions has read them.
  TShowOptions Options;
  TStringList MediaFiles;
  TStringList MediaCaptions;
  int MediaIndex = 0;
  int MediaCount = 0;
  int MaskCount = 0;
  TEffectFlags EffectOn{};
  std::array<std::string, MaskSlots + 1> Masks;  // slots 1 to 99
  TMediaKind CurrentKind = TMediaKind::None;
  int MusicIndex = 0;
  int FlashFrame = 0;        // the last CurrentFrame the polling saw
  int FlashTotalFrames = 0;  // of the movie now showing
  int FlashLastFrame = 0;    // FlashFrame at the previous watchdog tick
  int MusicMode = 0;
  TStringList MusicFiles;

 private:
  struct TOptionKey;
  static std::span<const TOptionKey> OptionKeys();
  void ReadOption(const TIniFile& Ini, const TOptionKey& Key);
  void ReadExitOptions(const TIniFile& Ini);
  void LoadOptionKeys(const TIniFile& Ini);
  void LandCaptionStyle(const TIniFile& Ini);
  void LandCaptionColour(const TIniFile& Ini);
  void LandCaptionFont(const TIniFile& Ini);
  void LandBackground(const TIniFile& Ini);
  void LandDwell(const TIniFile& Ini);
  void LandEffects(const TIniFile& Ini);
  void LandMasks(const TIniFile& Ini);
  void LandFlash(const TIniFile& Ini);
  void UnloadFlash();
  void LoadMediaAndMusic(const TIniFile& Ini);
  void ShowSplash();
  void StartTransition();
  void ShowMovieItem(const std::string& FileName, const std::string& Caption);
  void PlaceCaption(TControl& Holder, const std::string& Caption);
  // Takes StartCursor; from then on AppMessage sees the messages of every loop, boxes too.
  void WatchExitInput();
  void StopPollingThreads();
  void StartMediaThread();
  void StartMusicThread();
  void CaptureBackdrop();
  // As the platform reports a failed handler; reportingFailure_ while its box is up.
  void ReportFailure(const std::exception& E);
  bool formDestroyed_ = false;
  bool reportingFailure_ = false;
  bool decodingPicture_ = false;  // the input is handled between its slices
};

extern TFrmMain* FrmMain;

// The show's state shared with its threads (one show window per process).
extern bool MuteMusic;     // the item now showing wants the music stopped
extern bool MusicStopped;  // the music was stopped for such an item
extern int MusicStarted;   // 0 until the first track was started
extern TMyFlash* FlashPlayer;  // owned by the show window; null without a control
extern bool HasFlash;          // FlashPlayer exists
extern std::unique_ptr<TMediaThread> MediaThread;
extern std::unique_ptr<TMusicThread> MusicThread;
// Given to the Flash control as its movie, it unloads the one that plays.
inline constexpr const char* PlaceholderMovie = "c:\\sym.swf";
// Named by the message shown when no Flash player can be started, and opened with it.
inline constexpr const char* FlashSiteAddress = "https://ruffle.rs";
inline constexpr const char* FlashDownloadPage = "https://ruffle.rs/#downloads";
// Shared by the show and the preview: when an entry of Files holds ".swf",
// CreateFlash is tried; when it fails, it is tried once more where the data
// folder has the control file, else the user is told where a Flash player is
// had (Owner owns what the shell shows).
void PrepareFlashFor(const TStringList& Files, HWND Owner, const std::function<void()>& CreateFlash);

// Resizes bitmap to the screen and copies what the show window shows into it.
void CaptureScreen(TBitmap& Bitmap);

// The first item: 0 in list order, else a random one.
int FirstMediaIndex(int Order, int Count);
// The item after Index by the play order: 0 and 2 in order with wrap-around,
// 1 at random, any other order the same item again.
int NextMediaIndex(int Order, int Index, int Count);
// Style 150 - n for a random enabled effect number n; 0 when none is enabled.
int ChooseEffectStyle(const TEffectFlags& EffectOn);
// Marks the effect numbers of a ";"-closed list; the walk ends (raising) at
// an item that is not a number, numbers without a transition pass over.
void MarkEnabledEffects(std::string List, TEffectFlags& EffectOn);
// Brings the box's picture in by a random enabled effect, or whole in one
// frame when none is enabled.
void StartRandomTransition(TTransitionBox& Box, const TEffectFlags& EffectOn);
// Which inputs end the show.
struct TExitInputs {
  bool Move = false;   // the cursor leaving where it started
  bool Click = false;  // a left or right button press
  bool Key = false;    // a key press
};
// Whether a queued message, with the cursor now at Cursor, ends the show.
bool IsExitInput(UINT Message, const TPoint& Cursor, const TPoint& Start, const TExitInputs& Exits);
// The Flash stage's size by size mode 0 to 5 (6, the movie's own size, is
// read from its file); 0 x 0 for any other mode.
TPoint FlashStageSize(int SizeMode, int ScreenWidth, int ScreenHeight);
// Where the watchdog sends a movie that stood still since its last tick: ten
// frames on, but no further than the last frame; -1 to leave it, when fewer
// than ten frames remain.
int FlashPushTarget(int Frame, int LastFrame, int TotalFrames);
// Where a picture of PicWidth x PicHeight lies on the screen, by size mode.
TRect FitPicture(int SizeMode, int PicWidth, int PicHeight, int ScreenWidth, int ScreenHeight);
// The stage of a movie on a ScreenWidth x ScreenHeight screen by size mode:
// 1 to 5 are 90 to 50 % less the caption band, 6 the movie's own size, any
// other the screen less the band. The band lies above the stage for caption
// places 0 to 2, else below it.
TRect MovieStage(int SizeMode, int ScreenWidth, int ScreenHeight, int BandHeight, int CaptionPlace, int MovieWidth,
                 int MovieHeight);
// The caption's top-left corner for place 0 to 5 in a holder of Width x Height;
// false for any other place.
bool CaptionPlace(int Place, int TextWidth, int TextHeight, int Width, int Height, TPoint& At);

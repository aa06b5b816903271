#include "player/MainUnit.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <variant>

#include "effects/TransitionEffects.h"
#include "platform/core/Colors.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"
#include "platform/core/SysUtils.h"
#include "platform/flash/SwfFile.h"
#include "platform/graphics/Picture.h"
#include "player/SaveFileUnit.h"
#include "player/Share.h"
#include "player/ShareFontUnit.h"
#include "player/ShowUnit.h"

TFrmMain* FrmMain = nullptr;
bool MuteMusic = false;
bool MusicStopped = false;
int MusicStarted = 0;
TMyFlash* FlashPlayer = nullptr;
bool HasFlash = false;
std::unique_ptr<TMediaThread> MediaThread;
std::unique_ptr<TMusicThread> MusicThread;

namespace {

constexpr int kCaptionMargin = 10;
constexpr int kCaptionBand = 10;  // the caption band of a movie: the text's height and this
constexpr int kOwnSizeMode = 6;
constexpr int kDefaultWidth = 320;
constexpr int kDefaultHeight = 240;
constexpr int kSwfWidth = 480, kSwfHeight = 320;
constexpr int kTwipsPerPixel = 20;
constexpr int kSwfHeaderSize = 8;
constexpr int kWatchdogStep = 10;
constexpr const char* kNoFlashMessage =
    "Excuse me: Please download the latest version of Flash player at Macromedia`s office web site ";

constexpr std::array<TGradientDirection, 10> kGradients = {
    gdBigSquareBox, gdDiagonalDown, gdDiagonalUp, gdHorizontalBox, gdHorizontalCenter,
    gdHorizontalEnd, gdSquareBox,   gdVerticalBox, gdVerticalCenter, gdVerticalEnd};

// Calls each item of a list whose items are each closed by ";".
template <class F>
void ForEachListItem(std::string s, F&& f) {
  for (size_t semi = s.find(';'); semi != std::string::npos; semi = s.find(';')) {
    f(s.substr(0, semi));
    s.erase(0, semi + 1);
  }
}

std::string ItemKey(const char* prefix, int i) { return prefix + IntToStr(i); }

// Seconds as the timer's milliseconds, held within its range.
unsigned DwellInterval(int seconds) {
  return static_cast<unsigned>(std::clamp(seconds * 1000LL, 0LL, static_cast<long long>(UINT_MAX)));
}

// A w x h copy of the whole source, smoothly resampled.
void SmoothStretch(TBitmap& target, int w, int h, const TBitmap& source) {
  target.SetSize(w, h);
  SetStretchBltMode(target.Canvas(), HALFTONE);
  StretchBlt(target.Canvas(), 0, 0, w, h, source.Canvas(), 0, 0, source.Width(), source.Height(), SRCCOPY);
  target.SetPixelFormat(pf24bit);
}

}  // namespace

// ---- play order, effect choice, exit input, geometry ----------------------

int FirstMediaIndex(int Order, int Count) { return Order == 0 ? 0 : Random(Count); }

int NextMediaIndex(int Order, int Index, int Count) {
  if (Order == 0 || Order == 2) return Index + 1 == Count ? 0 : Index + 1;
  if (Order == 1) return Random(Count);
  return Index;
}

int ChooseEffectStyle(const TEffectFlags& EffectOn) {
  if (std::none_of(EffectOn.begin(), EffectOn.end(), [](bool on) { return on; })) return 0;
  int n = Random(EffectNumbers);
  while (!EffectOn[static_cast<size_t>(n)]) n = Random(EffectNumbers);
  return EffectNumbers - n;
}

bool IsExitInput(UINT Message, const TPoint& Cursor, const TPoint& Start, const TExitInputs& Exits) {
  if (Exits.Move && (Cursor.X != Start.X || Cursor.Y != Start.Y)) return true;
  if (Exits.Click && (Message == WM_LBUTTONDOWN || Message == WM_RBUTTONDOWN)) return true;
  return Exits.Key && Message == WM_KEYDOWN;
}

TRect FitPicture(int SizeMode, int PicWidth, int PicHeight, int ScreenWidth, int ScreenHeight) {
  // An empty picture would divide by zero in the width fit.
  PicWidth = std::max(PicWidth, 1);
  PicHeight = std::max(PicHeight, 1);
  switch (SizeMode) {
    case 0: {
      const int w = std::min(PicWidth, ScreenWidth), h = std::min(PicHeight, ScreenHeight);
      return Bounds((ScreenWidth - w) / 2, (ScreenHeight - h) / 2, w, h);
    }
    case 1: return Bounds(0, 0, ScreenWidth, ScreenHeight);
    case 2: {
      const int h = static_cast<int>(static_cast<long long>(PicHeight) * ScreenWidth / PicWidth);
      if (h > ScreenHeight) {
        const int w = static_cast<int>(static_cast<long long>(PicWidth) * ScreenHeight / PicHeight);
        return Bounds((ScreenWidth - w) / 2, 0, w, ScreenHeight);
      }
      return Bounds(0, (ScreenHeight - h) / 2, ScreenWidth, h);
    }
    default: return Bounds(0, 0, kDefaultWidth, kDefaultHeight);
  }
}

TRect MovieStage(int SizeMode, int ScreenWidth, int ScreenHeight, int BandHeight, int CaptionPlace, int MovieWidth,
                 int MovieHeight) {
  static constexpr int kPercent[] = {90, 80, 70, 60, 50};
  int w = ScreenWidth, h = ScreenHeight - BandHeight;
  if (SizeMode >= 1 && SizeMode <= 5) {
    const int p = kPercent[SizeMode - 1];
    w = ScreenWidth * p / 100;
    h = ScreenHeight * p / 100 - BandHeight;
  } else if (SizeMode == kOwnSizeMode) {
    w = MovieWidth;
    h = MovieHeight;
  }
  const int shift = CaptionPlace < 3 ? BandHeight / 2 : -(BandHeight / 2);
  return Bounds((ScreenWidth - w) / 2, (ScreenHeight - h) / 2 + shift, w, h);
}

bool CaptionPlace(int Place, int TextWidth, int TextHeight, int Width, int Height, TPoint& At) {
  const int centre = (Width - TextWidth) / 2, right = Width - TextWidth - kCaptionMargin;
  const int bottom = Height - TextHeight - kCaptionMargin;
  switch (Place) {
    case 0: At = Point(kCaptionMargin, kCaptionMargin); return true;
    case 1: At = Point(centre, kCaptionMargin); return true;
    case 2: At = Point(right, kCaptionMargin); return true;
    case 3: At = Point(kCaptionMargin, bottom); return true;
    case 4: At = Point(centre, bottom); return true;
    case 5: At = Point(right, bottom); return true;
    default: return false;
  }
}

void CaptureScreen(TBitmap& Bitmap) {
  Bitmap.Canvas().Brush.Color = clBlack;
  const int width = Screen->Width(), height = Screen->Height();
  TForm* show = Application->MainForm();
  TBitmap shot;
  const bool captured = show && CaptureWindow(show->Handle(), shot);
  if (captured && shot.Width() == width && shot.Height() == height) {
    Bitmap = std::move(shot);  // the usual case: the window covers the screen
    return;
  }
  Bitmap.SetSize(width, height);
  if (captured) BitBlt(Bitmap.Canvas(), 0, 0, shot.Width(), shot.Height(), shot.Canvas(), 0, 0, SRCCOPY);
}

// ---- the window --------------------------------------------------------

TFrmMain::TFrmMain(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetWindowState(wsMaximized);
  SetColor(clBlack);
  SetCaption("FrmMain");

  BackGround = new TRzBackground(this);
  BackGround->SetParent(this);
  BackGround->SetAlign(alClient);
  BackGround->SetActive(true);
  BackGround->SetImageStyle(isCenter);
  BackGround->SetShowGradient(true);
  BackGround->SetShowImage(false);
  BackGround->SetShowTexture(false);

  LblCaption = new TRzLabel(this);
  LblCaption->SetParent(this);
  LblCaption->SetCaption("welcome to you");
  TFont font;
  font.Name = "Arial";
  font.SetHeight(-21);
  font.Color = clRed;
  LblCaption->SetFont(font);
  LblCaption->SetTransparent(true);
  LblCaption->SetVisible(false);
  LblCaption->SetLeft(46);
  LblCaption->SetTop(-100);
  LblCaption->SetTextStyle(tsRecessed);
  LblCaption->BorderShadow = clBlack;
  LblCaption->SetHighlightColor(clBlack);
  LblCaption->SetShadowColor(clBlack);

  Image_Show = new TTransitionBox(this);
  Image_Show->SetParent(this);
  Image_Show->SetAlign(alClient);
  Image_Show->SetBgMode(bmCentered);
  Image_Show->SetCenter(true);
  Image_Show->SetColor(clBlack);
  Image_Show->SetDelay(50);
  Image_Show->SetStep(5);
  Image_Show->SetVisible(false);

  Timer1 = new TTimer(this);
  Timer1->SetEnabled(false);
  Timer1->SetInterval(4000);
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
  Timer2 = new TTimer(this);
  Timer2->SetEnabled(false);
  Timer2->SetInterval(10);
  Timer2->OnTimer = [this](TObject* s) { Timer2Timer(s); };
  TimerFlash = new TTimer(this);
  TimerFlash->SetEnabled(false);
  TimerFlash->SetInterval(1500);
  TimerFlash->OnTimer = [this](TObject* s) { TimerFlashTimer(s); };

  PnlTV = new TKoTransPanel(this);
  PnlTV->SetParent(this);
  PnlTV->SetBevelOuter(bvNone);
  PnlTV->SetCaption("PnlTV");
  PnlTV->SetKoTransparent(true);
  PnlTV->SetVisible(false);
  PnlTV->SetBounds(0, 0, Width(), Height());
  // Made after the stage, so freed before it.
  MediaPlayer_Music = new TMediaPlayer(this);
  MediaPlayer1 = new TMediaPlayer(this);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
}

TFrmMain::~TFrmMain() {
  // A plain delete skips OnDestroy; the threads' steps touch the fields, so
  // they end here at the latest.
  if (!formDestroyed_) FormDestroy(this);
  if (FrmMain == this) FrmMain = nullptr;
}

void TFrmMain::FormCreate(TObject*) {
  Randomize();
  ShowCursor(false);
  MediaFiles.Clear();
  MediaCaptions.Clear();
  MusicFiles.Clear();
  // Watched before the options are read: the box of an option that fails, or
  // of the Flash control that cannot start, is up before the window shows.
  WatchExitInput();
  LoadOptions(DataFolder + "config.dat");
}

void TFrmMain::WatchExitInput() {
  GetCursorPos(&StartCursor);
  // From here on the exit input is watched, also while the splash or any
  // message box is up.
  const TMessageEvent watch = [this](MSG& Msg, bool& Handled) { AppMessage(Msg, Handled); };
  Application->OnMessage = watch;
  Application->OnMessageFilter = watch;
}

void TFrmMain::FormShow(TObject*) {
  try {
    if (Options.G_CheckBoxSplash && FileExists(Options.G_EdtSplash)) {
      // The music plays from the splash on.
      StartMusicThread();
      ShowSplash();
    }
  } catch (const std::exception& e) {
    // A splash that cannot be loaded is reported, but the show still starts.
    Application->HandleException(e);
  }
  Timer2->SetEnabled(true);
}

void TFrmMain::ShowSplash() {
  Application->CreateForm(FrmShow);
  FrmShow->Image1->Picture().LoadFromFile(Options.G_EdtSplash);
  FrmShow->SetClientHeight(FrmShow->Image1->Height());
  FrmShow->SetClientWidth(FrmShow->Image1->Width());
  TRzLabel& label = *FrmShow->LblCaption;
  label.SetCaption(Options.G_EdtLoad);
  label.SetTop(FrmShow->ClientHeight() - 30);
  label.SetLeft((FrmShow->ClientWidth() - label.TextWidth(Options.G_EdtLoad)) / 2);
  FrmShow->Invalidate();
  FrmShow->ShowModal();
  std::exchange(FrmShow, nullptr)->Free();
}

void TFrmMain::FormDestroy(TObject*) {
  formDestroyed_ = true;
  Application->OnMessage = nullptr;  // they call into this window
  Application->OnMessageFilter = nullptr;
  try {
    StopPollingThreads();
    ShowCursor(true);
    MediaFiles.Clear();
    MediaCaptions.Clear();
    MusicFiles.Clear();
    Timer1->SetEnabled(false);
    Backdrop = nullptr;
    if (HasFlash) std::exchange(FlashPlayer, nullptr)->Free();
    HasFlash = false;
  } catch (...) {
  }
}

void TFrmMain::StopPollingThreads() {
  // Both are asked first, so neither waits out the other's last pass.
  for (TThread* thread : {static_cast<TThread*>(MediaThread.get()), static_cast<TThread*>(MusicThread.get())})
    if (thread) thread->Terminate();
  FreeThread(MediaThread);
  FreeThread(MusicThread);
}

void TFrmMain::StartMediaThread() {
  if (!MediaThread) MediaThread = std::make_unique<TMediaThread>(false);
}

// Without a splash the music starts after the first item: opening a track
// would hold the main thread before the first picture reaches the screen.
void TFrmMain::StartMusicThread() {
  if (MusicFiles.Count() > 0 && !MusicThread) MusicThread = std::make_unique<TMusicThread>(false);
}

// The capture goes to the box as its background without a copy; the
// pictures are composed over it from there.
void TFrmMain::CaptureBackdrop() {
  TBitmap shot;
  CaptureScreen(shot);
  Image_Show->BgPicture().SetGraphic(std::make_unique<TBitmap>(std::move(shot)));
  Backdrop = &Image_Show->BgPicture().Bitmap();
}

void TFrmMain::AppMessage(MSG& Msg, bool&) {
  // Waiting here for the X server's answer on every message held the key
  // behind a loaded server for seconds: the cursor is asked without waiting.
  const TExitInputs exits{Options.G_CheckMove, Options.G_CheckClick, Options.G_CheckKey};
  TPoint cursor = StartCursor;
  if (exits.Move) PeekCursorPos(&cursor);
  if (IsExitInput(Msg.message, cursor, StartCursor, exits)) Close();
}

void TFrmMain::Timer2Timer(TObject*) {
  Timer2->SetEnabled(false);
  CaptureBackdrop();
  Image_Show->Invalidate();
  LblCaption->SetVisible(Options.G_CheckCaption);
  if (MediaCount <= 0) {
    StartMusicThread();
    return;
  }
  MediaIndex = FirstMediaIndex(Options.MediaOrder, MediaCount);
  try {
    ShowMedia(MediaIndex);
  } catch (const std::exception& e) {
    // A first item that fails is reported, but the polling still starts, so
    // the next item follows as after any other failed item.
    StartMediaThread();
    StartMusicThread();
    ReportFailure(e);
    return;
  }
  StartMediaThread();
  StartMusicThread();
}

void TFrmMain::Timer1Timer(TObject*) {
  Timer1->SetEnabled(false);
  // The dwell passes on while a failure's box is up, but no further item
  // comes, so the boxes never pile up; nor while a picture decodes.
  if (reportingFailure_ || decodingPicture_) return;
  MediaIndex = NextMediaIndex(Options.MediaOrder, MediaIndex, MediaCount);
  try {
    ShowMedia(MediaIndex);
  } catch (const std::exception& e) {
    ReportFailure(e);
  }
}

void TFrmMain::ReportFailure(const std::exception& E) {
  struct Reporting {
    bool& flag;
    explicit Reporting(bool& f) : flag(f) { flag = true; }
    ~Reporting() { flag = false; }
  } reporting(reportingFailure_);
  Application->HandleException(E);
}

void TFrmMain::ShowMedia(int Index) {
  const std::string file = MediaFiles[Index];
  const std::string caption = MediaCaptions[Index];
  CurrentKind = GetMediaKind(file);
  HideOtherMedia(CurrentKind);
  if (CurrentKind == TMediaKind::Image) {
    Image_Show->SetVisible(true);
    ShowImage(file, DataFolder, caption);
    StartTransition();
  }
  // Without a Flash control a Flash item passes over: the polling arms the dwell.
  if (CurrentKind == TMediaKind::Flash && HasFlash) {
    FlashPlayer->SetMovie(file);
    ShowFlash(file, caption);
    FlashPlayer->Play();
    TimerFlash->SetEnabled(true);
  }
  if (CurrentKind == TMediaKind::Movie) ShowMovieItem(file, caption);
}

void TFrmMain::ShowMovieItem(const std::string& FileName, const std::string& Caption) {
  if (!MediaPlayer1->FileName().empty()) MediaPlayer1->Close();
  MediaPlayer1->SetDisplay(PnlTV);
  ShowMovie(FileName, Caption);
  if (Options.V_ComVideoSize != kOwnSizeMode) {
    MediaPlayer1->SetWait(true);
    MediaPlayer1->SetFileName(FileName);
    MediaPlayer1->Open();
  }
  MediaPlayer1->SetDisplayRect(PnlTV->ClientRect());
  if (Options.V_ComVideoSize != kOwnSizeMode) {
    MediaPlayer1->SetWait(false);
    MediaPlayer1->Play();
  }
  PnlTV->SetVisible(true);
  Repaint();
}

void TFrmMain::ShowMovie(const std::string& FileName, const std::string& Caption) {
  const int SW = Screen->Width(), SH = Screen->Height();
  const int LH = Options.G_CheckCaption ? LblCaption->TextHeight(LblCaption->Caption()) + kCaptionBand : 0;
  int movieW = 0, movieH = 0;
  if (Options.V_ComVideoSize == kOwnSizeMode) {
    MediaPlayer1->SetWait(true);
    MediaPlayer1->SetFileName(FileName);
    MediaPlayer1->Open();
    MediaPlayer1->SetWait(false);
    MediaPlayer1->Play();
    movieW = MediaPlayer1->DisplayRect().Right;
    movieH = MediaPlayer1->DisplayRect().Bottom;
  }
  PnlTV->SetBoundsRect(MovieStage(Options.V_ComVideoSize, SW, SH, LH, Options.G_ComCaption, movieW, movieH));
  if (Options.G_CheckCaption) {
    LblCaption->SetCaption(Caption);
    LblCaption->SetParent(this);
    LblCaption->BringToFront();
    PlaceCaption(*this, Caption);
  }
  MuteMusic = Options.V_CheckMuteAudio;
}

void TFrmMain::PlayMusic(int Index, const TStringList& List) {
  if (List.Count() == 0) return;
  MediaPlayer_Music->SetFileName(List[Index]);
  MediaPlayer_Music->Open();
  MediaPlayer_Music->Play();
}

void TFrmMain::StartTransition() { StartRandomTransition(*Image_Show, EffectOn); }

void StartRandomTransition(TTransitionBox& Box, const TEffectFlags& EffectOn) {
  const int style = ChooseEffectStyle(EffectOn);
  // With no effect enabled the picture comes in whole, in a single frame.
  if (style == 0)
    Box.SetStep(100);
  else
    Box.SetStyle(style);
  if (!Box.Busy() && !Box.Empty()) Box.Execute();
}

void TFrmMain::HideOtherMedia(TMediaKind Kind) {
  if (Kind == TMediaKind::Image) {
    TimerFlash->SetEnabled(false);
    PnlTV->SetVisible(false);
    if (!MediaPlayer1->FileName().empty()) MediaPlayer1->Close();
    UnloadFlash();
  } else if (Kind == TMediaKind::Flash) {
    if (!MediaPlayer1->FileName().empty()) MediaPlayer1->Close();
    Image_Show->SetVisible(false);
    Image_Show->SetPicture(nullptr);
  } else if (Kind == TMediaKind::Movie) {
    TimerFlash->SetEnabled(false);
    Image_Show->SetVisible(false);
    UnloadFlash();
    Image_Show->SetPicture(nullptr);
  }
}

// ---- picture composition -------------------------------------------------

void TFrmMain::ShowImage(const std::string& FileName, const std::string& Folder, const std::string& Caption) {
  const int SW = Screen->Width(), SH = Screen->Height();
  TRect place;
  TPicture picture;
  // A large picture decodes in slices, between which the exit input is
  // handled: it stops the decoding (EAbort, which no box reports), so the
  // show ends at once. Meanwhile the dwell starts no other item.
  const TDecodeBreather handleInput = [] {
    Application->ProcessMessages();
    return Application->Terminated();
  };
  decodingPicture_ = true;
  try {
    // Placed by its full size; a picture that is shrunk anyway decodes no
    // larger than its place needs.
    picture.LoadFromFile(FileName, [&](int width, int height) {
      place = FitPicture(Options.I_ComImagesize, width, height, SW, SH);
      return TSize{place.Width(), place.Height()};
    }, handleInput);
  } catch (...) {
    decodingPicture_ = false;
    throw;
  }
  decodingPicture_ = false;
  const auto* decoded = dynamic_cast<const TBitmapGraphic*>(picture.Graphic());
  const TBitmap& converted = decoded ? decoded->AsBitmap() : picture.Bitmap();
  const int x = place.Left, y = place.Top, w = place.Width(), h = place.Height();

  // A picture placed at its own size goes in as decoded: resampling it to
  // the same size would only copy it.
  TBitmap scaled;
  const TBitmap* placed = &converted;
  if (converted.Width() != w || converted.Height() != h || MaskCount > 0) {
    SmoothStretch(scaled, w, h, converted);
    placed = &scaled;
  }

  if (MaskCount > 0) {
    const int k = Random(MaskCount) + 1;
    const std::string maskFile = ResolveFileCase(Folder + Masks[static_cast<size_t>(k)]);
    if (!FileExists(maskFile)) return;
    TJPEGImage jpeg;
    jpeg.LoadFromFile(maskFile, [&](int, int) { return TSize{w, h}; });  // stretched to the picture
    TBitmap original;
    original.Assign(&jpeg);
    original.SetPixelFormat(pf24bit);
    TBitmap mask;
    mask.SetPixelFormat(pf24bit);
    SmoothStretch(mask, w, h, original);
    TBitmap under(w, h);
    BitBlt(under.Canvas(), 0, 0, w, h, Backdrop->Canvas(), x, y, SRCCOPY);
    MaskBlend(scaled, mask, under);
    scaled = std::move(under);
  }

  TBitmap composed;
  composed.Assign(Backdrop);
  composed.SetSize(SW, SH);
  BitBlt(composed.Canvas(), x, y, w, h, placed->Canvas(), 0, 0, SRCCOPY);
  Image_Show->Picture().SetGraphic(std::make_unique<TBitmap>(std::move(composed)));
  Image_Show->Invalidate();

  if (Options.G_CheckCaption) {
    LblCaption->SetCaption(Caption);
    LblCaption->SetParent(Image_Show);
    LblCaption->BringToFront();
    PlaceCaption(*Image_Show, Caption);
  }
  MuteMusic = false;
}

void TFrmMain::PlaceCaption(TControl& Holder, const std::string& Caption) {
  TPoint at;
  if (CaptionPlace(Options.G_ComCaption, LblCaption->TextWidth(Caption), LblCaption->TextHeight(Caption), Holder.Width(),
                   Holder.Height(), at))
    LblCaption->SetBounds(at.X, at.Y, LblCaption->Width(), LblCaption->Height());
}

// ---- options ---------------------------------------------------------------

// One key of the Options section: where it lands, its default as the settings
// file's table gives it, and what puts the keys read so far to use.
struct TFrmMain::TOptionKey {
  const char* Name;
  std::variant<int TShowOptions::*, bool TShowOptions::*, std::string TShowOptions::*> Field;
  const char* Default;
  void (TFrmMain::*Land)(const TIniFile&) = nullptr;
};

std::span<const TFrmMain::TOptionKey> TFrmMain::OptionKeys() {
  using O = TShowOptions;
  using F = TFrmMain;
  static const TOptionKey keys[] = {
      {"MediaOrder", &O::MediaOrder, "0"},
      {"G_CheckCaption", &O::G_CheckCaption, "1"},
      {"G_CheckLine", &O::G_CheckLine, "1", &F::LandCaptionStyle},
      {"G_ColorCaption", &O::G_ColorCaption, "clblack", &F::LandCaptionColour},
      {"G_ComCaption", &O::G_ComCaption, "4"},
      {"G_LblCaptionFont", &O::G_LblCaptionFont, "", &F::LandCaptionFont},
      {"G_CheckMove", &O::G_CheckMove, "1"},
      {"G_CheckClick", &O::G_CheckClick, "1"},
      {"G_CheckKey", &O::G_CheckKey, "1"},
      {"G_CheckBoxSplash", &O::G_CheckBoxSplash, "1"},
      {"G_EdtSplash", &O::G_EdtSplash, ""},
      {"G_EdtLoad", &O::G_EdtLoad, ""},
      {"B_RadioIndex", &O::B_RadioIndex, "1"},
      {"B_ColorSoild", &O::B_ColorSoild, "clBlack"},
      {"B_ColorFrom", &O::B_ColorFrom, "clNavy"},
      {"B_ColorTo", &O::B_ColorTo, "clBlack"},
      {"B_ComGradient", &O::B_ComGradient, "4"},
      {"B_EdtPic", &O::B_EdtPic, ""},
      {"B_ComImgStyle", &O::B_ComImgStyle, "0", &F::LandBackground},
      {"I_ComImagesize", &O::I_ComImagesize, "0"},
      {"I_EdtTime", &O::I_EdtTime, "4", &F::LandDwell},
      {"I_Effects", &O::I_Effects, "", &F::LandEffects},
      {"I_CheckMask", &O::I_CheckMask, "0"},
      {"I_ImgMask", &O::I_ImgMask, "", &F::LandMasks},
      {"V_ComVideoSize", &O::V_ComVideoSize, "0"},
      {"V_CheckMuteAudio", &O::V_CheckMuteAudio, "1", &F::LoadMediaAndMusic},  // the lists come next
      {"F_RadioFlash", &O::F_RadioFlash, "1"},
      {"F_ColorFlash", &O::F_ColorFlash, "clBlack", &F::LandFlash},
      {"F_ComFlashSize", &O::F_ComFlashSize, "0"},
      {"F_CheckMute", &O::F_CheckMute, "1"},
  };
  return keys;
}

void TFrmMain::ReadOption(const TIniFile& Ini, const TOptionKey& Key) {
  std::visit(
      [&](auto member) {
        auto& value = Options.*member;
        using T = std::remove_reference_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>)
          value = Ini.ReadString("Options", Key.Name, Key.Default);
        else if constexpr (std::is_same_v<T, bool>)
          value = Ini.ReadBool("Options", Key.Name, StrToInt(Key.Default) != 0);
        else
          value = Ini.ReadInteger("Options", Key.Name, StrToInt(Key.Default));
      },
      Key.Field);
}

void TFrmMain::LoadOptions(const std::string& FileName) {
  const TIniFile ini(FileName);
  // Read before anything that can fail or put up a box: the show stays
  // closable by its configured input, and without an Options section by the
  // defaults.
  ReadExitOptions(ini);
  if (ini.SectionExists("Options")) LoadOptionKeys(ini);
}

void TFrmMain::ReadExitOptions(const TIniFile& Ini) {
  for (const TOptionKey& key : OptionKeys()) {
    const std::string_view name = key.Name;
    if (name == "G_CheckMove" || name == "G_CheckClick" || name == "G_CheckKey") ReadOption(Ini, key);
  }
}

// The keys in order, each put to use as soon as it is read: the first that
// fails ends the reading, and the keys after it keep their zero values.
void TFrmMain::LoadOptionKeys(const TIniFile& Ini) {
  for (const TOptionKey& key : OptionKeys()) {
    ReadOption(Ini, key);
    if (key.Land) (this->*key.Land)(Ini);
  }
}

void TFrmMain::LandCaptionStyle(const TIniFile&) {
  LblCaption->SetTextStyle(Options.G_CheckLine ? tsRaised : tsNormal);
}

void TFrmMain::LandCaptionColour(const TIniFile&) {
  const TColor c = StringToColor(Options.G_ColorCaption);
  LblCaption->SetHighlightColor(c);
  LblCaption->SetShadowColor(c);
}

void TFrmMain::LandCaptionFont(const TIniFile&) {
  TFont font = LblCaption->Font();
  TextToFont(Options.G_LblCaptionFont, font);
  LblCaption->SetFont(font);
}

void TFrmMain::LandBackground(const TIniFile&) {
  const TShowOptions& o = Options;
  const int t = o.B_RadioIndex;
  BackGround->SetVisible(t != 1);
  if (t == 1) {
    SetColor(StringToColor(o.B_ColorSoild));
  } else if (t == 2) {
    BackGround->SetShowGradient(true);
    BackGround->SetShowImage(false);
    BackGround->SetGradientColorStart(StringToColor(o.B_ColorFrom));
    BackGround->SetGradientColorStop(StringToColor(o.B_ColorTo));
    const int g = o.B_ComGradient;
    if (g >= 0 && g < static_cast<int>(kGradients.size())) BackGround->SetGradientDirection(kGradients[static_cast<size_t>(g)]);
  } else if (t == 3) {
    if (FileExists(o.B_EdtPic)) {
      BackGround->SetShowGradient(false);
      BackGround->SetShowImage(true);
      BackGround->Image().LoadFromFile(o.B_EdtPic);
      if (o.B_ComImgStyle == 1) BackGround->SetImageStyle(isStretch);
      if (o.B_ComImgStyle == 2) BackGround->SetImageStyle(isTiled);
    } else {
      SetColor(clBlack);
    }
  }
}

void TFrmMain::LandDwell(const TIniFile&) { Timer1->SetInterval(DwellInterval(Options.I_EdtTime)); }

void TFrmMain::LandEffects(const TIniFile&) { MarkEnabledEffects(Options.I_Effects, EffectOn); }

void MarkEnabledEffects(std::string List, TEffectFlags& EffectOn) {
  ForEachListItem(std::move(List), [&EffectOn](const std::string& item) {
    const int n = StrToInt(item);
    // Numbers without a transition are passed over.
    if (n >= 0 && n < EffectNumbers) EffectOn[static_cast<size_t>(n)] = true;
  });
}

void TFrmMain::LandFlash(const TIniFile&) {
  HasFlash = PrepareFlash();
  if (!HasFlash) return;
  if (Options.F_RadioFlash == 1) FlashPlayer->SetBackgroundColor(0);
  if (Options.F_RadioFlash == 2) FlashPlayer->SetBackgroundColor(static_cast<int>(StringToColor(Options.F_ColorFlash)));
}

void TFrmMain::LandMasks(const TIniFile&) {
  if (!Options.I_CheckMask) return;
  ForEachListItem(Options.I_ImgMask, [this](const std::string& item) {
    // Names beyond the last slot are passed over.
    if (MaskCount < MaskSlots) Masks[static_cast<size_t>(++MaskCount)] = item + ".jpg";
  });
}

namespace {
// A list count beyond this would only stall the start on empty items.
int ListCount(const TIniFile& Ini, const char* Section) {
  return std::min(Ini.ReadInteger(Section, "Number", 0), MaxListItems);
}
}  // namespace

void TFrmMain::LoadMediaAndMusic(const TIniFile& Ini) {
  MediaCount = ListCount(Ini, "Media");
  for (int i = 0; i < MediaCount; ++i) {
    MediaFiles.Add(Ini.ReadString("Media", ItemKey("Item", i), ""));
    MediaCaptions.Add(Ini.ReadString("Media", ItemKey("ItemCaption", i), ""));
  }
  const int m = ListCount(Ini, "Music");
  if (m <= 0) return;
  for (int i = 0; i < m; ++i) MusicFiles.Add(Ini.ReadString("Music", ItemKey("Item", i), ""));
  MusicMode = Ini.ReadBool("Music", "SelectOneFlag", false) ? 2 : Ini.ReadInteger("Music", "PlayIndex", 0);
}

// ---- Flash items -----------------------------------------------------------

void TMyFlash::WndProc(TMessage& Message) {
  if (Message.Msg == WM_RBUTTONDOWN) return;
  TShockwaveFlash::WndProc(Message);
}

TPoint FlashStageSize(int SizeMode, int ScreenWidth, int ScreenHeight) {
  if (SizeMode == 0) return Point(ScreenWidth, ScreenHeight);
  if (SizeMode < 1 || SizeMode > 5) return Point(0, 0);
  const long long p = 100 - 10 * SizeMode;
  return Point(static_cast<int>(ScreenWidth * p / 100), static_cast<int>(ScreenHeight * p / 100));
}

int FlashPushTarget(int Frame, int LastFrame, int TotalFrames) {
  if (Frame != LastFrame || Frame + kWatchdogStep > TotalFrames) return -1;
  // Frames count from 0: a jump to TotalFrames would lie past the last one.
  return std::min(Frame + kWatchdogStep, TotalFrames - 1);
}

void PrepareFlashFor(const TStringList& Files, HWND Owner, const std::function<void()>& CreateFlash) {
  const bool listed = std::any_of(Files.begin(), Files.end(), [](const std::string& file) {
    return LowerCase(file).find(".swf") != std::string::npos;
  });
  if (!listed) return;
  try {
    CreateFlash();
  } catch (const std::exception&) {
    if (FileExists(DataFolder + "Flash.ocx")) {
      // Nothing from the package is run: the creation is only tried once more.
      CreateFlash();
    } else {
      ShowMsg(1, std::string(kNoFlashMessage) + FlashSiteAddress + "!");
      OpenWithShell(Owner, FlashDownloadPage);
    }
  }
}

bool TFrmMain::PrepareFlash() {
  PrepareFlashFor(MediaFiles, Handle(), [this] { CreateFlash(); });
  return FlashPlayer != nullptr;
}

void TFrmMain::CreateFlash() {
  FlashPlayer = new TMyFlash(this);
  FlashPlayer->SetBounds(0, 0, PnlTV->Width(), PnlTV->Height());
  FlashPlayer->SetParent(PnlTV);
  FlashPlayer->SetQuality(1);
}

void TFrmMain::UnloadFlash() {
  if (!HasFlash) return;
  FlashPlayer->SetMovie(PlaceholderMovie);
  FlashPlayer->SetVisible(false);
}

void TFrmMain::ShowFlash(const std::string& FileName, const std::string& Caption) {
  // Noted first, so that a movie whose size cannot be read still counts its
  // frames from the file now loaded, not from the movie before it.
  FlashFrame = 0;
  FlashTotalFrames = FlashPlayer->TotalFrames();
  FlashPlayer->SetVisible(false);
  const int SW = Screen->Width(), SH = Screen->Height();
  TPoint size = FlashStageSize(Options.F_ComFlashSize, SW, SH);
  if (Options.F_ComFlashSize == 6) GetSwfSize(FileName, size.X, size.Y);
  PnlTV->SetBounds((SW - size.X) / 2, (SH - size.Y) / 2, size.X, size.Y);
  PnlTV->SetVisible(true);
  FlashPlayer->SetBounds(0, 0, PnlTV->Width(), PnlTV->Height());
  FlashPlayer->SetVisible(true);
  FlashPlayer->Zoom(100);
  if (Options.G_CheckCaption) {
    LblCaption->SetCaption(Caption);
    LblCaption->SetParent(FlashPlayer);
    LblCaption->BringToFront();
    PlaceCaption(*FlashPlayer, Caption);
  }
  MuteMusic = Options.F_CheckMute;
}

void TFrmMain::TimerFlashTimer(TObject*) {
  if (!HasFlash) return;
  if (FlashFrame == FlashLastFrame) {
    const int target = FlashPushTarget(FlashFrame, FlashLastFrame, FlashTotalFrames);
    if (target < 0) return;
    FlashPlayer->GotoFrame(target);
    FlashPlayer->Play();
  }
  FlashLastFrame = FlashFrame;
}

void TFrmMain::GetSwfSize(const std::string& FileName, int& Width, int& Height) {
  Width = kSwfWidth;
  Height = kSwfHeight;
  TMemoryStream stream;
  stream.LoadFromFile(FileName);
  const TSwfBytes file = stream.Bytes();
  std::optional<TRect> rect;
  if (IsFws(file)) rect = ReadFwsRect(stream);
  if (IsCws(file)) rect = ReadCwsRect(stream);
  if (!rect) return;
  Width = rect->Right;
  Height = rect->Bottom;
}

namespace {
// The RECT at the start of Bytes in pixels (twips div 20).
std::optional<TRect> PixelRect(TSwfBytes Bytes) {
  const auto r = ReadSwfRect(Bytes);
  if (!r) return std::nullopt;
  return Rect(static_cast<int>(r->XMin / kTwipsPerPixel), static_cast<int>(r->YMin / kTwipsPerPixel),
              static_cast<int>(r->XMax / kTwipsPerPixel), static_cast<int>(r->YMax / kTwipsPerPixel));
}
}  // namespace

std::optional<TRect> TFrmMain::ReadFwsRect(TMemoryStream& Stream) {
  const TSwfBytes file = Stream.Bytes();
  if (file.size() <= kSwfHeaderSize) return std::nullopt;
  return PixelRect(file.subspan(kSwfHeaderSize));
}

std::optional<TRect> TFrmMain::ReadCwsRect(TMemoryStream& Stream) {
  const TSwfBytes file = Stream.Bytes();
  if (file.size() <= kSwfHeaderSize) return std::nullopt;
  // Only the rectangle is inflated: at most 17 bytes, however large the body.
  constexpr size_t kLargestRect = 17;
  const std::vector<uint8_t> head = InflateSwfBody(file.subspan(kSwfHeaderSize), kLargestRect);
  return PixelRect(head);
}

uint32_t TFrmMain::ReadBits(std::span<const uint8_t> Bytes, int FirstBit, int Count) {
  if (FirstBit < 0 || Count < 0) return 0;
  return SwfBits(Bytes, static_cast<size_t>(FirstBit), static_cast<unsigned>(Count)).value_or(0);
}

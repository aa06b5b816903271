#include "player/UnitPreviewWindow.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "effects/TransitionEffects.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"
#include "platform/core/SysUtils.h"
#include "platform/graphics/Picture.h"
#include "player/SaveFileUnit.h"
#include "player/Share.h"

TFrmPreviewWindow* FrmPreviewWindow = nullptr;

namespace {

constexpr TColor kPanelColour = 10841659;  // red 59, green 110, blue 165
// About 230 pictures at the designed size.
constexpr size_t kStretchedBudget = 16u << 20;

// The whole of source resampled smoothly to w x h, its aspect not kept.
std::unique_ptr<TBitmap> StretchedSmoothly(const TBitmap& source, int w, int h) {
  auto target = std::make_unique<TBitmap>(w, h);
  SetStretchBltMode(target->Canvas(), HALFTONE);
  StretchBlt(target->Canvas(), 0, 0, w, h, source.Canvas(), 0, 0, source.Width(), source.Height(), SRCCOPY);
  return target;
}

}  // namespace

bool FlashMovieFinished(int CurrentFrame, int TotalFrames) { return CurrentFrame >= TotalFrames - 1; }

HWND PreviewParentHandle(const std::string& Text) {
  // Window ids are 32-bit; the sign of a decimal id is its top bit.
  return static_cast<HWND>(static_cast<uint32_t>(StrToInt(Text)));
}

bool EmbedPreview(HWND Parent) {
  if (!IsWindow(Parent)) return false;
  Application->CreateForm(FrmPreviewWindow);
  FrmPreviewWindow->SetParentWindow(Parent);
  // A window that went away while the preview was made takes nothing in.
  if (GetParent(FrmPreviewWindow->Handle()) != Parent) return false;
  FrmPreviewWindow->Show();
  GetWindowRect(Parent, &PreviewParentRect);
  FrmPreviewWindow->SetBounds(0, 0, PreviewParentRect.Width(), PreviewParentRect.Height());
  return true;
}

TFrmPreviewWindow::TFrmPreviewWindow(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsNone);
  SetClientWidth(155);
  SetClientHeight(114);
  SetColor(clBtnFace);
  SetCaption("FrmPreviewWindow");

  PnlTV = new TPanel(this);
  PnlTV->SetParent(this);
  PnlTV->SetAlign(alClient);
  PnlTV->SetBevelOuter(bvNone);
  PnlTV->SetCaption("");
  PnlTV->SetColor(kPanelColour);

  Image_Show = new TTransitionBox(this);
  Image_Show->SetParent(PnlTV);
  Image_Show->SetAlign(alClient);
  Image_Show->SetAutoSize(false);
  Image_Show->SetCenter(true);
  Image_Show->SetStretch(true);
  Image_Show->SetColor(clBlack);
  Image_Show->SetDelay(50);
  Image_Show->SetStep(5);
  Image_Show->SetCursor(crHandPoint);

  MediaPlayer1 = new TMediaPlayer(this);

  Timer1 = new TTimer(this);
  Timer1->SetEnabled(false);
  Timer1->SetInterval(100);
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
  TimerCheck = new TTimer(this);
  TimerCheck->SetEnabled(false);
  TimerCheck->SetInterval(300);
  TimerCheck->OnTimer = [this](TObject* s) { TimerCheckTimer(s); };

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  OnParentWindowResize = [this](TObject* s) { FitParentWindow(s); };
}

TFrmPreviewWindow::~TFrmPreviewWindow() {
  if (FrmPreviewWindow == this) FrmPreviewWindow = nullptr;
}

void TFrmPreviewWindow::FormCreate(TObject*) {
  Randomize();
  MediaFiles.Clear();
  LoadOptions(DataFolder + "config.dat");
  HideMedia();
}

void TFrmPreviewWindow::FormShow(TObject*) {
  if (PlayListMode)
    PlayList();
  else
    ShowPreviewPicture();
}

void TFrmPreviewWindow::FormDestroy(TObject*) {
  Timer1->SetEnabled(false);
  TimerCheck->SetEnabled(false);
  MediaFiles.Clear();
  // The control goes with the window.
  HasFlash = false;
}

void TFrmPreviewWindow::FitParentWindow(TObject*) {
  TRect r;
  if (!GetWindowRect(ParentWindow(), &r)) return;
  SetBounds(0, 0, r.Width(), r.Height());
  // A clip that plays goes on at the new size.
  if (CurrentKind == TMediaKind::Movie && MediaPlayer1->DeviceID() != 0) MediaPlayer1->SetDisplayRect(PnlTV->ClientRect());
}

// ---- options ---------------------------------------------------------------

void TFrmPreviewWindow::LoadOptions(const std::string& FileName) {
  const TIniFile ini(FileName);
  // A count beyond the cap would only keep the preview on empty items.
  MediaCount = std::min(ini.ReadInteger("Media", "Number", 0), MaxListItems);
  for (int i = 0; i < MediaCount; ++i) MediaFiles.Add(ini.ReadString("Media", "Item" + IntToStr(i), ""));
  // A step that fails is reported once all is read: the preview still knows what to show.
  std::exception_ptr failure;
  try {
    HasFlash = PrepareFlash();
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    ReadEffects(ini);
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  PreviewPicture = ini.ReadString("Preview", "EdtPicFile", "");
  PlayListMode = ini.ReadInteger("Preview", "RadioCheck", 1) == 1;
  if (failure) std::rethrow_exception(failure);
}

void TFrmPreviewWindow::ReadEffects(const TIniFile& Ini) {
  MarkEnabledEffects(Ini.ReadString("Options", "I_Effects", ""), EffectOn);
}

bool TFrmPreviewWindow::PrepareFlash() {
  PrepareFlashFor(MediaFiles, Handle(), [this] { CreateFlash(); });
  return PreviewFlash != nullptr;
}

void TFrmPreviewWindow::CreateFlash() {
  PreviewFlash = new TMyFlash(this);
  PreviewFlash->SetParent(PnlTV);
  PreviewFlash->SetAlign(alClient);
  PreviewFlash->SetQuality(1);
}

// ---- the two modes -----------------------------------------------------------

void TFrmPreviewWindow::PlayList() {
  if (MediaCount <= 0) return;
  MediaIndex = 0;
  ShowMedia(MediaFiles[0]);
  TimerCheck->SetEnabled(true);
}

void TFrmPreviewWindow::ShowPreviewPicture() {
  HideMedia();
  if (!FileExists(PreviewPicture)) return;
  Image_Show->SetVisible(true);
  try {
    Image_Show->Picture().LoadFromFile(PreviewPicture);
  } catch (const std::exception&) {
    return;  // the box shows its black background
  }
  // 0 to 149 over all numbers: 0 brings the picture in at the end of the run, 150 never comes.
  Image_Show->SetStyle(Random(EffectNumbers));
  if (!Image_Show->Busy() && !Image_Show->Empty()) Image_Show->Execute();
}

// ---- one item ------------------------------------------------------------------

void TFrmPreviewWindow::ShowMedia(const std::string& FileName) {
  CurrentKind = GetMediaKind(FileName);
  try {
    HideMedia();
    if (CurrentKind == TMediaKind::Image) ShowImage(FileName);
    // Without a Flash control the check passes the movie by.
    if (CurrentKind == TMediaKind::Flash && HasFlash) ShowFlash(FileName);
    if (CurrentKind == TMediaKind::Movie) ShowMovie(FileName);
  } catch (const std::exception&) {
    // Nothing shows for this item; the check sees it done and the next one follows.
  }
}

void TFrmPreviewWindow::ShowImage(const std::string& FileName) {
  // The box fills the panel, also while it is hidden and so not aligned.
  auto picture = StretchedPicture(FileName, PnlTV->ClientWidth(), PnlTV->ClientHeight());
  Image_Show->SetVisible(true);
  // Over a halted clip's picture, which the player draws on the panel.
  Image_Show->BringToFront();
  Image_Show->Picture().SetGraphic(std::move(picture));
  StartTransition();
}

std::unique_ptr<TBitmap> TFrmPreviewWindow::StretchedPicture(const std::string& FileName, int Width, int Height) {
  if (stretched_.Width != Width || stretched_.Height != Height) stretched_ = {Width, Height, 0, {}};
  if (auto kept = stretched_.Pictures.find(FileName); kept != stretched_.Pictures.end())
    return std::make_unique<TBitmap>(kept->second);
  TBitmap converted;
  {
    TPicture picture;
    picture.LoadFromFile(FileName);
    converted.Assign(picture.Graphic());
  }
  auto result = StretchedSmoothly(converted, Width, Height);
  const size_t bytes = static_cast<size_t>(Width) * static_cast<size_t>(Height) * sizeof(TPixel);
  if (stretched_.Bytes + bytes <= kStretchedBudget) {
    stretched_.Pictures.emplace(FileName, *result);
    stretched_.Bytes += bytes;
  }
  return result;
}

void TFrmPreviewWindow::StartTransition() { StartRandomTransition(*Image_Show, EffectOn); }

void TFrmPreviewWindow::ShowFlash(const std::string& FileName) {
  PreviewFlash->SetVisible(true);
  PreviewFlash->BringToFront();
  PreviewFlash->SetMovie(FileName);
  PreviewFlash->Zoom(100);
  PreviewFlash->Play();
  PreviewFlash->SetFocus();
}

void TFrmPreviewWindow::ShowMovie(const std::string& FileName) {
  if (!MediaPlayer1->FileName().empty()) MediaPlayer1->Close();
  MediaPlayer1->SetFileName(FileName);
  MediaPlayer1->Open();
  MediaPlayer1->SetDisplay(PnlTV);
  MediaPlayer1->SetDisplayRect(PnlTV->ClientRect());
  Repaint();
  MediaPlayer1->Play();
}

void TFrmPreviewWindow::HideMedia() {
  Image_Show->SetVisible(false);
  if (HasFlash) {
    PreviewFlash->SetMovie(PlaceholderMovie);
    PreviewFlash->SetVisible(false);
  }
  // A playing clip halts (a halted one plays on).
  if (!MediaPlayer1->FileName().empty() && MediaPlayer1->DeviceID() != 0) MediaPlayer1->Pause();
}

// ---- pacing ------------------------------------------------------------------

void TFrmPreviewWindow::TimerCheckTimer(TObject*) {
  TimerCheck->SetEnabled(false);
  bool finished = true;
  try {
    finished = ItemFinished();
  } catch (const std::exception&) {
    // An item whose state cannot be read counts as done, so the list goes on.
  }
  Timer1->SetEnabled(finished);
  TimerCheck->SetEnabled(true);
}

bool TFrmPreviewWindow::ItemFinished() const {
  switch (CurrentKind) {
    case TMediaKind::Image: return !Image_Show->Busy();
    case TMediaKind::Flash:
      // A movie that is not (or no longer) loaded has nothing left to play.
      if (!HasFlash || PreviewFlash->Movie() == PlaceholderMovie) return true;
      return FlashMovieFinished(PreviewFlash->CurrentFrame(), PreviewFlash->TotalFrames());
    case TMediaKind::Movie:
      // A clip that could not be opened has nothing to play.
      return MediaPlayer1->DeviceID() == 0 || MediaPlayer1->Length() == MediaPlayer1->Position();
    default: return true;
  }
}

void TFrmPreviewWindow::Timer1Timer(TObject*) {
  Timer1->SetEnabled(false);
  ++MediaIndex;
  if (MediaIndex >= MediaCount) MediaIndex = 0;
  ShowMedia(MediaFiles[MediaIndex]);
}

#include "platform/flash/ShockwaveFlash.h"

#include <unistd.h>

#include <QByteArray>
#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLibraryInfo>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>
#include <cmath>

#include "platform/core/Streams.h"
#include "platform/core/SysUtils.h"
#include "platform/flash/SwfFile.h"
#include "platform/sys/ProgramFile.h"

namespace {

// A movie inflated beyond this is cut off there: a small file cannot take
// the memory of the machine.
constexpr size_t kMovieLimit = 128u << 20;
constexpr const char* kPage = "player.html";
constexpr const char* kRuffleScript = "ruffle/ruffle.js";
constexpr int kWarmUpLoad = 0;

std::string& FolderOverride() {
  static std::string folder;
  return folder;
}

bool HoldsFiles(const std::string& folder) {
  return !folder.empty() && QFileInfo::exists(QString::fromStdString(folder + "/" + kPage)) &&
         QFileInfo::exists(QString::fromStdString(folder + "/" + kRuffleScript));
}

std::string EngineProcess() {
  const QByteArray set = qgetenv("QTWEBENGINEPROCESS_PATH");
  if (!set.isEmpty()) return set.toStdString();
  return QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath).toStdString() + "/QtWebEngineProcess";
}

// Once, before the first web view: software rendering (half the processor
// time of the emulated GL path), and no sandbox for root, which the engine
// refuses to run with one.
void PrepareEngineEnvironment() {
  static bool done = false;
  if (done) return;
  done = true;
  if (qgetenv("QT_QUICK_BACKEND").isEmpty()) qputenv("QT_QUICK_BACKEND", "software");
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  TMemoryStream file;
  try {
    file.LoadFromFile(path);
  } catch (const EStreamError&) {
    return {};
  }
  return file.Bytes();
}

// An empty movie of one frame: the engine's first load, so that the first
// real movie finds it compiled and running.
std::vector<uint8_t> WarmUpMovie() {
  const std::vector<uint8_t> fws = {'F', 'W', 'S', 6, 17, 0, 0, 0, 0x00, 0x00, 12, 1, 0, 0x40, 0x00, 0x00, 0x00};
  return WithFrameReports(fws);
}

QString JsColor(int color) {
  if (color < 0) return QStringLiteral("null");
  return QStringLiteral("'#%1%2%3'")
      .arg(color & 0xFF, 2, 16, QChar('0'))
      .arg((color >> 8) & 0xFF, 2, 16, QChar('0'))
      .arg((color >> 16) & 0xFF, 2, 16, QChar('0'));
}

QString JsQuality(int quality) {
  switch (quality) {
    case 0: return QStringLiteral("'low'");
    case 1: return QStringLiteral("'high'");
    default: return QStringLiteral("'medium'");
  }
}

}  // namespace

namespace flash_detail {

// Hears the page's reports on its console.
class FlashPage : public QWebEnginePage {
 public:
  FlashPage(QWebEngineProfile* profile, QObject* parent, TShockwaveFlash& control)
      : QWebEnginePage(profile, parent), control_(control) {}

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int, const QString&) override {
    const QStringList parts = message.split(':');
    if (parts.size() == 4 && parts[0] == "drowsel" && parts[1] == "frame") {
      bool okLoad = false, okFrame = false;
      const int load = parts[2].toInt(&okLoad), frame = parts[3].toInt(&okFrame);
      if (okLoad && okFrame) control_.FrameReported(load, frame);
    }
  }
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    // The page stays the player: a movie opens nothing.
    return !isMainFrame || url.isLocalFile();
  }
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

 private:
  TShockwaveFlash& control_;
};

// Paints the control's graphic children (a caption) over the movie. Each is
// drawn over black and over white; the difference gives its coverage.
class ChildOverlay : public QWidget {
 public:
  ChildOverlay(QWidget* parent, TShockwaveFlash& control) : QWidget(parent), control_(control) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const int w = width(), h = height();
    if (w <= 0 || h <= 0 || !HasVisibleChild()) return;
    TBitmap black(w, h), white(w, h);
    black.Canvas().Brush.Color = clBlack;
    black.Canvas().FillRect(Rect(0, 0, w, h));
    white.Canvas().Brush.Color = clWhite;
    white.Canvas().FillRect(Rect(0, 0, w, h));
    control_.PaintGraphicChildrenOver(black);
    control_.PaintGraphicChildrenOver(white);
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
      const auto* b = static_cast<const uint32_t*>(black.ScanLine(y));
      const auto* wh = static_cast<const uint32_t*>(white.ScanLine(y));
      auto* out = reinterpret_cast<uint32_t*>(image.scanLine(y));
      for (int x = 0; x < w; ++x) {
        const int gap = static_cast<int>((wh[x] >> 8) & 0xFF) - static_cast<int>((b[x] >> 8) & 0xFF);
        const uint32_t alpha = static_cast<uint32_t>(255 - std::clamp(gap, 0, 255));
        out[x] = alpha << 24 | (b[x] & 0xFFFFFF);
      }
    }
    QPainter(this).drawImage(0, 0, image);
  }

 private:
  bool HasVisibleChild() const {
    for (int i = 0; i < control_.ControlCount(); ++i)
      if (control_.Controls(i)->Visible()) return true;
    return false;
  }
  TShockwaveFlash& control_;
};

// The control's widget: the web view, the overlay above it, and the input
// passed to the control before the view sees it.
class FlashView : public QWidget {
 public:
  FlashView(TShockwaveFlash& control, std::string folder) : control_(control), folder_(std::move(folder)) {
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    overlay_ = new ChildOverlay(this, control);
  }

  ~FlashView() override {
    // The page goes before its profile.
    delete web_;
  }

  // The web engine takes a good part of a second to start, all of it on the
  // main thread: it starts when the control is first shown or given a movie,
  // not while the program is starting.
  void StartEngine() {
    if (web_) return;
    profile_ = new QWebEngineProfile(this);  // off the record: nothing on disk
    web_ = new QWebEngineView(this);
    page_ = new FlashPage(profile_, web_, control_);
    page_->setBackgroundColor(Qt::transparent);
    QWebEngineSettings* s = page_->settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    web_->setPage(page_);
    web_->setContextMenuPolicy(Qt::NoContextMenu);
    web_->installEventFilter(this);
    QObject::connect(page_, &QWebEnginePage::loadFinished, this, [this](bool ok) {
      if (ok) control_.PageReady();
    });
    web_->setGeometry(rect());
    web_->show();
    overlay_->raise();
    page_->load(QUrl::fromLocalFile(QString::fromStdString(folder_ + "/" + kPage)));
  }
  void Run(const QString& script) {
    if (pageReady_) page_->runJavaScript(script);
  }
  bool pageReady_ = false;

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (web_) web_->setGeometry(rect());
    overlay_->setGeometry(rect());
    overlay_->raise();
  }
  void showEvent(QShowEvent*) override { StartEngine(); }
  // Input is the control's first; the view gets what its handling passes on.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ChildAdded) {
      QObject* child = static_cast<QChildEvent*>(event)->child();
      if (child->isWidgetType()) child->installEventFilter(this);
      return false;
    }
    if (watched == this || !IsInput(event->type())) return false;
    control_.passOn_ = false;
    std::unique_ptr<QEvent> copy(event->clone());
    QCoreApplication::sendEvent(this, copy.get());
    return !control_.passOn_;
  }
  // The copies sent here stop here, and go up to no parent.
  bool event(QEvent* e) override {
    if (IsInput(e->type())) {
      e->accept();
      return true;
    }
    return QWidget::event(e);
  }

 private:
  static bool IsInput(QEvent::Type t) {
    switch (t) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        return true;
      default:
        return false;
    }
  }
  TShockwaveFlash& control_;
  const std::string folder_;
  QWebEngineProfile* profile_ = nullptr;
  QWebEngineView* web_ = nullptr;
  FlashPage* page_ = nullptr;
  ChildOverlay* overlay_ = nullptr;
};

}  // namespace flash_detail

using flash_detail::FlashView;

namespace {
std::unique_ptr<QWidget> NewView(TShockwaveFlash& control) {
  const std::string folder = TShockwaveFlash::FilesFolder();
  if (folder.empty()) throw EOleError("The Flash player's files are missing");
  if (!QFileInfo::exists(QString::fromStdString(EngineProcess())))
    throw EOleError("The web engine that plays Flash movies is missing");
  // The engine draws on a real display only; without one it ends the program.
  const QString platform = QGuiApplication::platformName();
  if (platform == "offscreen" || platform == "minimal") throw EOleError("The Flash player needs a display");
  PrepareEngineEnvironment();
  return std::make_unique<FlashView>(control, folder);
}
}  // namespace

TShockwaveFlash::TShockwaveFlash(TComponent* AOwner) : TWinControl(AOwner, NewView(*this)) {
  view_ = static_cast<FlashView*>(Widget());
}

TShockwaveFlash::~TShockwaveFlash() { DestroyHandle(); }

void TShockwaveFlash::SetFilesFolder(const std::string& Folder) { FolderOverride() = Folder; }

std::string TShockwaveFlash::FilesFolder() {
  if (!FolderOverride().empty()) return HoldsFiles(FolderOverride()) ? FolderOverride() : std::string();
  const std::string program = ProgramFilePath();
  const std::string beside = program.substr(0, program.rfind('/') + 1) + "../share/drowsel/flash";
  for (const std::string& folder : {beside, std::string(DROWSEL_FLASH_INSTALLED), std::string(DROWSEL_FLASH_BUILT)})
    if (HoldsFiles(folder)) return folder;
  return {};
}

bool TShockwaveFlash::EngineReady() const { return frameReports_ > 0; }

void TShockwaveFlash::PageReady() {
  view_->pageReady_ = true;
  view_->Run(QStringLiteral("drowselStart()"));
  if (!movieBytes_.empty())
    LoadCurrent(-1, true);
  else {
    const std::vector<uint8_t> warm = WarmUpMovie();
    const QByteArray data(reinterpret_cast<const char*>(warm.data()), static_cast<qsizetype>(warm.size()));
    view_->Run(QStringLiteral("drowselLoad(%1,'%2',{})").arg(kWarmUpLoad).arg(QString::fromLatin1(data.toBase64())));
  }
}

void TShockwaveFlash::FrameReported(int load, int frame) {
  ++frameReports_;
  if (load == kWarmUpLoad && movieBytes_.empty()) view_->Run(QStringLiteral("drowselUnload()"));
  if (load != load_ || load == kWarmUpLoad || Clocked()) return;
  currentFrame_ = std::clamp(frame, 0, std::max(totalFrames_ - 1, 0));
}

void TShockwaveFlash::SetMovie(const std::string& Movie) {
  movie_ = Movie;
  movieBytes_.clear();
  totalFrames_ = 0;
  currentFrame_ = 0;
  pendingGoto_ = -1;
  const std::vector<uint8_t> file = ReadWholeFile(Movie);
  try {
    const auto info = ReadSwfInfo(file);
    auto inflated = info ? InflatedSwf(file, kMovieLimit) : std::nullopt;
    // A movie without frames is not handed to the engine: there is nothing to show.
    totalFrames_ = inflated ? std::min(info->FrameCount, SwfFramesPresent(*inflated)) : 0;
    if (totalFrames_ > 0) {
      frameRate_ = info->FrameRate;
      actionScript3_ = info->ActionScript3;
      movieBytes_ = std::move(*inflated);
    }
  } catch (const ESwfError&) {
    totalFrames_ = 0;  // not a movie that plays: it unloads
  }
  if (movieBytes_.empty()) {
    ++load_;
    view_->Run(QStringLiteral("drowselUnload()"));
    return;
  }
  LoadCurrent(-1, true);
}

void TShockwaveFlash::LoadCurrent(int startFrame, bool play) {
  ++load_;
  StartClockAt(std::max(startFrame, 0));
  view_->StartEngine();
  if (!view_->pageReady_) return;  // sent when the page is up
  const std::vector<uint8_t> bytes = actionScript3_ ? movieBytes_ : WithFrameReports(movieBytes_, {startFrame, play});
  const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  const QString options = QStringLiteral("{backgroundColor:%1,wmode:'%2',quality:%3}")
                              .arg(JsColor(backgroundColor_))
                              .arg(backgroundColor_ < 0 ? "transparent" : "opaque")
                              .arg(JsQuality(quality_));
  view_->Run(QStringLiteral("drowselLoad(%1,'%2',%3)").arg(load_).arg(QString::fromLatin1(data.toBase64())).arg(options));
}

void TShockwaveFlash::SetBackgroundColor(int Color) { backgroundColor_ = Color < 0 ? -1 : Color & 0xFFFFFF; }

void TShockwaveFlash::Zoom(int) {}

void TShockwaveFlash::Play() {
  if (pendingGoto_ >= 0) {
    pendingPlay_ = true;
    return;
  }
  view_->Run(QStringLiteral("drowselPlay()"));
}

void TShockwaveFlash::GotoFrame(int Frame) {
  if (movieBytes_.empty()) throw EOleError("No movie is loaded");
  const bool queued = pendingGoto_ >= 0;
  pendingGoto_ = std::clamp(Frame, 0, std::max(totalFrames_ - 1, 0));
  pendingPlay_ = false;
  // A Play that follows at once jumps and plays in one load.
  if (!queued) QTimer::singleShot(0, view_, [guard = QPointer<FlashView>(view_), this] {
      if (guard) CommitGoto();
    });
}

void TShockwaveFlash::CommitGoto() {
  if (pendingGoto_ < 0 || movieBytes_.empty()) return;
  const int frame = std::exchange(pendingGoto_, -1);
  currentFrame_ = frame;
  if (Clocked())
    StartClockAt(frame);
  else
    LoadCurrent(frame, pendingPlay_);
}

void TShockwaveFlash::StartClockAt(int frame) {
  clockStart_ = std::chrono::steady_clock::now() - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::duration<double>(frame / ClockRate()));
}

int TShockwaveFlash::CurrentFrame() const {
  if (movieBytes_.empty()) return 0;
  if (!Clocked()) return currentFrame_;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - clockStart_).count();
  const double frames = std::floor(seconds * ClockRate());
  return static_cast<int>(std::clamp(frames, 0.0, static_cast<double>(std::max(totalFrames_ - 1, 0))));
}

void TShockwaveFlash::WndProc(TMessage& message) {
  passOn_ = true;
  TWinControl::WndProc(message);
}

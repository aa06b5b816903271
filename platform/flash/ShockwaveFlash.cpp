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
#include <QLoggingCategory>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <tuple>

#include "platform/core/Streams.h"
#include "platform/core/SysUtils.h"
#include "platform/flash/SwfFile.h"
#include "platform/forms/AncestorWatch.h"
#include "platform/sys/ProgramFile.h"

namespace {

// A movie inflated beyond this is cut off there: a small file cannot take
// the memory of the machine.
constexpr size_t kMovieLimit = 128u << 20;
constexpr const char* kPage = "player.html";
constexpr const char* kRuffleScript = "ruffle/ruffle.js";
constexpr int kWarmUpLoad = 0;
// The page fetches the movie from the program's memory under this scheme.
constexpr const char* kMovieScheme = "drowsel-movie";
// The caption's coverage is drawn from the control's corner: a stage far
// larger than the screen draws no caption rather than take the memory.
constexpr long long kCoveragePixels = 4LL * 1920 * 1080;

// The engine takes new schemes only before the program's application
// object exists, so the scheme is registered as the program loads.
const bool kSchemeRegistered = [] {
  QWebEngineUrlScheme scheme(kMovieScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed |
                  QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
  return true;
}();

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

// The engine's own reports (its start-up parameters, its search for a
// graphics backend) are nothing a user of a screen saver can act on.
constexpr const char* kQuietEngine = "--disable-logging --log-level=3";

QLoggingCategory::CategoryFilter& PreviousLogFilter() {
  static QLoggingCategory::CategoryFilter previous = nullptr;
  return previous;
}

void QuietEngineCategories(QLoggingCategory* category) {
  if (PreviousLogFilter()) PreviousLogFilter()(category);
  if (QByteArray(category->categoryName()).startsWith("qt.webengine")) {
    category->setEnabled(QtDebugMsg, false);
    category->setEnabled(QtInfoMsg, false);
  }
}

// Without a sandbox the engine's zygote, a process it starts and waits
// for before the first page, serves nothing: pages start their own.
constexpr const char* kNoZygote = " --no-zygote";

// Once, before the first web view: software rendering (half the processor
// time of the emulated GL path), no sandbox for root, which the engine
// refuses to run with one, and a quiet engine; a user's own flags follow ours.
void PrepareEngineEnvironment() {
  static bool done = false;
  if (done) return;
  done = true;
  if (qgetenv("QT_QUICK_BACKEND").isEmpty()) qputenv("QT_QUICK_BACKEND", "software");
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  const QByteArray own = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  QByteArray flags(kQuietEngine);
  if (qgetenv("QTWEBENGINE_DISABLE_SANDBOX") == "1" || own.contains("--no-sandbox")) flags += kNoZygote;
  if (!own.isEmpty()) flags += " " + own;
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
  PreviousLogFilter() = QLoggingCategory::installFilter(QuietEngineCategories);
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
    if (parts.size() == 3 && parts[0] == "drowsel" && parts[1] == "fetched") {
      bool okLoad = false;
      const int load = parts[2].toInt(&okLoad);
      if (okLoad) control_.MovieFetched(load);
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

using TMovieBytes = std::shared_ptr<const std::vector<uint8_t>>;

// A movie held in memory and how the page reads it.
struct TServedMovie {
  TMovieBytes Bytes;
  TSwfSplice Read;
};

// Reads a movie held in memory, sharing it rather than copying it.
class MovieDevice : public QIODevice {
 public:
  MovieDevice(std::shared_ptr<const TServedMovie> movie, QObject* parent) : QIODevice(parent), movie_(std::move(movie)) {
    open(QIODevice::ReadOnly);
  }
  bool isSequential() const override { return false; }
  qint64 size() const override { return static_cast<qint64>(movie_->Read.Size()); }

 protected:
  qint64 readData(char* data, qint64 most) override {
    const qint64 left = size() - pos();
    if (left <= 0) return -1;
    return static_cast<qint64>(movie_->Read.Read(*movie_->Bytes, static_cast<size_t>(pos()),
                                                 reinterpret_cast<uint8_t*>(data), static_cast<size_t>(most)));
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::shared_ptr<const TServedMovie> movie_;
};

// Serves the movie now loaded to the page from memory: no copy of it
// passes through a script.
class MovieServer : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void Serve(int load, TMovieBytes movie, TSwfSplice read) {
    load_ = load;
    movie_ = std::make_shared<const TServedMovie>(TServedMovie{std::move(movie), std::move(read)});
  }
  void Forget() { movie_.reset(); }
  static QString Address(int load) { return QStringLiteral("%1:%2").arg(kMovieScheme).arg(load); }

  void requestStarted(QWebEngineUrlRequestJob* job) override {
    if (job->requestUrl().toString() != Address(load_) || !movie_) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    job->reply("application/x-shockwave-flash", new MovieDevice(movie_, job));  // lives as long as the job
  }

 private:
  int load_ = -1;
  std::shared_ptr<const TServedMovie> movie_;
};

// Paints the control's graphic children (a caption) over the movie. Each is
// drawn over black and over white; the difference gives its coverage, made
// again only when a child changes.
class ChildOverlay : public QWidget {
 public:
  ChildOverlay(QWidget* parent, TShockwaveFlash& control) : QWidget(parent), control_(control) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (Key() != key_) Remake();
    if (coverage_.isNull()) return;
    // The overlay lies over what is shown of the control; the coverage, at its place in the control.
    const QPoint at = place_.topLeft() - pos();
    const QRect dirty = event->rect() & QRect(at, coverage_.size());
    if (dirty.isEmpty()) return;
    QPainter(this).drawImage(dirty.topLeft(), coverage_, dirty.translated(-at));
  }

 private:
  // What the children's drawing depends on, and where the overlay lies.
  using TChildKey = std::tuple<TRect, bool, std::string, TColor, TFont>;
  struct TKey {
    QRect shown;
    std::vector<TChildKey> children;
    bool operator==(const TKey&) const = default;
  };
  TKey Key() const {
    TKey key{geometry(), {}};
    for (int i = 0; i < control_.ControlCount(); ++i) {
      const TControl* c = control_.Controls(i);
      key.children.emplace_back(c->BoundsRect(), c->Visible(), c->Caption(), c->Color(), c->Font());
    }
    return key;
  }
  // The children's coverage over what is shown of the control.
  void Remake() {
    key_ = Key();
    coverage_ = QImage();
    QRect reach;
    for (int i = 0; i < control_.ControlCount(); ++i) {
      const TControl* c = control_.Controls(i);
      if (c->Visible()) reach |= QRect(c->Left(), c->Top(), c->Width(), c->Height());
    }
    place_ = reach & geometry();
    const int w = place_.right() + 1, h = place_.bottom() + 1;
    if (place_.isEmpty() || static_cast<long long>(w) * h > kCoveragePixels) return;
    TBitmap black(w, h), white(w, h);
    black.Canvas().Brush.Color = clBlack;
    black.Canvas().FillRect(Rect(0, 0, w, h));
    white.Canvas().Brush.Color = clWhite;
    white.Canvas().FillRect(Rect(0, 0, w, h));
    control_.PaintGraphicChildrenOver(black);
    control_.PaintGraphicChildrenOver(white);
    coverage_ = QImage(place_.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < place_.height(); ++y) {
      const auto* b = static_cast<const uint32_t*>(black.ScanLine(place_.top() + y)) + place_.left();
      const auto* wh = static_cast<const uint32_t*>(white.ScanLine(place_.top() + y)) + place_.left();
      auto* out = reinterpret_cast<uint32_t*>(coverage_.scanLine(y));
      for (int x = 0; x < place_.width(); ++x) {
        const int gap = static_cast<int>((wh[x] >> 8) & 0xFF) - static_cast<int>((b[x] >> 8) & 0xFF);
        const uint32_t alpha = static_cast<uint32_t>(255 - std::clamp(gap, 0, 255));
        out[x] = alpha << 24 | (b[x] & 0xFFFFFF);
      }
    }
  }

  TShockwaveFlash& control_;
  std::optional<TKey> key_;
  QRect place_;      // of the coverage, in the control
  QImage coverage_;  // null: nothing to draw
};

// A stage no larger than the largest screen is drawn whole, however little
// of it can be seen, so that what is seen is what the whole stage shows
// there; it costs no more than a movie on the whole screen.
long long WholeStagePixels() {
  long long most = 0;
  for (const QScreen* screen : QGuiApplication::screens())
    most = std::max(most, static_cast<long long>(screen->geometry().width()) * screen->geometry().height());
  return most;
}

bool DrawnWhole(const QSize& stage) {
  return static_cast<long long>(stage.width()) * stage.height() <= WholeStagePixels();
}

// Where the Ruffle element lies in the control. A stage drawn whole is the
// element, the movie fitted to it. A larger one (a movie at its own frame
// size) has the movie at its own scale, centred on the stage: the element is
// the smallest part of the stage centred there that holds what is seen, or,
// when that is larger than a stage drawn whole, what is seen with the movie centred on it.
QRect PlayerPlace(const QSize& stage, const QRect& shown) {
  const QRect whole(QPoint(0, 0), stage);
  if (DrawnWhole(stage)) return whole;
  if (shown.isEmpty()) return shown;
  const auto centred = [](long long length, long long first, long long end) {
    const long long half2 = std::max(length - 2 * first, 2 * end - length);  // twice the half extent
    const long long from = std::max(0LL, (length - half2) / 2), to = std::min(length, (length + half2 + 1) / 2);
    return std::pair<int, int>(static_cast<int>(from), static_cast<int>(to - from));
  };
  const auto [x, w] = centred(stage.width(), shown.left(), shown.left() + shown.width());
  const auto [y, h] = centred(stage.height(), shown.top(), shown.top() + shown.height());
  if (static_cast<long long>(w) * h > WholeStagePixels()) return shown;
  return QRect(x, y, w, h);
}

// The control's widget: the web view, the overlay above it, and the input
// passed to the control before the view sees it. The view covers only what
// the window and the screen can show of the control, however large it is.
class FlashView : public QWidget {
 public:
  FlashView(TShockwaveFlash& control, std::string folder) : control_(control), folder_(std::move(folder)) {
    // The movie is opaque: nothing behind the control is painted again under its frames.
    setAttribute(Qt::WA_OpaquePaintEvent);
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
    server_ = new MovieServer(profile_);
    profile_->installUrlSchemeHandler(kMovieScheme, server_);
    web_ = new QWebEngineView(this);
    page_ = new FlashPage(profile_, web_, control_);
    page_->setBackgroundColor(Qt::black);
    QWebEngineSettings* s = page_->settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    web_->setPage(page_);
    web_->setContextMenuPolicy(Qt::NoContextMenu);
    web_->setAttribute(Qt::WA_OpaquePaintEvent);
    web_->installEventFilter(this);
    QObject::connect(page_, &QWebEnginePage::loadFinished, this, [this](bool ok) {
      if (ok) control_.PageReady();
    });
    web_->show();
    Lay();
    page_->load(QUrl::fromLocalFile(QString::fromStdString(folder_ + "/" + kPage)));
  }
  void Run(const QString& script) {
    if (pageReady_) page_->runJavaScript(script);
  }
  // The movie to play as load, which Ruffle fetches from the server with
  // the options given; one that cannot sound plays without an audio output.
  void LoadMovie(int load, TMovieBytes movie, TSwfSplice read, const QString& options, bool maySound) {
    server_->Serve(load, std::move(movie), std::move(read));
    Run(QStringLiteral("drowselLoad(%1,'%2',%3,'%4',%5)")
            .arg(load)
            .arg(MovieServer::Address(load))
            .arg(options)
            .arg(drawnWhole_ ? "showAll" : "noScale")
            .arg(maySound ? "true" : "false"));
  }
  void Forget() {
    if (server_) server_->Forget();
  }
  void Unload() {
    Forget();
    Run(QStringLiteral("drowselUnload()"));
  }
  bool pageReady_ = false;

 protected:
  void resizeEvent(QResizeEvent*) override { Lay(); }
  void moveEvent(QMoveEvent*) override { Lay(); }
  void showEvent(QShowEvent*) override {
    StartEngine();
    Lay();
  }
  // Input is the control's first; the view gets what its handling passes on.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ChildAdded) {
      QObject* child = static_cast<QChildEvent*>(event)->child();
      if (child->isWidgetType()) {
        child->installEventFilter(this);
        // The engine's drawing surface is opaque too.
        static_cast<QWidget*>(child)->setAttribute(Qt::WA_OpaquePaintEvent);
      }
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
  friend class ::TShockwaveFlash;
  // What of this widget its ancestors, its window and its screen let show, in its own coordinates.
  QRect ShownPart() const {
    QRect shown = rect();
    const QWidget* top = this;
    for (; !top->isWindow() && top->parentWidget(); top = top->parentWidget())
      shown &= QRect(mapFrom(top->parentWidget(), QPoint(0, 0)), top->parentWidget()->size());
    if (const QScreen* screen = top->screen()) {
      const QRect onScreen = screen->geometry();
      shown &= QRect(mapFromGlobal(onScreen.topLeft()), onScreen.size());
    }
    return shown;
  }
  // The web view and the overlay over what can be seen; the page told where
  // the movie lies. Where nothing can be seen the view stays as it was, as
  // unseen there as anywhere, and the movie plays on.
  void Lay() {
    const QRect shown = ShownPart();
    overlay_->setGeometry(shown);
    overlay_->raise();
    if (!web_ || shown.isEmpty()) return;
    web_->setGeometry(shown);
    const QRect inView = PlayerPlace(size(), shown).translated(-shown.topLeft());
    const bool whole = DrawnWhole(size());
    if (inView == inView_ && whole == drawnWhole_) return;
    const bool refit = whole != drawnWhole_;
    inView_ = inView;
    drawnWhole_ = whole;
    SendPlace();
    // The movie's scale is set as it loads: only a resize past a stage drawn whole sets it again.
    if (refit) control_.Refit();
  }
  void SendPlace() {
    Run(QStringLiteral("drowselPlace(%1,%2,%3,%4)").arg(inView_.x()).arg(inView_.y()).arg(inView_.width()).arg(
        inView_.height()));
  }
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
  MovieServer* server_ = nullptr;
  QWebEngineView* web_ = nullptr;
  FlashPage* page_ = nullptr;
  ChildOverlay* overlay_ = nullptr;
  // What can be seen changes with every ancestor's place and size too.
  TAncestorWatch ancestors_{*this, [this] { Lay(); }};
  QRect inView_;            // the Ruffle element in the web view
  bool drawnWhole_ = true;  // the element is the whole stage: the movie fits it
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

TShockwaveFlash::~TShockwaveFlash() {
  preparation_.reset();  // its thread ends before the view it reports to
  DestroyHandle();
}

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
  view_->SendPlace();
  if (HasMovie()) {
    QueueLoad();
  } else {
    auto warmUp = std::make_shared<const std::vector<uint8_t>>(WarmUpMovie());
    view_->LoadMovie(kWarmUpLoad, warmUp, TSwfSplice::Whole(warmUp->size()), QStringLiteral("{}"), false);
  }
}

void TShockwaveFlash::FrameReported(int load, int frame) {
  ++frameReports_;
  if (load == kWarmUpLoad && !HasMovie() && !loadQueued_) view_->Unload();
  if (load != load_ || load == kWarmUpLoad) return;
  shownLoad_ = load;
  if (Clocked()) return;
  currentFrame_ = frame >= framesPresent_ - 1 ? totalFrames_ - 1 : std::max(frame, 0);
}

void TShockwaveFlash::SetMovie(const std::string& Movie) {
  preparation_.reset();  // a movie still being made ready is no longer wanted
  ++preparationId_;
  movie_ = Movie;
  movieBytes_.reset();
  totalFrames_ = 0;
  currentFrame_ = 0;
  pendingGoto_ = -1;
  try {
    std::vector<uint8_t> file = ReadWholeFile(Movie);
    // Only the head is read here; the body is inflated while the program goes on.
    const auto info = ReadSwfInfo(file);
    // A movie without frames is not handed to the engine: there is nothing to show.
    if (info && info->FrameCount > 0) {
      totalFrames_ = framesPresent_ = info->FrameCount;
      frameRate_ = info->FrameRate;
      actionScript3_ = info->ActionScript3;
      Prepare(std::move(file));
    }
  } catch (const ESwfError&) {
    totalFrames_ = 0;  // not a movie that plays: it unloads
  }
  if (!HasMovie()) return UnloadPage();
  LoadCurrent(-1, true);
}

void TShockwaveFlash::Prepare(std::vector<uint8_t> file) {
  // The thread ends before the view goes (see the destructor), so it may post to it.
  preparation_ = std::make_unique<TSwfPreparation>(
      std::move(file), kMovieLimit, [view = view_, this, id = preparationId_](std::optional<TSwfPrepared> movie) {
        QMetaObject::invokeMethod(
            view, [this, id, movie = std::move(movie)]() mutable { MovieReady(id, std::move(movie)); },
            Qt::QueuedConnection);
      });
}

// The page holds the movie now: a later load reads it from its file again.
void TShockwaveFlash::MovieFetched(int load) {
  if (load != load_ || load == kWarmUpLoad || load != sentLoad_) return;
  view_->Forget();
  movieBytes_.reset();
}

void TShockwaveFlash::MovieReady(int preparation, std::optional<TSwfPrepared> movie) {
  if (preparation != preparationId_) return;  // another movie was set since
  preparation_.reset();
  // TotalFrames stays what the header said: a movie cut short, or one that
  // turns out not to play, stands on its last frame for the frames missing.
  framesPresent_ = movie ? std::min(totalFrames_, movie->FramesPresent) : 0;
  if (framesPresent_ == 0) {
    currentFrame_ = totalFrames_ - 1;
    return UnloadPage();
  }
  movieBytes_ = std::move(movie->Fws);
  maySound_ = movie->MaySound;
  QueueLoad();
}

void TShockwaveFlash::UnloadPage() {
  ++load_;
  loadQueued_ = false;
  view_->Unload();
}

void TShockwaveFlash::LoadCurrent(int startFrame, bool play) {
  ++load_;
  StartClockAt(std::max(startFrame, 0));
  start_ = {startFrame, play};
  view_->StartEngine();
  QueueLoad();
}

// Sent once the caller's turn is over, so that the page lays out the movie
// for the control's bounds of this turn, and a load then replaced costs nothing.
void TShockwaveFlash::QueueLoad() {
  if (loadQueued_) return;
  loadQueued_ = true;
  QTimer::singleShot(0, view_, [guard = QPointer<FlashView>(view_), this] {
    if (guard) SendLoad();
  });
}

void TShockwaveFlash::SendLoad() {
  if (!loadQueued_) return;
  loadQueued_ = false;
  if (!view_->pageReady_) return;  // sent when the page is up
  if (!movieBytes_) {
    // Sent when the movie is ready; one let go after an earlier load is read
    // again, and one that turned out not to play is not.
    if (!preparation_ && framesPresent_ > 0) {
      ++preparationId_;
      Prepare(ReadWholeFile(movie_));
    }
    return;
  }
  // The reports are spliced in as the page reads the movie: no copy of it is made.
  const TSwfStart start{std::min(start_.Frame, framesPresent_ - 1), start_.Play};
  TSwfSplice read = actionScript3_ ? TSwfSplice::Whole(movieBytes_->size()) : FrameReportSplice(*movieBytes_, start);
  // Opaque always: without a colour of its own the control shows the movie's.
  const QString options = QStringLiteral("{backgroundColor:%1,wmode:'opaque',quality:%2}")
                              .arg(JsColor(backgroundColor_))
                              .arg(JsQuality(quality_));
  view_->LoadMovie(load_, movieBytes_, std::move(read), options, maySound_);
  sentLoad_ = load_;
  ++loadsSent_;
}

void TShockwaveFlash::Refit() {
  if (HasMovie() && !loadQueued_) LoadCurrent(-1, true);
}

void TShockwaveFlash::SetBackgroundColor(int Color) { backgroundColor_ = Color < 0 ? -1 : Color & 0xFFFFFF; }

void TShockwaveFlash::Zoom(int) {}

void TShockwaveFlash::Play() {
  if (pendingGoto_ >= 0) {
    pendingPlay_ = true;
    return;
  }
  if (loadQueued_ || preparation_) {
    start_.Play = true;
    return;
  }
  view_->Run(QStringLiteral("drowselPlay()"));
}

void TShockwaveFlash::GotoFrame(int Frame) {
  if (!HasMovie()) throw EOleError("No movie is loaded");
  const bool queued = pendingGoto_ >= 0;
  pendingGoto_ = std::clamp(Frame, 0, std::max(totalFrames_ - 1, 0));
  pendingPlay_ = false;
  // A Play that follows at once jumps and plays in one load.
  if (!queued) QTimer::singleShot(0, view_, [guard = QPointer<FlashView>(view_), this] {
      if (guard) CommitGoto();
    });
}

void TShockwaveFlash::CommitGoto() {
  if (pendingGoto_ < 0 || !HasMovie()) return;
  const int frame = std::exchange(pendingGoto_, -1);
  // A jump would load the whole movie again before it has shown a frame.
  if (Loading() && !Clocked()) return;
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
  if (!HasMovie()) return 0;
  if (!Clocked()) return currentFrame_;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - clockStart_).count();
  const double frames = std::floor(seconds * ClockRate());
  return static_cast<int>(std::clamp(frames, 0.0, static_cast<double>(std::max(totalFrames_ - 1, 0))));
}

void TShockwaveFlash::WndProc(TMessage& message) {
  passOn_ = true;
  TWinControl::WndProc(message);
}

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "platform/core/CommandLine.h"
#include "platform/core/SysUtils.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Internal.h"

using namespace forms_detail;

namespace {
TApplication theApplication;
TScreen theScreen;

// Message boxes running now: their loops pass no message to the hook.
int hooklessLoops = 0;

// Qt keeps argc and argv for its whole life.
int qtArgc = 1;
char qtProgram[] = "drowsel";
char* qtArgv[] = {qtProgram, nullptr};
}  // namespace

TApplication* const Application = &theApplication;
TScreen* const Screen = &theScreen;

TApplication::TApplication() : TComponent(nullptr) {}

namespace {

// Everything is drawn by the program's own raster layer and the Flash
// engine renders in software, so nothing needs OpenGL; loaded anyway, the
// X platform's OpenGL support and the shared context the web engine makes
// at start cost a good part of the start-up. A user's own choice stands.
void LeaveOpenGLOut() {
  if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION")) qputenv("QT_XCB_GL_INTEGRATION", "none");
}

void IgnoreTheSignal(int) {}

// A write to a connection whose peer has gone (the X server's, above all
// while the connection is being made) fails with EPIPE, which the
// connection's own error handling turns into one line and exit code 1;
// SIGPIPE's default would end the program first, by a signal. A handler,
// unlike SIG_IGN, is not passed on to the programs started from here.
void OutliveBrokenPipes() {
  struct sigaction action {};
  action.sa_handler = IgnoreTheSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
}

// The program file's own name, as the lines it prints begin.
std::string ProgramName() {
  const std::string path = ParamStr(0);
  const std::string name = path.substr(path.find_last_of('/') + 1);
  return name.empty() ? std::string(qtProgram) : name;
}

}  // namespace

void PrintLine(const std::string& text) { std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), text.c_str()); }

namespace {

bool QtIsQuiet() { return qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"); }

std::string DisplayName() { return qgetenv("DISPLAY").toStdString(); }

// Qt's debug, info and warning output is its own account of the machine,
// of no use to someone watching a saver; what failed is said in one line.
// A developer who sets logging rules gets Qt's output as it is.
void PassOn(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (!QtIsQuiet()) {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    return;
  }
  if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) return;
  PrintLine(text.simplified().toStdString());
}

// Qt's X platform says that its connection broke, then ends the program with
// exit(1), whose teardown of the statics destroys forms whose windows and
// threads are gone. Said in one line, the program ends at once instead.
void EndOnLostDisplay() {
  if (!DisplayConnectionLost()) return;
  PrintLine("lost the connection to display " + DisplayName());
  std::_Exit(1);
}

void QtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  EndOnLostDisplay();
  PassOn(type, context, text);
}

// Qt's X platform aborts when its own connection fails, also after the
// display was found open: while the application is made, that failure is
// the display that cannot be opened.
void QtMessageWhileConnecting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    PrintLine("cannot open display " + DisplayName());
    std::_Exit(1);
  }
  PassOn(type, context, text);
}

// Qt's X platform aborts the program when it finds no display. The error
// that ends start-up instead, without a core.
class EDisplayUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

bool PlatformIsX11() {
  const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
  if (chosen.isEmpty()) return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  return chosen.split(':').first() == "xcb";
}

// Held until Qt's own connection is made; null off X.
std::unique_ptr<DisplayHold> EnsureDisplay() {
  if (!PlatformIsX11()) return nullptr;
  const std::string display = DisplayName();
  if (display.empty()) throw EDisplayUnavailable("cannot open display (DISPLAY is not set)");
  auto hold = std::make_unique<DisplayHold>(display.c_str());
  if (!hold->Opened()) throw EDisplayUnavailable("cannot open display " + display);
  return hold;
}

std::unique_ptr<QApplication> ConnectQt() {
  const std::unique_ptr<DisplayHold> hold = EnsureDisplay();
  qInstallMessageHandler(hold ? QtMessageWhileConnecting : QtMessage);
  auto qt = std::make_unique<QApplication>(qtArgc, qtArgv);
  qInstallMessageHandler(QtMessage);
  return qt;
}

}  // namespace

// At exit Qt's own statics may already be gone: what Shutdown did not free
// is left to the process's end.
TApplication::~TApplication() {
  ShutdownQueue();
  if (qt_) (void)qt_.release();
}

void TApplication::EnsureRunning() {
  if (qt_ || QCoreApplication::instance()) {
    InstallDispatcher();
    return;
  }
  LeaveOpenGLOut();
  OutliveBrokenPipes();
  qt_ = ConnectQt();
  RestartQueue();
  terminated_ = false;
  QGuiApplication::setQuitOnLastWindowClosed(false);
  InstallDispatcher();
  RefreshGlobalCursor();
}

void TApplication::Initialize() { EnsureRunning(); }

const std::string& TApplication::Title() const {
  if (title_.empty()) {
    // The program file's name without its extension, as the platform's default.
    std::string name = ParamStr(0);
    name = name.substr(name.find_last_of('/') + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    title_ = name;
  }
  return title_;
}

HWND TApplication::Handle() {
  if (!handle_) handle_ = NewHandle();
  return handle_;
}

void TApplication::Run() {
  EnsureRunning();
  running_ = true;
  if (mainForm_ && ShowMainForm && !terminated_ && !mainForm_->Visible()) mainForm_->Show();
  while (!terminated_) HandleMessage();
  running_ = false;
}

void TApplication::Terminate() {
  terminated_ = true;
  if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

void TApplication::ProcessMessages() {
  EnsureRunning();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  ServePending();
}

void TApplication::HandleMessage() {
  EnsureRunning();
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  ServePending();
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  HWND owner = 0;
  if (TForm* active = Screen->ActiveForm(); active && active->HandleAllocated()) owner = active->Handle();
  return ::MessageBox(owner, text, caption, flags);
}

void TApplication::ShowException(const std::exception& e) {
  std::string text = e.what();
  if (!text.empty() && text.back() != '.') text += '.';
  MessageBox(text, Title(), MB_OK | MB_ICONERROR);
}

void TApplication::HandleException(const std::exception& e) {
  if (dynamic_cast<const EAbort*>(&e)) return;  // the silent exception
  if (OnException) {
    OnException(this, e);
    return;
  }
  ShowException(e);
}

namespace forms_detail {

bool MessageHandledByHook(MSG& msg) {
  // A copy: the hook may set a new one while it runs.
  const TMessageEvent hook = hooklessLoops > 0 ? Application->OnMessageFilter : Application->OnMessage;
  if (!hook) return false;
  bool handled = false, failed = true;
  Guarded([&] {
    hook(msg, handled);
    failed = false;
  });
  return handled || failed;
}

HooklessLoop::HooklessLoop() {
  ++hooklessLoops;
  RefreshGlobalCursor();
}
HooklessLoop::~HooklessLoop() {
  --hooklessLoops;
  RefreshGlobalCursor();
}
bool InHooklessLoop() { return hooklessLoops > 0; }

}  // namespace forms_detail

void TApplication::FormClosed(TForm* form) {
  if (form == mainForm_) mainForm_ = nullptr;
}

void TApplication::Shutdown() {
  ShutdownQueue();
  OnMessage = nullptr;  // they belong to the program that ends here
  OnMessageFilter = nullptr;
  DestroyComponents();
  mainForm_ = nullptr;
  qt_.reset();
  terminated_ = false;
}

namespace {
constexpr int kSizingFrames = 2 * 6;
}

int TScreen::MaxTrackWidth() const { return Width() + kSizingFrames; }
int TScreen::MaxTrackHeight() const { return Height() + kSizingFrames; }

int TScreen::Width() const {
  Application->EnsureRunning();
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 0;
}

int TScreen::Height() const {
  Application->EnsureRunning();
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 0;
}

void TScreen::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  RefreshGlobalCursor();
}

TForm* TScreen::ActiveForm() const {
  QWidget* w = QApplication::activeWindow();
  for (int i = 0; i < Application->ComponentCount(); ++i) {
    auto* f = dynamic_cast<TForm*>(Application->Components(i));
    if (f && f->Widget() == w) return f;
  }
  return nullptr;
}

int RunStartUp(const std::function<void()>& startUp) {
  int code = 0;
  try {
    startUp();
  } catch (const EDisplayUnavailable& e) {
    PrintLine(e.what());
    code = 1;
  } catch (const std::exception& e) {
    std::string text = e.what();
    if (!text.empty() && text.back() != '.') text += '.';
    ::MessageBox(0, text, "Application Error", MB_OK | MB_ICONERROR);
    code = 1;
  }
  Application->Shutdown();
  return code;
}

bool CaptureWindow(HWND hwnd, TBitmap& bitmap) {
  TWinControl* c = LookupHandle(hwnd);
  if (!c || !c->Widget()) return false;
  QWidget* widget = c->Widget();
  bitmap.SetSize(widget->width(), widget->height());
  if (bitmap.Empty()) return true;
  // The window paints straight into the bitmap: no pixmap, no copy of it.
  QImage image(reinterpret_cast<uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
               static_cast<qsizetype>(bitmap.Stride()) * 4, QImage::Format_RGB32);
  image.fill(Qt::black);  // where nothing paints, as a grab's transparent start reads
  widget->render(&image, QPoint(), QRegion(widget->rect()),
                 QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
  return true;
}

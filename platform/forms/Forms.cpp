/*
 * Runs a top-level form on a QWidget. Window flags follow BorderStyle and FormStyle, and a single
 * border pins the widget's size through ReleaseSize and HoldSize around every SetBounds. Show,
 * SetVisible, Close, ShowModal and Release call the OnShow, OnHide, OnCloseQuery and OnClose
 * handlers and tell the application when the main form closes. ShowModal runs a nested QEventLoop
 * that a poll timer quits once ModalResult is set, the form hides or the program ends. A caption
 * drag uses the system move where the platform offers it, else WindowFollowsTheMouse, an
 * application-wide filter that moves the window in a loop of its own.
 */
#include "platform/forms/Forms.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/forms/Internal.h"
#include "platform/forms/SyncObjs.h"

using namespace forms_detail;

// Starts hidden as a Qt::Window at 320x240; ApplyWindowFlags then sets the flags for the default
// sizeable border.
TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
  TControl::SetVisible(false);
  Widget()->setWindowFlag(Qt::Window);
  TControl::SetBounds(0, 0, 320, 240);
  ApplyGeometry();
  ApplyWindowFlags();
}

void TForm::BeforeDestruction() {
  Destroying();
  // destroyCalled_ keeps OnDestroy to one run even if BeforeDestruction is reached twice. It runs
  // before DestroyComponents, so the handler still finds the owned components.
  if (!destroyCalled_) {
    destroyCalled_ = true;
    Guarded([&] {
      if (OnDestroy) OnDestroy(this);
    });
  }
  DestroyComponents();
  TWinControl::BeforeDestruction();
}

TForm::~TForm() {
  Destroying();
  // A main form freed without closing still tells the application; the handle goes last.
  if (Application->MainForm() == this) Application->FormClosed(this);
  DestroyHandle();
}

void TForm::DoCreate() {
  Guarded([&] {
    if (OnCreate) OnCreate(this);
  });
  // A form made visible during construction or OnCreate is shown through Show, so it gets
  // placement and OnShow.
  if (Visible()) Show();
}

void TForm::ApplyWindowFlags() {
  QWidget* w = Widget();
  if (ParentWindow() && HandleIsOurs(ParentWindow())) return;  // a plain child then
  // setWindowFlags hides a visible widget, so the earlier visibility is kept and restored at the
  // end.
  const bool wasVisible = w->isVisible();
  Qt::WindowFlags flags = Qt::Window;
  switch (borderStyle_) {
    case bsNone:
      flags |= Qt::FramelessWindowHint;
      break;
    case bsDialog:
      // Dialog and tool styles replace Qt::Window instead of adding to it; any other style keeps
      // plain Qt::Window.
      flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
      break;
    case bsToolWindow:
    case bsSizeToolWin:
      flags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
      break;
    case bsSingle:
      flags |= Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
      break;
    default:
      break;
  }
  if (formStyle_ == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  w->setWindowFlags(flags);
  HoldSize();
  if (!wasVisible) return;
  // MarkFrameFixed runs before show, so a single border is marked on the native window first.
  MarkFrameFixed();
  w->show();
}

void TForm::MarkFrameFixed() {
  if (borderStyle_ != bsSingle || ParentWindow()) return;
  // winId makes the native window exist, so SetFixedFrame has one to mark.
  Widget()->winId();
  SetFixedFrame(Widget());
}

void TForm::ReleaseSize() {
  Widget()->setMinimumSize(0, 0);
  Widget()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// A single border is fixed: the size hints let the window manager neither
// resize nor maximise it; only the program changes its size.
void TForm::HoldSize() {
  // The limits are cleared first, so a style that no longer holds its size becomes resizable
  // again.
  ReleaseSize();
  if (borderStyle_ == bsSingle && !ParentWindow()) Widget()->setFixedSize(std::max(Width(), 0), std::max(Height(), 0));
}

void TForm::SetBounds(int left, int top, int width, int height) {
  if (!ParentWindow()) {
    // Only windows without a ParentWindow are held within the screen's largest track size.
    width = std::min(width, Screen->MaxTrackWidth());
    height = std::min(height, Screen->MaxTrackHeight());
  }
  ReleaseSize();  // else the new size would be clamped to the held one
  TWinControl::SetBounds(left, top, width, height);
  HoldSize();
}

int TForm::FrameHeight() const {
  const QWindow* window = Widget()->windowHandle();
  // There is no window handle before the native window exists, so the result is 0 then; negative
  // margin sums also give 0.
  if (!window) return 0;
  const QMargins frame = window->frameMargins();
  return std::max(0, frame.top() + frame.bottom());
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  ApplyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle style) {
  if (style == formStyle_) return;
  formStyle_ = style;
  ApplyWindowFlags();
}

TWindowState TForm::WindowState() const {
  const Qt::WindowStates s = Widget()->windowState();
  if (s & Qt::WindowMinimized) return wsMinimized;
  // The live Qt state wins for minimised, maximised and full screen, so a maximise by the user is
  // reported. Otherwise the stored request is returned, which may be wsMaximized before the form
  // shows.
  if (s & (Qt::WindowMaximized | Qt::WindowFullScreen)) return wsMaximized;
  return windowState_;
}

void TForm::SetWindowState(TWindowState state) {
  windowState_ = state;
  // While hidden, only the request is stored; Show applies a stored wsMaximized when the form has
  // no ParentWindow.
  if (!Visible()) return;
  QWidget* w = Widget();
  if (state == wsMinimized) {
    w->showMinimized();
  } else if (state == wsMaximized) {
    // A borderless maximised window covers the screen, as the show needs.
    if (borderStyle_ == bsNone) {
      const QRect g = QGuiApplication::primaryScreen()->geometry();
      SetBounds(g.x(), g.y(), g.width(), g.height());
      w->showFullScreen();
    } else {
      w->showMaximized();
    }
  } else {
    w->showNormal();
  }
}

void TForm::SetIcon(const TPicture& icon) {
  if (icon.Empty()) return;
  TBitmap bmp;
  bmp.Assign(icon.Graphic());
  // The icon is read as 32-bit rows of Width*4 bytes from bmp's memory; copy detaches the image
  // from that memory before bmp leaves scope.
  const QImage image(reinterpret_cast<const uchar*>(bmp.Bits()), bmp.Width(), bmp.Height(), bmp.Width() * 4,
                     QImage::Format_RGB32);
  Widget()->setWindowIcon(QIcon(QPixmap::fromImage(image.copy())));
}

void TForm::PlaceOnShow() {
  // All three centring positions use the primary screen here: a 320x240 form on a 1920x1080 screen
  // at (0,0) moves to (800,420).
  if (position_ == poScreenCenter || position_ == poDesktopCenter || position_ == poMainFormCenter) {
    const QRect g = QGuiApplication::primaryScreen()->geometry();
    SetBounds(g.x() + (g.width() - Width()) / 2, g.y() + (g.height() - Height()) / 2, Width(), Height());
  }
}

void TForm::Show() {
  if (!Visible()) {
    HandleNeeded();
    // Visible is checked again after HandleNeeded, and the form is placed only if it is still
    // hidden.
    if (!Visible()) PlaceOnShow();
    if (OnShow) Guarded([&] { OnShow(this); });  // before the window appears; a failure is reported
    TControl::SetVisible(true);
    QWidget* w = Widget();
    // When the application's hidden window has WS_EX_TOOLWINDOW, each form is kept off the taskbar
    // as well; winId first gives SetSkipTaskbar a native window.
    if (Application && GetWindowLong(Application->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW) {
      w->winId();
      SetSkipTaskbar(w);
    }
    MarkFrameFixed();
    if (windowState_ == wsMaximized && ParentWindow() == 0) {
      SetWindowState(wsMaximized);
    } else {
      w->show();
    }
    UpdateShowing();
  }
  // raise runs even for a form already visible, so Show also brings it to the front.
  Widget()->raise();
}

void TForm::SetVisible(bool visible) {
  if (visible) {
    Show();
    return;
  }
  // Hiding a form that is already hidden does nothing and fires no OnHide.
  if (!Visible()) return;
  TControl::SetVisible(false);
  Widget()->hide();
  UpdateShowing();
  if (OnHide) Guarded([&] { OnHide(this); });
}

void TForm::SetCursor(TCursor cursor) { TWinControl::SetCursor(cursor); }

void TForm::Close() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  // OnCloseQuery can refuse the close; OnClose can change the action, and caNone stops it there.
  if (!canClose) return;
  TCloseAction action = modal_ ? caHide : caHide;
  if (OnClose) OnClose(this, action);
  if (action == caNone) return;
  // A modal form is not hidden or freed here: setting mrCancel, unless a result is already set,
  // lets ShowModal's loop end and hide it.
  if (modal_) {
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    return;
  }
  // Closing the main form ends the program whatever action OnClose chose.
  if (Application->MainForm() == this) {
    Application->Terminate();
    Hide();
    return;
  }
  if (action == caMinimize) {
    Widget()->showMinimized();
  } else {
    Hide();
    if (action == caFree) Release();
  }
}

void TForm::Release() {
  // The QPointer notices the widget going, so a form freed before the posted call runs is not
  // freed again.
  QPointer<QWidget> guard(Widget());
  PostToMain([this, guard] {
    if (guard) Free();
  });
}

bool TForm::Active() const { return Widget()->isActiveWindow(); }

TModalResult TForm::ShowModal() {
  modalResult_ = mrNone;
  modal_ = true;
  // Application modality keeps input from other windows while the loop runs.
  Widget()->setWindowModality(Qt::ApplicationModal);
  Show();
  QEventLoop loop;
  QTimer poll;
  // The loop wakes for any event; this timer bounds how late it sees a result set from a handler.
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (modalResult_ != mrNone || Application->Terminated() || !Visible()) loop.quit();
  });
  poll.start();
  while (modalResult_ == mrNone && !Application->Terminated() && Visible()) loop.exec();
  poll.stop();
  modal_ = false;
  // Closing without a result, hiding, or the program ending all report mrCancel.
  if (modalResult_ == mrNone) modalResult_ = mrCancel;
  Hide();
  Widget()->setWindowModality(Qt::NonModal);
  return modalResult_;
}

namespace {
// With no window manager to move it, the window follows the mouse until its
// last button is up, and our widgets get no mouse input meanwhile, as in a
// system move. The release ends the move where it was made: what comes
// after it is the user's next act, and goes to whatever lies under it, even
// when it was queued before the move had seen the release.
class WindowFollowsTheMouse : public QObject {
 public:
  // The window moves by the cursor's offset from start_: with start (100,100), origin (50,40) and
  // pointer (130,90), it goes to (80,30).
  explicit WindowFollowsTheMouse(QWidget* window) : window_(window), start_(QCursor::pos()), origin_(window->pos()) {
    // Installed on the whole application, so mouse events to any of our widgets are caught during
    // the move.
    qApp->installEventFilter(this);
  }
  ~WindowFollowsTheMouse() override { qApp->removeEventFilter(this); }

  void Run() {
    // If no button is down any more, the move is over before it begins.
    if (QGuiApplication::mouseButtons() == Qt::NoButton) return;
    // The release may reach no widget of ours; the button state still tells.
    QTimer check;
    check.setInterval(10);
    QObject::connect(&check, &QTimer::timeout, &loop_, [this] {
      // On other checks, calls synchronised from threads keep running through CheckSynchronize.
      if (QGuiApplication::mouseButtons() == Qt::NoButton || Application->Terminated())
        Finish(QCursor::pos());
      else
        CheckSynchronize();
    });
    check.start();
    loop_.exec();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // After Finish, and for objects that are not widgets, events pass through untouched.
    if (done_ || !watched->isWidgetType()) return false;
    switch (event->type()) {
      case QEvent::MouseMove:
        Follow(GlobalPosition(event));
        return true;
      case QEvent::MouseButtonRelease:
        // Only the release of the last button ends the move; releasing one of several keeps
        // following.
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
          Finish(GlobalPosition(event));
        else
          Follow(GlobalPosition(event));
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        // Presses are swallowed, so none reaches a widget during the move.
        return true;
      default:
        return false;
    }
  }

 private:
  static QPoint GlobalPosition(QEvent* event) { return static_cast<QMouseEvent*>(event)->globalPosition().toPoint(); }
  void Follow(QPoint pointer) {
    const QPoint place = origin_ + (pointer - start_);
    if (window_ && window_->pos() != place) window_->move(place);
  }
  void Finish(QPoint pointer) {
    // Both the filter and the check timer can call Finish; only the first call acts.
    if (done_) return;
    Follow(pointer);
    done_ = true;
    loop_.quit();
  }

  QPointer<QWidget> window_;
  const QPoint start_, origin_;
  QEventLoop loop_;
  bool done_ = false;
};
}  // namespace

void TForm::StartWindowDrag() {
  QWidget* top = Widget()->window();
  // Captures are dropped first, so no capturing control keeps receiving the drag.
  ReleaseCapture();
  CancelMouseCapture();
  top->winId();
  QWindow* win = top->windowHandle();
  // If the system move is not available, the fallback loop runs until the buttons are up.
  if (win && win->startSystemMove()) return;
  WindowFollowsTheMouse(top).Run();
}

void TForm::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_NCLBUTTONDOWN:
      // Only a caption hit starts a drag; other non-client clicks are consumed here.
      if (m.WParam == HTCAPTION) StartWindowDrag();
      return;
    case WM_CLOSE:
      // WM_CLOSE goes through Close, so OnCloseQuery can refuse it.
      Close();
      return;
    case CM_TEXTCHANGED:
      // The caption is the window's title.
      if (Widget()) Widget()->setWindowTitle(forms_detail::ToQString(Caption()));
      TWinControl::WndProc(m);
      return;
    default:
      TWinControl::WndProc(m);
  }
}

// The canvas argument is ignored; Paint and OnPaint draw through Canvas().
void TForm::PaintWindow(TCanvas& /*canvas*/) { Paint(); }

void TForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TForm::KeyDown(WORD& key, TShiftState shift) { TWinControl::KeyDown(key, shift); }
void TForm::KeyPress(char& key) { TWinControl::KeyPress(key); }

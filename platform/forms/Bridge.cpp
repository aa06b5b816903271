// From widget events to control messages, and the painting widget.
#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWindow>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "platform/core/Strings.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Internal.h"

namespace forms_detail {

namespace {

WPARAM KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  WPARAM f = 0;
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
  if (mods & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

UINT ButtonMessage(Qt::MouseButton b, QEvent::Type type) {
  const int base = b == Qt::RightButton ? WM_RBUTTONDOWN : b == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
  switch (type) {
    case QEvent::MouseButtonRelease:
      return base + 1;
    case QEvent::MouseButtonDblClick:
      return base + 2;
    default:
      return base;
  }
}

TShiftState ShiftOfModifiers(Qt::KeyboardModifiers mods) {
  TShiftState s = 0;
  if (mods & Qt::ShiftModifier) s |= ssShift;
  if (mods & Qt::ControlModifier) s |= ssCtrl;
  if (mods & Qt::AltModifier) s |= ssAlt;
  return s;
}

WORD VirtualKeyOf(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<WORD>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<WORD>('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<WORD>(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return static_cast<WORD>(key & 0xFF);
  }
}

// The form that sees the keys of its controls first, if any.
TWinControl* KeyPreviewForm(TWinControl& c) {
  for (TWinControl* p = c.Parent(); p; p = p->Parent())
    if (auto* form = dynamic_cast<TForm*>(p)) return form->KeyPreview ? form : nullptr;
  return nullptr;
}

TMessage AsMessage(const MSG& msg) { return TMessage{msg.message, msg.wParam, msg.lParam, 0}; }

}  // namespace

bool WidgetBridge::eventFilter(QObject* watched, QEvent* event) {
  if (watched != control_.Widget()) return false;
  bool handled = false;
  Guarded([&] { handled = Handle(event); });
  return handled;
}

bool WidgetBridge::Handle(QEvent* event) {
  TWinControl& c = control_;
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
      c.UpdateShowing();
      return false;
    case QEvent::Resize: {
      const QSize s = static_cast<QResizeEvent*>(event)->size();
      if (s.width() != c.Width() || s.height() != c.Height()) {
        c.TControl::SetBounds(c.Left(), c.Top(), s.width(), s.height());
        c.SendSize();
      }
      return false;
    }
    case QEvent::Move:
      if (c.Widget()->isWindow() && !c.parentWindow_) {
        const QPoint p = c.Widget()->pos();
        c.left_ = p.x();
        c.top_ = p.y();
      }
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(event);
      const QPoint p = me->position().toPoint();
      MSG msg{c.Handle(), event->type() == QEvent::MouseMove ? WM_MOUSEMOVE : ButtonMessage(me->button(), event->type()),
              KeyFlags(me->buttons(), me->modifiers()), MAKELPARAM(p.x(), p.y())};
      if (MessageHandledByHook(msg)) return true;
      TMessage m = AsMessage(msg);
      c.WndProc(m);
      return consume;
    }
    case QEvent::Wheel: {
      // No control of ours takes the wheel; the hook sees it all the same.
      // Taken here, it goes up to no parent, so the hook sees it once.
      auto* we = static_cast<QWheelEvent*>(event);
      const QPoint p = we->globalPosition().toPoint();
      const WPARAM delta = static_cast<WORD>(static_cast<int16_t>(we->angleDelta().y()));
      MSG msg{c.Handle(), WM_MOUSEWHEEL, delta << 16 | KeyFlags(we->buttons(), we->modifiers()),
              MAKELPARAM(p.x(), p.y())};
      if (MessageHandledByHook(msg)) return true;
      return consume;
    }
    case QEvent::Enter:
      c.MouseCrossed(true);
      return false;
    case QEvent::Leave:
      if (c.hovered_) {
        TControl* left = c.hovered_;
        c.hovered_ = nullptr;
        c.ShowCursorOf(nullptr);
        left->Perform(CM_MOUSELEAVE, 0, 0);
      }
      c.MouseCrossed(false);
      return false;
    case QEvent::KeyPress: {
      auto* ke = static_cast<QKeyEvent*>(event);
      const TShiftState shift = ShiftOfModifiers(ke->modifiers());
      MSG msg{c.Handle(), (ke->modifiers() & Qt::AltModifier) ? WM_SYSKEYDOWN : WM_KEYDOWN, VirtualKeyOf(ke->key()),
              static_cast<LPARAM>(shift)};
      if (MessageHandledByHook(msg)) return true;
      TMessage m = AsMessage(msg);
      TWinControl* preview = KeyPreviewForm(c);
      if (preview) preview->WndProc(m);
      if (m.WParam == 0) return true;  // a handler took the key
      c.WndProc(m);
      if (m.WParam == 0) return true;
      const QByteArray text = ke->text().toLatin1();
      if (text.size() == 1) {
        MSG chMsg{c.Handle(), WM_CHAR, static_cast<unsigned char>(text[0]), 0};
        if (MessageHandledByHook(chMsg)) return true;
        TMessage ch = AsMessage(chMsg);
        if (preview) preview->WndProc(ch);
        if (ch.WParam == 0) return true;
        c.WndProc(ch);
        if (ch.WParam == 0) return true;
      }
      return consume;
    }
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(event);
      MSG msg{c.Handle(), WM_KEYUP, VirtualKeyOf(ke->key()), static_cast<LPARAM>(ShiftOfModifiers(ke->modifiers()))};
      if (MessageHandledByHook(msg)) return true;
      TMessage m = AsMessage(msg);
      c.WndProc(m);
      return consume;
    }
    case QEvent::FocusIn:
      c.Perform(WM_SETFOCUS, 0, 0);
      return false;
    case QEvent::FocusOut:
      c.Perform(WM_KILLFOCUS, 0, 0);
      return false;
    case QEvent::Close:
      if (auto* form = dynamic_cast<TForm*>(&c)) {
        event->ignore();
        form->Close();
        return true;
      }
      return false;
    default:
      return false;
  }
}

ControlWidget::ControlWidget(TWinControl& control) : control_(control) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
}

namespace {

TRegion ToTRegion(const QRegion& region) {
  TRegion out;
  for (const QRect& r : region) out.UnionWith(TRegion(Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1)));
  return out;
}

// Our pixels are 0xRRGGBB with a fourth byte of no meaning. A backing store
// of opaque pixels ignores that byte; one with an alpha channel is kept as
// ARGB32_Premultiplied only to paint faster when the window has no alpha
// (the window system then ignores the byte too).
bool TakesPixelsAsTheyAre(const QWidget& widget, const QImage& image) {
  if (image.format() == QImage::Format_RGB32) return true;
  if (image.format() != QImage::Format_ARGB32_Premultiplied) return false;
  const QWindow* window = widget.window()->windowHandle();
  return window && !window->format().hasAlpha() && !widget.window()->testAttribute(Qt::WA_TranslucentBackground);
}

// What of the widget its window can show: its rectangle cut by those of
// all its parents up to the window, in its own coordinates.
QRect ShownPart(const QWidget& widget) {
  QRect shown = widget.rect();
  QPoint offset;  // the widget's place in the parent being looked at
  for (const QWidget* w = &widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
    offset += w->pos();
    shown &= w->parentWidget()->rect().translated(-offset);
  }
  return shown;
}

// The window's own pixels under the widget, when the painter draws straight
// into the backing store at a whole-pixel offset: the control's canvas can
// then be those pixels, and nothing is copied after the control paints. Only
// the part of the client area that lies in the store is lent; the canvas's
// origin says which.
std::unique_ptr<TBitmap> BackingStorePixels(QWidget& widget, QPainter& painter, const QRect& client) {
  QBackingStore* store = widget.backingStore();
  if (!store || !painter.paintEngine() || painter.paintEngine()->paintDevice() != store->paintDevice()) return {};
  QPaintDevice* device = store->paintDevice();
  if (device->devType() != QInternal::Image) return {};
  auto* image = static_cast<QImage*>(device);
  if (!TakesPixelsAsTheyAre(widget, *image) || image->devicePixelRatio() != 1.0) return {};
  const QTransform t = painter.deviceTransform();
  if (t.type() > QTransform::TxTranslate) return {};
  const int x = qRound(t.dx()), y = qRound(t.dy());
  if (x != t.dx() || y != t.dy()) return {};
  const QRect lent = client & image->rect().translated(-x, -y);
  if (lent.isEmpty()) return {};
  auto* row0 = reinterpret_cast<TPixel*>(image->bits() + static_cast<qsizetype>(y + lent.top()) * image->bytesPerLine()) +
               x + lent.left();
  auto pixels = std::make_unique<TBitmap>(
      TBitmap::Borrowing(row0, lent.width(), lent.height(), static_cast<int>(image->bytesPerLine() / 4)));
  pixels->Canvas().SetOrigin(Point(lent.left(), lent.top()));
  return pixels;
}

// The control's own surface made to cover area, and no more; false when
// there is no memory for it.
bool SizeSurface(TBitmap& surface, const QRect& area) {
  try {
    surface.SetSize(area.width(), area.height());
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  surface.Canvas().SetOrigin(Point(area.left(), area.top()));
  return true;
}

// Puts on screen what the surface holds of region (client coordinates).
void DrawSurface(QPainter& painter, const QRegion& region, TBitmap& surface) {
  const TPoint o = surface.Canvas().Origin();
  const QImage image(reinterpret_cast<const uchar*>(surface.Bits()), surface.Width(), surface.Height(),
                     static_cast<qsizetype>(surface.Stride()) * 4, QImage::Format_RGB32);
  const QRect held(o.X, o.Y, surface.Width(), surface.Height());
  for (const QRect& r : region.intersected(held)) painter.drawImage(r, image, r.translated(-o.X, -o.Y));
}

}  // namespace

void ControlWidget::paintEvent(QPaintEvent* event) {
  TWinControl& c = control_;
  const int w = std::min(c.ClientWidth(), width()), h = std::min(c.ClientHeight(), height());
  if (w <= 0 || h <= 0 || !c.surface_) return;
  // However large the control, only what is being painted and can be seen gets pixels.
  const QRect shown = QRect(0, 0, w, h) & ShownPart(*this);
  const QRegion region = event->region().intersected(shown);
  {
    std::lock_guard lock(c.updateMutex_);
    c.pendingUpdate_ = TRect{};
  }
  if (region.isEmpty()) return;
  QPainter painter(this);
  if (c.painting_) {  // a paint inside the control's own: what it has so far
    DrawSurface(painter, region, *c.surface_);
    return;
  }
  // The window's own pixels when the control can paint into them, else its surface.
  std::unique_ptr<TBitmap> lent = BackingStorePixels(*this, painter, shown);
  if (!lent && !SizeSurface(*c.surface_, region.boundingRect())) {
    c.ReportPaintFailure(region.boundingRect().width(), region.boundingRect().height());
    return;
  }
  if (lent) std::swap(c.surface_, lent);
  c.painting_ = true;
  c.paintRegion_ = ToTRegion(region);
  Guarded([&] { c.Perform(WM_PAINT, 0, 0); });
  c.painting_ = false;
  if (lent) {
    std::swap(c.surface_, lent);
    return;
  }
  DrawSurface(painter, region, *c.surface_);
}

QString ToQString(const std::string& text) { return QString::fromStdString(AnsiToUtf8(text)); }

std::string FromQString(const QString& text) { return text.toStdString(); }

Qt::CursorShape CursorShapeOf(TCursor cursor) {
  switch (cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crDrag: return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

int CursorCount();

void RefreshGlobalCursor() {
  static bool overridden = false;
  if (!qGuiApp) return;  // applied once the application runs
  const TCursor screen = Screen->Cursor();
  const bool hide = !InHooklessLoop() && (CursorCount() < 0 || screen == crNone);
  const bool want = hide || (screen != crDefault && screen != crNone);
  if (overridden) {
    QGuiApplication::restoreOverrideCursor();
    overridden = false;
  }
  if (want) {
    QGuiApplication::setOverrideCursor(QCursor(hide ? Qt::BlankCursor : CursorShapeOf(screen)));
    overridden = true;
  }
}

}  // namespace forms_detail

// Numbered windows: opening, closing, size and state, and the events that the window
// system's changes to them become.
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <vector>

#include "platform/ui_internal.h"

namespace plat {

namespace uidetail {

// The number is what the widget's queued events carry. Constructing a widget does not register it;
// OpenWindow enters it in gWindows.
WindowWidget::WindowWidget(int64_t number, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), number_(number) {}

// Ignoring the event keeps the widget open, so a close request only queues kEventClose. The window
// goes when CloseWindow deletes it.
void WindowWidget::closeEvent(QCloseEvent* event) {
  // The program decides: a dialog may ask first, the main loop quits.
  event->ignore();
  QueueEvent({kEventClose, number_});
}

void WindowWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Comparing the old state with the new one reports just the crossings into and out of
    // minimised; maximising, for instance, queues neither event.
    const bool was = change->oldState().testFlag(Qt::WindowMinimized);
    const bool now = windowState().testFlag(Qt::WindowMinimized);
    if (!was && now) QueueEvent({kEventMinimise, number_});
    if (was && !now) QueueEvent({kEventRestore, number_});
  }
  QWidget::changeEvent(event);
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
  // The program's own size changes are stored with SetKnownSize beforehand, so they match here and
  // queue nothing. A size that differs came from elsewhere and is reported once.
  if (event->size() != knownSize_) {
    knownSize_ = event->size();
    QueueEvent({kEventSize, number_});
  }
  QWidget::resizeEvent(event);
}

bool WindowWidget::event(QEvent* event) {
  if (event->type() == QEvent::WindowDeactivate) QueueEvent({kEventDeactivate, number_});
  return QWidget::event(event);
}

void WindowWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // The position is in widget coordinates, menu bar included; RawMouse converts it to inner
    // ones.
    RawMouse(number_, kEventLeftButtonDown, event->position().toPoint());
  }
  QWidget::mousePressEvent(event);
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    RawMouse(number_, kEventLeftButtonUp, event->position().toPoint());
  }
  QWidget::mouseReleaseEvent(event);
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends this in place of the second press; the base class would turn it back
  // into a press.
  if (event->button() == Qt::LeftButton) {
    RawMouse(number_, kEventLeftDoubleClick, event->position().toPoint());
    return;
  }
  QWidget::mouseDoubleClickEvent(event);
}

WindowWidget* FindWindow(int64_t window) {
  // A find, not the index operator, so that asking for an unknown number does not add an empty
  // record.
  auto it = gWindows.find(window);
  return it == gWindows.end() ? nullptr : it->second.widget.data();
}

int ClientTop(int64_t window) {
  const WindowWidget* w = FindWindow(window);
  return w ? w->clientTop : 0;
}

int64_t WindowNumberOf(const QWidget* widget) {
  if (!widget) return 0;
  const auto* top = dynamic_cast<const WindowWidget*>(widget->window());
  // The number must still lead back to this very widget; one whose record is gone or now belongs
  // to another widget gives 0.
  if (!top || FindWindow(top->Number()) != top) return 0;
  return top->Number();
}

// Walks from the window up through its parents looking for the active modal one. With window 5
// modal, its child 6 reaches 5 and is free, while an unrelated window 1 runs out of parents and is
// blocked. With no modal window nothing is blocked.
bool BlockedByModal(const QWidget* window) {
  const QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !window) return false;
  // A modal window's own child windows stay usable.
  for (const QWidget* w = window->window(); w;
       w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
    if (w == modal) return false;
  }
  return true;
}

namespace {
// The window a standard dialog handed the activation back to, until the window system
// names an active window of its own. Main thread.
QPointer<QWidget> gDialogOwner;
}  // namespace

void NoteDialogClosed(QWidget* owner) {
  // An owner that is null or not a numbered window clears the note, so an earlier dialog's owner
  // cannot linger.
  gDialogOwner = WindowNumberOf(owner) != 0 ? owner : nullptr;
  if (gDialogOwner) {
    owner->raise();
    owner->activateWindow();
  }
}

int64_t ActiveWindowNow() {
  if (const QWidget* active = QApplication::activeWindow()) {
    // Once Qt names an active window the note is spent. Kept longer, it would report the old owner
    // as active whenever the program later loses the activation.
    gDialogOwner = nullptr;
    return WindowNumberOf(active);
  }
  // Between a dialog's closing and the window system's answer nothing is active: the
  // owner the activation went back to counts as active at once.
  return gDialogOwner ? WindowNumberOf(gDialogOwner.data()) : 0;
}

// Turns a button message into queued events for the window. The position is stored even with raw
// mouse off, in inner coordinates: y 50 under a 20 pixel menu bar becomes 30.
void RawMouse(int64_t window, int64_t code, QPoint pos) {
  WindowWidget* w = FindWindow(window);
  if (!w) return;
  w->lastMouse = pos - QPoint(0, w->clientTop);
  if (!w->rawMouse) return;
  const bool press = code == kEventLeftButtonDown || code == kEventLeftDoubleClick;
  // A press while the button still counts as down means its release never arrived here. One is
  // queued first, so down, down reaches the program as down, up, down.
  if (press && w->buttonDown) QueueEvent({kEventLeftButtonUp, window});
  w->buttonDown = press;
  QueueEvent({code, window});
}

}  // namespace uidetail

using uidetail::FindWindow;
using uidetail::gWindows;
using uidetail::WindowWidget;

namespace {

Qt::WindowFlags QtWindowFlags(unsigned flags) {
  // CustomizeWindowHint turns off Qt's default title bar hints, leaving just those added below.
  Qt::WindowFlags qt = Qt::Window | Qt::CustomizeWindowHint;
  // Buttons of the title bar need the title bar itself.
  if (flags & (kWinTitleBar | kWinCloseBox | kWinMinimiseBox | kWinMaximiseBox)) {
    qt |= Qt::WindowTitleHint;
  }
  if (flags & kWinCloseBox) qt |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (flags & kWinMinimiseBox) qt |= Qt::WindowMinimizeButtonHint;
  if (flags & kWinMaximiseBox) qt |= Qt::WindowMaximizeButtonHint;
  return qt;
}

}  // namespace

// Returns the window's number, or 0 when the application is not ready, a size is negative or the
// number is negative and not kNewNumber. An unknown parent is treated as none.
int64_t OpenWindow(int64_t number, int x, int y, int innerWidth, int innerHeight,
                   std::string_view title, unsigned flags, int64_t parent) {
  if (!ApplicationReady() || innerWidth < 0 || innerHeight < 0) return 0;
  if (number == kNewNumber) {
    number = uidetail::NextFreeNumber(gWindows);
  } else if (number < 0) {
    return 0;
  }
  // Reusing a number closes its old window first. This has to precede the parent lookup: a parent
  // that closes along with the old window is then not found, where a pointer fetched earlier would
  // dangle.
  if (gWindows.count(number)) CloseWindow(number);
  WindowWidget* parentWidget = parent ? FindWindow(parent) : nullptr;

  auto* w = new WindowWidget(number, parentWidget, QtWindowFlags(flags));
  w->setWindowTitle(uidetail::ToQ(title));
  const QSize size(innerWidth, innerHeight);
  // Set before the first resize, so that opening at the requested size queues no kEventSize.
  w->SetKnownSize(size);
  if (flags & kWinSizeable) {
    w->resize(size);
  } else {
    w->setFixedSize(size);
  }
  if (flags & kWinCentred) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 0, 0);
    // Centres by the inner size: an area 1920 wide starting at 0 puts an 800 wide window at x =
    // 560.
    w->move(area.x() + (area.width() - innerWidth) / 2,
            area.y() + (area.height() - innerHeight) / 2);
  } else {
    w->move(x, y);
  }
  // Modality has to be set before the window is shown; Qt does not apply a change to a visible
  // window until it is hidden and shown again.
  if (flags & kWinModal) w->setWindowModality(Qt::ApplicationModal);
  // Registered before show, so that handlers running during it can already find the window by
  // number.
  gWindows[number] = uidetail::WindowRec{w, flags, parentWidget ? parent : 0};
  if (!(flags & kWinInvisible)) w->show();
  return number;
}

// Closes the window together with its child windows, deepest first, then drops its gadgets,
// record, widget and queued events. An unknown number does nothing.
void CloseWindow(int64_t window) {
  auto it = gWindows.find(window);
  if (it == gWindows.end()) return;
  // The numbers are collected first because each recursive call erases from gWindows, which must
  // not happen while the loop walks it.
  std::vector<int64_t> children;
  for (const auto& [number, rec] : gWindows) {
    if (rec.parent == window) children.push_back(number);
  }
  for (int64_t child : children) CloseWindow(child);
  // The gadgets' widgets go with the window's widget.
  std::erase_if(uidetail::gGadgets, [&](const auto& g) { return g.second.window == window; });
  // Looked up again, since closing the children has changed the map in the meantime.
  it = gWindows.find(window);
  QPointer<WindowWidget> widget = it->second.widget;
  // The record goes before the widget, so events sent during the deletion no longer find the
  // window by number.
  gWindows.erase(it);
  delete widget.data();
  // A second click on the close box must not reach the next loop as a fresh close.
  uidetail::DropQueuedEvents(window, 0);
}

bool WindowExists(int64_t window) { return FindWindow(window) != nullptr; }

void HideWindow(int64_t window, bool hidden) {
  if (WindowWidget* w = FindWindow(window)) w->setVisible(!hidden);
}

void SetWindowTitle(int64_t window, std::string_view title) {
  if (WindowWidget* w = FindWindow(window)) w->setWindowTitle(uidetail::ToQ(title));
}

std::string WindowTitle(int64_t window) {
  WindowWidget* w = FindWindow(window);
  return w ? uidetail::FromQ(w->windowTitle()) : std::string();
}

int WindowInnerWidth(int64_t window) {
  WindowWidget* w = FindWindow(window);
  return w ? w->width() : 0;
}

int WindowInnerHeight(int64_t window) {
  WindowWidget* w = FindWindow(window);
  // The widget's height includes the menu bar's clientTop, which is taken off here; the width
  // needs no correction.
  return w ? w->height() - w->clientTop : 0;
}

void ResizeWindow(int64_t window, int innerWidth, int innerHeight) {
  WindowWidget* w = FindWindow(window);
  if (!w || innerWidth < 0 || innerHeight < 0) return;
  const unsigned flags = gWindows[window].flags;
  QSize size(innerWidth, innerHeight + w->clientTop);
  if (flags & kWinSizeable) {
    // Clamped as Qt will clamp it, so the known size matches the real one. With a minimum width of
    // 300, asking for 200 stores 300; storing 200 would make resizeEvent report the program's own
    // change.
    size = size.expandedTo(w->minimumSize()).boundedTo(w->maximumSize());
    w->SetKnownSize(size);
    w->resize(size);
  } else {
    w->SetKnownSize(size);
    w->setFixedSize(size);
  }
}

void SetWindowMinimumSize(int64_t window, int innerWidth, int innerHeight) {
  WindowWidget* w = FindWindow(window);
  if (!w || !(gWindows[window].flags & kWinSizeable)) return;
  // Negative limits count as 0. The menu bar is added because Qt's minimum applies to the whole
  // widget: 200 inner pixels under a 20 pixel bar give 220.
  const QSize minimum(std::max(innerWidth, 0), std::max(innerHeight, 0) + w->clientTop);
  // Growing the window to its new minimum is the program's own change.
  w->SetKnownSize(w->size().expandedTo(minimum));
  // Qt may resize the window inside this call, so the known size has to be stored first: 400x300
  // with a minimum of 500x200 becomes 500x300 without a kEventSize.
  w->setMinimumSize(minimum);
}

void ActivateWindow(int64_t window) {
  if (WindowWidget* w = FindWindow(window)) {
    w->raise();
    w->activateWindow();
  }
}

int64_t ActiveWindow() { return uidetail::ActiveWindowNow(); }

bool WindowMinimised(int64_t window) {
  WindowWidget* w = FindWindow(window);
  return w && w->isMinimized();
}

void EnableRawMouse(int64_t window, bool on) {
  if (WindowWidget* w = FindWindow(window)) {
    w->rawMouse = on;
    // Forgets a press from before the switch; otherwise the next press would first queue a release
    // for it.
    w->buttonDown = false;
  }
}

}  // namespace plat

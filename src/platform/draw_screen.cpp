// The windowed drawing screen: a child widget on a window's inner area that shows the
// front buffer, with a back buffer that drawing passes paint and FlipScreen copies to
// the front, or that shows a numbered image straight from its pixels. Also the mouse
// position of a window.
#include <QBackingStore>
#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QWindow>

#include <cstring>

#include "platform/draw_internal.h"
#include "platform/draw_testing.h"
#include "platform/ui_internal.h"

namespace plat {

namespace {

// Paints the front buffer, or the image it follows, and reports the left button's
// presses to its window as the window's own (raw mouse messages at window positions).
class ScreenWidget : public QWidget {
 public:
  ScreenWidget(uidetail::WindowWidget* window, const QImage* front)
      : QWidget(window), window_(window->Number()), front_(front) {
    // Every pixel is painted from the front buffer: no background erase, no flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QImage* shown = image_ != 0 ? drawdetail::FindImage(image_) : front_;
    for (const QRect& area : event->region()) {
      const QRect inside = shown ? area.intersected(shown->rect()) : QRect();
      if (!inside.isEmpty()) p.drawImage(inside.topLeft(), *shown, inside);
      // Beyond an image smaller than the screen: black, as a new screen.
      for (const QRect& rest : QRegion(area).subtracted(inside)) p.fillRect(rest, Qt::black);
    }
  }

 public:
  // The image shown from its own pixels; 0 for the front buffer.
  void Follow(int64_t image) { image_ = image; }
  int64_t Following() const { return image_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override { Report(event, kEventLeftButtonDown); }
  void mouseReleaseEvent(QMouseEvent* event) override { Report(event, kEventLeftButtonUp); }
  // Qt sends this in place of the second press.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    Report(event, kEventLeftDoubleClick);
  }

 private:
  void Report(QMouseEvent* event, int64_t code) {
    // Taken here, so the window under the screen does not report it a second time.
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    uidetail::RawMouse(window_, code, mapToParent(event->position().toPoint()));
  }

  int64_t window_;
  const QImage* front_;   // owned by the screen's state, which outlives the widget
  int64_t image_ = 0;
};

struct Screen {
  QPointer<ScreenWidget> widget;   // null when closed or when its window went away
  QImage back;                     // drawn on by passes on ScreenTarget()
  QImage front;                    // shown
};

Screen gScreen;   // the one windowed screen; main thread
uint64_t gScreenCounter = 0;   // screens opened so far
uint64_t gScreenGeneration = 0;   // the open screen's number, 0 while none is open

// Drops the buffers of a screen whose window was closed under it.
void ForgetLostScreen() {
  if (gScreen.widget.isNull() && !gScreen.back.isNull()) {
    drawdetail::EndPassesOn(&gScreen.back);
    gScreen = Screen{};
  }
}

}  // namespace

namespace drawdetail {

QImage* ScreenBuffer() {
  ForgetLostScreen();
  return gScreen.widget.isNull() ? nullptr : &gScreen.back;
}

}  // namespace drawdetail

bool OpenScreen(int64_t window, int x, int y, int width, int height) {
  CloseScreen();
  uidetail::WindowWidget* w = uidetail::FindWindow(window);
  if (!w || width <= 0 || height <= 0 || width > drawdetail::kMaxImageSide ||
      height > drawdetail::kMaxImageSide) {
    return false;
  }
  QImage back(width, height, QImage::Format_RGB32);
  if (back.isNull()) return false;
  back.fill(Qt::black);
  gScreen.back = back.copy();
  gScreen.front = back;
  gScreen.widget = new ScreenWidget(w, &gScreen.front);
  gScreen.widget->setGeometry(x, y + w->clientTop, width, height);
  gScreen.widget->show();
  gScreenGeneration = ++gScreenCounter;
  return true;
}

void CloseScreen() {
  drawdetail::EndPassesOn(&gScreen.back);
  delete gScreen.widget.data();
  gScreen = Screen{};
}

bool ScreenOpen() { return drawdetail::ScreenBuffer() != nullptr; }

uint64_t ScreenGeneration() { return ScreenOpen() ? gScreenGeneration : 0; }

void FlipScreen() {
  if (!ScreenOpen()) return;
  if (drawdetail::PassOpenOn(&gScreen.back)) {
    // A painter holds the back buffer's pixels: copy them over instead.
    std::memcpy(gScreen.front.bits(), gScreen.back.constBits(),
                static_cast<size_t>(gScreen.back.sizeInBytes()));
  } else {
    gScreen.front.swap(gScreen.back);   // the back now holds an earlier frame
  }
  gScreen.widget->Follow(0);
  gScreen.widget->update();
}

void ShowImageOnScreen(int64_t image) {
  if (!ScreenOpen()) return;
  bool whole = false;
  const QRegion region = drawdetail::TakeUnshownRegion(image, &whole);
  if (gScreen.widget->Following() != image) whole = true;
  gScreen.widget->Follow(image);
  if (whole) {
    gScreen.widget->update();
  } else if (!region.isEmpty()) {
    gScreen.widget->update(region);
  }
}

DrawTarget ScreenTarget() { return DrawTarget{DrawTarget::kScreen, 0}; }

int ScreenWidth() { return ScreenOpen() ? gScreen.back.width() : 0; }

int ScreenHeight() { return ScreenOpen() ? gScreen.back.height() : 0; }

// Scripted tests have no real mouse: there the mouse stands where the script's last
// button message on the window put it.
// Positions are inner ones (below a menu bar).
static QPoint MouseInWindow(uidetail::WindowWidget* w) {
  if (ScriptingEnabled()) return w->lastMouse;
  return w->mapFromGlobal(QCursor::pos()) - QPoint(0, w->clientTop);
}

static QRect InnerRect(const uidetail::WindowWidget* w) {
  return QRect(0, 0, w->width(), w->height() - w->clientTop);
}

int WindowMouseX(int64_t window) {
  uidetail::WindowWidget* w = uidetail::FindWindow(window);
  if (!w || !w->isVisible() || w->isMinimized()) return -1;
  const QPoint pos = MouseInWindow(w);
  return InnerRect(w).contains(pos) ? pos.x() : -1;
}

int WindowMouseY(int64_t window) {
  uidetail::WindowWidget* w = uidetail::FindWindow(window);
  if (!w || !w->isVisible() || w->isMinimized()) return -1;
  const QPoint pos = MouseInWindow(w);
  return InnerRect(w).contains(pos) ? pos.y() : -1;
}

void MoveMouseForTest(int64_t window, int x, int y) {
  if (uidetail::WindowWidget* w = uidetail::FindWindow(window)) {
    QCursor::setPos(w->mapToGlobal(QPoint(x, y + w->clientTop)));
  }
}

int64_t GrabShownScreenForTest(int64_t number) {
  if (!ScreenOpen()) return 0;
  // What the window's backing store holds once the pending repaints are done: the
  // pixels a partly repainted screen really shows. A window that is not exposed has
  // none; the widget is rendered anew then.
  QWidget* top = gScreen.widget->window();
  QCoreApplication::sendPostedEvents(top, QEvent::UpdateRequest);
  QBackingStore* store = top->backingStore();
  QPaintDevice* device = store ? store->paintDevice() : nullptr;
  if (top->windowHandle() && top->windowHandle()->isExposed() && device &&
      device->devType() == QInternal::Image) {
    const QImage* pixels = static_cast<const QImage*>(device);
    const QRect area(gScreen.widget->mapTo(top, QPoint(0, 0)), gScreen.widget->size());
    if (pixels->rect().contains(area) && pixels->devicePixelRatio() == 1.0) {
      return drawdetail::StoreImage(number, pixels->copy(area).convertToFormat(QImage::Format_RGB32));
    }
  }
  return drawdetail::StoreImage(number,
                                gScreen.widget->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

}  // namespace plat

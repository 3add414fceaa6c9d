// Window background colours, image gadgets and the scripted activation of a window.
#include <QLabel>

#include <algorithm>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVariant>

#include "platform/draw_internal.h"
#include "platform/ui_extras.h"
#include "platform/ui_internal.h"

namespace plat {

namespace {

using uidetail::FindWindow;

// Names a dynamic property on the window's own widget, so the colour goes away with the window and
// needs no table of its own.
constexpr const char* kColourProperty = "zeloWindowColour";

// The image gadget's widget: the pixels of the image last set, scaled to its size.
class ImageLabel : public QLabel {
 public:
  explicit ImageLabel(QWidget* parent) : QLabel(parent) { setScaledContents(true); }
  // The number asked for last, kept even when no such image exists.
  int64_t image = 0;
};

}  // namespace

namespace uidetail {

// The cast is unchecked: callers must pass the widget of an Image gadget, as SetGadgetState does
// by testing the kind first.
void ShowGadgetImage(QWidget* gadget, int64_t image) {
  auto* label = static_cast<ImageLabel*>(gadget);
  label->image = image;
  const QImage* pixels = image != 0 ? drawdetail::FindImage(image) : nullptr;
  if (pixels) {
    label->setPixmap(QPixmap::fromImage(*pixels));
  } else {
    // Without this the previous picture would stay on show for image 0 or an unknown number.
    label->clear();
  }
}

int64_t GadgetImage(const QWidget* gadget) { return static_cast<const ImageLabel*>(gadget)->image; }

}  // namespace uidetail

void SetWindowColour(int64_t window, int64_t colour) {
  uidetail::WindowWidget* w = FindWindow(window);
  if (!w) return;
  if (colour < 0) {
    w->setPalette(QPalette());
    w->setAutoFillBackground(false);
    // An invalid QVariant removes a dynamic property, which WindowColour then reports as -1.
    w->setProperty(kColourProperty, QVariant());
    return;
  }
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, drawdetail::OpaqueColour(colour));
  w->setPalette(palette);
  w->setAutoFillBackground(true);
  // The mask keeps the stored value from 0 to 0xFFFFFF, so it can't be mistaken for -1; 0x1FF0000
  // is kept as 0xFF0000.
  w->setProperty(kColourProperty, QVariant::fromValue<qlonglong>(colour & 0xFFFFFF));
}

int64_t WindowColour(int64_t window) {
  uidetail::WindowWidget* w = FindWindow(window);
  if (!w) return -1;
  const QVariant value = w->property(kColourProperty);
  return value.isValid() ? value.toLongLong() : -1;
}

int64_t ImageGadget(int64_t window, int64_t number, int x, int y, int w, int h, int64_t image) {
  return uidetail::AddGadget(window, number, uidetail::GadgetKind::Image, x, y, w, h,
                             [image](QWidget* parent, int64_t) {
                               auto* label = new ImageLabel(parent);
                               uidetail::ShowGadgetImage(label, image);
                               return label;
                             });
}

int64_t ToggleButtonGadget(int64_t window, int64_t number, int x, int y, int w, int h,
                           std::string_view text) {
  const int64_t n = ButtonGadget(window, number, x, y, w, h, text);
  if (uidetail::GadgetRec* rec = uidetail::FindGadgetRec(n)) {
    // The kind stays Button, so the text, click and state code for buttons serves this gadget too;
    // being checkable is what makes setChecked take effect.
    static_cast<QPushButton*>(rec->widget.data())->setCheckable(true);
  }
  return n;
}

int64_t ProgressBarGadget(int64_t window, int64_t number, int x, int y, int w, int h, int64_t minimum,
                          int64_t maximum) {
  return uidetail::AddGadget(window, number, uidetail::GadgetKind::Progress, x, y, w, h,
                             [minimum, maximum](QWidget* parent, int64_t) {
                               auto* bar = new QProgressBar(parent);
                               bar->setRange(static_cast<int>(minimum), static_cast<int>(maximum));
                               // A new QProgressBar stands one below its minimum, so a 0 to 100
                               // bar would report -1 until its first SetGadgetState.
                               bar->setValue(static_cast<int>(minimum));
                               return bar;
                             });
}

namespace uidetail {

void SetProgressValue(QWidget* gadget, int64_t value) {
  auto* bar = static_cast<QProgressBar*>(gadget);
  // QProgressBar ignores values outside its range, so they are clamped first: 150 on a 0 to 100
  // bar gives 100. Clamping in 64 bits before the cast keeps huge values from wrapping.
  bar->setValue(static_cast<int>(std::clamp<int64_t>(value, bar->minimum(), bar->maximum())));
}

int64_t ProgressValue(const QWidget* gadget) { return static_cast<const QProgressBar*>(gadget)->value(); }

}  // namespace uidetail

void ScriptActivateWindow(int64_t window) {
  // Captures the number, not the widget: the window is looked up when the step runs and may have
  // closed by then.
  uidetail::PushWindowStep([window] {
    uidetail::WindowWidget* w = FindWindow(window);
    if (!w || !w->isVisible() || uidetail::BlockedByModal(w)) return false;
    w->raise();
    w->activateWindow();
    return true;
  });
}

}  // namespace plat

// Numbered gadgets (controls) inside the numbered windows: buttons, one-line edit
// fields, static texts, check boxes, images and HTML views, and the gadget events
// they queue.
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>

#include "platform/ui_internal.h"
#include "platform/ui_testing.h"

namespace plat {

namespace uidetail {

GadgetRec* FindGadgetRec(int64_t gadget) {
  auto it = gGadgets.find(gadget);
  if (it == gGadgets.end() || !it->second.widget) return nullptr;
  return &it->second;
}

QWidget* FindGadget(int64_t gadget) {
  GadgetRec* rec = FindGadgetRec(gadget);
  return rec ? rec->widget.data() : nullptr;
}

}  // namespace uidetail

using uidetail::AddGadget;
using uidetail::FindGadget;
using uidetail::FindGadgetRec;
using uidetail::GadgetKind;
using uidetail::GadgetRec;
using uidetail::gGadgets;

namespace {

// Queues the gadget event of a user's action on a gadget.
void QueueGadgetEvent(int64_t gadget, int64_t type) {
  if (GadgetRec* rec = FindGadgetRec(gadget)) {
    uidetail::QueueEvent({kEventGadget, rec->window, gadget, type});
  }
}

// The digits of a text, as a digits-only field would take them when typed.
QString DigitsOnly(const QString& text) {
  QString digits;
  for (QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  }
  return digits;
}

// Reports the user's focus moves of a string gadget (EnableFocusEvents): into it by a
// click or Tab, and out of it after such a move. The focus a window hands to its first
// field when it is activated is not the user's move and is not reported.
class FocusReporter : public QObject {
 public:
  FocusReporter(QObject* parent, int64_t gadget) : QObject(parent), gadget_(gadget) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A click into the field that already holds the focus the window gave it is the
    // user's move into it all the same (Qt sends no focus change then).
    if (event->type() == QEvent::MouseButtonPress && !userFocused_) {
      userFocused_ = true;
      QueueGadgetEvent(gadget_, kEventTypeFocus);
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      const bool users = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                         reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
      if (event->type() == QEvent::FocusIn) {
        userFocused_ = users;
        if (users) QueueGadgetEvent(gadget_, kEventTypeFocus);
      } else if (userFocused_) {
        // Leaving a field the user had moved into; a field that only held the focus
        // the window gave it when it opened reports nothing when the user moves on.
        userFocused_ = false;
        QueueGadgetEvent(gadget_, kEventTypeLostFocus);
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  int64_t gadget_;
  bool userFocused_ = false;
};

constexpr const char* kFocusReporterName = "zeloFocusReporter";

}  // namespace

int64_t ComboBoxGadget(int64_t window, int64_t number, int x, int y, int w, int h) {
  return AddGadget(window, number, GadgetKind::ComboBox, x, y, w, h,
                   [&](QWidget* parent, int64_t n) {
                     auto* combo = new QComboBox(parent);
                     combo->setEditable(false);
                     // activated: the user's choices only, not SetGadgetState.
                     QObject::connect(combo, &QComboBox::activated, combo,
                                      [n] { QueueGadgetEvent(n, kEventTypeChange); });
                     return combo;
                   });
}

void AddGadgetItem(int64_t gadget, std::string_view text) {
  GadgetRec* rec = FindGadgetRec(gadget);
  if (rec && rec->kind == GadgetKind::ComboBox) {
    static_cast<QComboBox*>(rec->widget.data())->addItem(uidetail::ToQ(text));
  } else if (rec) {
    uidetail::ControlAddItem(*rec, text);
  }
}

int64_t CountGadgetItems(int64_t gadget) {
  GadgetRec* rec = FindGadgetRec(gadget);
  if (!rec) return 0;
  if (rec->kind != GadgetKind::ComboBox) return uidetail::ControlCountItems(*rec);
  return static_cast<QComboBox*>(rec->widget.data())->count();
}

void EnableFocusEvents(int64_t gadget, bool on) {
  GadgetRec* rec = FindGadgetRec(gadget);
  if (!rec || rec->kind != GadgetKind::String) return;
  QObject* old = rec->widget->findChild<QObject*>(kFocusReporterName, Qt::FindDirectChildrenOnly);
  if (on && !old) {
    auto* reporter = new FocusReporter(rec->widget.data(), gadget);
    reporter->setObjectName(kFocusReporterName);
    rec->widget->installEventFilter(reporter);
  } else if (!on && old) {
    delete old;   // a deleted filter is removed from the widget
  }
}

void ScriptSelectGadgetItem(int64_t gadget, int64_t index) {
  uidetail::PushWindowStep([gadget, index] {
    GadgetRec* rec = FindGadgetRec(gadget);
    if (!rec || !rec->widget->isVisible() || !rec->widget->isEnabled()) return false;
    if (rec->kind != GadgetKind::ComboBox) return uidetail::ControlChooseItem(gadget, *rec, index);
    auto* combo = static_cast<QComboBox*>(rec->widget.data());
    if (index < 0 || index >= combo->count()) return false;
    combo->setCurrentIndex(static_cast<int>(index));
    QueueGadgetEvent(gadget, kEventTypeChange);
    return true;
  });
}

int64_t ButtonGadget(int64_t window, int64_t number, int x, int y, int w, int h,
                     std::string_view text) {
  return AddGadget(window, number, GadgetKind::Button, x, y, w, h,
                   [&](QWidget* parent, int64_t n) {
                     auto* button = new QPushButton(uidetail::ToQ(text), parent);
                     QObject::connect(button, &QPushButton::clicked, button,
                                      [n] { QueueGadgetEvent(n, kEventTypeClick); });
                     return button;
                   });
}

int64_t StringGadget(int64_t window, int64_t number, int x, int y, int w, int h,
                     std::string_view text, unsigned flags) {
  return AddGadget(window, number, GadgetKind::String, x, y, w, h,
                   [&](QWidget* parent, int64_t n) {
                     auto* edit = new QLineEdit(uidetail::ToQ(text), parent);
                     edit->setReadOnly((flags & kStringReadOnly) != 0);
                     if (flags & kStringNumeric) {
                       edit->setValidator(new QRegularExpressionValidator(
                           QRegularExpression(QStringLiteral("[0-9]*")), edit));
                     }
                     if (flags & kStringPassword) edit->setEchoMode(QLineEdit::Password);
                     if (flags & kStringRight) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                     // textEdited: the user's edits only, not SetGadgetText.
                     QObject::connect(edit, &QLineEdit::textEdited, edit,
                                      [n] { QueueGadgetEvent(n, kEventTypeChange); });
                     return edit;
                   });
}

int64_t TextGadget(int64_t window, int64_t number, int x, int y, int w, int h,
                   std::string_view text, unsigned flags) {
  return AddGadget(window, number, GadgetKind::Text, x, y, w, h,
                   [&](QWidget* parent, int64_t) {
                     auto* label = new QLabel(uidetail::ToQ(text), parent);
                     label->setTextFormat(Qt::PlainText);
                     const Qt::Alignment across = (flags & kTextCenter)  ? Qt::AlignHCenter
                                                  : (flags & kTextRight) ? Qt::AlignRight
                                                                         : Qt::AlignLeft;
                     label->setAlignment(across | Qt::AlignVCenter);
                     if (flags & kTextBorder) {
                       label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                       label->setLineWidth(1);
                     }
                     return label;
                   });
}

int64_t CheckBoxGadget(int64_t window, int64_t number, int x, int y, int w, int h,
                       std::string_view text) {
  return AddGadget(window, number, GadgetKind::CheckBox, x, y, w, h,
                   [&](QWidget* parent, int64_t n) {
                     auto* box = new QCheckBox(uidetail::ToQ(text), parent);
                     // clicked: the user's toggles only, not SetGadgetState.
                     QObject::connect(box, &QCheckBox::clicked, box,
                                      [n] { QueueGadgetEvent(n, kEventTypeClick); });
                     return box;
                   });
}

int64_t WebViewGadget(int64_t window, int64_t number, int x, int y, int w, int h,
                      std::string_view url) {
  return AddGadget(window, number, GadgetKind::WebView, x, y, w, h,
                   [&](QWidget* parent, int64_t) {
                     auto* view = new QTextBrowser(parent);
                     // Local pages and anchors stay in the view; web addresses go to
                     // the system's browser (QDesktopServices).
                     view->setOpenLinks(true);
                     view->setOpenExternalLinks(true);
                     view->setSource(QUrl(uidetail::ToQ(url)));
                     return view;
                   });
}

bool GadgetExists(int64_t gadget) { return FindGadget(gadget) != nullptr; }

void FreeGadget(int64_t gadget) {
  auto it = gGadgets.find(gadget);
  if (it == gGadgets.end()) return;
  QPointer<QWidget> widget = it->second.widget;
  gGadgets.erase(it);
  delete widget.data();
  uidetail::DropQueuedEvents(0, gadget);
}

void SetGadgetText(int64_t gadget, std::string_view text) {
  GadgetRec* rec = FindGadgetRec(gadget);
  if (!rec) return;
  const QString q = uidetail::ToQ(text);
  switch (rec->kind) {
    case GadgetKind::Button:
    case GadgetKind::CheckBox:
      static_cast<QAbstractButton*>(rec->widget.data())->setText(q);
      break;
    case GadgetKind::String:
      static_cast<QLineEdit*>(rec->widget.data())->setText(q);
      break;
    case GadgetKind::Text:
      static_cast<QLabel*>(rec->widget.data())->setText(q);
      break;
    case GadgetKind::Image:
    case GadgetKind::Progress:
      break;   // an image gadget or a progress bar has no text
    case GadgetKind::WebView:
      static_cast<QTextBrowser*>(rec->widget.data())->setSource(QUrl(q));
      break;
    case GadgetKind::Panel:
    case GadgetKind::ListIcon:
      break;   // their texts are their items'
    case GadgetKind::ComboBox: {
      // Selects the item of that text, when there is one.
      auto* combo = static_cast<QComboBox*>(rec->widget.data());
      const int index = combo->findText(q, Qt::MatchExactly);
      if (index >= 0) combo->setCurrentIndex(index);
      break;
    }
  }
}

std::string GetGadgetText(int64_t gadget) {
  GadgetRec* rec = FindGadgetRec(gadget);
  if (!rec) return {};
  switch (rec->kind) {
    case GadgetKind::Button:
    case GadgetKind::CheckBox:
      return uidetail::FromQ(static_cast<QAbstractButton*>(rec->widget.data())->text());
    case GadgetKind::String:
      return uidetail::FromQ(static_cast<QLineEdit*>(rec->widget.data())->text());
    case GadgetKind::Text:
      return uidetail::FromQ(static_cast<QLabel*>(rec->widget.data())->text());
    case GadgetKind::Image:
    case GadgetKind::Progress:
      return {};
    case GadgetKind::WebView:
      return uidetail::FromQ(
          static_cast<QTextBrowser*>(rec->widget.data())->source().toString(QUrl::FullyEncoded));
    case GadgetKind::ComboBox:
      return uidetail::FromQ(static_cast<QComboBox*>(rec->widget.data())->currentText());
    case GadgetKind::Panel:
    case GadgetKind::ListIcon:
      return uidetail::ControlGetText(*rec);
  }
  return {};
}

void SetGadgetState(int64_t gadget, int64_t state) {
  GadgetRec* rec = FindGadgetRec(gadget);
  if (rec && (rec->kind == GadgetKind::CheckBox || rec->kind == GadgetKind::Button)) {
    // A plain button is not checkable and ignores it; a toggle button takes it.
    static_cast<QAbstractButton*>(rec->widget.data())->setChecked(state != 0);
  } else if (rec && rec->kind == GadgetKind::Image) {
    uidetail::ShowGadgetImage(rec->widget.data(), state);
  } else if (rec && rec->kind == GadgetKind::Progress) {
    uidetail::SetProgressValue(rec->widget.data(), state);
  } else if (rec && rec->kind == GadgetKind::ComboBox) {
    auto* combo = static_cast<QComboBox*>(rec->widget.data());
    combo->setCurrentIndex(state >= 0 && state < combo->count() ? static_cast<int>(state) : -1);
  } else if (rec) {
    uidetail::ControlSetState(*rec, state);
  }
}

int64_t GetGadgetState(int64_t gadget) {
  GadgetRec* rec = FindGadgetRec(gadget);
  if (rec && (rec->kind == GadgetKind::CheckBox || rec->kind == GadgetKind::Button)) {
    return static_cast<QAbstractButton*>(rec->widget.data())->isChecked() ? 1 : 0;
  }
  if (rec && rec->kind == GadgetKind::Image) return uidetail::GadgetImage(rec->widget.data());
  if (rec && rec->kind == GadgetKind::Progress) return uidetail::ProgressValue(rec->widget.data());
  if (rec && rec->kind == GadgetKind::ComboBox) {
    return static_cast<QComboBox*>(rec->widget.data())->currentIndex();
  }
  if (rec) return uidetail::ControlGetState(*rec);
  return 0;
}

void DisableGadget(int64_t gadget, bool disabled) {
  if (QWidget* w = FindGadget(gadget)) w->setEnabled(!disabled);
}

void HideGadget(int64_t gadget, bool hidden) {
  if (QWidget* w = FindGadget(gadget)) w->setVisible(!hidden);
}

void ResizeGadget(int64_t gadget, int x, int y, int w, int h) {
  if (GadgetRec* rec = FindGadgetRec(gadget)) {
    // A gadget on a tab page has no menu bar above it.
    const bool inWindow = rec->widget->parentWidget() == uidetail::FindWindow(rec->window);
    rec->widget->setGeometry(x, y + (inWindow ? uidetail::ClientTop(rec->window) : 0), w, h);
  }
}

bool GadgetGeometry(int64_t gadget, int* x, int* y, int* w, int* h) {
  GadgetRec* rec = FindGadgetRec(gadget);
  if (!rec) return false;
  const bool inWindow = rec->widget->parentWidget() == uidetail::FindWindow(rec->window);
  const QRect r = rec->widget->geometry();
  *x = r.x();
  *y = r.y() - (inWindow ? uidetail::ClientTop(rec->window) : 0);
  *w = r.width();
  *h = r.height();
  return true;
}

namespace uidetail {

bool EditGadgetAsUser(int64_t gadget, std::string_view text) {
  GadgetRec* rec = FindGadgetRec(gadget);
  if (!rec) return false;
  if (rec->kind == GadgetKind::String) {
    auto* edit = static_cast<QLineEdit*>(rec->widget.data());
    if (edit->isReadOnly()) return false;   // the user cannot type into it
    // A digits-only field refuses every other typed character.
    edit->setText(edit->validator() ? DigitsOnly(uidetail::ToQ(text)) : uidetail::ToQ(text));
    // One edit, one change event, however many characters it replaced.
    QueueGadgetEvent(gadget, kEventTypeChange);
    return true;
  }
  SetGadgetText(gadget, text);
  return true;
}

bool ClickGadgetAsUser(int64_t gadget) {
  GadgetRec* rec = FindGadgetRec(gadget);
  if (!rec) return false;
  switch (rec->kind) {
    case GadgetKind::Button:
    case GadgetKind::CheckBox:
      // The real signal path: click() emits clicked() as a mouse click does.
      static_cast<QAbstractButton*>(rec->widget.data())->click();
      return true;
    case GadgetKind::String: {
      // A click into a field first makes its window the active one, as the user's
      // click would; the field then takes the focus from the mouse.
      QWidget* top = rec->widget->window();
      if (!top->isActiveWindow()) {
        top->activateWindow();
        QCoreApplication::processEvents();
      }
      rec->widget->setFocus(Qt::MouseFocusReason);
      // Then the press and release themselves, as a click delivers them.
      const QPointF centre(rec->widget->width() / 2.0, rec->widget->height() / 2.0);
      const QPointF global = rec->widget->mapToGlobal(centre);
      for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, centre, global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(rec->widget.data(), &click);
      }
      return true;
    }
    case GadgetKind::Text:
    case GadgetKind::Image:
    case GadgetKind::WebView:
    case GadgetKind::Progress:
      return true;
    case GadgetKind::ComboBox:
    case GadgetKind::ListIcon:
      rec->widget->setFocus(Qt::MouseFocusReason);
      return true;
    case GadgetKind::Panel:
      return true;
  }
  return false;
}

}  // namespace uidetail

bool GadgetShownForTest(int64_t gadget) {
  GadgetRec* rec = FindGadgetRec(gadget);
  return rec && !rec->widget->isHidden();
}

void ScriptRunForTest(std::function<void()> step) {
  uidetail::PushWindowStep([step = std::move(step)] {
    step();
    return true;
  });
}

int WebViewScrollForTest(int64_t gadget) {
  GadgetRec* rec = FindGadgetRec(gadget);
  if (!rec || rec->kind != GadgetKind::WebView) return -1;
  return static_cast<QTextBrowser*>(rec->widget.data())->verticalScrollBar()->value();
}

}  // namespace plat

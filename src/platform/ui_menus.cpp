// Menu bars above the inner area of the numbered windows, their items and check marks,
// the keyboard shortcuts that deliver menu events, and the script steps of both.
#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QApplication>
#include <QMenuBar>
#include <QPalette>
#include <QObject>
#include <QShortcut>

#include <map>
#include <utility>
#include <vector>

#include "platform/ui_internal.h"
#include "platform/ui_testing.h"
#include "platform/ui_menus.h"

namespace plat {

namespace {

using uidetail::FindWindow;
using uidetail::WindowWidget;

struct MenuRec {
  QPointer<QMenuBar> bar;                       // child of the window; gone with it
  int64_t window = 0;
  std::map<int64_t, QPointer<QAction>> items;   // item number -> its action
};

// Keeps a window's menu bar across the window's width (the bar is no layout's child).
class BarFitter : public QObject {
 public:
  explicit BarFitter(QMenuBar* bar) : QObject(bar), bar_(bar) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      const auto* window = static_cast<QWidget*>(watched);
      bar_->setGeometry(0, 0, window->width(), bar_->height());
    }
    return false;
  }

 private:
  QMenuBar* bar_;
};

std::map<int64_t, MenuRec> gMenus;                                   // menu number -> menu
std::map<std::pair<int64_t, int64_t>, QPointer<QShortcut>> gShortcuts;   // (window, keys)

// The menu being built and its open drop-down lists, innermost last.
int64_t gBuilding = -1;
std::vector<QPointer<QMenu>> gLists;

MenuRec* FindMenu(int64_t menu) {
  auto it = gMenus.find(menu);
  if (it == gMenus.end()) return nullptr;
  if (it->second.bar.isNull()) {   // its window was closed
    gMenus.erase(it);
    return nullptr;
  }
  return &it->second;
}

QAction* FindItem(int64_t menu, int64_t item) {
  MenuRec* rec = FindMenu(menu);
  if (!rec) return nullptr;
  auto it = rec->items.find(item);
  return it == rec->items.end() ? nullptr : it->second.data();
}

// Moves the window's inner area (its gadgets, its drawing screen) below a bar of the
// given height and grows the window by the difference, keeping the inner size.
void SetClientTop(WindowWidget* w, QMenuBar* bar, int top) {
  const int delta = top - w->clientTop;
  if (delta == 0) return;
  for (QObject* child : w->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget && widget != bar && !widget->isWindow()) widget->move(widget->pos() + QPoint(0, delta));
  }
  w->clientTop = top;
  const QSize size(w->width(), w->height() + delta);
  w->SetKnownSize(size);   // the program's own change: no size event
  if (w->minimumSize() == w->maximumSize()) {
    w->setFixedSize(size);
  } else {
    const QSize minimum = w->minimumSize();
    if (minimum.height() > 0) w->setMinimumSize(minimum + QSize(0, delta));
    w->resize(size);
  }
}

// The bar's height follows its content (an empty bar may be lower than one with titles).
void FitBar(MenuRec& rec) {
  WindowWidget* w = FindWindow(rec.window);
  if (!w || rec.bar.isNull()) return;
  const int height = rec.bar->sizeHint().height();
  rec.bar->setGeometry(0, 0, w->width(), height);
  SetClientTop(w, rec.bar.data(), height);
}

// The list that the next item goes into, nullptr when no title was given yet.
QMenu* CurrentList() {
  while (!gLists.empty() && gLists.back().isNull()) gLists.pop_back();
  return gLists.empty() ? nullptr : gLists.back().data();
}

MenuRec* BuildingMenu() { return gBuilding < 0 ? nullptr : FindMenu(gBuilding); }

// Queues the menu event of an item or shortcut of a window.
void QueueMenuEvent(int64_t window, int64_t item) {
  uidetail::QueuedEvent e;
  e.code = kEventMenu;
  e.window = window;
  e.menu = item;
  uidetail::QueueEvent(e);
}

// A window the user could act on now (shown, not behind a modal window).
bool WindowReachable(int64_t window) {
  WindowWidget* w = FindWindow(window);
  return w && w->isVisible() && !uidetail::BlockedByModal(w);
}

QKeySequence KeysOf(int64_t keys) {
  const int64_t letter = keys & 0xFFFF;
  if (letter < 'A' || letter > 'Z') return {};
  int combined = Qt::Key_A + static_cast<int>(letter - 'A');
  if (keys & kShortcutAlt) combined |= Qt::ALT;
  if (keys & kShortcutControl) combined |= Qt::CTRL;
  if (keys & kShortcutShift) combined |= Qt::SHIFT;
  return QKeySequence(combined);
}

}  // namespace

bool CreateMenuBar(int64_t menu, int64_t window) {
  WindowWidget* w = FindWindow(window);
  if (!w || menu < 0) return false;
  FreeMenu(menu);
  for (auto& [number, rec] : gMenus) {
    if (rec.window == window && !rec.bar.isNull()) {
      FreeMenu(number);   // one bar per window
      break;
    }
  }
  auto* bar = new QMenuBar(w);
  // Plain widget, drawn by the program's own style on every platform.
  bar->setNativeMenuBar(false);
  // In the desktop's colours, whatever colour the program gives its window: a bar
  // that took a dark window colour would keep the desktop's dark text on it.
  const QPalette desktop = QApplication::palette();
  QPalette own;
  for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Button,
                                         QPalette::ButtonText, QPalette::Base, QPalette::Text,
                                         QPalette::Highlight, QPalette::HighlightedText}) {
    own.setColor(role, desktop.color(role));
  }
  bar->setPalette(own);
  bar->setAutoFillBackground(true);
  w->installEventFilter(new BarFitter(bar));
  bar->show();
  gMenus[menu] = MenuRec{bar, window, {}};
  gBuilding = menu;
  gLists.clear();
  FitBar(gMenus[menu]);
  return true;
}

void MenuTitle(std::string_view caption) {
  MenuRec* rec = BuildingMenu();
  if (!rec) return;
  gLists.clear();
  gLists.emplace_back(rec->bar->addMenu(uidetail::ToQ(caption)));
  FitBar(*rec);
}

void MenuItem(int64_t item, std::string_view caption) {
  MenuRec* rec = BuildingMenu();
  QMenu* list = CurrentList();
  if (!rec || !list) return;
  if (QAction* old = FindItem(gBuilding, item)) delete old;
  QAction* action = list->addAction(uidetail::ToQ(caption));
  const int64_t window = rec->window;
  // The program sets the marks: a choice of a marked item must not toggle its mark.
  QObject::connect(action, &QAction::triggered, action, [action, window, item](bool checked) {
    if (action->isCheckable()) action->setChecked(!checked);
    QueueMenuEvent(window, item);
  });
  rec->items[item] = action;
}

void MenuSeparator() {
  if (QMenu* list = CurrentList()) list->addSeparator();
}

void OpenSubMenu(std::string_view caption) {
  if (QMenu* list = CurrentList()) gLists.emplace_back(list->addMenu(uidetail::ToQ(caption)));
}

void CloseSubMenu() {
  if (gLists.size() > 1) gLists.pop_back();
}

bool MenuExists(int64_t menu) { return FindMenu(menu) != nullptr; }

void FreeMenu(int64_t menu) {
  MenuRec* rec = FindMenu(menu);
  if (!rec) {
    gMenus.erase(menu);
    return;
  }
  if (WindowWidget* w = FindWindow(rec->window)) SetClientTop(w, rec->bar.data(), 0);
  delete rec->bar.data();   // its lists, actions and fitter go with it
  gMenus.erase(menu);
  if (gBuilding == menu) {
    gBuilding = -1;
    gLists.clear();
  }
}

void SetMenuItemChecked(int64_t menu, int64_t item, bool checked) {
  if (QAction* action = FindItem(menu, item)) {
    action->setCheckable(true);
    action->setChecked(checked);
  }
}

bool MenuItemChecked(int64_t menu, int64_t item) {
  QAction* action = FindItem(menu, item);
  return action && action->isChecked();
}

void SetMenuItemText(int64_t menu, int64_t item, std::string_view caption) {
  if (QAction* action = FindItem(menu, item)) action->setText(uidetail::ToQ(caption));
}

std::string MenuItemText(int64_t menu, int64_t item) {
  QAction* action = FindItem(menu, item);
  return action ? uidetail::FromQ(action->text()) : std::string();
}

bool AddKeyboardShortcut(int64_t window, int64_t keys, int64_t item) {
  WindowWidget* w = FindWindow(window);
  const QKeySequence sequence = KeysOf(keys);
  if (!w || sequence.isEmpty()) return false;
  RemoveKeyboardShortcut(window, keys);
  auto* shortcut = new QShortcut(sequence, w);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, shortcut,
                   [window, item] { QueueMenuEvent(window, item); });
  gShortcuts[{window, keys}] = shortcut;
  return true;
}

void RemoveKeyboardShortcut(int64_t window, int64_t keys) {
  auto it = gShortcuts.find({window, keys});
  if (it == gShortcuts.end()) return;
  delete it->second.data();
  gShortcuts.erase(it);
}

void ScriptChooseMenuItem(int64_t menu, int64_t item) {
  uidetail::PushWindowStep([menu, item] {
    MenuRec* rec = FindMenu(menu);
    QAction* action = FindItem(menu, item);
    if (!rec || !action || !action->isEnabled() || !WindowReachable(rec->window)) return false;
    action->trigger();   // the real signal path, as a click on the item
    return true;
  });
}

void ScriptPressShortcut(int64_t window, int64_t keys) {
  uidetail::PushWindowStep([window, keys] {
    auto it = gShortcuts.find({window, keys});
    if (it == gShortcuts.end() || it->second.isNull() || !it->second->isEnabled() ||
        !WindowReachable(window)) {
      return false;
    }
    Q_EMIT it->second->activated();   // the connection Qt's key handling would fire
    return true;
  });
}

bool MenuBarColoursForTest(int64_t window, int64_t* text, int64_t* paper) {
  for (const auto& [number, rec] : gMenus) {
    if (rec.window != window || rec.bar.isNull()) continue;
    const QPalette& p = rec.bar->palette();
    const auto bgr = [](const QColor& c) {
      return static_cast<int64_t>(c.red()) | (static_cast<int64_t>(c.green()) << 8) |
             (static_cast<int64_t>(c.blue()) << 16);
    };
    *text = bgr(p.color(QPalette::WindowText));
    *paper = bgr(p.color(QPalette::Window));
    return true;
  }
  return false;
}

}  // namespace plat

// Tab panels, multi-column lists, gadget colours, and where new gadgets go while a
// tab page is being built.
#include "platform/ui_controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVariant>

#include <vector>

#include "platform/draw_internal.h"
#include "platform/ui_internal.h"
#include "platform/ui_testing.h"

namespace plat {

namespace {

using uidetail::FindGadgetRec;
using uidetail::GadgetKind;
using uidetail::GadgetRec;

// The tab page that new gadgets of gBuildWindow go onto (OpenGadgetList); null when
// none. Main thread.
QPointer<QWidget> gBuildPage;
// Window that owns gBuildPage, 0 when no list is open. GadgetContainer compares it, so a gadget
// made for another window while a page is open still goes onto that other window.
int64_t gBuildWindow = 0;

// Set while the program itself changes a list's selection: only the user's changes
// queue events.
bool gProgramSelects = false;

// Colours are kept as dynamic properties on the widget itself, so they go away with it and need no
// clean-up here. A missing property means the colour was not set.
constexpr const char* kFrontProperty = "zeloFrontColour";
constexpr const char* kBackProperty = "zeloBackColour";

// The window number is taken from the gadget's record when the event happens. A number without a
// record queues nothing.
void QueueGadgetEvent(int64_t gadget, int64_t type) {
  if (GadgetRec* rec = FindGadgetRec(gadget)) {
    uidetail::QueueEvent({kEventGadget, rec->window, gadget, type});
  }
}

// The cast is unchecked: it relies on the kind ListIcon being registered with a QTreeWidget, as
// ListIconGadget does. Other kinds give null, which callers use to tell the kinds apart.
QTreeWidget* AsList(const GadgetRec& rec) {
  return rec.kind == GadgetKind::ListIcon ? static_cast<QTreeWidget*>(rec.widget.data()) : nullptr;
}

QTabWidget* AsPanel(const GadgetRec& rec) {
  return rec.kind == GadgetKind::Panel ? static_cast<QTabWidget*>(rec.widget.data()) : nullptr;
}

// Row index of the selected item, -1 when nothing is selected. The list is in single selection
// mode, so the first selected item is the whole selection.
int SelectedRow(const QTreeWidget* list) {
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.first());
}

// Selects a row without queueing an event. A row out of range clears the selection: in a list of 3
// rows, both -1 and 3 give a null item. Qt emits itemSelectionChanged inside these calls, so the
// flag must stay set until the last of them has returned.
void SelectRow(QTreeWidget* list, int64_t row) {
  gProgramSelects = true;
  QTreeWidgetItem* item =
      row >= 0 && row < list->topLevelItemCount() ? list->topLevelItem(static_cast<int>(row)) : nullptr;
  list->clearSelection();
  list->setCurrentItem(item);
  if (item) {
    item->setSelected(true);
    list->scrollToItem(item);
  }
  gProgramSelects = false;
}

// Both colours of a gadget as last set (-1: the window system's), applied to its
// widget. Buttons take a style sheet, since the styles draw their face from their own
// gradients rather than the palette's colour.
void ApplyColours(GadgetRec& rec) {
  QWidget* w = rec.widget.data();
  const QVariant front = w->property(kFrontProperty);
  const QVariant back = w->property(kBackProperty);
  if (rec.kind == GadgetKind::Button) {
    QString sheet;
    if (back.isValid()) {
      // A style sheet background replaces the style's own button frame, so the border and padding
      // have to be given here too.
      sheet += QStringLiteral("background-color: %1; border: 1px solid #808080; padding: 2px;")
                   .arg(drawdetail::OpaqueColour(back.toLongLong()).name());
    }
    if (front.isValid()) {
      sheet += QStringLiteral("color: %1;").arg(drawdetail::OpaqueColour(front.toLongLong()).name());
    }
    // With neither colour set the sheet is empty, which gives the button its normal look back.
    w->setStyleSheet(sheet);
    return;
  }
  QPalette palette;   // the application's, then ours on top
  // Edit fields, combo boxes and lists paint their inside with the Base and Text roles, the other
  // widgets with Window and WindowText. Setting the wrong pair would show no change.
  const bool field = rec.kind == GadgetKind::String || rec.kind == GadgetKind::ComboBox ||
                     rec.kind == GadgetKind::ListIcon;
  if (back.isValid()) {
    palette.setColor(field ? QPalette::Base : QPalette::Window,
                     drawdetail::OpaqueColour(back.toLongLong()));
  }
  if (front.isValid()) {
    const QColor c = drawdetail::OpaqueColour(front.toLongLong());
    palette.setColor(field ? QPalette::Text : QPalette::WindowText, c);
  }
  // The palette was built afresh, so a colour that has been unset falls back to the application's
  // instead of lingering from the last call.
  w->setPalette(palette);
  // A plain widget such as a label does not paint its Window colour unless told to fill its
  // background; fields fill theirs with Base anyway.
  w->setAutoFillBackground(back.isValid() && !field);
}

}  // namespace

namespace uidetail {

// Gives the parent for a new gadget and, in *top, the offset to add to its y: 0 on a tab page,
// clientTop on the window itself. Null, with *top left unwritten, when the window does not exist.
// If the open page has been deleted, the QPointer is null and gadgets go onto the window again.
QWidget* GadgetContainer(int64_t window, int* top) {
  WindowWidget* w = FindWindow(window);
  if (!w) return nullptr;
  if (gBuildPage && gBuildWindow == window) {
    *top = 0;
    return gBuildPage.data();
  }
  *top = w->clientTop;
  return w;
}

// Overwrites the record of an existing number; the widget of the old record is not touched here.
void RegisterGadget(int64_t number, QWidget* widget, int64_t window, GadgetKind kind) {
  gGadgets[number] = GadgetRec{widget, window, kind};
}

void ControlAddItem(GadgetRec& rec, std::string_view text) {
  if (QTabWidget* panel = AsPanel(rec)) {
    // The new tab gets an empty page, which OpenGadgetList later picks as the parent for gadgets.
    panel->addTab(new QWidget(panel), ToQ(text));
  } else if (QTreeWidget* list = AsList(rec)) {
    // Line feeds separate the cells of a row: "a\nb" puts a in column 0 and b in column 1.
    auto* item = new QTreeWidgetItem(ToQ(text).split(QLatin1Char('\n')));
    list->addTopLevelItem(item);
  }
}

int64_t ControlCountItems(const GadgetRec& rec) {
  if (const QTabWidget* panel = AsPanel(rec)) return panel->count();
  if (const QTreeWidget* list = AsList(rec)) return list->topLevelItemCount();
  return 0;
}

// An index out of range is ignored by a panel but clears the selection of a list. Neither queues
// an event: the panel's handler listens to tab clicks, and SelectRow sets gProgramSelects.
void ControlSetState(GadgetRec& rec, int64_t state) {
  if (QTabWidget* panel = AsPanel(rec)) {
    if (state >= 0 && state < panel->count()) panel->setCurrentIndex(static_cast<int>(state));
  } else if (QTreeWidget* list = AsList(rec)) {
    SelectRow(list, state);
  }
}

// -1 for a panel without tabs or a list without a selection.
int64_t ControlGetState(const GadgetRec& rec) {
  if (const QTabWidget* panel = AsPanel(rec)) return panel->currentIndex();
  if (const QTreeWidget* list = AsList(rec)) return SelectedRow(list);
  return 0;
}

// Caption of the current tab, or the first cell of the selected row; empty when there is none.
std::string ControlGetText(const GadgetRec& rec) {
  if (const QTabWidget* panel = AsPanel(rec)) {
    return panel->currentIndex() < 0 ? std::string() : FromQ(panel->tabText(panel->currentIndex()));
  }
  if (const QTreeWidget* list = AsList(rec)) {
    const int row = SelectedRow(list);
    return row < 0 ? std::string() : FromQ(list->topLevelItem(row)->text(0));
  }
  return {};
}

// Makes a choice as the user would. Changing the index or calling SelectRow queues nothing by
// itself, so the event is queued here, exactly once: a change for a panel, a click for a list.
// False, with nothing changed or queued, when the index is out of range or the kind is another.
bool ControlChooseItem(int64_t number, GadgetRec& rec, int64_t index) {
  if (QTabWidget* panel = AsPanel(rec)) {
    if (index < 0 || index >= panel->count()) return false;
    panel->setCurrentIndex(static_cast<int>(index));
    QueueGadgetEvent(number, kEventTypeChange);
    return true;
  }
  if (QTreeWidget* list = AsList(rec)) {
    if (index < 0 || index >= list->topLevelItemCount()) return false;
    SelectRow(list, index);
    QueueGadgetEvent(number, kEventTypeClick);
    return true;
  }
  return false;
}

}  // namespace uidetail

int64_t PanelGadget(int64_t window, int64_t number, int x, int y, int w, int h) {
  // The handler captures n, the number passed in by AddGadget, because the caller's number may be
  // kNewNumber.
  return uidetail::AddGadget(window, number, GadgetKind::Panel, x, y, w, h, [](QWidget* parent, int64_t n) {
    auto* panel = new QTabWidget(parent);
    // tabBarClicked: the user's changes of tab only, not SetGadgetState.
    QObject::connect(panel, &QTabWidget::tabBarClicked, panel, [panel, n](int index) {
      // The signal comes before the tab is switched, so currentIndex is still the old tab: with
      // tab 0 in front, a click on tab 2 queues an event and a click on tab 0 does not. A click
      // beside the tabs gives -1.
      if (index >= 0 && index != panel->currentIndex()) QueueGadgetEvent(n, kEventTypeChange);
    });
    return panel;
  });
}

// Sends the window's new gadgets onto the given tab until CloseGadgetList. On failure an earlier
// open page stays in force. Calls do not nest: a second successful one replaces the first.
bool OpenGadgetList(int64_t panel, int64_t tab) {
  GadgetRec* rec = FindGadgetRec(panel);
  QTabWidget* tabs = rec ? AsPanel(*rec) : nullptr;
  if (!tabs || tab < 0 || tab >= tabs->count()) return false;
  gBuildPage = tabs->widget(static_cast<int>(tab));
  gBuildWindow = rec->window;
  return true;
}

void CloseGadgetList() {
  gBuildPage = nullptr;
  gBuildWindow = 0;
}

int64_t ListIconGadget(int64_t window, int64_t number, int x, int y, int w, int h,
                       std::string_view firstCaption, int firstWidth) {
  // The outer lambda refers to the caption and width of this call, so it may not be kept beyond
  // it. The signal handler inside outlives the call and therefore copies list and n.
  return uidetail::AddGadget(window, number, GadgetKind::ListIcon, x, y, w, h, [&](QWidget* parent, int64_t n) {
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Otherwise Qt would widen the last column to fill the view and override its given width.
    list->header()->setStretchLastSection(false);
    list->header()->setMinimumSectionSize(1);   // the program's widths, however narrow
    list->setColumnCount(1);
    list->headerItem()->setText(0, uidetail::ToQ(firstCaption));
    list->setColumnWidth(0, firstWidth);
    QObject::connect(list, &QTreeWidget::itemSelectionChanged, list, [list, n] {
      // A selection that has become empty is not reported as a click.
      if (!gProgramSelects && SelectedRow(list) >= 0) QueueGadgetEvent(n, kEventTypeClick);
    });
    return list;
  });
}

// Inserts a column before position column, clamped to the ends: with 3 columns, -1 inserts at 0
// and 7 at 3. Qt adds the new column at the right end, so captions, cells and widths are then
// moved by hand.
void AddGadgetColumn(int64_t gadget, int64_t column, std::string_view caption, int width) {
  GadgetRec* rec = FindGadgetRec(gadget);
  QTreeWidget* list = rec ? AsList(*rec) : nullptr;
  if (!list) return;
  const int count = list->columnCount();
  const int at = column < 0 ? 0 : column > count ? count : static_cast<int>(column);
  // Widths belong to positions, not to captions, so they are read before the column count changes
  // and written back shifted.
  std::vector<int> widths;
  for (int c = 0; c < count; ++c) widths.push_back(list->columnWidth(c));
  widths.insert(widths.begin() + at, width);
  list->setColumnCount(count + 1);
  // Captions and cells right of the new column move one to the right.
  auto shift = [&](QTreeWidgetItem* item, const QString& fresh) {
    // Runs from right to left so that each text is read before it is overwritten. Inserting at 1
    // into A, B, C: C goes to 3, B to 2, then position 1 takes the fresh text.
    for (int c = count; c > at; --c) item->setText(c, item->text(c - 1));
    item->setText(at, fresh);
  };
  shift(list->headerItem(), uidetail::ToQ(caption));
  for (int r = 0; r < list->topLevelItemCount(); ++r) shift(list->topLevelItem(r), QString());
  for (int c = 0; c <= count; ++c) list->setColumnWidth(c, widths[static_cast<size_t>(c)]);
}

int64_t CountGadgetColumns(int64_t gadget) {
  GadgetRec* rec = FindGadgetRec(gadget);
  QTreeWidget* list = rec ? AsList(*rec) : nullptr;
  return list ? list->columnCount() : 0;
}

int GadgetColumnWidth(int64_t gadget, int64_t column) {
  GadgetRec* rec = FindGadgetRec(gadget);
  QTreeWidget* list = rec ? AsList(*rec) : nullptr;
  if (!list || column < 0 || column >= list->columnCount()) return 0;
  return list->columnWidth(static_cast<int>(column));
}

std::string GetGadgetItemText(int64_t gadget, int64_t row, int64_t column) {
  GadgetRec* rec = FindGadgetRec(gadget);
  if (!rec) return {};
  if (QTreeWidget* list = AsList(*rec)) {
    if (column < 0 || column >= list->columnCount()) return {};
    // Row -1 reads the column's caption.
    const QTreeWidgetItem* item = row == -1 ? list->headerItem()
                                  : row >= 0 && row < list->topLevelItemCount()
                                      ? list->topLevelItem(static_cast<int>(row))
                                      : nullptr;
    return item ? uidetail::FromQ(item->text(static_cast<int>(column))) : std::string();
  }
  // Panels and combo boxes have one text per item, so column is ignored from here on.
  if (QTabWidget* panel = AsPanel(*rec)) {
    if (row < 0 || row >= panel->count()) return {};
    return uidetail::FromQ(panel->tabText(static_cast<int>(row)));
  }
  if (rec->kind == GadgetKind::ComboBox) {
    auto* combo = static_cast<QComboBox*>(rec->widget.data());
    if (row < 0 || row >= combo->count()) return {};
    return uidetail::FromQ(combo->itemText(static_cast<int>(row)));
  }
  return {};
}

void ClearGadgetItems(int64_t gadget) {
  GadgetRec* rec = FindGadgetRec(gadget);
  if (!rec) return;
  if (QTreeWidget* list = AsList(*rec)) {
    // Clearing a list drops its selection, which must not count as the user's doing. The columns
    // and their captions stay.
    gProgramSelects = true;
    list->clear();
    gProgramSelects = false;
  } else if (rec->kind == GadgetKind::ComboBox) {
    static_cast<QComboBox*>(rec->widget.data())->clear();
  }
}

void SetGadgetColour(int64_t gadget, int64_t which, int64_t colour) {
  GadgetRec* rec = FindGadgetRec(gadget);
  if (!rec || (which != kColourFront && which != kColourBack)) return;
  const char* property = which == kColourFront ? kFrontProperty : kBackProperty;
  // A negative colour stores an invalid QVariant, which removes the property and so restores the
  // default. Other values keep their low 24 bits: 0x12ABCDEF is stored as 0xABCDEF.
  rec->widget->setProperty(property,
                           colour < 0 ? QVariant() : QVariant::fromValue<qlonglong>(colour & 0xFFFFFF));
  ApplyColours(*rec);
}

// -1 when the colour is not set, the gadget does not exist or which is neither of the two
// constants.
int64_t GetGadgetColour(int64_t gadget, int64_t which) {
  GadgetRec* rec = FindGadgetRec(gadget);
  if (!rec || (which != kColourFront && which != kColourBack)) return -1;
  const QVariant value = rec->widget->property(which == kColourFront ? kFrontProperty : kBackProperty);
  return value.isValid() ? value.toLongLong() : -1;
}

// Renders the widget into an image and returns the pixel as 0x00BBGGRR: red 255, green 128, blue 0
// gives 0x0080FF. -1 for a missing gadget or a point outside the image.
int64_t GadgetPixelForTest(int64_t gadget, int x, int y) {
  GadgetRec* rec = FindGadgetRec(gadget);
  if (!rec) return -1;
  const QImage image = rec->widget->grab().toImage();
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return -1;
  const QColor c = image.pixelColor(x, y);
  return static_cast<int64_t>(c.red()) | (static_cast<int64_t>(c.green()) << 8) |
         (static_cast<int64_t>(c.blue()) << 16);
}

}  // namespace plat

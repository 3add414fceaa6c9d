// Tab panels, multi-column lists and gadget colours. Main thread only. Numbers,
// events and scripting as in ui.h.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// --- tab panel: a row of tabs, each with a page of gadgets. Created without tabs;
// AddGadgetItem(panel, caption) appends a tab, CountGadgetItems counts them,
// GetGadgetItemText(panel, tab, 0) gives a caption. SetGadgetState shows a tab by
// index, GetGadgetState gives the tab shown (-1 without tabs). The user's change of
// tab queues kEventGadget with kEventTypeChange; SetGadgetState queues nothing.
int64_t PanelGadget(int64_t window, int64_t number, int x, int y, int w, int h);
// Gadgets created after this call, in the panel's window, go onto the page of tab
// `tab` (positions relative to the page) until CloseGadgetList. False (nothing
// changes) when the panel or the tab does not exist.
bool OpenGadgetList(int64_t panel, int64_t tab);
// Gadgets go into their window again.
void CloseGadgetList();

// --- multi-column list: a header with captions, one row per item, whole rows
// selected. Created with its first column; AddGadgetColumn adds more.
// AddGadgetItem(list, text) appends a row whose cells are the text's parts between
// "\n" characters; CountGadgetItems counts the rows; ClearGadgetItems empties it.
// SetGadgetState(list, row) selects and highlights a row (-1: none) and scrolls it
// into view; GetGadgetState gives the selected row (-1 when none). The user's
// selection of a row queues kEventGadget with kEventTypeClick.
int64_t ListIconGadget(int64_t window, int64_t number, int x, int y, int w, int h,
                       std::string_view firstCaption, int firstWidth);
// Inserts a column at `column` (0 = first; past the end appends) with its caption
// and width in pixels.
void AddGadgetColumn(int64_t list, int64_t column, std::string_view caption, int width);
int64_t CountGadgetColumns(int64_t list);   // 0 for any other gadget
int GadgetColumnWidth(int64_t list, int64_t column);   // pixels; 0 when none
// A column's caption for row -1, else a cell; "" outside the list. For a drop-down
// list or a tab panel: the text of item `row` (column ignored).
std::string GetGadgetItemText(int64_t gadget, int64_t row, int64_t column = 0);
// Removes every item of a drop-down list or row of a list (a tab panel keeps its tabs).
void ClearGadgetItems(int64_t gadget);

// --- colours, 0x00BBGGRR. Front is the text, back the background (of a button its
// face). -1 gives the window system's colour back.
constexpr int64_t kColourFront = 1;
constexpr int64_t kColourBack = 2;
void SetGadgetColour(int64_t gadget, int64_t which, int64_t colour);
// The colour set last, -1 when none was set or the gadget does not exist.
int64_t GetGadgetColour(int64_t gadget, int64_t which);

}  // namespace plat

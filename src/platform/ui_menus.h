// Menu bars of the numbered windows, and keyboard shortcuts that deliver menu events.
// Main thread only.
//
// A menu bar stands above its window's inner area, as on the systems the program was
// first written for: the inner size, the positions of gadgets and of the drawing screen
// and the mouse positions stay those the program knows; the window grows by the bar.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Creates menu `menu` (the program's own number) as the menu bar of a window and makes
// it the menu that the building calls below add to. A menu of the same number, or a
// bar the window already has, is freed first. False when the window does not exist or
// the number is negative.
bool CreateMenuBar(int64_t menu, int64_t window);

// Building calls, in the order the menu reads. Each acts on the menu created last and
// does nothing when there is none.
// A title of the bar; the items that follow go into its drop-down list.
void MenuTitle(std::string_view caption);
// An item; choosing it queues kEventMenu on the menu's window with EventMenu() = item.
// Item numbers are unique within a menu: a repeated number replaces the older item.
void MenuItem(int64_t item, std::string_view caption);
void MenuSeparator();
// A submenu of the current list; the items that follow go into it until CloseSubMenu.
void OpenSubMenu(std::string_view caption);
void CloseSubMenu();

bool MenuExists(int64_t menu);
void FreeMenu(int64_t menu);   // the window shrinks back to its inner size

// Check marks. The user's choice of an item does not change its mark: the program sets
// marks (an item that was never marked shows none).
void SetMenuItemChecked(int64_t menu, int64_t item, bool checked);
bool MenuItemChecked(int64_t menu, int64_t item);   // false for an unknown item
void SetMenuItemText(int64_t menu, int64_t item, std::string_view caption);
std::string MenuItemText(int64_t menu, int64_t item);   // "" for an unknown item

// Keys of a shortcut: modifiers ORed with one upper-case letter 'A' to 'Z'.
constexpr int64_t kShortcutAlt = int64_t{1} << 16;
constexpr int64_t kShortcutControl = int64_t{1} << 17;
constexpr int64_t kShortcutShift = int64_t{1} << 18;

// While the window is the active window, the keys queue kEventMenu on it with
// EventMenu() = item. Keys already given to the window are taken over. False for a
// window that does not exist or keys without a letter.
bool AddKeyboardShortcut(int64_t window, int64_t keys, int64_t item);
void RemoveKeyboardShortcut(int64_t window, int64_t keys);

// --- scripted driving (see ui.h): window steps taken by WaitEvent in script order. A
// step whose menu item, shortcut or window cannot be reached (window hidden or behind a
// modal window, item disabled) is dropped and counted as skipped.
void ScriptChooseMenuItem(int64_t menu, int64_t item);
void ScriptPressShortcut(int64_t window, int64_t keys);

}  // namespace plat

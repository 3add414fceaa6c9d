// Menu bars, keyboard shortcuts, window colours and image gadgets.
#include "platform/ui_menus.h"

#include <algorithm>
#include <cmath>
#include <ios>

#include "platform/draw.h"
#include "platform/ui.h"
#include "platform/ui_extras.h"
#include "platform/ui_testing.h"
#include "ui_fixture.h"

namespace {

using uitest::UiTest;

constexpr int64_t kMenu = 42;

// File: New (10), separator, Recent > (20, 21); Mode: Compact (30), Advanced (31).
void BuildSmallMenu(int64_t window) {
  ASSERT_TRUE(plat::CreateMenuBar(kMenu, window));
  plat::MenuTitle("File");
  plat::MenuItem(10, "New");
  plat::MenuSeparator();
  plat::OpenSubMenu("Recent");
  plat::MenuItem(20, "a.ept");
  plat::MenuItem(21, "b.ept");
  plat::CloseSubMenu();
  plat::MenuTitle("Mode");
  plat::MenuItem(30, "Compact");
  plat::MenuItem(31, "Advanced");
}

TEST_F(UiTest, MenuItemsQueueMenuEventsAndKeepTheProgramsMarks) {
  const int64_t w = Open(26, 400, 300);
  BuildSmallMenu(w);
  EXPECT_TRUE(plat::MenuExists(kMenu));
  EXPECT_EQ(plat::MenuItemText(kMenu, 21), "b.ept");
  plat::SetMenuItemText(kMenu, 21, "testplans/c.ept");
  EXPECT_EQ(plat::MenuItemText(kMenu, 21), "testplans/c.ept");
  EXPECT_EQ(plat::MenuItemText(kMenu, 99), "");

  // A submenu item and a top-level item, each once, on the menu's window.
  plat::ScriptChooseMenuItem(kMenu, 21);
  plat::ScriptChooseMenuItem(kMenu, 30);
  EXPECT_EQ(Next(), plat::kEventMenu);
  EXPECT_EQ(plat::EventMenu(), 21);
  EXPECT_EQ(plat::EventWindow(), w);
  EXPECT_EQ(Next(), plat::kEventMenu);
  EXPECT_EQ(plat::EventMenu(), 30);
  EXPECT_EQ(Next(50), 0);

  // Choosing an item leaves its mark as the program set it, marked or not.
  plat::SetMenuItemChecked(kMenu, 31, true);
  plat::ScriptChooseMenuItem(kMenu, 31);
  plat::ScriptChooseMenuItem(kMenu, 30);
  EXPECT_EQ(Next(), plat::kEventMenu);
  EXPECT_EQ(Next(), plat::kEventMenu);
  EXPECT_TRUE(plat::MenuItemChecked(kMenu, 31));
  EXPECT_FALSE(plat::MenuItemChecked(kMenu, 30));
  plat::SetMenuItemChecked(kMenu, 31, false);
  EXPECT_FALSE(plat::MenuItemChecked(kMenu, 31));

  // Unknown items and a menu whose window is gone are steps that nobody can take.
  plat::ScriptChooseMenuItem(kMenu, 99);
  EXPECT_EQ(Next(50), 0);
  EXPECT_EQ(plat::ScriptStepsSkipped(), 1u);
  plat::CloseWindow(w);
  EXPECT_FALSE(plat::MenuExists(kMenu));
  plat::ScriptChooseMenuItem(kMenu, 10);
  EXPECT_EQ(Next(50), 0);
  EXPECT_EQ(plat::ScriptStepsSkipped(), 2u);
}

TEST_F(UiTest, MenuBarStandsAboveTheInnerArea) {
  const int64_t w = Open(26, 400, 300);
  plat::EnableRawMouse(w, true);
  const int64_t button = plat::ButtonGadget(w, plat::kNewNumber, 0, 0, 60, 20, "Top left");
  BuildSmallMenu(w);
  // The inner size and positions are the program's, the bar comes on top of them.
  EXPECT_EQ(plat::WindowInnerWidth(w), 400);
  EXPECT_EQ(plat::WindowInnerHeight(w), 300);
  plat::ResizeWindow(w, 534, 408);
  EXPECT_EQ(plat::WindowInnerWidth(w), 534);
  EXPECT_EQ(plat::WindowInnerHeight(w), 408);
  EXPECT_EQ(Next(50), 0);   // the program's own resizes queue no size event
  plat::ScriptResizeWindow(w, 600, 420);
  EXPECT_EQ(Next(), plat::kEventSize);
  EXPECT_EQ(plat::WindowInnerHeight(w), 420);

  // A press at inner (5, 5) reaches the gadget made before the bar; one at (100, 5)
  // reaches the window's inner area there, not the bar.
  plat::ScriptMouseAt(w, plat::kEventLeftButtonDown, 5, 5);
  plat::ScriptMouseAt(w, plat::kEventLeftButtonUp, 5, 5);
  EXPECT_EQ(Next(), plat::kEventGadget);
  EXPECT_EQ(plat::EventGadget(), button);
  plat::ScriptMouseAt(w, plat::kEventLeftButtonDown, 100, 5);
  EXPECT_EQ(Next(), plat::kEventLeftButtonDown);
  EXPECT_EQ(plat::WindowMouseX(w), 100);
  EXPECT_EQ(plat::WindowMouseY(w), 5);

  // Without the bar the window is its inner area again.
  plat::FreeMenu(kMenu);
  EXPECT_FALSE(plat::MenuExists(kMenu));
  EXPECT_EQ(plat::WindowInnerHeight(w), 420);
  plat::ScriptMouseAt(w, plat::kEventLeftButtonDown, 5, 5);
  plat::ScriptMouseAt(w, plat::kEventLeftButtonUp, 5, 5);
  EXPECT_EQ(Next(), plat::kEventGadget);
}

TEST_F(UiTest, ShortcutsDeliverMenuEventsOfTheirWindow) {
  const int64_t main = Open(26, 300, 200);
  const int64_t other = Open(plat::kNewNumber, 200, 100);
  EXPECT_TRUE(plat::AddKeyboardShortcut(main, plat::kShortcutAlt | 'X', 5189));
  EXPECT_TRUE(plat::AddKeyboardShortcut(main, plat::kShortcutAlt | 'W', 5188));
  EXPECT_FALSE(plat::AddKeyboardShortcut(main, plat::kShortcutAlt, 1));   // no letter
  EXPECT_FALSE(plat::AddKeyboardShortcut(12345, plat::kShortcutAlt | 'X', 1));

  plat::ScriptPressShortcut(main, plat::kShortcutAlt | 'X');
  plat::ScriptPressShortcut(main, plat::kShortcutAlt | 'W');
  plat::ScriptPressShortcut(other, plat::kShortcutAlt | 'X');   // not given to that window
  EXPECT_EQ(Next(), plat::kEventMenu);
  EXPECT_EQ(plat::EventMenu(), 5189);
  EXPECT_EQ(plat::EventWindow(), main);
  EXPECT_EQ(Next(), plat::kEventMenu);
  EXPECT_EQ(plat::EventMenu(), 5188);
  EXPECT_EQ(Next(50), 0);
  EXPECT_EQ(plat::ScriptStepsSkipped(), 1u);

  plat::RemoveKeyboardShortcut(main, plat::kShortcutAlt | 'X');
  plat::ScriptPressShortcut(main, plat::kShortcutAlt | 'X');
  EXPECT_EQ(Next(50), 0);
  EXPECT_EQ(plat::ScriptStepsSkipped(), 2u);
}

TEST_F(UiTest, WindowColourAndImageGadget) {
  const int64_t w = Open(plat::kNewNumber, 300, 200);
  EXPECT_EQ(plat::WindowColour(w), -1);
  plat::SetWindowColour(w, 0x101010);
  EXPECT_EQ(plat::WindowColour(w), 0x101010);
  plat::SetWindowColour(w, -1);
  EXPECT_EQ(plat::WindowColour(w), -1);
  EXPECT_EQ(plat::WindowColour(12345), -1);

  ASSERT_EQ(plat::CreateImage(5760, 100, 20, 24, 0x0000FF), 5760);
  const int64_t swatch = plat::ImageGadget(w, 5540, 220, 35, 100, 20, 5760);
  ASSERT_EQ(swatch, 5540);
  EXPECT_EQ(plat::GetGadgetState(swatch), 5760);
  EXPECT_EQ(plat::GetGadgetText(swatch), "");
  plat::SetGadgetState(swatch, 0);
  EXPECT_EQ(plat::GetGadgetState(swatch), 0);
  // A click on an image queues nothing.
  plat::ScriptClickGadget(swatch);
  EXPECT_EQ(Next(50), 0);
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  plat::FreeImage(5760);
}

TEST_F(UiTest, ScriptedActivationDeactivatesTheOtherWindow) {
  const int64_t a = Open(plat::kNewNumber, 200, 100);
  const int64_t b = Open(plat::kNewNumber, 200, 100);
  plat::ScriptActivateWindow(b);
  plat::ScriptActivateWindow(a);
  bool bLostFocus = false;
  for (int i = 0; i < 50 && !bLostFocus; ++i) {
    bLostFocus = plat::WaitEvent(2) == plat::kEventDeactivate && plat::EventWindow() == b;
  }
  EXPECT_TRUE(bLostFocus);
  EXPECT_EQ(plat::ActiveWindow(), a);
}

}  // namespace

namespace {

// Relative luminance of a 0x00BBGGRR colour, 0..1, and the contrast ratio of two.
double Luminance(int64_t colour) {
  const auto channel = [](int64_t v) {
    const double c = static_cast<double>(v & 0xFF) / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour) + 0.7152 * channel(colour >> 8) + 0.0722 * channel(colour >> 16);
}

double Contrast(int64_t a, int64_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A window in the program's dark colour, before or after its menu bar exists: the bar
// keeps readable text on its own background.
TEST_F(UiTest, MenuBarStaysReadableOnADarkWindow) {
  for (const bool colourFirst : {true, false}) {
    SCOPED_TRACE(colourFirst ? "window coloured first" : "menu bar first");
    const int64_t w = Open(plat::kNewNumber, 400, 300);
    if (colourFirst) plat::SetWindowColour(w, 0x101010);
    BuildSmallMenu(w);
    if (!colourFirst) plat::SetWindowColour(w, 0x101010);
    int64_t text = 0, paper = 0;
    ASSERT_TRUE(plat::MenuBarColoursForTest(w, &text, &paper));
    EXPECT_GE(Contrast(text, paper), 4.5) << std::hex << text << " on " << paper;
    plat::CloseWindow(w);
  }
}

}  // namespace

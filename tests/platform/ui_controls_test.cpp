// Tab panels, multi-column lists, field kinds, text flags and gadget colours.
#include <gtest/gtest.h>

#include "platform/ui.h"
#include "platform/ui_controls.h"
#include "platform/ui_extras.h"
#include "platform/ui_testing.h"
#include "ui_fixture.h"

namespace {

using uitest::UiTest;

// The panel is filled the way a program builds a dialog: AddGadgetItem makes a tab, OpenGadgetList
// sends the gadgets made next into that tab's page, and CloseGadgetList sends them back to the
// window. OpenGadgetList refuses a tab that has not been added yet.
TEST_F(UiTest, TabPanelBuildsIntoItsPagesAndShowsTheChosenTab) {
  const int64_t w = Open(plat::kNewNumber, 400, 300);
  const int64_t panel = plat::PanelGadget(w, plat::kNewNumber, 5, 5, 390, 290);
  ASSERT_NE(panel, 0);
  EXPECT_EQ(plat::GetGadgetState(panel), -1);
  EXPECT_FALSE(plat::OpenGadgetList(panel, 0));   // no tab yet
  int64_t buttons[2] = {};
  for (int tab = 0; tab < 2; ++tab) {
    plat::AddGadgetItem(panel, tab == 0 ? "First" : "Second");
    ASSERT_TRUE(plat::OpenGadgetList(panel, tab));
    buttons[tab] = plat::ButtonGadget(w, plat::kNewNumber, 10, 10, 80, 20, "B");
    plat::CloseGadgetList();
  }
  const int64_t outside = plat::ButtonGadget(w, plat::kNewNumber, 0, 0, 10, 10, "x");
  EXPECT_EQ(plat::CountGadgetItems(panel), 2);
  EXPECT_EQ(plat::GetGadgetItemText(panel, 1), "Second");
  // Adding the first tab moved the state from -1 to 0 without any SetGadgetState, so buttons[1]
  // lies on a hidden page in the first scripted click.
  EXPECT_EQ(plat::GetGadgetState(panel), 0);

  // Only the shown page's gadgets can be clicked; a scripted choice of tab is the
  // user's and queues a change, the program's choice does not.
  plat::ScriptClickGadget(buttons[1]);
  // Next returns 0 only after its whole wait has run out, so checks that nothing comes pass 50 ms
  // instead of the default 200.
  EXPECT_EQ(Next(50), 0);
  EXPECT_EQ(plat::ScriptStepsSkipped(), 1u);
  plat::ScriptSelectGadgetItem(panel, 1);
  // This is the same click that was just skipped. It works now because steps are taken in order:
  // the selection shows page 1 first, so the panel's change event comes before the button's.
  plat::ScriptClickGadget(buttons[1]);
  ASSERT_EQ(Next(), plat::kEventGadget);
  EXPECT_EQ(plat::EventGadget(), panel);
  EXPECT_EQ(plat::EventType(), plat::kEventTypeChange);
  ASSERT_EQ(Next(), plat::kEventGadget);
  EXPECT_EQ(plat::EventGadget(), buttons[1]);
  EXPECT_EQ(plat::EventWindow(), w);
  EXPECT_EQ(plat::GetGadgetText(panel), "Second");
  plat::SetGadgetState(panel, 0);
  EXPECT_EQ(plat::GetGadgetState(panel), 0);
  EXPECT_EQ(Next(50), 0);
  plat::ScriptClickGadget(outside);   // built after CloseGadgetList: in the window
  EXPECT_EQ(Next(), plat::kEventGadget);
  EXPECT_EQ(plat::EventGadget(), outside);

  // Closing the window takes the pages' gadgets with it.
  plat::CloseWindow(w);
  EXPECT_FALSE(plat::GadgetExists(buttons[0]));
  EXPECT_FALSE(plat::OpenGadgetList(panel, 0));
}

TEST_F(UiTest, ListWithColumnsRowsAndSelection) {
  const int64_t w = Open(plat::kNewNumber, 500, 300);
  const int64_t list = plat::ListIconGadget(w, plat::kNewNumber, 5, 5, 490, 290, "Entry", 50);
  ASSERT_NE(list, 0);
  plat::AddGadgetColumn(list, 1, "Name", 300);
  plat::AddGadgetColumn(list, 2, "Flag", 70);
  // The insertion at 1 moves "Name" from column 1 to 2 and "Flag" from 2 to 3, which gives the
  // widths 50, 20, 300, 70.
  plat::AddGadgetColumn(list, 1, "Between", 20);   // inserted: the later columns move
  EXPECT_EQ(plat::CountGadgetColumns(list), 4);
  const char* captions[] = {"Entry", "Between", "Name", "Flag"};
  const int widths[] = {50, 20, 300, 70};
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    // Row -1 addresses the header, so the captions are read with the same call as the cells.
    EXPECT_EQ(plat::GetGadgetItemText(list, -1, c), captions[c]);
    EXPECT_EQ(plat::GadgetColumnWidth(list, c), widths[c]);
  }
  EXPECT_EQ(plat::GetGadgetState(list), -1);
  // Cells are split at the newlines. The doubled newline leaves column 1, "Between", empty, so
  // "USB (COM3)" lands in column 2 and "Yes" in column 3.
  plat::AddGadgetItem(list, "0\n\nUSB (COM3)\nYes");
  plat::AddGadgetItem(list, "1\n\nOther (COM12)");   // fewer cells: the rest empty
  EXPECT_EQ(plat::CountGadgetItems(list), 2);
  EXPECT_EQ(plat::GetGadgetItemText(list, 1, 2), "Other (COM12)");
  EXPECT_EQ(plat::GetGadgetItemText(list, 1, 3), "");
  // A row or column out of range reads as an empty string, just like a cell that was never filled.
  EXPECT_EQ(plat::GetGadgetItemText(list, 2, 0), "");
  EXPECT_EQ(plat::GetGadgetItemText(list, 0, 9), "");

  // The program's selection queues nothing; the user's (scripted) one a click.
  plat::SetGadgetState(list, 1);
  EXPECT_EQ(plat::GetGadgetState(list), 1);
  // The text of a list is the first cell of its selected row, here the "1" of row 1.
  EXPECT_EQ(plat::GetGadgetText(list), "1");
  EXPECT_EQ(Next(50), 0);
  plat::ScriptSelectGadgetItem(list, 0);
  plat::ScriptSelectGadgetItem(list, 5);   // no such row: dropped
  ASSERT_EQ(Next(), plat::kEventGadget);
  EXPECT_EQ(plat::EventGadget(), list);
  EXPECT_EQ(plat::GetGadgetState(list), 0);
  EXPECT_EQ(Next(50), 0);
  EXPECT_EQ(plat::ScriptStepsSkipped(), 1u);
  plat::SetGadgetState(list, -1);
  EXPECT_EQ(plat::GetGadgetState(list), -1);

  // A row is selected again first; otherwise the -1 expected after the clear would already be
  // there from the line above.
  plat::SetGadgetState(list, 0);
  plat::ClearGadgetItems(list);
  EXPECT_EQ(plat::CountGadgetItems(list), 0);
  EXPECT_EQ(plat::GetGadgetState(list), -1);
  EXPECT_EQ(plat::GetGadgetItemText(list, -1, 2), "Name");   // the header stays
  EXPECT_EQ(Next(50), 0);
}

TEST_F(UiTest, FieldKindsTakeOnlyWhatTheUserCouldType) {
  const int64_t w = Open(plat::kNewNumber, 300, 120);
  struct Case {
    unsigned flags;
    const char* typed;
    const char* kept;   // nullptr: the edit is dropped, the text stays "old"
  };
  // The numeric field filters single characters instead of refusing the edit: "12a3-4" loses the
  // letter and the minus, and 1234 stays.
  const Case cases[] = {
      {0, "a1 b2", "a1 b2"},
      {plat::kStringReadOnly, "new", nullptr},
      {plat::kStringNumeric, "12a3-4", "1234"},
      {plat::kStringPassword, "secret", "secret"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The read-only case expects a skipped count of exactly 1, so no step of an earlier case may
    // be left to add to it.
    plat::ClearScript();
    const int64_t field = plat::StringGadget(w, plat::kNewNumber, 5, 5, 200, 20, "old", c.flags);
    plat::ScriptSetGadgetText(field, c.typed);
    if (c.kept == nullptr) {
      EXPECT_EQ(Next(50), 0);
      EXPECT_EQ(plat::ScriptStepsSkipped(), 1u);
      EXPECT_EQ(plat::GetGadgetText(field), "old");
    } else {
      EXPECT_EQ(Next(), plat::kEventGadget);
      EXPECT_EQ(plat::EventType(), plat::kEventTypeChange);
      EXPECT_EQ(plat::GetGadgetText(field), c.kept);
    }
    // The program may always set the text.
    plat::SetGadgetText(field, "COM 5");
    // Letters and a space would not pass the numeric field's filter, so this shows that
    // SetGadgetText goes around both that filter and the read-only flag.
    EXPECT_EQ(plat::GetGadgetText(field), "COM 5");
    plat::FreeGadget(field);
  }
}

TEST_F(UiTest, GadgetColoursShowAndCanBeTakenBack) {
  const int64_t w = Open(plat::kNewNumber, 300, 120);
  const int64_t tag = plat::TextGadget(w, plat::kNewNumber, 5, 5, 120, 20, "PKM600",
                                       plat::kTextCenter | plat::kTextBorder);
  const int64_t button = plat::ButtonGadget(w, plat::kNewNumber, 5, 40, 120, 40, "TRX803");
  struct Case {
    int64_t gadget;
    int64_t colour;
  };
  // Colours are 0x00BBGGRR, so 0x00FFFF is yellow. Each gadget gets two colours in turn, which
  // shows that a later one replaces the earlier one in the painted pixels too.
  const Case cases[] = {{tag, 0x00FFFF}, {tag, 0xE6E6E6}, {button, 0x00FF00}, {button, 0xC0C0C0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    plat::SetGadgetColour(c.gadget, plat::kColourBack, c.colour);
    EXPECT_EQ(plat::GetGadgetColour(c.gadget, plat::kColourBack), c.colour);
    // Inside the border, away from the text: the background as set.
    EXPECT_EQ(plat::GadgetPixelForTest(c.gadget, 4, 4), c.colour);
  }
  plat::SetGadgetColour(tag, plat::kColourFront, 0xA0A0A0);
  EXPECT_EQ(plat::GetGadgetColour(tag, plat::kColourFront), 0xA0A0A0);
  EXPECT_EQ(plat::GetGadgetColour(tag, 3), -1);
  plat::SetGadgetColour(tag, plat::kColourBack, -1);
  EXPECT_EQ(plat::GetGadgetColour(tag, plat::kColourBack), -1);
  // No fixed default colour is assumed: the pixel only has to differ from 0xE6E6E6, the last
  // background the loop gave this gadget.
  EXPECT_NE(plat::GadgetPixelForTest(tag, 4, 4), 0xE6E6E6);
  // An unknown gadget answers -1 as well, so the result alone does not tell it from a gadget
  // without a colour of its own.
  EXPECT_EQ(plat::GetGadgetColour(999999, plat::kColourBack), -1);
}

}  // namespace

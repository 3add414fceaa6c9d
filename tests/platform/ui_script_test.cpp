// Gadgets, scripted driving of a dialog procedure, and the standard dialogs.
#include <string>

#include "platform/ui.h"
#include "ui_fixture.h"

namespace {

using uitest::UiTest;

TEST_F(UiTest, GadgetEventsComeFromTheUserOnly) {
  const int64_t w = Open(plat::kNewNumber, 300, 200);
  const int64_t ok = plat::ButtonGadget(w, plat::kNewNumber, 10, 10, 80, 25, "OK");
  const int64_t box = plat::CheckBoxGadget(w, plat::kNewNumber, 10, 40, 120, 25, "Log");
  const int64_t edit = plat::StringGadget(w, 77, 10, 70, 120, 25, "start");
  const int64_t label = plat::TextGadget(w, plat::kNewNumber, 10, 100, 120, 25, "<b>x</b>");
  ASSERT_EQ(ok, plat::kFirstDynamicNumber);
  ASSERT_EQ(edit, 77);
  EXPECT_EQ(plat::GetGadgetText(label), "<b>x</b>");
  EXPECT_EQ(plat::GetGadgetText(edit), "start");

  // Program changes queue nothing.
  plat::SetGadgetText(edit, "typed by the program");
  plat::SetGadgetState(box, 1);
  plat::SetGadgetState(box, 0);
  EXPECT_EQ(Next(30), 0);

  plat::ScriptClickGadget(ok);
  plat::ScriptClickGadget(box);
  plat::ScriptSetGadgetText(edit, "12.5");
  EXPECT_EQ(Next(), plat::kEventGadget);
  EXPECT_EQ(plat::EventGadget(), ok);
  EXPECT_EQ(plat::EventWindow(), w);
  EXPECT_EQ(plat::EventType(), plat::kEventTypeClick);
  EXPECT_EQ(Next(), plat::kEventGadget);
  EXPECT_EQ(plat::EventGadget(), box);
  EXPECT_EQ(plat::GetGadgetState(box), 1);
  EXPECT_EQ(Next(), plat::kEventGadget);
  EXPECT_EQ(plat::EventGadget(), edit);
  EXPECT_EQ(plat::EventType(), plat::kEventTypeChange);
  EXPECT_EQ(plat::GetGadgetText(edit), "12.5");
  EXPECT_EQ(Next(30), 0);

  // Disabled or hidden gadgets cannot be used; steps on them are dropped.
  plat::DisableGadget(ok, true);
  plat::HideGadget(box, true);
  plat::ScriptClickGadget(ok);
  plat::ScriptClickGadget(box);
  plat::ScriptClickGadget(424242);   // no such gadget
  EXPECT_EQ(Next(40), 0);
  EXPECT_EQ(plat::ScriptStepsSkipped(), 3u);
  EXPECT_EQ(plat::GetGadgetState(box), 1);

  // A freed gadget takes its pending events with it.
  plat::DisableGadget(ok, false);
  plat::ScriptClickGadget(ok);
  EXPECT_EQ(plat::WaitEvent(0), plat::kEventGadget);   // performs the click
  plat::PostEvent(plat::kEventGadget, w, ok);
  plat::FreeGadget(ok);
  EXPECT_FALSE(plat::GadgetExists(ok));
  EXPECT_EQ(Next(30), 0);
  // Closing the window frees the rest.
  plat::CloseWindow(w);
  EXPECT_FALSE(plat::GadgetExists(edit));
}

// A dialog procedure as the program writes them: fixed window and gadget numbers, its
// own loop on WaitEvent until the window closes. Returns 1 and the name when OK was
// clicked with a name, 0 when the window was closed. An empty name is refused.
constexpr int64_t kNameWindow = 2408, kNameEdit = 2409, kNameOk = 2410;

int RunNameDialog(std::string& name) {
  if (!plat::OpenWindow(kNameWindow, 0, 0, 260, 90, "Name",
                        plat::kWinTitleBar | plat::kWinCloseBox | plat::kWinCentred |
                            plat::kWinModal)) {
    return 0;
  }
  plat::StringGadget(kNameWindow, kNameEdit, 10, 10, 240, 25, "");
  plat::ButtonGadget(kNameWindow, kNameOk, 170, 50, 80, 30, "OK");
  int result = 0;
  bool done = false;
  for (int pass = 0; pass < 2000 && !done; ++pass) {   // a test must not hang
    const int64_t event = plat::WaitEvent(1);
    if (plat::EventWindow() != kNameWindow) continue;
    if (event == plat::kEventClose) done = true;
    if (event == plat::kEventGadget && plat::EventGadget() == kNameOk) {
      name = plat::GetGadgetText(kNameEdit);
      if (name.empty()) {
        plat::MessageBox("Name", "Please enter a name.", plat::MessageIcon::Warning);
      } else {
        result = 1;
        done = true;
      }
    }
  }
  plat::CloseWindow(kNameWindow);
  return result;
}

TEST_F(UiTest, ScriptDrivesADialogProcedure) {
  // The main window stays behind the modal dialog; its button cannot be reached.
  ASSERT_EQ(Open(26, 400, 300, "Main"), 26);
  const int64_t mainButton = plat::ButtonGadget(26, plat::kNewNumber, 10, 10, 80, 25, "Go");

  plat::ScriptClickGadget(mainButton);   // blocked by the modal dialog
  plat::ScriptClickGadget(kNameOk);      // empty name: refused with a message...
  plat::ScriptAnswerMessage(plat::kAnswerOk);
  plat::ScriptSetGadgetText(kNameEdit, "Bench 3");   // ...which holds these back
  plat::ScriptClickGadget(kNameOk);
  std::string name;
  EXPECT_EQ(RunNameDialog(name), 1);
  EXPECT_EQ(name, "Bench 3");
  EXPECT_FALSE(plat::WindowExists(kNameWindow));
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
  EXPECT_EQ(plat::ScriptStepsSkipped(), 1u);
  ASSERT_EQ(plat::ShownDialogs().size(), 1u);
  EXPECT_EQ(plat::ShownDialogs()[0].text, "Please enter a name.");
  EXPECT_FALSE(plat::ShownDialogs()[0].unexpected);

  // Closed by its close box; nothing of it reaches the main loop afterwards, and the
  // main window is usable again.
  plat::ScriptCloseWindow(kNameWindow);
  EXPECT_EQ(RunNameDialog(name), 0);
  plat::ScriptClickGadget(mainButton);
  EXPECT_EQ(Next(), plat::kEventGadget);
  EXPECT_EQ(plat::EventGadget(), mainButton);
  EXPECT_EQ(Next(30), 0);
}

TEST_F(UiTest, MessageBoxAnswersAndRecord) {
  const struct {
    plat::MessageButtons buttons;
    int scripted;
    int expected;
  } cases[] = {
      {plat::MessageButtons::YesNo, plat::kAnswerYes, plat::kAnswerYes},
      {plat::MessageButtons::YesNo, plat::kAnswerNo, plat::kAnswerNo},
      {plat::MessageButtons::Ok, plat::kAnswerOk, plat::kAnswerOk},
  };
  for (const auto& c : cases) {
    plat::ScriptAnswerMessage(c.scripted);
    EXPECT_EQ(plat::MessageBox("Question", "Save?", plat::MessageIcon::Info, c.buttons),
              c.expected);
  }
  plat::ScriptAnswerMessage(plat::kAnswerYes);
  plat::MessageBox("error - 17", "Port lost\r\nCheck the cable.", plat::MessageIcon::Error,
                   plat::MessageButtons::YesNo);
  const auto& shown = plat::ShownDialogs();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[3].kind, "message");
  EXPECT_EQ(shown[3].title, "error - 17");
  EXPECT_EQ(shown[3].text, "Port lost\r\nCheck the cable.");
  EXPECT_EQ(shown[3].icon, plat::MessageIcon::Error);
  EXPECT_FALSE(shown[3].unexpected);
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
}

TEST_F(UiTest, DialogsWithoutTheirAnswerReturnCancel) {
  const int64_t w = Open(plat::kNewNumber, 200, 100);
  const int64_t b = plat::ButtonGadget(w, plat::kNewNumber, 0, 0, 50, 20, "B");
  // A window step or an answer of another kind at the head is not an answer; it stays.
  plat::ScriptAnswerInput("text");
  EXPECT_EQ(plat::MessageBox("Q", "Sure?", plat::MessageIcon::Warning,
                             plat::MessageButtons::YesNo),
            plat::kAnswerNo);
  EXPECT_EQ(plat::MessageBox("Note", "Done."), plat::kAnswerOk);   // its only button
  EXPECT_EQ(plat::ChooseColour(0x123456), -1);
  EXPECT_EQ(plat::InputBox("Value", "Enter value for XA:", "1"), "text");
  plat::ScriptClickGadget(b);
  EXPECT_EQ(plat::InputBox("Value", "Enter value for XB:", "2"), "");
  EXPECT_EQ(plat::OpenFileDialog("Open", "", "*.csv"), "");
  EXPECT_EQ(plat::SaveFileDialog("Save", "", "*.csv"), "");
  EXPECT_EQ(plat::ChooseFolderDialog("Folder", ""), "");
  EXPECT_EQ(plat::ScriptStepsLeft(), 1u);
  EXPECT_EQ(Next(), plat::kEventGadget);

  const auto& shown = plat::ShownDialogs();
  const char* kinds[] = {"message", "message", "colour", "input",
                         "input",   "open",    "save",   "folder"};
  const bool unexpected[] = {true, true, true, false, true, true, true, true};
  ASSERT_EQ(shown.size(), std::size(kinds));
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].kind, kinds[i]) << i;
    EXPECT_EQ(shown[i].unexpected, unexpected[i]) << i;
  }
  EXPECT_EQ(shown[0].icon, plat::MessageIcon::Warning);
  EXPECT_EQ(shown[3].text, "Enter value for XA:");
  EXPECT_EQ(shown[3].defaultText, "1");
}

TEST_F(UiTest, ScriptedFileFolderAndColourAnswers) {
  plat::ScriptAnswerFile("results\\run 1.csv");
  plat::ScriptAnswerFile("/home/user/exports/capture.png");
  plat::ScriptAnswerFile("setups\\TRX803");
  plat::ScriptAnswerFile("/data/");
  plat::ScriptAnswerFile("");
  plat::ScriptAnswerColour(0x00336699);
  plat::ScriptAnswerColour(-1);
  plat::ScriptAnswerInput("");
  EXPECT_EQ(plat::OpenFileDialog("Load", "results\\", "CSV (*.csv)|*.csv"),
            "results/run 1.csv");
  EXPECT_EQ(plat::SaveFileDialog("Save capture", "capture.png", "PNG (*.png)|*.png"),
            "/home/user/exports/capture.png");
  EXPECT_EQ(plat::ChooseFolderDialog("Choose CSV output directory", "results"),
            "setups/TRX803/");
  EXPECT_EQ(plat::ChooseFolderDialog("Choose CSV output directory", "results"), "/data/");
  EXPECT_EQ(plat::ChooseFolderDialog("Choose save location for setup files", ""), "");
  EXPECT_EQ(plat::ChooseColour(0xFFFFFF), 0x00336699);
  EXPECT_EQ(plat::ChooseColour(0xFFFFFF), -1);
  EXPECT_EQ(plat::InputBox("Name", "Name:", "x"), "");
  const auto& shown = plat::ShownDialogs();
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_EQ(shown[0].kind, "open");
  EXPECT_EQ(shown[0].title, "Load");
  EXPECT_EQ(shown[0].pattern, "CSV (*.csv)|*.csv");
  EXPECT_EQ(shown[0].defaultText, "results\\");
  EXPECT_EQ(shown[1].kind, "save");
  EXPECT_EQ(shown[2].kind, "folder");
  EXPECT_EQ(shown[5].kind, "colour");
  EXPECT_EQ(shown[5].defaultText, std::to_string(0xFFFFFF));
  for (const auto& d : shown) EXPECT_FALSE(d.unexpected) << d.kind;
}

}  // namespace

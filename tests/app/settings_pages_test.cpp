// The Settings window's shared pages in the running program, driven by scripted steps:
// Setups, Graph and Cursors, Colours, File Export and Data Streaming.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/common_state.h"
#include "core/settings.h"
#include "power/pwx_state.h"
#include "settings_fixture.h"
#include "settings_window/colours_page.h"
#include "settings_window/streaming_page.h"

namespace {

using apptest::SettingsTest;

// Zero-based tab positions, in the caption order that the window test checks: Language/Language is
// 0, Colours 3, File Export 4, Graph 5, Setups 8 and Data Streaming 11. Reordering the tabs means
// changing these too.
constexpr int64_t kTabColours = 3, kTabFileExport = 4, kTabGraph = 5, kTabSetups = 8, kTabStreaming = 11;

// Dialogs shown so far, as "kind|title|text".
std::vector<std::string> Dialogs() {
  // Kind, title and text are joined so that one comparison covers both the dialogs and their
  // order. The default text is left out; a test that needs it reads plat::ShownDialogs() itself.
  std::vector<std::string> shown;
  for (const plat::ShownDialog& d : plat::ShownDialogs()) shown.push_back(d.kind + "|" + d.title + "|" + d.text);
  return shown;
}

TEST_F(SettingsTest, SetupsPageStoresTheGapThePromptAndEveryEditOfThePrefix) {
  // The second argument gives extra members of the "general" section and the third gives whole
  // sections. The gap starts at 3 and the prompt at "YES", so both edits below have something to
  // change.
  Start("TRX803", "", R"("display": {"ribbonGap": 3}, "trx803": {"saveSetupPromptForName": "YES"})");
  std::string gapShown;
  int64_t promptShown = -1;
  std::vector<std::string> prefixes;
  ShowTab(kTabSetups);
  // Inspect queues its body, which runs once RunWindow has the window open. Steps scripted inside
  // the body run after it returns, so what they find must land in variables of the test itself.
  Inspect([&] {
    const int64_t prompt = FindByText("Prompt for setup name?");
    // Gadgets are addressed by their distance from a known box or label. This relies on the page's
    // creation order: a new gadget put between the prompt and the gap would shift these numbers.
    const int64_t prefix = prompt + 2, gap = prompt + 5;
    gapShown = plat::GetGadgetText(gap);
    promptShown = plat::GetGadgetState(prompt);
    // Item 0 of the gap list is the value 1, hence the expected ribbonGap of 1 after a start at 3.
    plat::ScriptSelectGadgetItem(gap, 0);
    plat::ScriptClickGadget(prompt);
    // Each keystroke stores the whole field and saves.
    for (const char* typed : {"R", "Ri", "Rig", "Rig-", "Rig-A"}) {
      plat::ScriptSetGadgetText(prefix, typed);
      // The file is read between keystrokes. Reading it after RunWindow would show just the last
      // text and miss a page that saves late.
      plat::ScriptRunForTest([&] { prefixes.push_back(StoredMember("trx803", "saveSetupPrefix")); });
    }
  });
  RunWindow();
  EXPECT_EQ(gapShown, "3");
  EXPECT_EQ(promptShown, 1);
  EXPECT_EQ(ribbonGap, 1);
  EXPECT_EQ(StoredMember("display", "ribbonGap"), "1");
  EXPECT_EQ(StoredMember("trx803", "saveSetupPromptForName"), "No");
  EXPECT_EQ(prefixes, (std::vector<std::string>{"R", "Ri", "Rig", "Rig-", "Rig-A"}));
}

TEST_F(SettingsTest, SetupsLocationIsTheChosenFolderAndACancelledChooserChangesNothing) {
  Start("TRX803");
  // Saving first makes `before` the program's own output, so the later comparison shows a changed
  // value and not a difference in layout.
  ALL_SaveSystemSettings();
  const std::string before = SettingsFile();
  std::string fieldAfterCancel, fileAfterCancel, fieldAfterChoice;
  ShowTab(kTabSetups);
  Inspect([&] {
    const int64_t prompt = FindByText("Prompt for setup name?");
    const int64_t field = prompt - 2, change = prompt - 1;
    plat::ScriptClickGadget(change);
    // An empty answer means that the chooser was cancelled. The page then opens a message box, so
    // an OK answer must come next in the queue.
    plat::ScriptAnswerFile("");
    plat::ScriptAnswerMessage(plat::kAnswerOk);
    // `field` is copied because it is a local of the Inspect body, which has ended by the time
    // this step runs. The strings belong to the test and can be captured by reference.
    plat::ScriptRunForTest([&, field] {
      fieldAfterCancel = plat::GetGadgetText(field);
      fileAfterCancel = SettingsFile();
    });
    plat::ScriptClickGadget(change);
    // Given without a closing separator, so the "/" expected at the end has to be added on the
    // way.
    plat::ScriptAnswerFile(folder_.Path() + "mysetups");
    plat::ScriptRunForTest([&, field] { fieldAfterChoice = plat::GetGadgetText(field); });
  });
  RunWindow();
  EXPECT_EQ(fieldAfterCancel, "setups\\");
  EXPECT_EQ(fileAfterCancel, before);
  // Two choosers with one message between them: the second chooser was answered, so no message
  // follows it.
  EXPECT_EQ(Dialogs(), (std::vector<std::string>{"folder|Choose save location for setup files|",
                                                 "message|Information|The requester was canceled.",
                                                 "folder|Choose save location for setup files|"}));
  // The chooser opens at the location in force, which is still "setups\" at the first click.
  EXPECT_EQ(plat::ShownDialogs()[0].defaultText, "setups\\");
  // The chooser gives the folder with its closing separator.
  EXPECT_EQ(saveSetupFileLocation, folder_.Path() + "mysetups/");
  EXPECT_EQ(fieldAfterChoice, saveSetupFileLocation);
  EXPECT_EQ(StoredMember("trx803", "saveSetupFileLocation"), saveSetupFileLocation);
}

TEST_F(SettingsTest, GraphPageKeepsTheDecimationOutOfTheSettingsAndRedoesThePowerGraph) {
  Start("TRX803");
  // Set to 1 beforehand, so the 0 expected afterwards shows that the new choice marked the
  // decimated power data as out of date.
  PWX_DecimationValid.store(1);
  std::string decimationShown, infoShown;
  bool cursorsHeader = false;
  ShowTab(kTabGraph);
  Inspect([&] {
    // Both lists directly follow their labels, so the label's number plus one is the list.
    const int64_t decimation = FindByText("Display Decimation Algorithm --->") + 1;
    const int64_t info = FindByText("INFO Box Draw Order --->") + 1;
    decimationShown = plat::GetGadgetText(decimation);
    infoShown = plat::GetGadgetText(info);
    cursorsHeader = FindByText("Cursor Settings") != 0;
    plat::ScriptSelectGadgetItem(decimation, 1);
    plat::ScriptSelectGadgetItem(info, 1);
  });
  RunWindow(2);
  EXPECT_EQ(decimationShown, "Min/Max (peaks preserved)");
  EXPECT_EQ(infoShown, "In Front of Traces (default)");
  EXPECT_TRUE(cursorsHeader);
  // The choice takes effect in memory. The last check searches the whole file for the name, so
  // storing it under any section would fail.
  EXPECT_EQ(decimationAlgo, 1);
  EXPECT_EQ(PWX_DecimationValid.load(), 0);
  // Item 1 puts the box behind the traces: the flag becomes 1 where the list first showed "In
  // Front of Traces (default)".
  EXPECT_EQ(metadataOverlayBehind, 1);
  EXPECT_EQ(StoredMember("display", "metadataOverlayBehind"), "1");
  EXPECT_EQ(SettingsFile().find("decimationAlgo"), std::string::npos);
}

// Red is the low byte, green the next and blue the third: 43 + 144 * 256 + 220 * 65536 = 14454827.
// Leading digits count, so "12x" is 12, and empty text is 0. Both 300 and a number too long for 64
// bits become 255.
TEST(ColourOfFields, EachChannelFromItsLeadingDigitsWithinOneByte) {
  struct Case {
    const char *red, *green, *blue;
    int64_t colour;
  };
  const Case cases[] = {
      {"255", "0", "0", 0x0000FF}, {"43", "144", "220", 14454827}, {"", "", "", 0},
      {"300", "20", "5", 0x0514FF}, {"12x", "0", "99999999999999999999", 0xFF000C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.red) + "," + c.green + "," + c.blue);
    EXPECT_EQ(ALL_ColourOfFields(c.red, c.green, c.blue), c.colour);
  }
}

// The Colours page's rows as the tests address them: label text and the palette entry.
struct RowGadgets {
  int64_t swatch, change, red, green, blue, use, reset;
};
// A row takes eight consecutive gadget numbers, the label first. With a label numbered 200, the
// swatch is 201, red is 203 and reset is 207.
RowGadgets ColourRow(int64_t label) {
  return {label + 1, label + 2, label + 3, label + 4, label + 5, label + 6, label + 7};
}

// Five snapshots, numbered 0 to 4 beside the steps that take them, record what the page shows as
// the palette changes. The checks after RunWindow read them by index.
TEST_F(SettingsTest, ColoursPageFieldsFollowThePaletteAndEachRowButtonChangesItsOwnColour) {
  Start("TRX803");
  struct Seen {
    std::vector<std::string> fields;   // every number field of the page
    // -2 is no colour and also differs from -1, which is reported for a colour left at its
    // default, so a value that was never filled in is recognisable.
    int64_t canvasSwatch = -2;
    std::string activeFields;           // "r,g,b" of Active / Selected
  };
  std::vector<Seen> seen;
  auto look = [&seen](int64_t first) {
    Seen s;
    // Covers fifteen rows of eight numbers and one more, from the first label on. The number
    // fields are then picked out by content and not by position.
    for (int64_t g = first; g < first + 15 * 8 + 1; ++g) {
      // Lists are left out by their item count, labels and buttons by their letters. A lone "-"
      // passes the filter, so a field showing a bare dash is collected and then fails the check
      // after the run.
      if (plat::GadgetExists(g) && plat::CountGadgetItems(g) == 0 && plat::GetGadgetText(g) != "" &&
          plat::GetGadgetText(g).find_first_not_of("-0123456789") == std::string::npos) {
        s.fields.push_back(plat::GetGadgetText(g));
      }
    }
    const RowGadgets canvas = ColourRow(FindByText("Master Canvas (#Canvas) ---> "));
    const RowGadgets active = ColourRow(FindByText("Active / Selected (#ControlPaperActive) ---> "));
    s.canvasSwatch = plat::GetGadgetColour(canvas.swatch, plat::kColourBack);
    s.activeFields = plat::GetGadgetText(active.red) + "," + plat::GetGadgetText(active.green) + "," +
                     plat::GetGadgetText(active.blue);
    seen.push_back(s);
  };
  int64_t canvasAfterCancel = -2;
  std::string typedBeforeUse;
  ShowTab(kTabColours);
  Inspect([&] {
    const int64_t first = FindByText("Master Canvas (#Canvas) ---> ");
    const RowGadgets canvas = ColourRow(first);
    const RowGadgets active = ColourRow(FindByText("Active / Selected (#ControlPaperActive) ---> "));
    plat::ScriptRunForTest([&, first] { look(first); });   // 0: as built
    // Typed numbers act only with "< Use"; numbers typed into another row are then
    // overwritten from the palette.
    plat::ScriptSetGadgetText(canvas.red, "255");
    // Values are typed into two rows, but "< Use" is clicked in the canvas row alone. The 7 in the
    // active row must vanish when the fields are refilled.
    plat::ScriptSetGadgetText(canvas.green, "0");
    plat::ScriptSetGadgetText(canvas.blue, "0");
    plat::ScriptSetGadgetText(active.red, "7");
    // Reads the palette itself, which typing must leave at 0x1E1E1E.
    plat::ScriptRunForTest([&] { typedBeforeUse = std::to_string(colours.masterCanvas); });
    plat::ScriptClickGadget(canvas.use);
    plat::ScriptRunForTest([&, first] { look(first); });   // 1: red canvas
    // Empty fields are black; a number above 255 is one byte's most.
    plat::ScriptSetGadgetText(canvas.red, "");
    plat::ScriptSetGadgetText(canvas.green, "");
    plat::ScriptSetGadgetText(canvas.blue, "");
    plat::ScriptClickGadget(canvas.use);
    plat::ScriptRunForTest([&, first] { look(first); });   // 2: black
    // Red and blue show 0 by now, taken from the black canvas, so 300 in green alone gives 0, 255,
    // 0, which is 0x00FF00.
    plat::ScriptSetGadgetText(canvas.green, "300");
    plat::ScriptClickGadget(canvas.use);
    plat::ScriptRunForTest([&, first] { look(first); });   // 3: green 255
    // The chooser: confirmed, then cancelled.
    plat::ScriptClickGadget(canvas.change);
    // Answers use the palette's byte order, and -1 means a cancelled chooser. Each answer is
    // queued right after the click that opens its chooser.
    plat::ScriptAnswerColour(0x123456);
    plat::ScriptClickGadget(canvas.change);
    plat::ScriptAnswerColour(-1);
    // Read after the second chooser, so 0x123456 shows that cancelling kept the confirmed colour.
    plat::ScriptRunForTest([&] { canvasAfterCancel = colours.masterCanvas; });
    // "Default" restores its own row only.
    plat::ScriptSetGadgetText(active.red, "1");
    plat::ScriptClickGadget(active.use);
    // Setting red to 1 first gives "Default" something to undo. 43,144,220 comes back, which is
    // 0xDC902B as one number.
    plat::ScriptClickGadget(active.reset);
    plat::ScriptRunForTest([&, first] { look(first); });   // 4
  });
  RunWindow();
  // The count is asserted before the snapshots are indexed. In the next check, fifteen rows of
  // three fields make 45.
  ASSERT_EQ(seen.size(), 5u);
  ASSERT_EQ(seen[0].fields.size(), 45u);
  for (const std::string& field : seen[0].fields) EXPECT_NE(field, "-");
  EXPECT_EQ(seen[0].canvasSwatch, 0x1E1E1E);
  EXPECT_EQ(seen[0].activeFields, "43,144,220");
  EXPECT_EQ(typedBeforeUse, std::to_string(0x1E1E1E));
  EXPECT_EQ(seen[1].canvasSwatch, 0x0000FF);
  EXPECT_EQ(seen[1].activeFields, "43,144,220");   // the typed 7 is gone
  EXPECT_EQ(seen[2].canvasSwatch, 0);
  EXPECT_EQ(seen[3].canvasSwatch, 0x00FF00);
  EXPECT_EQ(canvasAfterCancel, 0x123456);
  EXPECT_EQ(seen[4].activeFields, "43,144,220");
  EXPECT_EQ(colours.controlPaperActive, 0xDC902B);
  EXPECT_EQ(colours.masterCanvas, 0x123456);   // untouched by the other row's Default
}

TEST_F(SettingsTest, ColoursAreStoredByUpdateStoreOrByAnyLaterSaveAndLoadedAtTheNextStart) {
  Start("TRX803");
  // Removed after Start, so the file read by the first queued step must have been written by
  // Update/Store.
  plat::DeleteFile("settings/system_settings.json");
  plat::Json afterStore;
  std::string canvasBeforeTick;
  ShowTab(kTabColours);
  Inspect([&] {
    const RowGadgets canvas = ColourRow(FindByText("Master Canvas (#Canvas) ---> "));
    plat::ScriptClickGadget(FindByText("Update/Store"));
    plat::ScriptRunForTest([&] { afterStore = ReadJson("settings/system_settings.json"); });
    plat::ScriptSetGadgetText(canvas.red, "1");
    plat::ScriptSetGadgetText(canvas.green, "2");
    plat::ScriptSetGadgetText(canvas.blue, "3");
    plat::ScriptClickGadget(canvas.use);
    plat::ScriptRunForTest([&] {
      // "< Use" changes the palette without saving it, so the file still holds the canvas colour
      // written by Update/Store.
      canvasBeforeTick = StoredMember("colours", "masterCanvas");
      // Brings the File Export tab forward for the click queued next. Its box is looked up
      // earlier, while Colours is showing, so the gadgets of both pages must exist at once.
      plat::SetGadgetState(ALL_SettingsTabPanelForTest(), kTabFileExport);
    });
    // Saving an unrelated setting writes the whole palette too, which is how the new canvas colour
    // reaches the file here.
    plat::ScriptClickGadget(FindByText("Include Top Ribbon"));
  });
  RunWindow();
  ASSERT_TRUE(afterStore.contains("colours"));
  std::vector<std::string> keys;
  for (auto it = afterStore["colours"].begin(); it != afterStore["colours"].end(); ++it) keys.push_back(it.key());
  // One name for each of the fifteen palette rows. Comparing vectors also fixes the order in which
  // the iterator gives them.
  EXPECT_EQ(keys, (std::vector<std::string>{"masterCanvas", "controlBackground", "controlPaper",
                                            "controlPaperActive", "controlText", "controlTextDim", "tablePaperEven",
                                            "tablePaperOdd", "tableText", "graphBackground", "graphPaper",
                                            "graphMinor", "graphMajor", "graphText", "smorgasbordBackground"}));
  // The dumped text has no quotation marks, so the colour is stored as a JSON number and not as a
  // string.
  EXPECT_EQ(afterStore["colours"]["controlPaperActive"].dump(), "14454827");
  EXPECT_EQ(canvasBeforeTick, std::to_string(0x1E1E1E));
  // Red 1, green 2 and blue 3 packed into one number: 1 + 512 + 196608 = 197121.
  const int64_t chosen = 1 + 2 * 256 + 3 * 65536;
  EXPECT_EQ(StoredMember("colours", "masterCanvas"), std::to_string(chosen));
  ALL_EndProgram();
  ASSERT_EQ(ALL_StartProgram(), 1);
  EXPECT_EQ(colours.masterCanvas, chosen);
}

// The File Export page's controls of one kind, found from its "Reset Counter" button.
struct ExportGadgets {
  int64_t prefix, counter, reset, preset, preview;
};
// Offsets from the "Reset Counter" button. The CSV and PNG groups must keep the same layout for
// one function to serve both.
ExportGadgets ExportKindAt(int64_t reset) { return {reset - 3, reset - 1, reset, reset + 1, reset + 2}; }

TEST_F(SettingsTest, FileExportPreviewsFollowTheRunningNumbersAndTheirFolderScan) {
  Start("TRX803");
  struct Shown {
    std::string counter, preview;
  };
  std::vector<Shown> csv;
  std::string pngPreview;
  ShowTab(kTabFileExport);
  Inspect([&] {
    const int64_t csvReset = FindByText("Reset Counter");
    const ExportGadgets k = ExportKindAt(csvReset);
    // Both groups have a button with this caption. Searching from the number after the first match
    // finds the PNG one.
    const ExportGadgets png = ExportKindAt(FindByText("Reset Counter", csvReset + 1));
    // Calling this queues a reading and does not take one, so its place among the scripted steps
    // decides which state is seen.
    auto record = [&csv, k] {
      plat::ScriptRunForTest([&csv, k] {
        csv.push_back({plat::GetGadgetText(k.counter), plat::GetGadgetText(k.preview)});
      });
    };
    plat::ScriptRunForTest([&, png] { pngPreview = plat::GetGadgetText(png.preview); });
    record();   // 0: the defaults in an empty folder
    // Queued after the first reading. The highest CSV number is 12, in a file spelt with a small
    // "e", so case must not matter; the PNG numbered 99 must not count for the CSV files.
    plat::ScriptRunForTest([] {
      testsupport::WriteAll("results/Export00007.csv", "");
      testsupport::WriteAll("results/export00012.csv", "");
      testsupport::WriteAll("results/Export00099.png", "");
    });
    // The field already holds "Export". Going through "Expor" makes a real change out and back,
    // and the folder is scanned again for the final text.
    plat::ScriptSetGadgetText(k.prefix, "Expor");
    plat::ScriptSetGadgetText(k.prefix, "Export");
    record();   // 1: rescanned
    // The counter goes to 0 although the file numbered 12 is still there, so this button does not
    // scan the folder.
    plat::ScriptClickGadget(k.reset);
    record();   // 2
    // With false no answer is queued, so the prompt counts as cancelled and the "17" is not used.
    // After -3, empty text and the cancelled prompt the counter reads 0.
    const std::pair<const char*, bool> answers[] = {{"41", true}, {"-3", true}, {"", true}, {"17", false}};
    for (const auto& [answer, given] : answers) {
      plat::ScriptClickGadget(k.preset);
      if (given) plat::ScriptAnswerInput(answer);
      record();   // 3..6: 41, -3, empty, cancelled (no answer)
    }
  });
  RunWindow();
  EXPECT_EQ(pngPreview, "Next file: Capture00001.png");
  ASSERT_EQ(csv.size(), 7u);
  // The preview names the next number, padded to five digits: counter 12 gives 00013 and 41 gives
  // 00042.
  const Shown expected[] = {{"0", "Next file: Export00001.csv"},  {"12", "Next file: Export00013.csv"},
                            {"0", "Next file: Export00001.csv"},  {"41", "Next file: Export00042.csv"},
                            {"0", "Next file: Export00001.csv"},  {"0", "Next file: Export00001.csv"},
                            {"0", "Next file: Export00001.csv"}};
  for (size_t i = 0; i < csv.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(csv[i].counter, expected[i].counter);
    EXPECT_EQ(csv[i].preview, expected[i].preview);
  }
  EXPECT_EQ(CsvExportNumber, 0);
  EXPECT_EQ(StoredMember("csv", "prefix"), "Export");
  // The four presets asked; nothing else was shown.
  EXPECT_EQ(Dialogs(), std::vector<std::string>(4, "input|Preset Counter|Enter the starting counter value:"));
}

TEST_F(SettingsTest, FileExportLinkCopiesTheCsvNamingAndGreysFivePngControls) {
  // Two PNG files with different prefixes: the counter is 9 for "Capture" and becomes 4 once the
  // prefix is "Run", which shows whether the scan follows the prefix.
  testsupport::WriteAll("results/Run00004.png", "");
  testsupport::WriteAll("results/Capture00009.png", "");
  // Automatic naming is on for CSV and not given for PNG, so linking has to tick the PNG box as
  // well.
  Start("TRX803", "", R"("csv": {"prefix": "Run", "autoName": "Yes"}, "png": {"prefix": "Capture"})");
  struct Png {
    std::string prefix, counter, preview, csvPreview;
    int64_t autoBox = -1;
    // A running total for the script, so the checks compare the difference between two snapshots.
    size_t skipped = 0;
  };
  std::vector<Png> seen;
  ShowTab(kTabFileExport);
  Inspect([&] {
    const int64_t csvReset = FindByText("Reset Counter");
    const ExportGadgets csv = ExportKindAt(csvReset);
    const ExportGadgets png = ExportKindAt(FindByText("Reset Counter", csvReset + 1));
    const int64_t link = FindByText("Use same name as CSV?");
    const int64_t pngAuto = link - 1;
    auto record = [&seen, png, csv, pngAuto] {
      plat::ScriptRunForTest([&seen, png, csv, pngAuto] {
        seen.push_back({plat::GetGadgetText(png.prefix), plat::GetGadgetText(png.counter),
                        plat::GetGadgetText(png.preview), plat::GetGadgetText(csv.preview),
                        plat::GetGadgetState(pngAuto), plat::ScriptStepsSkipped()});
      });
    };
    record();   // 0: unlinked
    plat::ScriptClickGadget(link);
    record();   // 1: linked
    // The five PNG controls cannot be used while linked.
    plat::ScriptClickGadget(png.reset);
    // These steps aim at disabled gadgets. The script passes over them and counts them, so the
    // test can go on.
    plat::ScriptClickGadget(png.preset);
    plat::ScriptSetGadgetText(png.prefix, "X");
    plat::ScriptClickGadget(pngAuto);
    // The CSV prefix stays editable while linked, and its change is passed on to the PNG side.
    plat::ScriptSetGadgetText(csv.prefix, "Ru");
    record();   // 2: follows the CSV prefix
    plat::ScriptClickGadget(link);
    plat::ScriptClickGadget(png.reset);
    record();   // 3: unlinked again, usable
  });
  RunWindow();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].prefix, "Capture");
  EXPECT_EQ(seen[0].counter, "9");
  EXPECT_EQ(seen[0].autoBox, 0);
  EXPECT_EQ(seen[1].prefix, "Run");
  EXPECT_EQ(seen[1].counter, "4");
  EXPECT_EQ(seen[1].preview, "Next file: Run00005.png");
  EXPECT_EQ(seen[1].autoBox, 1);
  // Reset, preset, prefix and the automatic naming box make four skipped steps; the CSV edit was
  // carried out.
  EXPECT_EQ(seen[2].skipped - seen[1].skipped, 4u);
  EXPECT_EQ(seen[2].prefix, "Ru");
  // Run00004.png also starts with "Ru", but an "n" and not a digit follows, so it is not counted
  // and the numbering starts at 0.
  EXPECT_EQ(seen[2].counter, "0");
  EXPECT_EQ(seen[2].preview, "Next file: Ru00001.png");
  EXPECT_EQ(seen[2].csvPreview, "Next file: Ru00001.csv");
  // No further skips: the reset click after unlinking was carried out.
  EXPECT_EQ(seen[3].skipped, seen[2].skipped);
  EXPECT_EQ(seen[3].prefix, "Ru");
  EXPECT_EQ(seen[3].counter, "0");
  // Unlinking keeps the copied naming: "Ru" and "Yes" are stored, and "Capture" does not come
  // back.
  EXPECT_EQ(StoredMember("png", "useCSVName"), "No");
  EXPECT_EQ(StoredMember("png", "prefix"), "Ru");
  EXPECT_EQ(StoredMember("png", "autoName"), "Yes");
}

// A text other than yes, such as "maybe", reads as unticked. The click then stores the opposite of
// what was shown, so "maybe" becomes "Yes".
TEST_F(SettingsTest, FileExportBoxesReadYesInAnyCaseAndStoreYesOrNo) {
  const struct Case {
    const char* stored;
    int64_t ticked;
    const char* afterClick;
  } cases[] = {{"YES", 1, "No"}, {"no", 0, "Yes"}, {"maybe", 0, "Yes"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Start("TRX803", "", std::string(R"("png": {"includeLeftRibbon": ")") + c.stored + R"("})");
    int64_t shown = -1;
    ShowTab(kTabFileExport);
    Inspect([&] {
      const int64_t box = FindByText("Include Left Ribbon");
      shown = plat::GetGadgetState(box);
      plat::ScriptClickGadget(box);
    });
    RunWindow();
    EXPECT_EQ(shown, c.ticked);
    EXPECT_EQ(includeLeftRibbon, c.afterClick);
    EXPECT_EQ(StoredMember("png", "includeLeftRibbon"), c.afterClick);
    ALL_EndProgram();
  }
}

TEST_F(SettingsTest, StreamingIntervalFollowsItsUnitAndAnUnlistedValueShowsTheSecondItem) {
  // 250 is not in the value list of unit 0. The page then shows the second item, 100, while the
  // stored 250 stays until something is chosen.
  Start("TRX803", "", R"("pipeline": {"intervalMode": 0, "intervalValue": 250})");
  struct Shown {
    std::string value;
    int64_t items = 0;
    int64_t stored = 0;
  };
  std::vector<Shown> seen;
  ShowTab(kTabStreaming);
  Inspect([&] {
    const int64_t valueList = FindByText("Send data every --->") + 1, unitList = valueList + 1;
    auto record = [&seen, valueList] {
      plat::ScriptRunForTest([&seen, valueList] {
        seen.push_back({plat::GetGadgetText(valueList), plat::CountGadgetItems(valueList), intervalValue});
      });
    };
    record();
    // Changing the unit refills the value list and stores its second item: 10 here, and 100 on the
    // way back to unit 0.
    plat::ScriptSelectGadgetItem(unitList, 1);
    record();
    plat::ScriptSelectGadgetItem(valueList, 4);
    record();
    plat::ScriptSelectGadgetItem(unitList, 0);
    record();
  });
  RunWindow();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].value, "100");
  // Showing the page must not write the value, although the list displays 100.
  EXPECT_EQ(seen[0].stored, 250);
  EXPECT_EQ(seen[1].value, "10");
  EXPECT_EQ(seen[1].items, 5);
  EXPECT_EQ(seen[1].stored, 10);
  EXPECT_EQ(seen[2].value, "300");
  EXPECT_EQ(seen[2].stored, 300);
  EXPECT_EQ(seen[3].value, "100");
  EXPECT_EQ(seen[3].stored, 100);
  EXPECT_EQ(StoredMember("pipeline", "intervalMode"), "0");
  EXPECT_EQ(StoredMember("pipeline", "intervalValue"), "100");
}

TEST_F(SettingsTest, StreamingStatusShowsThePipelinesResultAsTheOtherThreadLeftIt) {
  Start("TRX803");
  std::vector<std::string> http;
  std::string samples;
  ShowTab(kTabStreaming);
  Inspect([&] {
    const int64_t status = FindByText("HTTP last status:") + 1;
    const int64_t sampleText = FindByText("Samples streamed:") + 1;
    auto record = [&http, status] {
      plat::ScriptRunForTest([&http, status] { http.push_back(plat::GetGadgetText(status)); });
    };
    record();
    plat::ScriptRunForTest([] {
      // The status and its error text are shared between threads, so they are changed under
      // PayloadMutex.
      std::lock_guard<std::mutex> lock(PayloadMutex);
      PipelineHttpStatus = 200;
    });
    record();
    plat::ScriptRunForTest([] {
      // The push thread's failure after an earlier success.
      std::thread push([] {
        std::lock_guard<std::mutex> lock(PayloadMutex);
        PipelineHttpStatus = 0;
        PipelineHttpError = "Connection failed";
      });
      // Joined before the step ends, so the next reading finds the complete result: code 0
      // together with its message.
      push.join();
      PipelineSampleNumber = 4321;
    });
    record();
    plat::ScriptRunForTest([&samples, sampleText] { samples = plat::GetGadgetText(sampleText); });
  });
  RunWindow();
  EXPECT_EQ(http, (std::vector<std::string>{"---", "200", "Connection failed"}));
  EXPECT_EQ(samples, "4321");
}

TEST_F(SettingsTest, StreamingOutputsAndAddressAreStoredAndTheTokenOnlyProtected) {
  // MQTT is stored as on while its box is disabled: the stored value must be shown and must
  // survive the saves made by the other controls.
  Start("TRX803", "", R"("pipeline": {"mqttEnabled": 1})");
  const std::string token = "s3cret-Token-value";
  int64_t mqttShown = -1;
  size_t skipped = 0;
  std::string fileAfterCancel, fileBeforeCancel;
  ShowTab(kTabStreaming);
  Inspect([&] {
    const int64_t csvBox = FindByText("CSV Write"), httpBox = FindByText("HTTP POST");
    const int64_t mqttBox = FindByText("MQTT Send");
    const int64_t url = FindByText("URL --->") + 1, tokenField = FindByText("Auth Token --->") + 1;
    const int64_t browse = FindByText("Browse");
    mqttShown = plat::GetGadgetState(mqttBox);
    plat::ScriptClickGadget(mqttBox);   // disabled: skipped
    // Read right after the attempted click, so the count of 1 belongs to the MQTT box.
    plat::ScriptRunForTest([&] { skipped = plat::ScriptStepsSkipped(); });
    plat::ScriptClickGadget(csvBox);
    plat::ScriptClickGadget(httpBox);
    plat::ScriptSetGadgetText(url, "http://127.0.0.1:9/in");
    plat::ScriptSetGadgetText(tokenField, token);
    // Taken after the edits and before the chooser, so the cancelled chooser is all that lies
    // between the two copies of the file.
    plat::ScriptRunForTest([&] { fileBeforeCancel = SettingsFile(); });
    plat::ScriptClickGadget(browse);
    // Unlike on the Setups page, no message follows the cancelled chooser, so no answer is queued
    // for one.
    plat::ScriptAnswerFile("");
    plat::ScriptRunForTest([&] { fileAfterCancel = SettingsFile(); });
  });
  RunWindow();
  EXPECT_EQ(mqttShown, 1);
  EXPECT_EQ(skipped, 1u);
  EXPECT_EQ(mqttEnabled, 1);
  EXPECT_EQ(csvEnabled, 1);
  EXPECT_EQ(httpEnabled, 1);
  EXPECT_EQ(httpURL, "http://127.0.0.1:9/in");
  EXPECT_EQ(httpAuthToken, token);
  EXPECT_EQ(fileAfterCancel, fileBeforeCancel);
  EXPECT_EQ(Dialogs(), (std::vector<std::string>{"folder|Choose CSV output directory|"}));
  EXPECT_EQ(StoredMember("pipeline", "httpURL"), "http://127.0.0.1:9/in");
  // Something must be stored, but neither the settings file nor the log may contain the token as
  // typed.
  const std::string stored = StoredMember("pipeline", "httpAuthToken");
  EXPECT_FALSE(stored.empty());
  EXPECT_EQ(SettingsFile().find(token), std::string::npos);
  EXPECT_EQ(testsupport::ReadAll("log.txt").find(token), std::string::npos);
  // Read back at the next start.
  ALL_EndProgram();
  // Cleared while the program is stopped, so the value found after the restart has to come from
  // the file.
  httpAuthToken.clear();
  ASSERT_EQ(ALL_StartProgram(), 1);
  EXPECT_EQ(httpAuthToken, token);
}

// An error text wins even over a code of 200. Without an error the code is shown, and code 0 gives
// the dashes.
TEST(StreamHttpStatusText, ErrorBeforeCodeBeforeDashes) {
  EXPECT_EQ(ALL_StreamHttpStatusText("Connection failed", 200), "Connection failed");
  EXPECT_EQ(ALL_StreamHttpStatusText("", 200), "200");
  EXPECT_EQ(ALL_StreamHttpStatusText("", 0), "---");
}

}  // namespace

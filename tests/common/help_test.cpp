/*
 * Checks the help viewer from the topic number down to the window on screen. Two plain tests cover
 * the table from topic to heading anchor and the presence of those anchors in the converted
 * manuals. The fixture tests write a manual into a program folder, open it with ALL_ShowHelp under
 * a scripted UI, and then inspect the open flag, the window, the page address and the temporary
 * HTML page. That page exists only while the window is open, so opening and closing are checked as
 * a pair.
 */
#include "common/help.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/main_loop.h"
#include "common/markdown.h"
#include "core/core_state.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/ui_testing.h"
#include "support/program_folder.h"
#include "support/scripted_ui.h"
#include "support/wait.h"

namespace {

// A manual long enough that a section below the first screen needs scrolling.
std::string LongManual() {
  // The headings turn into the anchors getting-started and collector-supply, the targets of topics
  // 0 and 3. The filler after the second heading matters too: without it the page would end there
  // and the heading could not scroll up to the top of the view.
  std::string text = "# Getting Started\n\n";
  for (int i = 0; i < 150; ++i) text += "Filler line of the first section.\n";
  text += "\n## Collector Supply\n\n";
  for (int i = 0; i < 150; ++i) text += "Filler line of the second section.\n";
  return text;
}

// As a member, folder_ is built before SetUp and destroyed after TearDown, so the relative help/
// paths stay valid while the window is closed.
class HelpViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::BeginScriptedUi();
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(ALL_InitialiseGlobals());
  }
  void TearDown() override {
    // Runs while the scripted UI is still up, and also after tests that have closed the window
    // themselves, so closing twice must do no harm.
    ALL_CloseHelp();
    testsupport::EndScriptedUi();
  }

  // Lets the view load and lay out the page; true when the scroll position left the
  // top within the bound.
  static bool ScrolledDown() {
    // A position above 0 only proves something for a section below the first screen, such as topic
    // 3; topic 0 would leave the view near the top.
    return testsupport::StepUntil([] { return plat::WebViewScrollForTest(kHelpWebView) > 0; },
                                  [] { plat::WaitEvent(5); });
  }

  testsupport::ProgramFolder folder_;
};

// Several topics may share one anchor, as 1, 15 and 16 do, and numbers outside 0 to 23, here 24
// and -1, fall back to getting-started.
TEST(HelpTopics, AnchorTable) {
  struct Case {
    int64_t topic;
    const char* anchor;
  } cases[] = {
      {0, "getting-started"},        {1, "device-types"},
      {3, "collector-supply"},       {15, "device-types"},
      {16, "device-types"},          {17, "save--load-setups"},
      {22, "hfegm-measurement-mode"}, {23, "early-voltage-and-output-resistance"},
      {24, "getting-started"},       {-1, "getting-started"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topic);
    EXPECT_EQ(ALL_GetHelpTopicAnchor(c.topic), c.anchor);
  }
}

// Every manual that a model can name carries a heading for every topic.
TEST(HelpTopics, EveryManualHasEveryTopic) {
  const char* manuals[] = {"TRX803_manual.md", "PKM_manual.md", "PKM600_manual.md",
                           "PKM620_manual.md", "SGX_manual.md"};
  for (const char* name : manuals) {
    SCOPED_TRACE(name);
    const std::string manual = ALL_ReadTextFile(std::string(ZELO_ASSETS_DIR) + "/help/" + name);
    // An unreadable manual comes back as an empty text, and the assertion then ends the whole
    // test, not just this manual's turn.
    ASSERT_FALSE(manual.empty());
    const std::string page = ALL_ConvertMarkdownToHtml(manual);
    for (int64_t topic = 0; topic <= 23; ++topic) {
      const std::string anchor = ALL_GetHelpTopicAnchor(topic);
      // The closing quote and bracket belong to the search text, so a longer id that merely begins
      // with the anchor does not count.
      EXPECT_NE(page.find(" id='" + anchor + "'>"), std::string::npos) << anchor;
    }
  }
}

TEST_F(HelpViewer, OpensAtTheTopicMovesAndClosesWithItsPage) {
  testsupport::WriteAll("help/TRX803_manual.md", LongManual());
  ALL_ShowHelp(3);
  ASSERT_EQ(IsHelpOpen, 1);
  EXPECT_TRUE(plat::WindowExists(kHelpWindow));
  EXPECT_EQ(plat::WindowTitle(kHelpWindow), "Help - User Manual");
  EXPECT_EQ(plat::WindowInnerWidth(kHelpWindow), 1000);
  EXPECT_EQ(plat::WindowInnerHeight(kHelpWindow), 700);
  // The page must equal a conversion of the manual as ALL_ReadTextFile returns it, with its line
  // ends already normalised.
  EXPECT_EQ(testsupport::ReadAll("help/_help_temp.html"),
            ALL_ConvertMarkdownToHtml(ALL_ReadTextFile("help/TRX803_manual.md")));
  EXPECT_EQ(plat::GetGadgetText(kHelpWebView), ALL_MakeHelpPageUrl("collector-supply"));
  ASSERT_TRUE(ScrolledDown());
  const int sectionScroll = plat::WebViewScrollForTest(kHelpWebView);

  // A second opening changes nothing, not even the page file.
  testsupport::WriteAll("help/TRX803_manual.md", "# Other\n");
  // Topic 0 would move the view and the rewritten manual would change the page, so both checks
  // below fail if an open viewer does more than return.
  ALL_ShowHelp(0);
  EXPECT_EQ(plat::GetGadgetText(kHelpWebView), ALL_MakeHelpPageUrl("collector-supply"));
  EXPECT_NE(testsupport::ReadAll("help/_help_temp.html").find("Collector Supply"), std::string::npos);

  ALL_ShowHelpTopic(0);
  EXPECT_EQ(plat::GetGadgetText(kHelpWebView), ALL_MakeHelpPageUrl("getting-started"));
  // Read without waiting, so the jump must have taken effect when ALL_ShowHelpTopic returns. The
  // quarter leaves room for a margin above the first heading: a section at 3000 allows anything
  // below 750.
  EXPECT_LT(plat::WebViewScrollForTest(kHelpWebView), sectionScroll / 4);   // at the top

  // Set beforehand so that the check below can show that closing clears it.
  MouseDownFlag = 1;
  ALL_CloseHelp();
  EXPECT_EQ(IsHelpOpen, 0);
  EXPECT_EQ(MouseDownFlag, 0);
  EXPECT_FALSE(plat::WindowExists(kHelpWindow));
  EXPECT_FALSE(plat::FileExists("help/_help_temp.html"));
  ALL_ShowHelpTopic(3);  // closed: nothing to move
  EXPECT_FALSE(plat::WindowExists(kHelpWindow));
  EXPECT_TRUE(plat::ShownDialogs().empty());
}

TEST_F(HelpViewer, FailuresLeaveTheWindowClosed) {
  struct Case {
    const char* what;
    const char* manual;     // nullptr: no manual file
    bool pageIsFolder;
    const char* message;
  } cases[] = {
      {"missing manual", nullptr, false, "Help file not found: help/TRX803_manual.md"},
      {"empty manual", "", false, "Help file not found: help/TRX803_manual.md"},
      {"page cannot be written", "# Getting Started\n", true, "Cannot create temporary help file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without the folder, or the manual or the blocking directory of an earlier
    // case would decide its result.
    std::filesystem::remove_all("help");
    // Tests the pointer, not the text: the empty manual is still written as a file of no bytes,
    // and shares its message with the missing one because both read as "".
    if (c.manual) testsupport::WriteAll("help/TRX803_manual.md", c.manual);
    // A directory that already bears the page's name makes creating the file fail.
    if (c.pageIsFolder) std::filesystem::create_directories("help/_help_temp.html");
    plat::ClearShownDialogs();
    ALL_ShowHelp(0);
    EXPECT_EQ(IsHelpOpen, 0);
    EXPECT_FALSE(plat::WindowExists(kHelpWindow));
    ASSERT_EQ(plat::ShownDialogs().size(), 1u);
    EXPECT_EQ(plat::ShownDialogs()[0].title, "Help");
    EXPECT_EQ(plat::ShownDialogs()[0].text, c.message);
  }
}

// The page address is a proper file URL also for a folder with a blank in its name,
// and the view finds the page and its section through it.
TEST_F(HelpViewer, FolderWithABlank) {
  std::filesystem::create_directories("with blank");
  ASSERT_TRUE(plat::SetWorkingFolder("with blank"));
  testsupport::WriteAll("help/TRX803_manual.md", LongManual());
  const std::string url = ALL_MakeHelpPageUrl("collector-supply");
  EXPECT_EQ(url.rfind("file:///", 0), 0u);
  EXPECT_NE(url.find("/with%20blank/help/_help_temp.html#collector-supply"), std::string::npos);
  EXPECT_EQ(url.find(' '), std::string::npos);
  ALL_ShowHelp(3);
  ASSERT_EQ(IsHelpOpen, 1);
  EXPECT_TRUE(ScrolledDown());
  ALL_CloseHelp();
  EXPECT_FALSE(plat::FileExists("help/_help_temp.html"));
  // Restored only after ALL_CloseHelp, since the page path is relative, and before folder_ is
  // destroyed, since Windows does not delete a process's working folder.
  ASSERT_TRUE(plat::SetWorkingFolder(folder_.Path()));
}

// The main loop hands the help window's close and size events to the viewer, never to
// the main window's handling.
TEST_F(HelpViewer, MainLoopClosesAndResizesTheHelpWindow) {
  testsupport::WriteAll("help/TRX803_manual.md", LongManual());
  ALL_ShowHelp(0);
  ASSERT_EQ(IsHelpOpen, 1);
  // Both events are queued before the loop runs, the resize first, so it is handled while the
  // window still exists.
  plat::ScriptResizeWindow(kHelpWindow, 800, 500);
  plat::ScriptCloseWindow(kHelpWindow);
  EXPECT_TRUE(testsupport::StepUntil([] { return IsHelpOpen != 1; }, [] { ALL_DrainWindowEvents(); }));
  EXPECT_EQ(IsHelpOpen, 0);
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(ResizePendingFlag, 0);
  EXPECT_FALSE(plat::FileExists("help/_help_temp.html"));
}

}  // namespace

// The dispatcher's routes: which globals a press on each shared id changes for a
// starting state, what it asks of the model's hooks, and the cursor value requester.
#include <functional>

#include "common/help.h"
#include "dispatch_fixture.h"
#include "graph/hit_ids.h"
#include "ribbon/ribbon_state.h"
#include "support/program_folder.h"

namespace {

using namespace dispatchtest;

constexpr int64_t kStartTopic = 7;

// One press with its starting state and results. The loop calls arrange after the globals, the
// model and both topics are set, so it may override any of them, and calls verify while the state
// after the press is still in place.
struct Route {
  const char* model;
  int64_t id;
  int64_t topic;                    // HelpTopic after the press (kStartTopic: unchanged)
  std::function<void()> arrange;    // starting state beyond the initial values
  std::function<void()> verify;     // further results
};

void Nothing() {}

class DispatchRoutes : public DispatchTest {
 protected:
  // Constructed before SetUp and destroyed after TearDown, so all routes of the table share one
  // folder.
  testsupport::ProgramFolder folder_;
};

TEST_F(DispatchRoutes, EachSharedIdSetsItsTopicAndChangesItsGlobals) {
  // The axes get different scales so that a grip using the wrong one shows. From 1.0, id 1658
  // takes off one X pixel (1.0 - 0.5 = 0.5) and 1668 adds one (1.5); on Y, 1676 gives 1.0 - 0.25 =
  // 0.75 and 1686 gives 1.25.
  auto graphScale = [] {
    GraphXUnitsPerPixel = 0.5;
    GraphYUnitsPerPixel = 0.25;
    CursorXA.Value = CursorXB.Value = CursorYA.Value = CursorYB.Value = 1.0;
  };
  // Rows do not depend on each other's order, because the loop resets the globals for each. Id 838
  // appears twice to show the crosshair toggling from both states.
  const Route routes[] = {
      {"TRX803", 0, kStartTopic, Nothing, Nothing},
      {"TRX803", 874, 13, Nothing, Nothing},
      {"TRX803", 145, 13, Nothing, Nothing},
      {"TRX803", 154, 13, Nothing, Nothing},
      {"TRX803", 883, 14, Nothing, Nothing},
      {"TRX803", 19, 14, Nothing, Nothing},
      {"TRX803", 28, 14, Nothing, Nothing},
      {"TRX803", 37, 17, Nothing, Nothing},
      {"TRX803", 55, 17, Nothing, Nothing},
      {"TRX803", 784, 12, Nothing, Nothing},
      {"TRX803", 487, 5, Nothing, Nothing},
      {"TRX803", 496, 5, Nothing, Nothing},
      {"TRX803", 1009, kStartTopic, Nothing, Nothing},
      {"TRX803", 190, kStartTopic, Nothing, Nothing},
      // HV and the curve tracer's measurement buttons
      {"TRX803", 1774, 6, Nothing, Nothing},
      {"TRX803", 136, 6, Nothing, Nothing},
      {"TRX803", 991, 22, Nothing, Nothing},
      {"TRX803", 541, 22, Nothing, Nothing},
      {"TRX803", 568, 23, Nothing, Nothing},
      {"TRX803", 982, 4, Nothing, Nothing},
      {"TRX803", 523, 4, Nothing, Nothing},
      // cursor grips: one pixel of the axis's scale, labels start a drag
      {"TRX803", 1658, 10, graphScale, [] { EXPECT_DOUBLE_EQ(CursorXA.Value, 0.5); }},
      {"TRX803", 1668, 10, graphScale, [] { EXPECT_DOUBLE_EQ(CursorXB.Value, 1.5); }},
      {"TRX803", 1676, 10, graphScale, [] { EXPECT_DOUBLE_EQ(CursorYA.Value, 0.75); }},
      {"TRX803", 1686, 10, graphScale, [] { EXPECT_DOUBLE_EQ(CursorYB.Value, 1.25); }},
      {"TRX803", 1660, kStartTopic, Nothing, [] { EXPECT_EQ(CursorXA.Dragging, 1); }},
      {"TRX803", 1687, kStartTopic, Nothing, [] { EXPECT_EQ(CursorYB.Dragging, 1); }},
      {"PKM600", 2299, kStartTopic, Nothing, [] { EXPECT_EQ(OverviewMarkerA.Dragging, 1); }},
      {"PKM600", 2308, kStartTopic, Nothing, [] { EXPECT_EQ(OverviewMarkerB.Dragging, 1); }},
      {"TRX803", 2317, kStartTopic, Nothing, [] { EXPECT_EQ(SubGraphSplitter.Dragging, 1); }},
      {"TRX803", 838, 2, Nothing, [] { EXPECT_EQ(CrosshairOn, 1); }},
      {"TRX803", 838, 2, [] { CrosshairOn = 1; }, [] { EXPECT_EQ(CrosshairOn, 0); }},
      // cursor and key buttons
      {"TRX803", 73, 10, Nothing, Nothing},
      {"TRX803", 109, 10, Nothing, Nothing},
      {"TRX803", 640, 10, Nothing, Nothing},
      // Connect: the ribbon button and the panel item request alike
      {"TRX803", 1423, 5, Nothing, [] { EXPECT_EQ(ConnectRequestFlag, 1); }},
      {"TRX803", 10, 5, Nothing, [] { EXPECT_EQ(ConnectRequestFlag, 1); }},
      {"SGX400", 1423, 5, Nothing, [] { EXPECT_EQ(ConnectRequestFlag, 1); }},
      {"SGX400", 10, 5, Nothing, [] { EXPECT_EQ(ConnectRequestFlag, 1); }},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(std::string(r.model) + " id " + std::to_string(r.id));
    // SetUp runs once for the whole table, so the reset is repeated here. It must come before the
    // model, the topics and arrange, which it would otherwise overwrite.
    ASSERT_TRUE(ALL_InitialiseGlobals());
    activeInstrument = r.model;
    // Both topics start equal, so a press that sets no topic must leave both at 7, while one that
    // does must carry LastHelpTopic along with HelpTopic.
    HelpTopic = LastHelpTopic = kStartTopic;
    r.arrange();
    Press(r.id);
    EXPECT_EQ(HelpTopic, r.topic);
    EXPECT_EQ(LastHelpTopic, r.topic);
    // The press is consumed: the dispatcher clears the id, also for id 0 and for ids that change
    // nothing else here.
    EXPECT_EQ(HitAreaUnderMouse, 0);
    r.verify();
    plat::ClearScript();
  }
}

// With openAtHelpTopic set, the topic current at the press becomes the context handed to the
// Settings hook. The third press follows the second with no new topic, so its 10 also shows that
// opening Settings leaves HelpTopic as it was.
TEST_F(DispatchTest, SettingsOpensAtThePageOfTheControlUsedBefore) {
  UseProbe({.settingsHelpButtonsAct = true, .openAtHelpTopic = true});
  HelpTopic = 18;          // e.g. after a picoammeter range button
  Press(1072);
  HelpTopic = 10;          // after a cursor button
  Press(1072);
  Press(172);              // the panel item acts like the ribbon button
  EXPECT_EQ(Probe.settingsContexts, (std::vector<int64_t>{18, 10, 10}));
  EXPECT_EQ(HelpTopic, 10);
}

TEST_F(DispatchTest, ModelsWithoutTopicPagesOpenTheFirstPage) {
  // An empty profile leaves openAtHelpTopic off, so the context is 0 although HelpTopic is 18.
  UseProbe({});
  HelpTopic = 18;
  Press(1072);
  Press(172);
  EXPECT_EQ(Probe.settingsContexts, (std::vector<int64_t>{0, 0}));
}

TEST_F(DispatchTest, FamilyIdsGoToTheActiveModelOnlyWhenNoSharedActionOwnsThem) {
  UseProbe({.familyCommand = ProbeFamily, .afterAdvanced = ProbeAdvanced});
  // Shared actions take 0, 874, 1660 and 1423, and 1063 and 1 run the advanced hook; none of these
  // six is offered to the family. Just 1559 and 2613 get through, in the order pressed.
  for (int64_t id : {0, 874, 1660, 1423, 1559, 2613, 1063, 1}) Press(id);
  EXPECT_EQ(Probe.familyIds, (std::vector<int64_t>{1559, 2613}));
  EXPECT_EQ(Probe.advancedCalls, 2);   // the ribbon button and the panel item
}

TEST_F(DispatchTest, ModelHooksFollowTheSharedButtons) {
  UseProbe({.exportCsv = ProbeCsv, .requestHighVoltage = ProbeHighVoltage});
  // The order matters for the last check: 883 and 28 set topic 14, and the high-voltage ids come
  // last and leave 6.
  for (int64_t id : {883, 28, 1774, 136}) Press(id);
  EXPECT_EQ(Probe.csvExports, 1);            // the ribbon button only; the item exports as usual
  EXPECT_EQ(Probe.highVoltageRequests, 2);   // the ribbon button and the panel item
  EXPECT_EQ(HelpTopic, 6);
}

TEST_F(DispatchTest, HelpNavigatesOnlyWhenTheTopicChanged) {
  UseProbe({});
  // Equal topics mean there is no pending change before the first press.
  HelpTopic = LastHelpTopic = 0;
  Press(874);
  EXPECT_EQ(LastHelpTopic, 13);
  Press(0);   // empty space: the topic and the viewer stay
  EXPECT_EQ(HelpTopic, 13);
  EXPECT_EQ(LastHelpTopic, 13);
}

TEST_F(DispatchTest, HelpOpensAtTheControlUsedLastFollowsTheControlsAndCloses) {
  testsupport::ProgramFolder folder;
  // The manual must exist before Help is opened. The pages expected below are its headings in
  // lower case with hyphens: topic 10 leads to "cursors", 13 to "png-capture" and 14 to
  // "csv-export".
  testsupport::WriteAll("help/TRX803_manual.md", "# Getting Started\n\n## Cursors\n\n"
                                                 "## PNG Capture\n\n## CSV Export\n");
  activeInstrument = "TRX803";
  HelpTopic = LastHelpTopic = 10;   // a cursor button was used last
  // The same id opens and closes the viewer, depending on IsHelpOpen. Opening uses topic 10 as it
  // stands, although no topic has changed.
  Press(1081);
  ASSERT_EQ(IsHelpOpen, 1);
  EXPECT_EQ(plat::GetGadgetText(kHelpWebView), ALL_MakeHelpPageUrl("cursors"));
  Press(874);
  EXPECT_EQ(plat::GetGadgetText(kHelpWebView), ALL_MakeHelpPageUrl("png-capture"));
  Press(883);
  EXPECT_EQ(plat::GetGadgetText(kHelpWebView), ALL_MakeHelpPageUrl("csv-export"));
  Press(0);   // empty space: the viewer stays where it is
  EXPECT_EQ(plat::GetGadgetText(kHelpWebView), ALL_MakeHelpPageUrl("csv-export"));
  Press(1081);
  EXPECT_EQ(IsHelpOpen, 0);
}

// --- the cursor value requester

struct Answer {
  const char* typed;      // "" answers Cancel
  double expected;
};

// The text is read as a leading number: blanks before it and a unit after it are ignored, so "
// -2e3 V" gives -2 * 1000 = -2000. Text without a number gives 0, whereas Cancel and values that
// are not finite keep the old 0.25.
TEST_F(DispatchTest, CursorLabelDoubleClickAsksForTheValue) {
  const Answer answers[] = {
      {"1.5", 1.5},        {"  -2e3 V", -2000.0}, {"letters", 0.0},  {"", 0.25},
      {"NaN", 0.25},       {"Infinity", 0.25},    {"-Infinity", 0.25},
  };
  for (const Answer& a : answers) {
    SCOPED_TRACE(std::string("typed \"") + a.typed + "\"");
    CursorXA.Value = 0.25;
    CursorXA.Dragging = 0;
    HelpTopic = kStartTopic;
    // Dialogs of the previous answer must go, or the count of one below would fail from the second
    // round on.
    plat::ClearShownDialogs();
    plat::ScriptAnswerInput(a.typed);
    // A single press on this label would start a drag. The double click opens the requester
    // instead, so Dragging must still be 0 afterwards.
    Press(1660, true);
    EXPECT_DOUBLE_EQ(CursorXA.Value, a.expected);
    EXPECT_EQ(CursorXA.Dragging, 0);
    EXPECT_EQ(HelpTopic, kStartTopic);
    ASSERT_EQ(plat::ShownDialogs().size(), 1U);
    const plat::ShownDialog& box = plat::ShownDialogs()[0];
    EXPECT_EQ(box.title, "Cursor XA");
    EXPECT_EQ(box.text, "Enter value for XA:");
    // The requester is prefilled with the cursor's value from before the answer.
    EXPECT_EQ(box.defaultText, "0.25");
  }
}

TEST_F(DispatchTest, EachCursorLabelAsksForItsOwnCursor) {
  const struct {
    int64_t id;
    DragCursor* cursor;
    const char* title;
  } labels[] = {{1660, &CursorXA, "Cursor XA"},
                {1669, &CursorXB, "Cursor XB"},
                {1678, &CursorYA, "Cursor YA"},
                {1687, &CursorYB, "Cursor YB"}};
  // The globals are not reset between labels; clearing the dialogs is enough, since each round
  // checks the one cursor its label belongs to.
  for (const auto& l : labels) {
    SCOPED_TRACE(l.title);
    plat::ClearShownDialogs();
    plat::ScriptAnswerInput("3");
    Press(l.id, true);
    EXPECT_DOUBLE_EQ(l.cursor->Value, 3.0);
    ASSERT_EQ(plat::ShownDialogs().size(), 1U);
    EXPECT_EQ(plat::ShownDialogs()[0].title, l.title);
  }
}

}  // namespace

// Stored runs read back: a written run round trip, damaged and foreign lines, the line
// splitter, the browser's numbering, the step source; and the run's experiment file.
#include <gtest/gtest.h>

#include "common/common_state.h"
#include "common/export_names.h"
#include "graph/graph_state.h"
#include "platform/json.h"
#include "ribbon/dispatch.h"
#include "tracer/trx_experiment.h"
#include "tracer/trx_record.h"
#include "tracer/trx_record_fixture.h"
#include "platform/files.h"
#include "tracer/trx_runs.h"

namespace {

using trxtest::RunRecordTest;

// A record line with the given first cells and nothing more.
std::string Line(const std::string& cells) { return cells + "\r\n"; }

TEST_F(RunRecordTest, WrittenRunReadsBackWhole) {
  FillSmallRun();
  TRX_RunGraphTitle = "He said \"go\", twice";  // comma and quotes survive the round trip
  TRX_RunVC_V[1][2] = 1.0 / 3.0;
  ASSERT_EQ(TRX_SaveSampleRun(), 1);

  const double vc12 = TRX_RunVC_V[1][2];
  TRX_RunGraphTitle = "other";
  TRX_RunVC_V[1][2] = 99.0;
  TRX_RunCount[5] = 7;
  TRX_SampleRunNumber = 1;
  TRX_OpenSampleRun();

  EXPECT_EQ(TRX_RunCount[0], 2);
  EXPECT_EQ(TRX_RunCount[1], 3);
  EXPECT_EQ(TRX_RunCount[5], 0);
  EXPECT_NEAR(TRX_RunVC_V[1][2], vc12, 1e-10);
  EXPECT_EQ(TRX_RunStatus[1][3], 7);
  EXPECT_EQ(graphTitle, "He said \"go\", twice");
  EXPECT_EQ(TRX_RunDate, "04/03/2026");
  EXPECT_EQ(TRX_RunTime, "05:06:07");
  EXPECT_EQ(TRX_RunSerialId, "0X0X0X");
  EXPECT_EQ(TRX_PlanBaseGateOutputMode[1], "I");
  EXPECT_DOUBLE_EQ(TRX_PlanBaseGateActiveCurrent[1], 0.00002);
  EXPECT_EQ(TRX_PlanSampleRate[1], 50.0);
  EXPECT_EQ(TRX_PlanBaseGateClampMode[0], "ClampOnIdle");
  EXPECT_EQ(TRX_CursorTableLastRow, 1);  // step 2 is empty
}

TEST_F(RunRecordTest, ReaderSkipsLinesOutsideTheRunArrays) {
  testsupport::WriteAll("sampleruns_TRX/0001.csv",
                        Line("Step,TotalSteps,Entry") +        // header: stored as 0/0, then replaced
                        Line("0,1,0,1,2,0.5,0.6,0.7") +
                        Line("3,5,17,20,0,1.5") +               // six cells: the rest reads 0
                        Line("25,1,0,1,9,9,9,9") +              // step beyond 24
                        Line("-1,1,0,1,9,9,9,9") +
                        Line("2,1,32001,1,9,9,9,9") +           // entry beyond 32000
                        Line("2,1,-3,1,9,9,9,9") +
                        Line("x,y,z"));                         // reads as 0/0 again
  TRX_RunVC_V[3][17] = 5.0;
  ASSERT_EQ(TRX_ReadSampleRunCsv("sampleruns_TRX/0001.csv"), 0);
  EXPECT_EQ(TRX_RunCount[3], 17);
  EXPECT_EQ(TRX_RunCount[2], 0);
  EXPECT_EQ(TRX_RunVR_V[3][17], 1.5);
  EXPECT_EQ(TRX_RunVC_V[3][17], 0.0);
  // The last line, a step 0 / entry 0 of nothing, replaced the real one.
  EXPECT_EQ(TRX_RunVR_V[0][0], 0.0);
  EXPECT_EQ(TRX_RunGraphType, 0);

  // A missing file leaves an empty run.
  TRX_RunCount[4] = 3;
  TRX_ReadSampleRunCsv("sampleruns_TRX/0002.csv");
  EXPECT_EQ(TRX_RunCount[4], 0);
}

TEST(TrxSplitCsvLine, CellsOfALine) {
  struct Case {
    const char* line;
    std::vector<std::string> cells;
  };
  const Case cases[] = {
      {R"("a,b",c)", {"a,b", "c"}},
      {R"(1,"say ""hi""",3)", {"1", "say \"hi\"", "3"}},
      {R"(1,"open, never closed)", {"1", "open, never closed"}},
      {R"(x"y,z)", {"x\"y", "z"}},  // a quote inside an unquoted cell stays
      {" 1 , 2", {" 1 ", " 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TRX_SplitCsvLine(c.line);
    for (size_t i = 0; i < c.cells.size(); ++i) EXPECT_EQ(CsvFields[i], c.cells[i]);
    EXPECT_EQ(CsvFields[c.cells.size()], "");
  }
  // Cells beyond 100 are dropped; cells 51..100 of a shorter line keep older texts.
  std::string wide;
  for (int i = 0; i < 120; ++i) wide += std::to_string(i) + ",";
  TRX_SplitCsvLine(wide);
  EXPECT_EQ(CsvFields[100], "100");
  TRX_SplitCsvLine("a,b");
  EXPECT_EQ(CsvFields[50], "");
  EXPECT_EQ(CsvFields[51], "51");
}

TEST_F(RunRecordTest, BrowserKeepsTheNumberWithinTheStoredRuns) {
  for (int n = 1; n <= 7; ++n) {
    testsupport::WriteAll("sampleruns_TRX/" + ALL_MakeCsvRunFileName(n),
                          Line("0,1,0,1,0,0,0,0,0,0,0,0,0,,,,,,,,,,,,,,100,Run " + std::to_string(n)));
  }
  struct Case {
    int64_t runNumber, wanted;
    int64_t opened, runNumberAfter;
  };
  const Case cases[] = {
      {5, 6, 6, 7},   // beyond the known highest: rescan, then open 6
      {5, 9, 7, 7},   // beyond every file: the highest
      {5, 0, 1, 5},   // one back from run 1: run 1, no rescan
      {7, 3, 3, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    TRX_RunNumber = c.runNumber;
    TRX_SampleRunNumber = c.wanted;
    TRX_OpenSampleRun();
    EXPECT_EQ(TRX_SampleRunNumber, c.opened);
    EXPECT_EQ(TRX_RunNumber, c.runNumberAfter);
    EXPECT_EQ(graphTitle, "Run " + std::to_string(c.opened));
  }
  // A gap: the missing run opens empty and keeps the last title.
  ASSERT_TRUE(plat::DeleteFile("sampleruns_TRX/0004.csv"));
  TRX_SampleRunNumber = 4;
  TRX_OpenSampleRun();
  EXPECT_EQ(TRX_SampleRunNumber, 4);
  EXPECT_EQ(TRX_RunCount[0], 0);
  EXPECT_EQ(TRX_CursorTableLastRow, -1);
  EXPECT_EQ(graphTitle, "Run 3");
}

TEST_F(RunRecordTest, RibbonIdsStepThroughStoredRunsAndRunTheSweep) {
  for (int n = 1; n <= 3; ++n) {
    testsupport::WriteAll("sampleruns_TRX/" + ALL_MakeCsvRunFileName(n),
                          Line("0,1,0,1,0,0,0,0,0,0,0,0,0,,,,,,,,,,,,,,100,Run " + std::to_string(n)));
  }
  TRX_RunNumber = 3;
  TRX_SampleRunNumber = 3;
  auto press = [](int64_t id) {
    HitAreaUnderMouse = id;
    ALL_HandleHitAreaClick();
  };
  press(1622);  // one run back
  EXPECT_EQ(graphTitle, "Run 2");
  press(1627);  // Goto First
  EXPECT_EQ(TRX_SampleRunNumber, 1);
  press(1623);  // one run on
  EXPECT_EQ(TRX_SampleRunNumber, 2);
  press(1628);  // Goto Last
  EXPECT_EQ(graphTitle, "Run 3");
  plat::ScriptAnswerFile(folder_.Path() + "sampleruns_TRX/0001.CSV");
  press(1624);  // a file chosen by its number
  EXPECT_EQ(TRX_SampleRunNumber, 1);
  EXPECT_EQ(graphTitle, "Run 1");
  ASSERT_FALSE(plat::ShownDialogs().empty());
  EXPECT_EQ(plat::ShownDialogs().back().title, "Select CSV Results File");
  // It opens in the run records' folder, whatever folder a chooser showed last.
  EXPECT_EQ(plat::ShownDialogs().back().defaultText, plat::WorkingFolder() + "sampleruns_TRX/");

  press(847);   // Run while no run is active
  EXPECT_EQ(RunRequestFlag, 1);
  IsRecording = 1;
  press(847);   // and the halt of a running one
  EXPECT_EQ(TRX_ManualHalt, 1);
}

TEST(TrxStepSource, FollowsTheStoredRunsOutput) {
  struct Case {
    const char* code;
    const char* output;
    const char* adapted;
  };
  const Case cases[] = {{"ib", "V", "vb"},   {"TIB", "V", "tvb"}, {"tvb", "I", "tib"}, {"vc", "I", "ic"},
                        {"ib", "I", "ib"},   {"hfe", "V", "hfe"}, {"ib", "v", "ib"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.output);
    EXPECT_EQ(TRX_AdaptStepSource(c.code, c.output), c.adapted);
  }
}

TEST_F(RunRecordTest, ExperimentFileOfARun) {
  FillSmallRun();
  activeInstrument = "TCX210";  // the folder follows the active model
  trx803ComPort = 7;
  TRX_StepSource = "tib";
  TRX_RunGraphTitle = "T";
  ASSERT_EQ(TRX_SaveExperimentJson("EXP-1"), 1);
  plat::Json doc;
  ASSERT_TRUE(plat::LoadJsonFile("experiments/TCX210/EXP-1.json", doc));
  EXPECT_EQ(doc["schema_version"], "1.0");
  EXPECT_EQ(doc["instrument"]["firmware"], "unknown");
  EXPECT_EQ(doc["instrument"]["com_port"], 7);
  EXPECT_EQ(doc["notes"], "Notes here");
  const plat::Json& experiment = doc["experiment"];
  EXPECT_EQ(experiment["type"], "sweep");
  EXPECT_EQ(experiment["total_samples"], 7);
  EXPECT_EQ(experiment["started"], "2026-03-04T05:06:07");
  EXPECT_EQ(experiment["ended"], experiment["started"]);
  ASSERT_EQ(experiment["segments"].size(), 1u);
  EXPECT_EQ(experiment["segments"][0]["sample_range"], plat::Json::parse("[0, 6]"));
  EXPECT_EQ(experiment["segments"][0]["started"], experiment["started"]);
  const plat::Json& config = doc["test_config"];
  EXPECT_EQ(config["steps"], 1);
  EXPECT_EQ(config["step_source"], "tib");
  EXPECT_EQ(config["graph_title"], "T");
  ASSERT_EQ(config["per_step"].size(), 2u);
  EXPECT_EQ(config["per_step"][1]["step"], 1);
  EXPECT_EQ(config["per_step"][1]["base_gate_active_current"], 0.00002);
  EXPECT_EQ(config["per_step"][1]["base_gate_clamp_mode"], "ClampOnIdle");
  EXPECT_EQ(doc["display"]["step_source"], "CH7");
  const plat::Json& raw = doc["datasets"][0];
  const plat::Json& hfe = doc["datasets"][1];
  EXPECT_EQ(raw["name"], "raw");
  EXPECT_EQ(raw["columns"].size(), 11u);
  ASSERT_EQ(raw["rows"].size(), 7u);
  EXPECT_EQ(raw["rows"][0], plat::Json::parse("[0, 0, 0, 0.002, 0.65, 0, 0, 1.2e-11, 0.00001, 0, 4]"));
  EXPECT_EQ(raw["rows"][1][1], 1);
  EXPECT_EQ(raw["rows"][3][0], 1);
  EXPECT_EQ(raw["rows"][3][1], 0);
  EXPECT_EQ(hfe["method"], "CH2 / CH7");
  ASSERT_EQ(hfe["rows"].size(), 7u);
  EXPECT_EQ(hfe["rows"][1][2], 0.0);   // set base current 0
  EXPECT_DOUBLE_EQ(hfe["rows"][0][2].get<double>(), 200.0);
}

}  // namespace

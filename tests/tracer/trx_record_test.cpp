// Run records: the lines of a stored run, the numbering of consecutive runs and its
// limit, the copy, failed writes, long runs, the export table and the run preparation.
#include <gtest/gtest.h>

#include "common/csv_table.h"
#include "common/experiment_files.h"
#include "common/export_names.h"
#include "tracer/trx_controls.h"
#include "tracer/trx_record.h"
#include "tracer/trx_record_fixture.h"

namespace {

using trxtest::RunRecordTest;

// Forty-one columns: 0 to 12 hold the sample, 13 to 25 the step's settings, 26 to 37 the run's
// metadata, and 38 to 40 the segment and the derived HFE and GM. The text is spelled out here, so
// a column moved or renamed in the program's own header fails the test.
constexpr const char* kHeader =
    "Step,TotalSteps,Entry,TotalEntries,RunStatus,VR_V,VB_V,VC_V,IR_A,IB_A,IC_A,TIB_A,TVB_V,"
    "CollectorMaxVoltage,CollectorResistorOhms,CollectorMaxCurrent,BaseGateOutputMode,"
    "BaseGateResistorOhms,BaseGateOffsetCurrent,BaseGateActiveCurrent,BaseGateOffsetVoltage,"
    "BaseGateActiveVoltage,CollectorPulseLength,BaseGatePulseLength,SampleRate,BaseGateClampMode,"
    "GraphType,GraphTitle,Notes,Date,Time,ModelID,FirmwareID,SerialID,CalibrationDate,"
    "ZELO_InstallID,ZELO_Version,ExperimentID,Segment,HFE,GM";

TEST_F(RunRecordTest, SmallRunIsWrittenLineByLine) {
  FillSmallRun();
  ASSERT_EQ(TRX_SaveSampleRun(), 1);
  const std::vector<std::string> lines = Lines("sampleruns_TRX/0001.csv");
  ASSERT_EQ(lines.size(), 8u);  // header and 7 samples
  EXPECT_EQ(lines[0], kHeader);
  // First data row: the step settings and the run's metadata; the comma in the title
  // is quoted and shifts nothing.
  EXPECT_EQ(lines[1],
            "0,1,0,2,4,0,0.65,0,0,0,0.002,0.00001,0,13,100,0.01,I,10000,0,0.00001,0,0,0.0003,0,50,"
            "ClampOnIdle,100,\"NPN, sample 1\",Notes here,04/03/2026,05:06:07,TRX803,unknown,0X0X0X,"
            "unknown,INST-1,26.006,EXP-20260304-050607-001,1,200,0");
  // Entry 1 of step 0: the sample alone; TIB 0 gives HFE 0.
  EXPECT_EQ(lines[2], "0,1,1,2,5,0,0.65,0.1,0,0,0.002,0,0,,,,,,,,,,,,,,,,,,,,,,,,,,1,0,0");
  // Entry 0 of step 1 carries the step's settings but no metadata.
  EXPECT_EQ(lines[4],
            "1,1,0,3,4,0,0.65,1,0,0,0.002,0.00001,0,13,100,0.01,I,10000,0,0.00002,0,0,0.0003,0,50,"
            "ClampOnIdle,,,,,,,,,,,,,1,200,0");
  // The last of step 1's four samples: VC = 1 + 3 / 10 = 1.3, status 4 + 3 = 7, HFE = 0.002 /
  // 0.00001 = 200. The fixture's VR of minus zero and IR of 1.2e-11 both come out as a plain 0.
  EXPECT_EQ(lines[7], "1,1,3,3,7,0,0.65,1.3,0,0,0.002,0.00001,0,,,,,,,,,,,,,,,,,,,,,,,,,,1,200,0");
  EXPECT_EQ(TRX_SampleRunNumber, 1);
  // The file name holds the fixture's fixed local time, 2026-03-04 05:06:07, then a three-digit
  // counter.
  EXPECT_TRUE(plat::FileExists("experiments/TRX803/EXP-20260304-050607-001.json"));
  EXPECT_TRUE(plat::ShownDialogs().empty());
}

TEST_F(RunRecordTest, ConsecutiveRunsTakeTheNextFreeNumber) {
  FillSmallRun();
  ASSERT_EQ(TRX_SaveSampleRun(), 1);
  ASSERT_EQ(TRX_SaveSampleRun(), 1);
  EXPECT_TRUE(plat::FileExists("sampleruns_TRX/0001.csv"));
  EXPECT_TRUE(plat::FileExists("sampleruns_TRX/0002.csv"));
  EXPECT_EQ(TRX_SampleRunNumber, 2);
  EXPECT_EQ(TRX_RunNumber, 2);

  // Gaps and other files: the number after the highest run file.
  testsupport::WriteAll("sampleruns_TRX/0005.csv", "x\r\n");
  // Neither name counts as a run file: one is no number, the other has five digits. The next run
  // is therefore 6, after 0005, and the gap at 3 and 4 stays open.
  testsupport::WriteAll("sampleruns_TRX/notes.csv", "x\r\n");
  testsupport::WriteAll("sampleruns_TRX/12345.csv", "x\r\n");
  ASSERT_EQ(TRX_SaveSampleRun(), 1);
  EXPECT_TRUE(plat::FileExists("sampleruns_TRX/0006.csv"));
  EXPECT_EQ(TRX_SampleRunNumber, 6);
  EXPECT_EQ(testsupport::ReadAll("sampleruns_TRX/0005.csv"), "x\r\n");
}

// Run names have four digits, so after 9999 there is no number left to give.
TEST_F(RunRecordTest, FullFolderRefusesInsteadOfOverwriting) {
  FillSmallRun();
  testsupport::WriteAll("sampleruns_TRX/9999.csv", "kept\r\n");
  // A value unlike 0 and 9999, so that a refused save that still changed the number would show
  // below.
  TRX_SampleRunNumber = 4;
  EXPECT_EQ(TRX_SaveSampleRun(), 0);
  EXPECT_EQ(testsupport::ReadAll("sampleruns_TRX/9999.csv"), "kept\r\n");
  EXPECT_EQ(plat::ListFolder("sampleruns_TRX", "*").size(), 1u);
  EXPECT_EQ(TRX_SampleRunNumber, 4);
  ASSERT_EQ(plat::ShownDialogs().size(), 1u);
  EXPECT_EQ(plat::ShownDialogs()[0].kind, "message");
  EXPECT_NE(plat::ShownDialogs()[0].text.find("9999"), std::string::npos);
  // The run itself is not lost: its experiment file is written.
  EXPECT_TRUE(plat::FileExists("experiments/TRX803/EXP-20260304-050607-001.json"));
}

TEST_F(RunRecordTest, CopyFollowsTheExportSettingAndFailedWritesAreReported) {
  FillSmallRun();
  // The setting ends in a backslash, yet the copy is looked for under "results/": the program has
  // to accept either separator.
  csvFileLocation = "results\\";
  for (const char* setting : {"YES", "yes", "No"}) {
    SCOPED_TRACE(setting);
    csvFileEnabled = setting;
    ASSERT_EQ(TRX_SaveSampleRun(), 1);
    const std::string copy = "results/" + ALL_MakeCsvRunFileName(TRX_SampleRunNumber);
    // Each pass stores a run under a new number, so a copy left by an earlier pass cannot be
    // mistaken for one made with "No".
    EXPECT_EQ(plat::FileExists(copy), std::string(setting) != "No");
    if (plat::FileExists(copy)) {
      EXPECT_EQ(testsupport::ReadAll(copy),
                testsupport::ReadAll("sampleruns_TRX/" + ALL_MakeCsvRunFileName(TRX_SampleRunNumber)));
    }
  }
  EXPECT_TRUE(plat::ShownDialogs().empty());

  // A file where the run folder should be: nothing can be stored, and the user is told.
  ASSERT_TRUE(plat::DeleteFile("sampleruns_TRX/0001.csv"));
  // Moving the folder away frees its name for the plain file written next.
  ASSERT_TRUE(plat::RenameFile("sampleruns_TRX", "old_runs"));
  testsupport::WriteAll("sampleruns_TRX", "not a folder");
  // The loop ended with the export setting at "No", so the one dialog expected here is about the
  // run folder, not the copy.
  EXPECT_EQ(TRX_SaveSampleRun(), 0);
  ASSERT_EQ(plat::ShownDialogs().size(), 1u);
  EXPECT_NE(plat::ShownDialogs()[0].text.find("sampleruns_TRX"), std::string::npos);
}

TEST_F(RunRecordTest, LongRunIsWrittenWhole) {
  FillSmallRun();
  TRX_RunTotalSteps = 3;
  // A count is the index of the step's last entry, so each step has 10001 samples: 4 x 10001 =
  // 40004, plus the header line.
  for (int64_t s = 0; s <= 3; ++s) TRX_RunCount[s] = 10000;  // 40004 samples
  ASSERT_EQ(TRX_SaveSampleRun(), 1);
  const std::vector<std::string> lines = Lines("sampleruns_TRX/0001.csv");
  ASSERT_EQ(lines.size(), 40005u);
  // The status is 0 because the fixture filled only the first entries of steps 0 and 1.
  EXPECT_EQ(lines.back().substr(0, 17), "3,3,10000,10000,0");
}

TEST_F(RunRecordTest, ExportTableCoversEveryStep) {
  FillSmallRun();
  TRX_RunDate = "12/12/2025";
  TRX_RunTime = "12:34:56";
  for (int64_t s = 2; s < kTrxSteps; ++s) TRX_RunCount[s] = 0;  // steps the run did not sweep
  TRX_BuildRunExportTable();
  EXPECT_EQ(CsvTableColumns, 41);
  // The header, three samples of step 0, four of step 1, and one row for each of steps 2 to 24: a
  // count of 0 still means entry 0 exists.
  EXPECT_EQ(CsvTableRows, 1 + 3 + 4 + 23);
  for (int64_t c = 0; c < 41; ++c) EXPECT_EQ(ALL_CsvCell(0, c), kTrxRecordHeader[c]);
  for (int64_t r = 1; r < CsvTableRows; ++r) {
    // The table gives the last step's index over all 25 steps, not the run's own total of 1. The
    // step settings, which a stored run does carry, stay blank.
    EXPECT_EQ(ALL_CsvCell(r, 1), "24");
    for (int64_t c = 13; c <= 25; ++c) EXPECT_EQ(ALL_CsvCell(r, c), "") << r << "," << c;
  }
  EXPECT_EQ(ALL_CsvCell(1, 27), "NPN, sample 1");
  // Date and time are those kept with the run, not the fixture's clock, which would give
  // 04/03/2026.
  EXPECT_EQ(ALL_CsvCell(1, 29), "12/12/2025");
  EXPECT_EQ(ALL_CsvCell(1, 30), "12:34:56");
  EXPECT_EQ(ALL_CsvCell(1, 37), "");
  // Row 0 is the header and rows 1 to 7 are the samples of steps 0 and 1.
  EXPECT_EQ(ALL_CsvCell(8, 0), "2");  // the first row of step 2
  // Building the table stores no run.
  EXPECT_FALSE(plat::IsFolder("sampleruns_TRX"));
}

TEST_F(RunRecordTest, PreparationFillsLiveAndPlanSetsByOutputMode) {
  testConfigTemplate = 100;
  graphTitle = "T";
  TRX_GraphConfig.stepQuantity = "tib";
  stepGeneratorSteps = 2;
  sampleRate = 25.0;
  TRX_MaxVoltage = 13.0;
  TRX_MaxCurrent = 0.01;
  TRX_OffsetCurrentValue = 1e-6;
  TRX_CurrentStepSize = 1e-5;
  TRX_OffsetVoltageValue = 0.5;
  TRX_VoltageStepSize = 0.25;
  // Voltage mode runs second on the same globals, so it also shows that the currents set by the
  // first pass are cleared again.
  for (const char* mode : {"I", "V"}) {
    SCOPED_TRACE(mode);
    outputMode = mode;
    TRX_PrepareRunSteps();
    EXPECT_EQ(TRX_RunTotalSteps, 2);
    EXPECT_EQ(TRX_SweepSampleRate, 25.0);
    EXPECT_EQ(TRX_RunGraphType, 100);
    EXPECT_EQ(TRX_StepSource, "tib");
    EXPECT_EQ(TRX_RunNotes, "Notes here");
    const bool current = std::string(mode) == "I";
    // Active value = offset + step x step size. Step 2 gives 1e-6 + 2 x 1e-5 = 2.1e-5 A, or 0.5 +
    // 2 x 0.25 = 1.0 V; the quantity the mode does not drive is 0.
    EXPECT_DOUBLE_EQ(TRX_StepBaseGateActiveCurrent[2], current ? 1e-6 + 2e-5 : 0.0);
    EXPECT_DOUBLE_EQ(TRX_StepBaseGateActiveVoltage[2], current ? 0.0 : 1.0);
    // Two generator steps mean indices 0 to 2, since step 0 is the offset alone.
    for (int64_t s = 0; s <= 2; ++s) {
      EXPECT_EQ(TRX_PlanBaseGateActiveCurrent[s], TRX_StepBaseGateActiveCurrent[s]);
      EXPECT_EQ(TRX_PlanBaseGateActiveVoltage[s], TRX_StepBaseGateActiveVoltage[s]);
      EXPECT_EQ(TRX_PlanCollectorMaxVoltage[s], 13.0);
      EXPECT_EQ(TRX_PlanSampleRate[s], 25.0);
      EXPECT_EQ(TRX_PlanBaseGateOutputMode[s], mode);
    }
  }
}

}  // namespace

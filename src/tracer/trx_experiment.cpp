// The curve tracer's experiment file of one run.
#include "tracer/trx_experiment.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/experiment_files.h"
#include "common/json_number.h"
#include "core/log.h"
#include "core/settings.h"
#include "tracer/trx_run_state.h"
#include "tracer/trx_state.h"

namespace {

// Turns the run held in the global arrays into one JSON experiment file. TRX_SaveExperimentJson
// makes the folder, builds the small parts in memory and hands them to the shared writer together
// with WriteDatasets, which streams the rows. The sample total, the per-step settings and both
// datasets take their bounds from LastStep and LastEntry, so they agree only while the run arrays
// stay unchanged during the save.
int64_t LastStep() { return std::clamp<int64_t>(TRX_RunTotalSteps, 0, kTrxLastStep); }
// TRX_RunCount holds the index of the last entry, not a count, so loops include it: a value of 4
// gives five rows. A step with 0 still writes its entry 0.
int64_t LastEntry(int64_t s) { return std::clamp<int64_t>(TRX_RunCount[s], 0, kTrxRunEntries - 1); }

plat::Json StepSettings(int64_t s) {
  return plat::Json{
      {"step", s},
      {"collector_max_voltage", ALL_JsonNumber(TRX_StepCollectorMaxVoltage[s])},
      {"collector_resistor_ohms", ALL_JsonNumber(TRX_StepCollectorResistorOhms[s])},
      {"collector_max_current", ALL_JsonNumber(TRX_StepCollectorMaxCurrent[s])},
      {"base_gate_output_mode", TRX_StepBaseGateOutputMode[s]},
      {"base_gate_resistor_ohms", ALL_JsonNumber(TRX_StepBaseGateResistorOhms[s])},
      {"base_gate_offset_current", ALL_JsonNumber(TRX_StepBaseGateOffsetCurrent[s])},
      {"base_gate_active_current", ALL_JsonNumber(TRX_StepBaseGateActiveCurrent[s])},
      {"base_gate_offset_voltage", ALL_JsonNumber(TRX_StepBaseGateOffsetVoltage[s])},
      {"base_gate_active_voltage", ALL_JsonNumber(TRX_StepBaseGateActiveVoltage[s])},
      {"collector_pulse_length", ALL_JsonNumber(TRX_StepCollectorPulseLength[s])},
      {"base_gate_pulse_length", ALL_JsonNumber(TRX_StepBaseGatePulseLength[s])},
      {"base_gate_clamp_mode", TRX_StepBaseGateClampMode[s]},
  };
}

void WriteColumns(JsonTextWriter& out, std::initializer_list<const char*> names) {
  out.Key("columns");
  out.BeginArray();
  for (const char* name : names) out.String(name);
  out.EndArray();
}

// The two datasets, row by row: a long run is never built as one document.
void WriteDatasets(JsonTextWriter& out) {
  out.BeginArray();
  out.BeginObject();
  out.Member("name", "raw");
  out.Member("type", "measured");
  WriteColumns(out, {"Step", "Entry", "CH1", "CH2", "CH3", "CH4", "CH5", "CH6", "CH7", "CH8", "Status"});
  out.Key("rows");
  out.BeginArray();
  for (int64_t s = 0; s <= LastStep(); ++s) {
    for (int64_t e = 0; e <= LastEntry(s); ++e) {
      out.BeginArray();
      out.Integer(s);
      out.Integer(e);
      // This order must match CH1 to CH8 in the columns above: the hfe method "CH2 / CH7" and the
      // display block's sources rely on collector current being second and programmed base current
      // seventh.
      for (double v : {TRX_RunVC_V[s][e], TRX_RunIC_A[s][e], TRX_RunVB_V[s][e], TRX_RunIB_A[s][e],
                       TRX_RunVR_V[s][e], TRX_RunIR_A[s][e], TRX_RunTIB_A[s][e], TRX_RunTVB_V[s][e]}) {
        out.Real(v);
      }
      // Entries are written whatever their status, while TRX_ComputeLiveGraphExtents skips those
      // with a bit of 0xF0 set; a reader needs this column to do the same.
      out.Integer(TRX_RunStatus[s][e]);
      out.EndArray();
    }
  }
  out.EndArray();
  out.EndObject();

  out.BeginObject();
  out.Member("name", "hfe");
  out.Member("type", "derived");
  out.Member("method", "CH2 / CH7");
  out.Member("source_dataset", "raw");
  WriteColumns(out, {"Step", "Entry", "HFE"});
  out.Key("rows");
  out.BeginArray();
  for (int64_t s = 0; s <= LastStep(); ++s) {
    for (int64_t e = 0; e <= LastEntry(s); ++e) {
      const double tib = TRX_RunTIB_A[s][e];
      // Worked out from the same arrays as the raw rows, not taken from TRX_RunHFE. A zero or NaN
      // base current gives 0; 2 mA over 10 uA gives 200.
      const double gain = tib == 0.0 || std::isnan(tib) ? 0.0 : TRX_RunIC_A[s][e] / tib;
      out.BeginArray();
      out.Integer(s);
      out.Integer(e);
      out.Real(gain);
      out.EndArray();
    }
  }
  out.EndArray();
  out.EndObject();
  out.EndArray();
}

}  // namespace

int64_t TRX_SaveExperimentJson(std::string_view experimentId) {
  if (!ALL_MakeExperimentFolder()) {
    ALL_WriteLog("TRX_SaveExperimentJson: cannot make the folder " + ALL_ExperimentFolder());
    return 0;
  }
  int64_t samples = 0;
  plat::Json perStep = plat::Json::array();
  for (int64_t s = 0; s <= LastStep(); ++s) {
    // The plus one turns the last index into a count: two steps ending at entries 4 and 9 add 5 +
    // 10 = 15 samples, the number of raw rows.
    samples += LastEntry(s) + 1;
    perStep.push_back(StepSettings(s));
  }
  ExperimentFileParts parts;
  parts.type = "sweep";
  parts.oneSegmentNow = true;
  parts.totalSamples = samples;
  parts.firmware = TRX_RunFirmwareId;
  parts.comPort = trx803ComPort;
  parts.notes = TRX_RunNotes;
  parts.testConfig = plat::Json{{"graph_type", TRX_RunGraphType},
                                {"graph_title", TRX_RunGraphTitle},
                                {"step_source", TRX_StepSource},
                                {"steps", TRX_RunTotalSteps},
                                {"sample_rate", ALL_JsonNumber(TRX_SweepSampleRate)},
                                {"per_step", perStep}};
  parts.display = plat::Json{{"x_source", "CH1"}, {"y_source", "CH2"}, {"step_source", "CH7"}};
  parts.writeDatasets = WriteDatasets;
  const std::string path = ALL_ExperimentFolder() + std::string(experimentId) + ".json";
  return ALL_WriteExperimentFile(path, experimentId, parts);
}

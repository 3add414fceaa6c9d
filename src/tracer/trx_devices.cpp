// The curve tracer's device types.
#include "tracer/trx_devices.h"

#include "core/text.h"
#include "tracer/trx_state.h"

namespace {

// Holds the constant table of device types and finds its entries by key, which lets the buttons
// take polarities, output and graph types from one place; the wizard reset stands apart and does
// not use the table.
constexpr const char* kPos = "Positive";
constexpr const char* kNeg = "Negative";

}  // namespace

// A block may hold a single graph type, as 502 to 502 does, which forces that type on selection.
const TrxDeviceTypeInfo kTrxDeviceTypes[16] = {
    {"NPN", "NPN", kPos, kPos, kPos, "I", 100, 199},
    {"PNP", "PNP", kNeg, kNeg, kNeg, "I", 100, 199},
    {"NENH", "N-ENH", kPos, kPos, kPos, "V", 300, 399},
    {"PENH", "P-ENH", kNeg, kNeg, kNeg, "V", 300, 399},
    {"NDEPL", "N-DEPL", kPos, kPos, kPos, "V", 300, 399},
    {"PDEPL", "P-DEPL", kNeg, kNeg, kNeg, "V", 300, 399},
    {"NJFET", "N-JFET", kPos, kPos, kPos, "V", 300, 399},
    {"PJFET", "P-JFET", kNeg, kNeg, kNeg, "V", 300, 399},
    {"DIODE", "DIODE", kPos, kPos, kPos, "I", 500, 599},
    {"ZENER", "ZENER", kNeg, kPos, kPos, "I", 502, 502},
    {"SCR", "SCR", kPos, kPos, kPos, "I", 600, 699},
    {"TRIACQ1", "TRIAC Q1", kPos, kPos, kPos, "I", 650, 650},
    {"TRIACQ2", "TRIAC Q2", kPos, kNeg, kNeg, "I", 651, 651},
    {"TRIACQ3", "TRIAC Q3", kNeg, kNeg, kNeg, "I", 652, 652},
    {"TRIACQ4", "TRIAC Q4", kNeg, kPos, kPos, "I", 653, 653},
    {"OPTO", "OPTO", kPos, kPos, kPos, "I", 700, 799},
};

const TrxDeviceTypeInfo* TRX_FindDeviceType(std::string_view key) {
  for (const TrxDeviceTypeInfo& type : kTrxDeviceTypes) {
    // Compares characters, not addresses. The pointer returned refers to the constant table, so it
    // stays valid and must not be freed.
    if (key == type.key) return &type;
  }
  return nullptr;
}

int64_t TRX_SetDeviceType(std::string_view type) {
  // TRX_DeviceType is not written here, whatever text is passed; "RESET" works as "reset" does.
  if (type.empty() || ALL_LowerCase(type) == "reset") {
    wizardActiveButton = 0;
    wizardFETActiveButton = 0;
    wizardOTHERActiveButton = 0;
  }
  return 0;
}

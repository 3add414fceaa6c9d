// The curve tracer's device types: the kinds of device it measures, each with the
// polarities of the collector supply, the step generator and its offset, the step
// generator's output (current or voltage) and its block of graph types.
#pragma once
#include <cstdint>
#include <string_view>

struct TrxDeviceTypeInfo {
  const char* key;              // value of TRX_DeviceType, "NPN" .. "OPTO"
  const char* caption;          // button caption, "NPN" .. "OPTO"
  const char* collector;        // collectorSupplyPolarity: "Positive" or "Negative"
  const char* step;             // stepGeneratorPolarity
  const char* offset;           // offsetPolarity
  const char* output;           // outputMode: "I" steps a current, "V" a voltage
  int64_t firstGraphType;       // the type's graph types; a graph type outside them
  int64_t lastGraphType;        //   becomes the first
};

// The sixteen device types, in the order of their buttons.
extern const TrxDeviceTypeInfo kTrxDeviceTypes[16];

// The device type of a key (exact case); nullptr when none. Pure.
const TrxDeviceTypeInfo* TRX_FindDeviceType(std::string_view key);

// With "" or "reset" (any letter case): the three wizard selections become 0; any
// other text changes nothing. Draws and sends nothing. Main thread. Returns 0.
int64_t TRX_SetDeviceType(std::string_view type);

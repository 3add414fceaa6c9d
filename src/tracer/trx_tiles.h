// The curve tracer's ribbon tiles in its control column: eight spin selectors (test
// type, the collector supply's limits, the step generator, the run file) and the run
// status tile. Each is one flow item as wide as the column and 72 high; it writes its
// texts into HitAreaText, draws, registers its boxes and moves the flow cursor on.
// Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "graph/hit_ids.h"
#include "tracer/trx_hit_ids.h"

// Base hit ids of the tiles, from the hit-id table: + 1 / + 2 the arrow boxes, + 3 the
// value box, + 4 / + 5 the captions above it, + 6 / + 7 those below (the base itself is
// not registered).
constexpr int64_t kTrxTileTestType = kHitTrxTestType.base;
constexpr int64_t kTrxTileMaxVoltage = kHitTrxMaxVoltage.base;
constexpr int64_t kTrxTileMaxCurrent = kHitTrxMaxCurrent.base;
constexpr int64_t kTrxTileMaxPower = kHitTrxMaxPower.base;
constexpr int64_t kTrxTileStepSize = kHitTrxStepSize.base;
constexpr int64_t kTrxTileStepOffset = kHitTrxStepOffset.base;
constexpr int64_t kTrxTileStepPulse = kHitTrxSteps.base;
constexpr int64_t kTrxTileRunFile = kHitTrxRunFile.base;
// The status tile registers its base over the whole tile; its texts are base + 1 .. + 6.
constexpr int64_t kTrxTileStatus = kHitTrxRunStatus;

// Frame colours (0x00BBGGRR).
constexpr int64_t kTrxTileOrange = 0x00A5FF;
constexpr int64_t kTrxTileYellow = 0x00FFFF;
constexpr int64_t kTrxTileGreen = 0x00FF00;
constexpr int64_t kTrxTileRed = 0x0000FF;
constexpr int64_t kTrxTileGrey = 0x757575;

// The caption of a pulse length in seconds: "Continuous" below 72 µs, "Pulsed: 80 µs"
// strictly between 72 and 88 µs, "Pulsed: 300 µs" strictly between 270 and 330 µs,
// otherwise "" (translated words). Pure but for the caption table.
std::string TRX_PulseModeText(double seconds);

// The run-file tile's value for an instrument state: the stored run's file name
// (TRX_SampleRunNumber) when disconnected or idle (0, 2, 3), "..live Data.." while a
// run is requested, running or halting (4 to 10), else "".
std::string TRX_RunFileTileText(int64_t state);

// The nine tiles, (image, mode, x, y, width, height) of the column as ribbon buttons
// take them; mode is not tested. Each returns 0.
int64_t TRX_DrawRibbonTileTestType(int64_t image, int64_t mode, int64_t x, int64_t y,
                                   int64_t width, int64_t height);
int64_t TRX_DrawRibbonTileMaxVoltage(int64_t image, int64_t mode, int64_t x, int64_t y,
                                     int64_t width, int64_t height);
int64_t TRX_DrawRibbonTileMaxCurrent(int64_t image, int64_t mode, int64_t x, int64_t y,
                                     int64_t width, int64_t height);
int64_t TRX_DrawRibbonTileMaxPower(int64_t image, int64_t mode, int64_t x, int64_t y,
                                   int64_t width, int64_t height);
// Value and lower right caption by outputMode ("V" voltage steps, "I" current steps);
// with any other mode the five texts are left as they are.
int64_t TRX_DrawRibbonTileStepSize(int64_t image, int64_t mode, int64_t x, int64_t y,
                                   int64_t width, int64_t height);
int64_t TRX_DrawRibbonTileStepOffset(int64_t image, int64_t mode, int64_t x, int64_t y,
                                     int64_t width, int64_t height);
int64_t TRX_DrawRibbonTileStepPulse(int64_t image, int64_t mode, int64_t x, int64_t y,
                                    int64_t width, int64_t height);
int64_t TRX_DrawRibbonTileRunFile(int64_t image, int64_t mode, int64_t x, int64_t y,
                                  int64_t width, int64_t height);
// The run status box fed with the link status, the stop reason and the four live
// readings.
int64_t TRX_DrawRibbonTileStatus(int64_t image, int64_t mode, int64_t x, int64_t y,
                                 int64_t width, int64_t height);

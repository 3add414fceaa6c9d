// The per-model set-up of the user interface: everything the main window needs for
// the active model before its first composition.
#pragma once
#include <cstdint>

// Sets up the main window for activeInstrument (compared exactly): developer mode,
// captions (twice), default trace colours, the drawing screen opened at the window's
// size, the stream's locks, the model's calibration and data files, the images and
// shown flags of the shared and the model's ribbon buttons (KeyOrder 0, GraphKeysFlag
// and CursorMeasurements 1), and watermark image 2261. Draws nothing and reports
// nothing itself. May be called any number of times. Main thread. Returns 0.
int64_t ALL_SetupInstrument();

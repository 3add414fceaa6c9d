// Step 5 of the calibration window: CREATE writes the 71 values as the calibration
// file (only when every value is a number), keeps a backup and reloads the
// coefficients; ERASE clears the instrument's stored calibration; UPLOAD sends the
// file's 1024 bytes, one word per pass. Main thread, inside the window's loop.
#pragma once
#include <cstdint>

#include "tracer/calibration/trx_cal_window.h"

// Builds the block (heading, instructions from *instruction, the three buttons and
// ticks, the progress bar) in the right column from row top `top`; ticks and the bar
// hidden, no upload running.
void TRX_BuildCalStore(TrxCalControls& c, int top, int* instruction);

// CREATE, ERASE or UPLOAD when `gadget` is one of them.
void TRX_HandleCalStore(const TrxCalControls& c, int64_t gadget);

// One word of a running upload (nothing when none runs). A lost link ends the upload
// and is reported with the offset reached.
void TRX_CalUploadStep(const TrxCalControls& c);

// True while an upload runs; the next offset it sends.
bool TRX_CalUploadRunning();
int64_t TRX_CalUploadOffset();

// Ends a running upload (the window closes): the bar hidden, the tick not shown.
void TRX_AbandonCalUpload(const TrxCalControls& c);

// Placeholders of the calibration window's factory panel and step sequencer until they
// are built: each logs "not built: NAME" once and returns its failure value.
#include "core/not_built.h"
#include "tracer/calibration/pending.h"

int64_t TRX_RunCalSequenceStep() { return ALL_NotBuilt(__func__, int64_t{0}); }

int64_t TRX_BuildFactoryPanel(int64_t, int) { return ALL_NotBuilt(__func__, int64_t{0}); }

int64_t TRX_HandleFactoryPanel(int64_t) { return ALL_NotBuilt(__func__, int64_t{0}); }

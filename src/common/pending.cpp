// Placeholders of the stream pipeline, the session list and the help viewer until
// they land: each procedure does nothing and returns its failure value.
#include "common/help.h"
#include "common/pipeline.h"
#include "common/sessions.h"

int64_t ALL_PipelineInit() { return 0; }
int64_t ALL_PipelineTick() { return 0; }
int64_t ALL_PipelineWriteCsv() { return 0; }
int64_t ALL_PipelineStop() { return 0; }
int64_t ALL_ScanSessionFiles() { return 0; }
int64_t ALL_CloseHelp() { return 0; }

// The curve tracer's values shared with the serial link.
#include "tracer/tracer_link.h"

std::atomic<int64_t> TRX_HvOn{0};
std::string TRX_StartStopRequest;

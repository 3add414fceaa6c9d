// The one entry point of a fuzz target (tests/fuzz/<name>_fuzz.cpp), declared for
// every target by the build so that each file defines only the procedure. libFuzzer
// calls it with each input it makes; the regression driver calls it with each seed.
// Returns 0; a fault found ends the process (abort, trap or a sanitizer report).
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

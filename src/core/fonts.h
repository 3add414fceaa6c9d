// The numbered fonts of the drawing code, all of the face "Calibri".
#pragma once
#include <cstdint>

// Creates fonts 1 .. 24 and 5854 .. 5862 at their sizes in points plus sizeOffset
// (start-up passes 0), bold and proof-quality where the program's font table says so.
// A font that cannot be created is skipped silently. Main thread.
void ALL_LoadFonts(int64_t sizeOffset);

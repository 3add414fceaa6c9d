// The signature analysers' status images (results, capture and test states), drawn
// as they are, without tinting.
#pragma once
#include <cstdint>

// Loads images 5731 .. 5757 from their files under "graphics/"; a file that cannot be
// loaded is skipped silently. Main thread.
void SGX_LoadStatusImages();

// Hook that the settings loader calls after the status images; does nothing. Returns 0.
int64_t SGX_EmptyHookB();

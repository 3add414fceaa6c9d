// Test hook of the periodic procedures.
#pragma once
#include <functional>

// Called by the periodic procedure each time it starts a recording by itself after a
// connect (as it hands the Run click to the dispatcher); null removes it. Tests only.
void PKM_SetAutoRunObserverForTest(std::function<void()> observer);

// The initialisation pass of the whole program: every folder's globals get their
// initial value, the model table is installed and the comms buffers are allocated.
#pragma once

// Message box shown by the caller when ALL_InitialiseGlobals returns false.
constexpr const char* kCommsBufferFailureTitle = "FATAL ERROR";
constexpr const char* kCommsBufferFailureText =
    "Memory allocation failed - unable to allocate comms buffers.\r\n"
    "The application will now exit.";

// Installs the model table and the setup-file members, gives every global of every
// folder its initial value (each folder's reset procedure: palettes included),
// allocates the two comms buffers (once; later calls zero them) and leaves the link
// mutexes ready. Reads nothing from disk. Returns false when a comms buffer cannot be
// allocated (the program must end). Main thread, before any other thread exists and
// with no global mutex held.
bool ALL_InitialiseGlobals();

// The program: start-up, the main loop until the user quits, and the end. The caller
// (main) first makes the program's own folder the working folder; every relative file
// name ("settings/...", "graphics/...", "log.txt") resolves there.
#pragma once
#include <cstdint>

// Runs the whole program in the working folder: ALL_StartProgram, passes of the main
// loop until QuitFlag, ALL_EndProgram. Returns the process exit status (0 after a
// normal quit, 1 when start-up failed). Main thread.
int ALL_RunProgram();

// Start-up, in this order: initial values of every global (a comms buffer that cannot
// be allocated: "FATAL ERROR" box), crash report, the windowing and drawing support
// (failure: "Can't open screen & sprite environment!"), developer mode, system
// settings (defaults written when they cannot be read), fonts, export numbers, the
// model's title and help file, main window 26 at 1400 x 900 with its minimum size, the
// model's start-up set-up, the session list and the model's "lastsave.json". Returns 1
// when the main loop may start, 0 when the program must end (then nothing is left
// open). Main thread.
int64_t ALL_StartProgram();

// After the main loop: the orderly stop of the instrument link (output off, service
// thread joined with a bound), then the drawing screen and main window 26 closed.
// Main thread.
void ALL_EndProgram();

// The program's entry: makes the program's own folder the working folder, so that
// every relative file name resolves there, and runs the program.
#include "app/startup.h"
#include "platform/files.h"

int main() {
  plat::SetWorkingFolder(plat::ProgramFolder());
  return ALL_RunProgram();
}

// Test support: headless windows and dialogs driven by a script. Begin in a fixture's
// SetUp (application object, scripting on, empty script and dialog record), End in its
// TearDown (script cleared, scripting off).
#pragma once

namespace testsupport {

void BeginScriptedUi();
void EndScriptedUi();

}  // namespace testsupport

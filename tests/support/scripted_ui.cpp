/*
 * Brackets a test's scripted dialogs: beginning clears leftover script and dialog records, ending
 * leaves the recorded dialogs readable.
 */
#include "scripted_ui.h"

#include <gtest/gtest.h>

#include "platform/ui.h"

namespace testsupport {

void BeginScriptedUi() {
  ASSERT_TRUE(plat::InitApplication());
  plat::EnableScripting(true);
  plat::ClearScript();
  plat::ClearShownDialogs();
}

void EndScriptedUi() {
  plat::ClearScript();
  plat::EnableScripting(false);
}

}  // namespace testsupport

// Fixture of the FTDI tests: a fresh program folder, headless dialogs, the link state
// reset, and the fake D2XX library opened by the test under the same name the program
// loads, so both reach one scripted device. The program's binding is dropped again
// after every test.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "links/links_state.h"
#include "platform/clock.h"
#include "platform/ftdi.h"
#include "platform/ui.h"
#include "sim/fake_d2xx_control.h"
#include "support/program_folder.h"
#include "support/scripted_ui.h"

namespace ftditest {

constexpr unsigned kInstrumentVid = 0x0403, kInstrumentPid = 0x6015;

class FtdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fake_.ok()) << "the fake libftd2xx.so is not on the library search path "
                               "(the test executable's run path names its folder)";
    testsupport::BeginScriptedUi();
    ALL_ResetLinkState();
  }

  void TearDown() override {
    plat::FtdiUnload();
    plat::SetFtdiLibraryNameForTest("");
    plat::SetElapsedMsSourceForTest(nullptr);
    status_USB = 0;
    testsupport::EndScriptedUi();
  }

  // Titles and texts of the message boxes shown so far, as "title | text".
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& d : plat::ShownDialogs()) out.push_back(d.title + " | " + d.text);
    return out;
  }

  testsupport::ProgramFolder folder_;
  sim::FakeD2xx fake_;
};

}  // namespace ftditest

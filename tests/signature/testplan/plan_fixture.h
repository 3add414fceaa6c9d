// Fixture of the test-plan tests that touch files: a fresh program folder, headless
// dialogs, every signature global at its initial value.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui.h"
#include "signature/sgx_state.h"
#include "support/program_folder.h"
#include "support/scripted_ui.h"

namespace plantest {

class PlanFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::BeginScriptedUi();
    SGX_ResetState();
  }
  void TearDown() override {
    plat::ClearScript();
    testsupport::EndScriptedUi();
  }

  // The entries of "log.txt" without their time stamps.
  static std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    const std::string text = testsupport::ReadAll("log.txt");
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      const std::string line = text.substr(start, end - start);
      const size_t stamp = line.find("] ");
      lines.push_back(stamp == std::string::npos ? line : line.substr(stamp + 2));
    }
    return lines;
  }

  // Message boxes shown so far, as "title | text".
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& d : plat::ShownDialogs()) {
      if (d.kind == "message") out.push_back(d.title + " | " + d.text);
    }
    return out;
  }

  testsupport::ProgramFolder folder_;
};

}  // namespace plantest

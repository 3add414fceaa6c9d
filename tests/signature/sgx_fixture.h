// Fixture of the signature-analyser tests: a fresh program folder, headless windows and
// dialogs, every global at its initial value, a held clock, the connection's waits
// recorded instead of slept, and the fake D2XX library, which can play the instrument.
// After each test the comms thread is ended, the device closed and every window gone.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "app/globals.h"
#include "core/core_state.h"
#include "graph/screen.h"
#include "links/ftdi_link.h"
#include "links/links_state.h"
#include "platform/clock.h"
#include "platform/ftdi.h"
#include "platform/ui.h"
#include "platform/ui_menus.h"
#include "signature/sgx_colours.h"
#include "signature/sgx_comms.h"
#include "signature/sgx_menu.h"
#include "signature/sgx_state.h"
#include "signature/sgx_testing.h"
#include "sim/fake_d2xx_control.h"
#include "support/program_folder.h"
#include "support/scripted_ui.h"

namespace sgxtest {

constexpr unsigned kVid = 0x0403, kPid = 0x6015;
constexpr int64_t kStartMs = 10000;

// The wizard's default codes, as "SGX_cal.txt" keeps them.
inline const std::string kDefaultCalibration =
    "DAC@10V=28945\r\nDAC@1V=29550\r\nDAC@0V=1110\r\nDAC@-1V=-27575\r\nDAC@-10V=-27015\r\n"
    "ADC0@10V=30000\r\nADC0@0V=20000\r\nADC0@-10V=10000\r\n"
    "ADC1@10V=31000\r\nADC1@0V=21000\r\nADC1@-10V=11000\r\n"
    "DCBIAS@10V=29198\r\nDCBIAS@-10V=3367\r\n";

// One register-write frame as the device received it.
struct Frame {
  int64_t address;
  int64_t value;
  bool operator==(const Frame&) const = default;
};

class SgxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fake_.ok()) << "the fake libftd2xx.so is not on the library search path";
    testsupport::BeginScriptedUi();
    ASSERT_TRUE(ALL_InitialiseGlobals());
    activeInstrument = "SGX540";
    now_ = kStartMs;
    plat::SetElapsedMsSourceForTest([] { return Clock(); });
    waits_.clear();
    SGX_SetConnectionWaitForTest([](int64_t ms) { waits_.push_back(ms); });
  }

  void TearDown() override {
    SGX_EndCommsThread();
    SGX_CloseFtdi();
    plat::FtdiUnload();
    plat::SetFtdiLibraryNameForTest("");
    SGX_SetConnectionWaitForTest(nullptr);
    plat::SetElapsedMsSourceForTest(nullptr);
    plat::FreeMenu(kSgxMenu);
    plat::CloseWindow(kSgxColoursWindow);
    plat::CloseWindow(kMainWindow);
    plat::ClearScript();
    while (plat::WaitEvent(1) != 0) {
    }
    testsupport::EndScriptedUi();
  }

  // The held clock (ms); tests move it with Advance.
  static int64_t Clock() { return now_; }
  static void Advance(int64_t ms) { now_ += ms; }

  // An instrument on the cable that the fake plays: listed, with the descriptor and
  // calibration text given, answering polls.
  void PlugInstrument(const std::string& maker = "Korvalen", const std::string& model = "Korvalen SGX540",
                      const std::string& calibration = kDefaultCalibration) {
    fake_.AddDevice(kVid, kPid);
    fake_.SetDescriptor(maker, model);
    fake_.SetUserText(calibration);
    fake_.EnableInstrument(true);
  }

  // The register-write frames among the bytes written so far (poll frames left out).
  std::vector<Frame> WrittenFrames() const {
    const std::string bytes = fake_.Written();
    std::vector<Frame> frames;
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
      const auto* f = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
      if ((f[0] & 0x80) == 0) continue;
      const uint32_t value = (uint32_t{f[2]} << 24) | (uint32_t{f[3]} << 16) | (uint32_t{f[4]} << 8) | f[5];
      frames.push_back({((f[0] & 0x7F) << 8) | f[1], static_cast<int64_t>(value)});
    }
    return frames;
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

  static bool Logged(const std::string& entry) {
    for (const std::string& line : LogLines()) {
      if (line == entry) return true;
    }
    return false;
  }

  // Message boxes shown so far, as "title | text".
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& d : plat::ShownDialogs()) {
      if (d.kind == "message") out.push_back(d.title + " | " + d.text);
    }
    return out;
  }

  // Opens main window 26 as the program does (sizeable, with its large minimum).
  static void OpenMainWindow() {
    ASSERT_EQ(plat::OpenWindow(kMainWindow, 0, 0, 1400, 900, "Main",
                               plat::kWinTitleBar | plat::kWinCloseBox | plat::kWinSizeable),
              kMainWindow);
    plat::SetWindowMinimumSize(kMainWindow, 1440, 800);
  }

  testsupport::ProgramFolder folder_;
  sim::FakeD2xx fake_;
  static inline std::atomic<int64_t> now_{kStartMs};   // read by the comms thread too
  static inline std::vector<int64_t> waits_;            // main thread
};

}  // namespace sgxtest

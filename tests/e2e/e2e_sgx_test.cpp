// End to end with a signature analyser: the program as its own process under an X
// server of the test's own, the fake D2XX library playing an instrument with a
// resistor as its device, and real mouse clicks where the program drew its controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "signature/sgx_hit_ids.h"
#include "support/on_screen.h"
#include "support/program_folder.h"
#include "support/program_process.h"
#include "support/wait.h"
#include "support/x_session.h"

namespace {

using testsupport::ProgramProcess;
using testsupport::WaitFor;
using testsupport::XSession;
using testsupport::XWindowPlace;

constexpr int64_t kMainWindow = 26;
constexpr int64_t kConnect = 1423;
constexpr int64_t kLeftColumnWidth = 288;
constexpr int64_t kTopRibbonHeight = 72;

// A display pixel (inner pixels of the main window) on the screen.
struct Place {
  int x = 0, y = 0;
};

bool HitCentre(ProgramProcess& program, int64_t id, Place* at, int* top) {
  return program.WhereHit(kMainWindow, id, testsupport::kFirstFrameWaitMs, &at->x, &at->y, top);
}

bool Red(uint32_t rgb) {
  return ((rgb >> 16) & 0xFF) > 200 && ((rgb >> 8) & 0xFF) < 90 && (rgb & 0xFF) < 90;
}

TEST(EndToEndSignature, ConnectShowsTheLiveSignatureAndPlusRaisesTheAmplitude) {
  XSession x;
  ASSERT_TRUE(x.Ok()) << x.Failure();
  testsupport::ProgramFolder folder(true);
  testsupport::WriteAll("settings/system_settings.json", R"({"general": {"activeInstrument": "SGX540"}})");
  testsupport::WriteAll("developermode.txt", "");
  const std::string registers = folder.Path() + "fake_registers.txt";
  std::vector<std::string> env;
  for (const std::string& entry : x.ProgramEnv()) {
    // Standard dialogs answer as scripted ones: nothing at start-up waits for a user.
    if (entry.rfind("ZELO_TEST_LIVE_DIALOGS=", 0) != 0) env.push_back(entry);
  }
  env.push_back(std::string("LD_LIBRARY_PATH=") + ZELO_FAKE_D2XX_DIR);
  env.push_back("FAKE_D2XX_SGX=Korvalen SGX540;1000");
  env.push_back("FAKE_D2XX_SGX_REGISTERS=" + registers);
  ProgramProcess program(folder.Path(), env);
  ASSERT_TRUE(program.Started());

  XWindowPlace main;
  int top = 0;
  Place connect;
  ASSERT_TRUE(HitCentre(program, kConnect, &connect, &top)) << program.Diagnostics();
  ASSERT_TRUE(x.FindWindow(program.Pid(), "", testsupport::kFirstFrameWaitMs, &main));
  x.Click(main.x + connect.x, main.y + top + connect.y);
  ASSERT_TRUE(program.WaitForStatus("Connected", 20000)) << program.Diagnostics();
  ASSERT_TRUE(WaitFor([&] { return testsupport::ReadAll(registers) == "6=1000\n"; }, 20000))
      << testsupport::ReadAll(registers) << program.Diagnostics();

  // The graph area runs from the left column to the right column's UP button and from
  // the top ribbon to the DOWN button's bottom; the scope takes its left half.
  Place up, down;
  ASSERT_TRUE(HitCentre(program, kHitSgxListUp, &up, &top)) << program.Diagnostics();
  ASSERT_TRUE(HitCentre(program, kHitSgxListDown, &down, &top)) << program.Diagnostics();
  ASSERT_TRUE(x.FindWindow(program.Pid(), "", 5000, &main));
  const int areaWidth = up.x - 144 - static_cast<int>(kLeftColumnWidth);
  const int areaHeight = down.y + 12 - static_cast<int>(kTopRibbonHeight);
  ASSERT_GT(areaWidth, 200);
  ASSERT_GT(areaHeight, 200);
  const int imageWidth = areaWidth / 2 - 2;
  const int cx = main.x + static_cast<int>(kLeftColumnWidth) + imageWidth / 2;
  const int cy = main.y + top + static_cast<int>(kTopRibbonHeight) + areaHeight / 2;
  // A resistor of 1 kohm behind 10 kohm: a steep straight line through the centre,
  // reaching about nine tenths of the box up and down.
  const int reach = (areaHeight - 50) / 2;
  const auto redAround = [&](int ry, int halfHeight) {
    const std::vector<uint32_t> pixels = x.ScreenPixels(cx - 40, ry - halfHeight, 81, 2 * halfHeight + 1);
    return std::count_if(pixels.begin(), pixels.end(), Red);
  };
  EXPECT_TRUE(WaitFor([&] { return redAround(cy, 6) > 4; }, 10000)) << "no live signature at the centre";
  EXPECT_GT(redAround(cy - reach / 2, 6), 4) << "the line does not reach up";
  EXPECT_GT(redAround(cy + reach / 2, 6), 4) << "the line does not reach down";
  EXPECT_EQ(redAround(cy - reach - 10, 4), 0) << "the line runs past the box";

  // "+" on Voltage: the next amplitude reaches the instrument's register 6.
  Place plus;
  ASSERT_TRUE(HitCentre(program, kHitSgxVoltage.right(), &plus, &top)) << program.Diagnostics();
  x.Click(main.x + plus.x, main.y + top + plus.y);
  EXPECT_TRUE(WaitFor([&] { return testsupport::ReadAll(registers) == "6=2000\n"; }, 20000))
      << testsupport::ReadAll(registers) << program.Diagnostics();

  XWindowPlace closing;
  ASSERT_TRUE(x.FindWindow(program.Pid(), "", 5000, &closing));
  x.CloseWindow(closing.id);
  EXPECT_EQ(program.WaitForEnd(20000), 0) << program.Diagnostics();
}

}  // namespace

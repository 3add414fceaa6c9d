// The windowed drawing screen: opening, drawing, flipping, closing and reopening it
// (also across minimise and restore), its mouse messages and the mouse position.
#include "draw_fixture.h"
#include "platform/draw_testing.h"
#include "ui_fixture.h"

namespace {

using namespace drawtest;  // the fixture, colours and pixel helpers

constexpr int64_t kMain = 26;   // the program's main window

class ScreenTest : public uitest::UiTest {
 protected:
  void TearDown() override {
    plat::StopDrawing();
    plat::CloseScreen();
    for (int64_t n = 1; n < 10; ++n) plat::FreeImage(n);
    UiTest::TearDown();
  }

  // What the screen shows at a position, 0x00BBGGRR; -1 when nothing is shown.
  static int64_t Shown(int x, int y) {
    if (!plat::GrabShownScreenForTest(9)) return -1;
    if (!plat::StartDrawing(plat::ImageTarget(9))) return -1;
    const int64_t colour = plat::Point(x, y);
    plat::StopDrawing();
    return colour;
  }

  // Draws a frame: the image at (0, 0), as the main loop does, then flips.
  static void ShowFrame(int64_t image) {
    ASSERT_TRUE(plat::StartDrawing(plat::ScreenTarget()));
    plat::DrawImage(image, 0, 0);
    plat::StopDrawing();
    plat::FlipScreen();
  }
};

TEST_F(ScreenTest, FramesShowOnlyWhenFlipped) {
  ASSERT_EQ(Open(kMain, 320, 200), kMain);
  EXPECT_FALSE(plat::ScreenOpen());
  EXPECT_FALSE(plat::StartDrawing(plat::ScreenTarget()));
  EXPECT_FALSE(plat::OpenScreen(777, 0, 0, 100, 100));   // no such window
  EXPECT_FALSE(plat::OpenScreen(kMain, 0, 0, 0, 200));
  EXPECT_FALSE(plat::ScreenOpen());

  ASSERT_TRUE(plat::OpenScreen(kMain, 0, 0, 320, 200));
  EXPECT_TRUE(plat::ScreenOpen());
  EXPECT_EQ(plat::ScreenWidth(), 320);
  EXPECT_EQ(plat::ScreenHeight(), 200);
  ASSERT_EQ(plat::CreateImage(1, 320, 200, 24, kBlue), 1);
  ShowFrame(1);
  EXPECT_EQ(Shown(0, 0), kBlue);
  EXPECT_EQ(Shown(319, 199), kBlue);

  // Drawing on the back buffer shows nothing until the flip, also when the flip
  // comes while the pass is still open.
  for (bool passOpen : {false, true}) {
    SCOPED_TRACE(passOpen);
    ASSERT_TRUE(plat::StartDrawing(plat::ScreenTarget()));
    plat::DrawImage(1, 0, 0);
    plat::Box(10, 10, 5, 5, passOpen ? kBlack : kRed);
    EXPECT_EQ(Shown(12, 12), passOpen ? kRed : kBlue);
    if (!passOpen) plat::StopDrawing();
    plat::FlipScreen();
    EXPECT_EQ(Shown(12, 12), passOpen ? kBlack : kRed);
    EXPECT_EQ(Shown(20, 20), kBlue);
    plat::StopDrawing();
  }

  // Closing ends a pass on it; it opens again, at another size too, as often as asked.
  ASSERT_TRUE(plat::StartDrawing(plat::ScreenTarget()));
  plat::CloseScreen();
  EXPECT_FALSE(plat::DrawingStarted());
  EXPECT_FALSE(plat::ScreenOpen());
  EXPECT_EQ(plat::ScreenWidth(), 0);
  EXPECT_EQ(Shown(0, 0), -1);
  plat::FlipScreen();   // nothing to flip
  plat::CloseScreen();
  for (int size : {100, 250, 320}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(plat::OpenScreen(kMain, 0, 0, size, size / 2));
    EXPECT_EQ(plat::ScreenWidth(), size);
    EXPECT_EQ(Shown(5, 5), kBlack);   // a new screen starts black
    ShowFrame(1);
    EXPECT_EQ(Shown(size - 1, size / 2 - 1), kBlue);
    EXPECT_EQ(Next(20), 0);   // opening queues nothing
  }
  // A screen whose window is closed is gone with it.
  plat::CloseWindow(kMain);
  EXPECT_FALSE(plat::ScreenOpen());
  EXPECT_FALSE(plat::StartDrawing(plat::ScreenTarget()));
}

// A screen that follows an image shows its pixels as they are, black beyond an image
// smaller than the screen, and nothing of the buffers until the next flip.
TEST_F(ScreenTest, ShowsAnImageFromItsOwnPixelsUntilTheNextFlip) {
  ASSERT_EQ(Open(kMain, 320, 200), kMain);
  ASSERT_TRUE(plat::OpenScreen(kMain, 0, 0, 320, 200));
  ASSERT_EQ(plat::CreateImage(1, 320, 200, 24, kBlue), 1);
  ASSERT_EQ(plat::CreateImage(2, 100, 50, 24, kGreen), 2);
  ShowFrame(1);
  plat::ShowImageOnScreen(2);
  EXPECT_EQ(Shown(99, 49), kGreen);
  EXPECT_EQ(Shown(100, 10), kBlack);
  EXPECT_EQ(Shown(10, 150), kBlack);

  // Painted in a fingerprint, in full and then in its changed tiles only.
  const auto paint = [](int64_t colour) {
    plat::CreateImage(2, 100, 50, 24, kGreen);
    ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(2)));
    plat::Box(70, 40, 5, 5, colour);
    plat::StopDrawing();
  };
  plat::BeginFingerprint(2, false);
  paint(kRed);
  plat::EndFingerprint();
  plat::ShowImageOnScreen(2);
  EXPECT_EQ(Shown(72, 42), kRed);
  plat::BeginFingerprint(2, true);
  paint(kWhite);
  plat::EndFingerprint();
  ASSERT_TRUE(plat::BeginDamagedRepaint(2, 1.0));
  paint(kWhite);
  plat::EndFingerprint();
  plat::ShowImageOnScreen(2);
  EXPECT_EQ(Shown(72, 42), kWhite);
  EXPECT_EQ(Shown(10, 10), kGreen);

  // A flip shows the front buffer again.
  ShowFrame(1);
  EXPECT_EQ(Shown(72, 42), kBlue);
  EXPECT_EQ(Shown(200, 150), kBlue);
}

TEST_F(ScreenTest, MinimiseAndRestoreReopenTheScreen) {
  ASSERT_EQ(Open(kMain, 300, 200), kMain);
  ASSERT_EQ(plat::CreateImage(1, 300, 200, 24, kRed), 1);
  ASSERT_TRUE(plat::OpenScreen(kMain, 0, 0, 300, 200));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // As the main loop does: close on minimise, close and open on restore.
    plat::ScriptMinimiseWindow(kMain);
    ASSERT_EQ(Next(), plat::kEventMinimise);
    plat::CloseScreen();
    EXPECT_EQ(plat::WindowMouseX(kMain), -1);
    plat::ScriptRestoreWindow(kMain);
    ASSERT_EQ(Next(), plat::kEventRestore);
    plat::CloseScreen();
    ASSERT_TRUE(plat::OpenScreen(kMain, 0, 0, plat::WindowInnerWidth(kMain),
                                 plat::WindowInnerHeight(kMain)));
    ShowFrame(1);
    EXPECT_EQ(Shown(150, 100), kRed);
  }
}

TEST_F(ScreenTest, ScreenReportsButtonsAtWindowPositions) {
  ASSERT_EQ(Open(kMain, 300, 200), kMain);
  // Off the window's corner, so screen and window positions differ.
  ASSERT_TRUE(plat::OpenScreen(kMain, 50, 20, 200, 150));
  plat::ScriptMouseAt(kMain, plat::kEventLeftButtonDown, 60, 30);
  EXPECT_EQ(Next(), 0);   // raw messages are off
  plat::EnableRawMouse(kMain, true);

  const struct {
    int64_t code;
    int x, y;
    int mouseX, mouseY;   // WindowMouseX/Y afterwards
  } steps[] = {
      {plat::kEventLeftButtonDown, 60, 30, 60, 30},
      {plat::kEventLeftButtonUp, 61, 31, 61, 31},
      {plat::kEventLeftDoubleClick, 249, 169, 249, 169},
      {plat::kEventLeftButtonUp, 249, 169, 249, 169},
      {plat::kEventLeftButtonDown, 10, 190, 10, 190},   // beside the screen: the window's
      {plat::kEventLeftButtonUp, -4, 50, -1, -1},        // outside the inner area
      {plat::kEventLeftButtonDown, 300, 199, -1, -1},    // the right edge is outside
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << s.code << " at " << s.x << "," << s.y);
    plat::ScriptMouseAt(kMain, s.code, s.x, s.y);
    ASSERT_EQ(Next(), s.code);
    EXPECT_EQ(plat::EventWindow(), kMain);
    EXPECT_EQ(plat::WindowMouseX(kMain), s.mouseX);
    EXPECT_EQ(plat::WindowMouseY(kMain), s.mouseY);
    EXPECT_EQ(Next(20), 0);   // reported once, not by the window under the screen too
  }
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
}

TEST_F(ScreenTest, MousePositionFollowsThePointer) {
  ASSERT_EQ(Open(kMain, 300, 200), kMain);
  ASSERT_TRUE(plat::OpenScreen(kMain, 0, 0, 300, 200));
  plat::EnableScripting(false);
  const struct {
    int x, y, mouseX, mouseY;
  } cases[] = {
      {25, 35, 25, 35}, {0, 0, 0, 0}, {299, 199, 299, 199}, {300, 10, -1, -1},
      {10, 200, -1, -1}, {-1, 10, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    plat::MoveMouseForTest(kMain, c.x, c.y);
    EXPECT_EQ(plat::WindowMouseX(kMain), c.mouseX);
    EXPECT_EQ(plat::WindowMouseY(kMain), c.mouseY);
  }
  EXPECT_EQ(plat::WindowMouseX(777), -1);
  plat::EnableScripting(true);
}

}  // namespace

// The PWX70's channel panel (bottom strip: the V1 and C1 controls that step the input
// ranges and switch the traces, and four inactive boxes V2, C2, V3, C3) and its tools
// panel (customisation column). Main thread only; the actions of their hit areas are
// the power analysers' commands.
#pragma once
#include <cstdint>

// Hit-id bases of the six channel controls; a control registers base .. base + 3.
constexpr int64_t kPwxChannelV1 = 1324;
constexpr int64_t kPwxChannelC1 = 1333;
constexpr int64_t kPwxChannelV2 = 1342;
constexpr int64_t kPwxChannelC2 = 1351;
constexpr int64_t kPwxChannelV3 = 1360;
constexpr int64_t kPwxChannelC3 = 1369;

// Draws the six controls in two columns and three rows from (x, y) (w and h are not
// used: the grid is 285 x 220 pixels), each after setting its hit-area texts; V1 and
// C1 show the active ranges and are dark grey while their trace is off. Returns 0.
int64_t PWX_DrawChannelPanel(int64_t image, int64_t x, int64_t y, int64_t width,
                             int64_t height);

// One control of 141 x 72 at (x, y) with base id b: the accent strip with the label
// (HitAreaText b + 3), [-] (b), [+] (b + 1), the middle field (b + 2) with the range
// text (HitAreaText b + 2, its own rectangle b + 3). Colours 0x00BBGGRR. Returns 0.
int64_t PWX_DrawChannelControl(int64_t image, int64_t x, int64_t y, int64_t width,
                               int64_t height, int64_t baseId, int64_t textColour,
                               int64_t buttonColour, int64_t fieldColour, int64_t labelColour,
                               int64_t accentColour);

// The tools panel: Connect and Comms, then Settings, Help and Advanced in their panel
// looks, the "DISPLAYED RESULTS" heading and the session-file tile. Returns 0.
int64_t PWX_DrawToolsPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// The comms status readout.
#include "ribbon/comms_readout.h"

#include <cmath>

#include "core/core_state.h"
#include "core/model_row.h"
#include "core/settings.h"
#include "graph/draw_pass.h"
#include "graph/hit_areas.h"
#include "links/links_state.h"
#include "platform/draw.h"
#include "platform/numtext.h"
#include "ribbon/ribbon_ids.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"

namespace {

int Px(int64_t v) { return static_cast<int>(v); }

// The exact row of the active model; nullptr for a name without one.
const ModelRow* ExactRow() { return ALL_FindModelRowExact(activeInstrument); }

// A model name without an exact row counts as serial, so the readout falls back to the calibration
// and COM lines.
bool UsbLinked(const ModelRow* row) {
  return row != nullptr && row->family == ModelFamily::SignatureAnalyser;
}

}  // namespace

// The limits are tested from the largest down against the unrounded rate: 12.5 fails the first two
// and is written as 12.50. Negative rates fall through to three decimals.
std::string ALL_FormatCommsRate(double rate) {
  if (rate >= 1000) return plat::FormatFixed(std::trunc(rate), 0);
  if (rate >= 100) return plat::FormatFixed(rate, 1);
  if (rate >= 10) return plat::FormatFixed(rate, 2);
  return plat::FormatFixed(rate, 3);
}

std::array<std::string, 4> ALL_CommsStatusLines() {
  const ModelRow* row = ExactRow();
  const bool usb = UsbLinked(row);
  std::array<std::string, 4> lines;
  if (usb) {
    lines[0] = status_USB.load() == 1 ? "USB:OK" : "USB:---";
  } else {
    lines[0] = CalDownloadStatus.empty() ? "Cal:---" : CalDownloadStatus;
    // Why the last link ended, while it stays down: a Connect that met no instrument
    // says so here, where the user looks.
    if (status_USB.load() == 0) {
      // These replace the calibration text chosen above; any other loss kind leaves it standing.
      if (LinkLossKind == kLinkLossNoAnswer) lines[0] = "No reply";
      if (LinkLossKind == kLinkLossTimeout || LinkLossKind == kLinkLossPortGone) lines[0] = "Link lost";
    }
  }
  lines[1] = "TX:" + ALL_FormatCommsRate(CommsTxRate) + "kB/s";
  lines[2] = "RX:" + ALL_FormatCommsRate(CommsRxRate) + "kB/s";
  if (usb) {
    lines[3] = "USB";
  } else {
    // A model without a row or without a port setting of its own shows the trx803ComPort number.
    const int64_t* port = row != nullptr && row->comPort != nullptr ? row->comPort : &trx803ComPort;
    lines[3] = "COM" + plat::FormatInt(*port);
  }
  return lines;
}

int64_t ALL_DrawCommsStatusText(int64_t output, int64_t x, int64_t y, int64_t width,
                                int64_t height, int64_t textColour, int64_t paperColour,
                                int64_t lineColour) {
  const std::array<std::string, 4> lines = ALL_CommsStatusLines();
  {
    // The enclosing block limits the pass's lifetime, so it is finished with before the hit area
    // is registered.
    SharedDrawPass pass(output);
    plat::SetDrawingFont(kRibbonCaptionFont);
    plat::SetDrawingMode(plat::kDrawDefault);
    plat::Box(Px(x), Px(y), Px(width), Px(height), paperColour);
    // Integer division: a height of 70 gives 17 pixels a line, so the texts start at y + 1, 18, 35
    // and 52.
    const int64_t lineHeight = height / 4;
    for (int64_t i = 0; i < 4; ++i) {
      plat::DrawText(Px(x + 2), Px(y + 1 + i * lineHeight), lines[static_cast<size_t>(i)],
                     textColour, paperColour);
    }
    plat::Box(Px(x), Px(y + height), Px(width), Px(kRibbonCaptionStrip), paperColour);
    const int64_t tw = plat::TextWidth("Comms");
    const int64_t th = plat::TextHeight("Comms");
    // Half the text size is taken off the strip's centre: a 40-pixel caption in a width of 72
    // starts at x + 16.
    plat::DrawText(Px(x + width / 2 - tw / 2), Px(y + height + kRibbonCaptionStrip / 2 - th / 2),
                   "Comms", textColour, paperColour);
    // The last row of the caption strip, so the separators run past the four lines and down beside
    // the caption too.
    const int64_t bottom = y + height + kRibbonCaptionStrip - 1;
    plat::Line(Px(x), Px(y), Px(x), Px(bottom), lineColour);
    plat::Line(Px(x + width - 1), Px(y), Px(x + width - 1), Px(bottom), lineColour);
  }
  ALL_SetHitArea(kRibbonHitComms, x, y, x + width, y + height + kRibbonCaptionStrip);
  return 0;
}

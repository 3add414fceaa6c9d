// Rows of standard controls in the PWX70's calibration window.
#include "power/calibration/pwx_cal_widgets.h"

#include <cmath>
#include <string>

#include "common/common_state.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "platform/ui.h"
#include "power/pwx_tick.h"

namespace {

// Lays out the identity fields and the multimeter row, turning positions given in units into whole
// pixels through Px. The identity fields have fixed numbers, while the multimeter controls get
// theirs on creation, so PWX_CreateDmmPanel hands them back in a PwxDmmPanel. First texts come
// from DeviceId, activeInstrument and dmmIPAddress as they stand when the rows are built.
constexpr const char* kDmmRanges[] = {"1000V", "100V", "10V", "1V",   "100mV", "10A", "3A",
                                      "1A",    "100mA", "10mA", "1mA", "100uA", "1uA"};
// Zero-based index into kDmmRanges; an entry inserted before "10V" would shift the choice.
constexpr int64_t kFirstChosenRange = 2;   // "10V"

// Halves round away from zero: 2.5 gives 3.
int Px(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

int64_t PWX_CreateCalIdFields(int64_t x, int64_t y, double unit, int64_t h) {
  struct Field {
    int64_t row;
    double at;   // in units from x
    const char* label;
    int64_t number;
    std::string text;
  };
  const Field fields[] = {
      {0, 0.0, "Serial ID->", kPwxCalSerialField, DeviceId.SerialID},
      {0, 2.2, "Product ID->", kPwxCalProductField, activeInstrument},
      {1, 0.0, "Cal.Cert ID->", kPwxCalCertField, DeviceId.CalCertID},
      {1, 2.2, "Protocol ID->", kPwxCalProtocolField, DeviceId.ProtocolID},
  };
  const int width = Px(unit);
  for (const Field& f : fields) {
    // With y = 50 and h = 20 the second row starts at 72.
    const int top = static_cast<int>(y + f.row * (h + 2));
    plat::TextGadget(kPwxSettingsWindow, plat::kNewNumber, Px(static_cast<double>(x) + f.at * unit),
                     top, width, static_cast<int>(h), f.label);
    // The field sits one unit right of its label: x = 10, unit = 100 and at = 2.2 put the label at
    // 230 and the field at 330.
    plat::StringGadget(kPwxSettingsWindow, f.number,
                       Px(static_cast<double>(x) + (f.at + 1.0) * unit), top, width,
                       static_cast<int>(h), f.text);
  }
  return 0;
}

int64_t PWX_CreateDmmPanel(PwxDmmPanel* panel, int64_t x, int64_t y, double unit, int64_t h) {
  // Each position is rounded from the unrounded sum, so rounding errors do not build up along the
  // row.
  const auto at = [&](double units) { return Px(static_cast<double>(x) + units * unit); };
  const auto wide = [&](double units) { return Px(units * unit); };
  const int top = static_cast<int>(y);
  const int height = static_cast<int>(h);
  const int64_t w = kPwxSettingsWindow;
  plat::TextGadget(w, plat::kNewNumber, at(0.0), top, wide(0.6), height, "DMM>");
  PwxDmmPanel made;
  made.address = plat::StringGadget(w, plat::kNewNumber, at(0.6), top, wide(1.4), height, dmmIPAddress);
  made.connect = plat::ButtonGadget(w, plat::kNewNumber, at(2.0), top, wide(0.8), height, "Connect");
  made.range = plat::ComboBoxGadget(w, plat::kNewNumber, at(2.8), top, wide(1.0), height);
  for (const char* range : kDmmRanges) plat::AddGadgetItem(made.range, range);
  plat::SetGadgetState(made.range, kFirstChosenRange);
  made.measure = plat::ButtonGadget(w, plat::kNewNumber, at(3.8), top, wide(0.8), height, "Measure");
  made.reading = plat::StringGadget(w, plat::kNewNumber, at(4.6), top, wide(1.2), height, "",
                                    plat::kStringReadOnly);
  made.spare = plat::StringGadget(w, plat::kNewNumber, at(5.8), top, wide(0.8), height, "",
                                  plat::kStringReadOnly);
  // Copied only once the row is complete; a null panel still gets the controls, just not their
  // numbers.
  if (panel != nullptr) *panel = made;
  return 0;
}

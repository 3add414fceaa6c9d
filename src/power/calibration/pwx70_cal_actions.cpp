// The PWX70 calibration window's actions.
#include "power/calibration/pwx70_cal_actions.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "common/cal_backup.h"
#include "common/common_state.h"
#include "common/experiment_files.h"
#include "core/core_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "links/dmm_client.h"
#include "links/dmm_state.h"
#include "links/links_state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "power/calibration/pwx70_cal_actions_testing.h"
#include "power/calibration/pwx70_cal_ids.h"
#include "power/calibration/pwx_cal_file.h"
#include "power/calibration/pwx_cal_record.h"
#include "power/calibration/pwx_cal_state.h"
#include "power/pwx_state.h"

namespace {

// The port handed to ALL_ConnectDmm on each Connect click. A change through
// PWX70_SetCalMeterPortForTest counts from the next click on; a connection already made is not
// touched.
int gMeterPort = kDmmScpiPort;

// Binds one channel's control numbers and row facts to its part of the record and its live
// globals, so that the loops below treat both channels alike. `points` is a pointer to member, so
// the same entry serves the global record and a local copy of it.
struct Channel {
  const Pwx70CalChannelIds& ids;
  const Pwx70CalChannelFacts& facts;
  Pwx70CalChannel Pwx70CalRecord::*points;
  double* range;
  double* lastRange;
  const double* average;
};
const Channel kChannels[] = {
    {kPwx70CalVoltageIds, kPwx70CalVoltageFacts, &Pwx70CalRecord::Voltage, &PWX_VoltageRange,
     &PWX_LastVoltageRange, &PWX_VoltageAdc},
    {kPwx70CalCurrentIds, kPwx70CalCurrentFacts, &Pwx70CalRecord::Current, &PWX_CurrentRange,
     &PWX_LastCurrentRange, &PWX_CurrentAdcAverage},
};

// A missing control reads as empty text, which PWX_CalFieldNumber takes for no number, so
// ReadTable refuses it.
std::string Text(int64_t gadget) { return plat::GadgetExists(gadget) ? plat::GetGadgetText(gadget) : std::string(); }

void SetText(int64_t gadget, const std::string& text) {
  if (plat::GadgetExists(gadget)) plat::SetGadgetText(gadget, text);
}

// Cuts toward zero: 1234.9 gives "1234" and -1234.9 gives "-1234". The live display cuts the same
// way, so a captured code matches what the window shows for that average.
std::string Whole(double v) { return std::to_string(static_cast<int64_t>(std::trunc(v))); }

// The word "NaN" is accepted again by PWX_CalFieldNumber, so an uncalibrated point survives a load
// followed by a create.
std::string Reference(double v) { return std::isnan(v) ? "NaN" : plat::FormatFixed(v, 3); }

void Fail(const std::string& text) { ALL_Report("Error", "Calibration", text); }

// A multimeter reading, or nothing (a missing meter has been reported by the client).
std::optional<double> ReadMeter(const std::string& range) {
  // The result comes back in the globals tested on the next line, not as a return value.
  ALL_MeasureWithDmm(range);
  if (DmmReadingValid == 1 && std::isfinite(DmmReading)) return DmmReading;
  if (DmmConnection != 0) Fail("The multimeter gave no valid reading; the field keeps its text.");
  return std::nullopt;
}

// A capture: the live average of the channel, when the last second brought readings.
void Capture(const Channel& c, int64_t field) {
  if (PWX_AdcMeansCount <= 0) {
    Fail("No ADC readings came from the instrument in the last second: nothing was captured.");
    return;
  }
  SetText(field, Whole(*c.average));
}

// The row action of a control of the two tables; false when the control is none.
bool RowAction(int64_t gadget) {
  // Each group of controls holds kPwxCalRanges consecutive numbers, so a number minus the group's
  // first is the range index. Voltage setRange starts at 2040: control 2042 gives index 2 and
  // selects 80 V.
  for (const Channel& c : kChannels) {
    // May be negative or too large here; it is used as an index only once the setRange test has
    // passed.
    const int64_t i = gadget - c.ids.setRange;
    const auto in = [&](int64_t first) { return gadget >= first && gadget < first + kPwxCalRanges; };
    if (in(c.ids.setRange)) {
      *c.range = c.facts.range[i];
      *c.lastRange = 0.0;   // the next pass applies and sends it, even when it stood there
    } else if (in(c.ids.plusCal) || in(c.ids.minusCal)) {
      // The capture button's index carries over to the ADC field of the same sign: 2030 is plusCal
      // 2028 + 2, so the average goes to plusAdc 2004 + 2 = 2006.
      const bool plus = in(c.ids.plusCal);
      const int64_t k = gadget - (plus ? c.ids.plusCal : c.ids.minusCal);
      Capture(c, (plus ? c.ids.plusAdc : c.ids.minusAdc) + k);
    } else if (in(c.ids.plusRead) || in(c.ids.minusRead)) {
      // Both signs of a range share one meter range. Control 2101 is minusRead 2099 + 2, so the
      // meter measures on "100V" and the value goes to minusRef 2022 + 2 = 2024.
      const bool plus = in(c.ids.plusRead);
      const int64_t k = gadget - (plus ? c.ids.plusRead : c.ids.minusRead);
      if (const auto v = ReadMeter(c.facts.meterRange[k])) {
        SetText((plus ? c.ids.plusRef : c.ids.minusRef) + k, plat::FormatFixed(*v, 6));
      }
    } else {
      continue;
    }
    // Also reached when the capture or the meter reading failed: the control was a row control,
    // and the caller must not look further.
    return true;
  }
  return false;
}

void Load() {
  const std::string file = plat::OpenFileDialog("Please choose file to load",
                                                plat::WorkingFolder() + "settings/PWX70_cal.JSON",
                                                "JSON (*.JSON)|*.JSON|All files (*.*)|*.*");
  // A cancelled dialog leaves record, identity and fields as they are.
  if (file.empty()) return;
  // Returns 0 whether or not the file was taken. After a failure the record is unchanged, and the
  // loop below fills the fields from what is in memory, replacing typed text.
  PWX70_LoadCalibrationFile(file);
  for (const Channel& c : kChannels) {
    const Pwx70CalChannel& p = Pwx70Calibration.*c.points;
    for (int64_t i = 0; i < kPwxCalRanges; ++i) {
      SetText(c.ids.plusAdc + i, std::to_string(p.PlusAdc[i]));
      SetText(c.ids.minusAdc + i, std::to_string(p.MinusAdc[i]));
      SetText(c.ids.plusRef + i, Reference(p.Plus[i]));
      SetText(c.ids.minusRef + i, Reference(p.Minus[i]));
    }
  }
  // These are the two identity members the parser takes from a file; the product and protocol
  // fields are left alone.
  SetText(kPwxCalSerialField, DeviceId.SerialID);
  SetText(kPwxCalCertField, DeviceId.CalCertID);
}

// The table read into a record; false, with `wrong` naming the field, when a field
// holds no number (a reference may be "NaN": not calibrated) or a code that does not
// fit the record's 32 bits.
bool ReadTable(Pwx70CalRecord* record, std::string* wrong) {
  // Fills the record point by point, so after a false return it is part new and part old. The
  // caller must pass a copy, as Create does.
  for (const Channel& c : kChannels) {
    Pwx70CalChannel& p = record->*c.points;
    for (int64_t i = 0; i < kPwxCalRanges; ++i) {
      for (const bool plus : {true, false}) {
        const std::string point = std::string(plus ? "+" : "-") + c.facts.point[i];
        const int64_t adcField = (plus ? c.ids.plusAdc : c.ids.minusAdc) + i;
        const int64_t refField = (plus ? c.ids.plusRef : c.ids.minusRef) + i;
        const std::optional<double> code = PWX_CalFieldNumber(Text(adcField));
        const std::optional<double> ref = PWX_CalFieldNumber(Text(refField));
        constexpr double kLo = std::numeric_limits<int32_t>::min(), kHi = std::numeric_limits<int32_t>::max();
        // NaN needs its own test because comparisons with it are false and would let it through.
        // The limits apply after the cut: 2147483647.9 passes as 2147483647, while 2147483648 is
        // refused.
        if (!code || std::isnan(*code) || std::trunc(*code) < kLo || std::trunc(*code) > kHi) {
          *wrong = "ADC Value of " + point + " (\"" + Text(adcField) + "\")";
          return false;
        }
        if (!ref) {
          *wrong = "DMM Value of " + point + " (\"" + Text(refField) + "\")";
          return false;
        }
        (plus ? p.PlusAdc : p.MinusAdc)[i] = static_cast<int64_t>(std::trunc(*code));
        (plus ? p.Plus : p.Minus)[i] = *ref;
      }
    }
  }
  return true;
}

// Nothing global changes until every field of the table has been read; one bad field ends the
// action with record, identity and file untouched.
void Create() {
  Pwx70CalRecord record = Pwx70Calibration;
  std::string wrong;
  if (!ReadTable(&record, &wrong)) {
    Fail("The " + wrong + " is not a number: no calibration file was written.");
    return;
  }
  // Without the check a missing field would read as empty and wipe the stored ID.
  if (plat::GadgetExists(kPwxCalSerialField)) DeviceId.SerialID = Text(kPwxCalSerialField);
  if (plat::GadgetExists(kPwxCalProductField)) DeviceId.DeviceID = Text(kPwxCalProductField);
  if (plat::GadgetExists(kPwxCalProtocolField)) DeviceId.ProtocolID = Text(kPwxCalProtocolField);
  // Drawn before the save, because the file and its backup both carry the new ID.
  DeviceId.CalCertID = ALL_MakeRandomId8();
  SetText(kPwxCalCertField, DeviceId.CalCertID);
  // PWX70_SaveCalibrationFile writes the global record, so the new points must be in place first.
  Pwx70Calibration = record;
  if (PWX70_SaveCalibrationFile(kPwx70CalFile) == 1) {
    ALL_BackupCalibrationFile("PWX70", DeviceId.SerialID, DeviceId.CalCertID, kPwx70CalFile);
  } else {
    Fail(std::string("The calibration file \"") + kPwx70CalFile +
         "\" could not be written; it keeps what it held and no backup was made.");
  }
  // Runs after a failed write too: the new points are already in memory and the coefficients have
  // to match them.
  PWX70_ComputeCalibrationCoefficients();
}

void Store(Pwx70CalSession* session) {
  if (status_USB != 1) {
    Fail("No instrument is connected: nothing was stored.");
    return;
  }
  if (CalWritePending == 1) session->storeCut = true;   // restarted: the first one never finished
  // The points come from the file, not from the fields: text typed since the last Create plays no
  // part. This must precede the building of the device record.
  PWX70_LoadCalibrationFile(kPwx70CalFile);
  PWX70_BuildDeviceIdRecord();
  // Only starts the store; the pairs go out one at a time from PWX70_PaceCalStore on later passes
  // of the window's loop.
  PWX70_StartCalStore(plat::ElapsedMs());
  SetText(kPwx70CalStoreButton, "Storing 0/512...");
}

void Erase() {
  if (status_USB != 1) {
    Fail("No instrument is connected: the erase was not sent.");
    return;
  }
  PWX70_EraseDeviceCalibration();
  SetText(kPwx70CalEraseButton, "ERASE SENT");
  // A time above zero makes the window's loop restore the button's caption once 1000 ms have
  // passed, then reset it to 0.
  PWX70_CalStepTime = plat::ElapsedMs();
}

void Connect(const PwxDmmPanel& dmm) {
  if (DmmConnection != 0) return;
  plat::SetGadgetText(dmm.connect, "Connecting...");
  dmmIPAddress = plat::GetGadgetText(dmm.address);
  ALL_SaveSystemSettings();   // the address is kept whether or not the meter answers
  ALL_ConnectDmm(dmmIPAddress, gMeterPort);
  // The caption follows DmmConnection as the attempt left it, so a failed one offers "Connect"
  // again.
  plat::SetGadgetText(dmm.connect, DmmConnection != 0 ? "Connected" : "Connect");
}

}  // namespace

void PWX70_SetCalMeterPortForTest(int port) { gMeterPort = port; }

int64_t PWX70_HandleCalibrationWindowEvent(int64_t gadget, Pwx70CalSession* session) {
  // Row controls are tried first; the switch sees only numbers that belong to neither table.
  if (gadget == 0 || RowAction(gadget)) return 0;
  switch (gadget) {
    case kPwx70CalLoadButton: Load(); break;
    case kPwx70CalCreateButton: Create(); break;
    case kPwx70CalStoreButton: Store(session); break;
    case kPwx70CalEraseButton: Erase(); break;
    default:
      // The multimeter row's control numbers are held in the session and known only at run time,
      // so they cannot be case labels.
      if (gadget == session->dmm.connect) Connect(session->dmm);
      if (gadget == session->dmm.measure) {
        if (const auto v = ReadMeter(plat::GetGadgetText(session->dmm.range))) {
          plat::SetGadgetText(session->dmm.reading, plat::FormatFixed(*v, 6));
        }
      }
      break;
  }
  return 0;
}

int64_t PWX70_PaceCalStore(Pwx70CalSession* session) {
  if (CalWritePending != 1) return 0;
  // Must be taken before the step, which moves the count on; it marks the pass that has to reveal
  // the bar.
  const bool first = CalStoreProgress == 0;
  if (PWX70_CalStoreStep(plat::ElapsedMs()) == 0) return 0;
  if (first) {
    plat::HideGadget(session->progress, false);
    plat::SetGadgetState(session->progress, 0);
  }
  plat::SetGadgetState(session->progress, CalStoreProgress);
  plat::SetGadgetText(kPwx70CalStoreButton, "Storing " + std::to_string(CalStoreProgress) + "/512...");
  if (CalWritePending == 0) {   // the last pair went out, and its commit
    plat::HideGadget(session->progress, true);
    plat::SetGadgetText(kPwx70CalStoreButton, "STORE Cal.");
    // A store that ran to its end clears an earlier cut, so the closing window may send its commit
    // again.
    session->storeCut = false;
  }
  return 0;
}

int64_t PWX70_CutCalStore(Pwx70CalSession* session) {
  // The window calls this on every close. Without this return an idle close would be marked as cut
  // and its commit withheld.
  if (CalWritePending != 1) return 0;
  // Logged before the store is abandoned, while the count still tells how far it came.
  ALL_WriteLog("Calibration: storing stopped at byte " + std::to_string(CalStoreProgress) +
               " of 512; the instrument holds an uncommitted partial record");
  PWX70_AbandonCalStore();
  // Keeps the closing window from committing the partial record, until a later store runs to its
  // end.
  session->storeCut = true;
  plat::HideGadget(session->progress, true);
  plat::SetGadgetText(kPwx70CalStoreButton, "STORE Cal.");
  return 0;
}

// The picoammeter's calibration download.
#include "picoammeter/calibration/pkm_download.h"

#include <functional>

#include "picoammeter/calibration/pkm_cal_file.h"
#include "picoammeter/calibration/pkm_cal_image.h"
#include "picoammeter/calibration/pkm_download_testing.h"
#include "picoammeter/pkm_state.h"
#include "platform/clock.h"
#include "platform/numtext.h"

// Runs the calibration download as a state machine that moves at most one state per packet.
// PKM_StepCalibrationDownload gathers the globals into a step, lets the transition update it and
// the two copies, writes it back and then does the file work the transition asked for. The status
// code left behind is what the two text functions turn into display texts.
static_assert(kPkmCalImageEnd < kPkmDownloadSlots, "the compare reads slot 500");

namespace {

// Packs the code into the low 8 bits and the slot above them: code 5 (kPkmCalFetchA) with slot 498
// gives 498 * 256 + 5 = 127493. A code must stay below 256 or it would run into the slot.
int64_t WithSlot(int64_t code, int64_t slot) { return code | (slot << kPkmCalStatusSlotShift); }

// Takes one word into a copy; true when the copy is complete.
bool TakeWord(PkmDownloadStep* step, int64_t* copy, int64_t word, int64_t code) {
  // Set before the index moves on, so the text names the slot of the word being stored.
  step->status = WithSlot(code, step->index);
  copy[step->index] = word;
  step->index += 2;
  // Slots are even numbers: the word for slot 498 moves the index to 500 and completes the copy,
  // which then holds 250 words.
  return step->index >= kPkmCalImageEnd;
}

// Starts a copy at its first word.
void StartCopy(PkmDownloadStep* step, int64_t* copy, int64_t word) {
  step->index = 0;
  // The packet that carries the sync bit also carries the first word, so it goes into slot 0 and
  // the next word into slot 2.
  copy[0] = word;
  step->index = 2;
}

// Set by tests while no service thread runs.
std::function<void(int64_t)> gObserver;

}  // namespace

PkmDownloadAction PKM_DownloadTransition(PkmDownloadStep* step, int64_t* copyA, int64_t* copyB,
                                         bool stream, bool sync, int64_t word) {
  switch (step->state) {
    case 0:
      step->status = kPkmCalInit0;
      step->state = 1;
      return PkmDownloadAction::kNone;
    case 1:
      step->status = kPkmCalInit1;
      step->state = 2;
      return PkmDownloadAction::kLoadFile;
    case 2:
      if (stream && sync) {
        step->status = kPkmCalSync;
        StartCopy(step, copyA, word);
        step->state = 3;
      } else {
        step->status = kPkmCalSyncWait;
      }
      return PkmDownloadAction::kNone;
    case 3:
      // The order of the conditions matters: TakeWord stores and advances, so it may run only for
      // a stream packet without sync. Other packets leave the copy and the index unchanged.
      if (stream && !sync && TakeWord(step, copyA, word, kPkmCalFetchA)) step->state = 4;
      return PkmDownloadAction::kNone;
    case 4:
      if (stream && sync) {
        // Must come before StartCopy, which resets the index. At this point it is still 500 from
        // the first copy, so the suffix reads " (CAL#4-500)".
        step->status = WithSlot(kPkmCalSync2, step->index);
        StartCopy(step, copyB, word);
        step->state = 5;
      } else {
        step->status = kPkmCalSync2Wait;
      }
      return PkmDownloadAction::kNone;
    case 5:
      if (stream && !sync && TakeWord(step, copyB, word, kPkmCalFetchB)) step->state = 6;
      return PkmDownloadAction::kNone;
    case 6:
      // Equality is assumed first, and the first difference overwrites both values. A retry goes
      // back to state 2, so both copies are fetched again but the file is not loaded a second
      // time.
      step->status = kPkmCalCheck;
      step->state = 7;
      for (int64_t s = 0; s <= kPkmCalImageEnd; s += 2) {
        if (copyA[s] != copyB[s]) {
          step->status = kPkmCalRetry;
          step->state = 2;
          break;
        }
      }
      return PkmDownloadAction::kNone;
    case 7:
      step->status = kPkmCalSave;
      step->state = 8;
      return PkmDownloadAction::kSaveFile;
    case 8:
      step->status = kPkmCalLoad;
      step->state = 9;
      return PkmDownloadAction::kReloadFile;
    case 9:
      step->status = kPkmCalOk;
      step->cycles = 0;
      step->state = 10;
      return PkmDownloadAction::kNone;
    case 10:
      // States 10 and 11 together detect a fall: this one waits for the stream bit to be set, the
      // next for it to clear. A long run of equal bits therefore counts once.
      if (stream) step->state = 11;
      return PkmDownloadAction::kNone;
    case 11:
      if (!stream) {
        // Falls that find the count at 0 to 19 raise it and return to state 10; the one that finds
        // it at 20 ends the download.
        if (step->cycles < kPkmCalDoneFalls) {
          ++step->cycles;
          step->state = 10;
        } else {
          step->status = kPkmCalDone;
          step->state = 12;
        }
      }
      return PkmDownloadAction::kNone;
    default:
      return PkmDownloadAction::kNone;  // 12: the download rests
  }
}

std::string PKM_CalTileText(int64_t status) {
  // The mask is 255 and removes the slot: 127493 becomes 5 and gives "Cal:DL1".
  switch (status & ((int64_t{1} << kPkmCalStatusSlotShift) - 1)) {
    case kPkmCalInit0:
    case kPkmCalInit1: return "Cal:Init";
    case kPkmCalSync:
    case kPkmCalSyncWait: return "Cal:Sync";
    case kPkmCalFetchA: return "Cal:DL1";
    case kPkmCalSync2:
    case kPkmCalSync2Wait: return "Cal:Sync2";
    case kPkmCalFetchB: return "Cal:DL2";
    case kPkmCalCheck: return "Cal:Chk";
    case kPkmCalRetry: return "Cal:Retry";
    case kPkmCalSave: return "Cal:Save";
    case kPkmCalLoad: return "Cal:Load";
    case kPkmCalOk: return "Cal:OK";
    case kPkmCalDone: return "Cal:Done";
    default: return "";
  }
}

std::string PKM_CalSuffixText(int64_t status) {
  // The shift undoes WithSlot, so 127493 gives slot 498 and the suffix " (CAL#3-498)". Codes
  // stored without a slot give 0 here, and their texts do not use it.
  const std::string slot = plat::FormatInt(status >> kPkmCalStatusSlotShift);
  switch (status & ((int64_t{1} << kPkmCalStatusSlotShift) - 1)) {
    case kPkmCalInit0: return " (CAL#0)";
    case kPkmCalInit1: return " (CAL#1)";
    case kPkmCalSync: return " (CAL#2)";
    case kPkmCalSyncWait: return " (CAL#2-WAIT 1ST SYNC)";
    case kPkmCalFetchA: return " (CAL#3-" + slot + ")";
    case kPkmCalSync2: return " (CAL#4-" + slot + ")";
    case kPkmCalSync2Wait: return " (CAL#4-WAIT 2ND SYNC)";
    case kPkmCalFetchB: return " (CAL#5-" + slot + ")";
    case kPkmCalCheck: return " (CAL#6-VERIFY)";
    case kPkmCalRetry: return " (CAL#6-MISMATCH, RETRY)";
    case kPkmCalSave: return " (CAL#7-SAVING)";
    case kPkmCalLoad: return " (CAL#8-LOADING)";
    case kPkmCalOk: return " (CAL#9-DONE)";
    default: return "";
  }
}

int64_t PKM_StepCalibrationDownload() {
  PkmDownloadStep step;
  step.state = PKM_CalDownloadState;
  step.index = PKM_CalDownloadIndex;
  step.cycles = PKM_CalStreamCycleCount;
  step.status = PKM_CalDownloadStatusCode;
  const PkmDownloadAction action = PKM_DownloadTransition(
      &step, PKM_CalDownloadA, PKM_CalDownloadB, PKM_CalStreamFlag == 1, PKM_CalSyncFlag == 1, PKM_CalDataWord);
  // Written back before the file work, so the globals already hold the new state and status during
  // the waits below.
  PKM_CalDownloadState = step.state;
  PKM_CalDownloadIndex = step.index;
  PKM_CalStreamCycleCount = step.cycles;
  PKM_CalDownloadStatusCode = step.status;

  const std::string& file = PKM_LinkCalibrationFile;
  // Without a file name the machine still passes through the load and save states, with neither
  // file work nor waits.
  if (!file.empty()) {
    switch (action) {
      case PkmDownloadAction::kLoadFile:
        PKM_LoadCalibrationFileLocked(file);
        break;
      case PkmDownloadAction::kSaveFile:
        PKM_SaveDownloadedCalibration(file);
        plat::SleepMs(kPkmCalFileWaitMs);
        break;
      case PkmDownloadAction::kReloadFile:
        PKM_LoadCalibrationFileLocked(file);
        plat::SleepMs(kPkmCalFileWaitMs);
        break;
      case PkmDownloadAction::kNone:
        break;
    }
  }

  // Called after the file work, on every step, whether or not the status has changed.
  if (gObserver) gObserver(step.status);
  return 0;
}

void PKM_SetDownloadObserverForTest(std::function<void(int64_t status)> observer) {
  gObserver = std::move(observer);
}

// CREATE, ERASE and UPLOAD of the calibration window.
#include "tracer/calibration/trx_cal_store.h"

#include <mutex>
#include <string>

#include "common/cal_backup.h"
#include "core/core_state.h"
#include "core/log.h"
#include "links/links_state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/ui_extras.h"
#include "tracer/calibration/trx_cal_command.h"
#include "tracer/calibration/trx_cal_file.h"
#include "tracer/calibration/trx_cal_sequence.h"
#include "tracer/trx_registers.h"
#include "tracer/trx_state.h"

namespace {

// Writes the calibration values to disk and moves them on to the instrument. Create and Erase
// finish within one button click, while StartUpload only copies the file into TRX_CalUploadImage
// and sets gUploading. The window's loop then calls TRX_CalUploadStep each pass, which sends one
// word and moves gOffset on. Success, refusal and a lost link each report through
// TRX_ClearCalSequenceWait or TRX_FailCalSequenceWait, so a new exit path must call one of them
// too.
constexpr int kRight = 650;
constexpr int64_t kEraseSettleMs = 500;
// Slept after each word on the window's own thread: 256 words take at least 38.4 s, with the loop
// serving events between words.
constexpr int64_t kUploadWordMs = 150;
constexpr int64_t kProgressEnd = kTrxCalFileBytes - 1;
// Offsets run 0, 4, ... 1020. After the word at 1020 is sent gOffset is 1024, the first value past
// this limit.
constexpr int64_t kUploadEndOffset = 1022;   // an offset this far means every word went out

bool gUploading = false;
// Byte offset of the next word to send, a multiple of 4; it has already moved on while the current
// word is being sent.
int64_t gOffset = 0;

void Show(int64_t gadget, bool shown) { plat::HideGadget(gadget, !shown); }

bool Linked() { return status_USB == 1; }

// The texts are checked before the disk is touched, so a refusal leaves the existing file and the
// loaded coefficients as they were.
void Create(const TrxCalControls& c) {
  // Hidden first, so that a failed attempt does not keep the tick of an earlier success.
  Show(kTrxCalCreateTick, false);
  std::string texts[kTrxCalValueCount];
  for (int i = 0; i < kTrxCalValueCount; ++i) texts[i] = plat::GetGadgetText(c.valueField[i]);
  std::string refusal;
  if (!TRX_CheckCalibrationTexts(texts, &refusal)) {
    ALL_Report("Error", "Calibration", "No calibration file was written. " + refusal);
    TRX_FailCalSequenceWait();
    return;
  }
  const std::string& file = CalibrationFileName;
  // Only the part before the last separator is created as folders: "a/b/cal.txt" gives "a/b". A
  // bare file name has no folder to create.
  const size_t slash = file.find_last_of("/\\");
  if (slash != std::string::npos) plat::CreateFolders(file.substr(0, slash));
  if (!plat::ReplaceFileAtomic(file, TRX_CalibrationFileBytes(texts))) {
    ALL_Report("Error", "Calibration",
               "The calibration file " + file + " could not be written; the old file is kept and nothing was "
               "reloaded.");
    TRX_FailCalSequenceWait();
    return;
  }
  // Runs after the replacement, so the backup is taken from the new file. The reload must also
  // follow it, or the old values would stay in use.
  ALL_BackupCalibrationFile("TRX803", TRX_RunSerialId, "", file);
  TRX_LoadCalibrationFile(file);
  TRX_ComputeCalibrationCoefficients();
  Show(kTrxCalCreateTick, true);
  TRX_ClearCalSequenceWait();
}

// The link is tested before the send and again after the settling time. The tick therefore means
// that the link was still up 500 ms later; no reply from the instrument is read here.
void Erase() {
  if (!Linked()) {
    ALL_Report("Error", "Calibration", "ERASE was not sent: no instrument is connected.");
    TRX_FailCalSequenceWait();
    return;
  }
  // An earlier upload no longer describes what the instrument holds once an erase is requested.
  Show(kTrxCalUploadTick, false);
  TRX_CalEraseRequest = 1;
  TRX_SendCalibrationCommand();
  plat::SleepMs(kEraseSettleMs);
  if (Linked()) {
    Show(kTrxCalEraseTick, true);
    TRX_ClearCalSequenceWait();
    return;
  }
  ALL_Report("Error", "Calibration", "The link to the instrument was lost during ERASE; the erase is not known to "
                                     "have reached the instrument.");
  TRX_FailCalSequenceWait();
}

void StartUpload(const TrxCalControls& c) {
  std::string bytes;
  const std::string& file = CalibrationFileName;
  // An empty file is refused because the padding below would turn it into an image of nothing but
  // zeros.
  if (!plat::ReadFile(file, bytes) || bytes.empty()) {
    ALL_Report("Error", "Calibration",
               "UPLOAD refused: the calibration file " + file + " is missing, empty or cannot be read.");
    TRX_FailCalSequenceWait();
    return;
  }
  if (!Linked()) {
    ALL_Report("Error", "Calibration", "UPLOAD was not started: no instrument is connected.");
    TRX_FailCalSequenceWait();
    return;
  }
  // Fills the whole image, so nothing of an earlier upload remains: a 600-byte file is followed by
  // 424 zeros, and bytes past 1024 are left out. The cast keeps each entry in 0..255.
  for (int64_t i = 0; i < kTrxCalFileBytes; ++i) {
    TRX_CalUploadImage[i] = i < static_cast<int64_t>(bytes.size()) ? static_cast<uint8_t>(bytes[i]) : 0;
  }
  // Nothing is sent yet; the next TRX_CalUploadStep sends offset 0. A second click during an
  // upload passes here again and restarts it from the beginning.
  gUploading = true;
  gOffset = 0;
  Show(kTrxCalUploadTick, false);
  plat::SetGadgetState(c.progress, 0);
  Show(c.progress, true);
}

// Shared by a finished and an abandoned upload, so it leaves the tick to the caller.
void EndUpload(const TrxCalControls& c) {
  gUploading = false;
  Show(c.progress, false);
  TRX_ClearCalSequenceWait();
}

// Takes the offset as a parameter because gOffset has already passed the last word when the link
// is found lost after sending it: the report then says 1020, not 1024.
void UploadLost(const TrxCalControls& c, int64_t offset) {
  gUploading = false;
  Show(c.progress, false);
  TRX_FailCalSequenceWait();
  ALL_Report("Error", "Calibration",
             "The upload stopped at byte " + std::to_string(offset) + " of " + std::to_string(kTrxCalFileBytes) +
                 ": the link to the instrument was lost. The instrument holds a partial calibration; ERASE and "
                 "UPLOAD again once it is connected.");
}

}  // namespace

void TRX_BuildCalStore(TrxCalControls& c, int top, int* instruction) {
  TRX_CalHeading(kRight, top, 600, "Save calibrate/adjust results to device", kTrxCalYellow);
  struct Row {
    const char* text;
    const char* caption;
    int64_t button, tick;
  };
  constexpr Row kRows[] = {
      {". Press button to CREATE new calibration coefficients file --->", "CREATE Cal. coefficients",
       kTrxCalCreateButton, kTrxCalCreateTick},
      {". Press button to ERASE calibration coefficients in device --->", "ERASE Cal. coefficients",
       kTrxCalEraseButton, kTrxCalEraseTick},
      {". Press button to UPLOAD calibration coefficients file to device --->", "UPLOAD Cal. coefficients",
       kTrxCalUploadButton, kTrxCalUploadTick},
  };
  for (const Row& r : kRows) {
    top += kTrxCalRowPitch;
    TRX_CalText(kRight, top, 400, TRX_CalInstruction(instruction, r.text));
    TRX_CalButton(kRight + 400, top, 170, r.caption, r.button);
    TRX_CalTick(kRight + 575, top, r.tick);
  }
  top += kTrxCalRowPitch;
  TRX_CalText(kRight, top, 400,
              TRX_CalInstruction(instruction, ". Calibration now completed. Disconnect setup & close this window."));
  c.progress = plat::ProgressBarGadget(kTrxCalWindow, plat::kNewNumber, kRight + 400, top + 10, 195, 20, 0,
                                       kProgressEnd);
  Show(c.progress, false);
  // These variables outlive the window, so a reopened window must not inherit an upload state.
  gUploading = false;
  gOffset = 0;
}

void TRX_HandleCalStore(const TrxCalControls& c, int64_t gadget) {
  if (gadget == kTrxCalCreateButton) Create(c);
  if (gadget == kTrxCalEraseButton) Erase();
  if (gadget == kTrxCalUploadButton) StartUpload(c);
}

// Sends the word at gOffset, then waits. The link is tested before each word, and once more after
// the last, since no later pass would notice a loss.
void TRX_CalUploadStep(const TrxCalControls& c) {
  if (!gUploading) return;
  if (!Linked()) return UploadLost(c, gOffset);
  const int64_t offset = gOffset;
  {
    // Offset and word are written under one lock, so no other holder of the mutex sees a new
    // offset beside an old word. The lock ends before the send and the sleep.
    std::lock_guard<std::mutex> hold(CommsMutex);
    RegisterImage[kTrxEraseGuardRegister] = offset;
    RegisterImage[kTrxUploadRegister] = TRX_UploadWord(TRX_CalUploadImage, offset);
  }
  gOffset += 4;
  TRX_CalUploadFlag = 1;
  TRX_SendCalibrationCommand();
  plat::SleepMs(kUploadWordMs);
  if (gOffset < kUploadEndOffset) {
    plat::SetGadgetState(c.progress, gOffset);
    return;
  }
  // The last word: it counts as stored only when the link held until it went out.
  if (!Linked()) return UploadLost(c, offset);
  plat::SetGadgetState(c.progress, kProgressEnd);
  Show(kTrxCalUploadTick, true);
  EndUpload(c);
}

bool TRX_CalUploadRunning() { return gUploading; }
int64_t TRX_CalUploadOffset() { return gOffset; }

// The tick stays hidden because StartUpload hid it and only a completed upload shows it.
void TRX_AbandonCalUpload(const TrxCalControls& c) {
  if (!gUploading) return;
  ALL_WriteLog("Calibration: upload abandoned at byte " + std::to_string(gOffset) + "; the instrument holds a "
               "partial calibration");
  EndUpload(c);
}

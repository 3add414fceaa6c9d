// The calibration download of the curve tracer: receiver (service thread) and save
// (main thread).
#include "tracer/calibration/trx_cal_download.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/cal_backup.h"
#include "core/core_state.h"
#include "core/log.h"
#include "platform/files.h"
#include "ribbon/ribbon_state.h"
#include "tracer/calibration/trx_cal_file.h"
#include "tracer/trx_state.h"

namespace {

constexpr const char* kStatusTexts[] = {"",         "Cal:Sync",  "Cal:DL1",  "Cal:DL2",
                                        "Cal:Chk",  "Cal:Retry", "Cal:Fail", "Cal:Proc",
                                        "Cal:OK",   "Cal:Done",  "Cal:Save"};
static_assert(std::size(kStatusTexts) == kTrxCalSave + 1, "one text per status");

constexpr int64_t kLastImageByte = kTrxCalImageBytes - 1;

void Enter(int64_t state, TrxCalStatus status) {
  TRX_CalStatusCode = status;
  TRX_CalReceiveState = state;
}

// Stores the two bytes of a word at the write index of a copy (an index past the
// image's end stays at its last byte; the copy has one spare slot for the later byte).
void StoreWord(uint8_t* copy, int64_t word) {
  TRX_CalWriteIndex = std::min(TRX_CalWriteIndex, kLastImageByte);
  copy[TRX_CalWriteIndex] = static_cast<uint8_t>(word & 0xFF);
  copy[TRX_CalWriteIndex + 1] = static_cast<uint8_t>((word >> 8) & 0xFF);
  TRX_CalWriteIndex += 2;
}

void StartCopy(uint8_t* copy, int64_t word) {
  TRX_CalWriteIndex = 0;
  StoreWord(copy, word);
}

// Splits the accepted copy into lines by the file reader's own rule.
void SplitFirstCopy() {
  for (std::string& line : TRX_CalDownloadLines) line.clear();
  const std::string_view image(reinterpret_cast<const char*>(TRX_CalDownload1), kTrxCalImageBytes);
  std::vector<std::string> lines = TRX_SplitCalibrationText(image);
  const size_t count = std::min<size_t>(lines.size(), kTrxCalDownloadLineSlots);
  for (size_t i = 0; i < count; ++i) TRX_CalDownloadLines[i] = std::move(lines[i]);
}

// The instrument's lines 0..70 are all numbers.
bool DownloadIsNumbers() {
  for (int64_t k = 0; k < kTrxCalValues; ++k) {
    if (!TRX_IsCalibrationNumber(TRX_CalDownloadLines[k])) return false;
  }
  return true;
}

// The file on disk holds the same 71 numbers (line ends and number spelling aside).
bool FileHoldsSameValues() {
  for (int64_t k = 0; k < kTrxCalValues; ++k) {
    if (TRX_CalFileLines[k].empty()) return false;  // a missing or short file
    if (TRX_CalibrationLineValue(TRX_CalDownloadLines[k]) != TRX_CalLineValues[k]) return false;
  }
  return true;
}

// Writes the image over the calibration file (backup first) and reloads it.
void ReplaceCalibrationFile() {
  ALL_BackupCalibrationFile("TRX803", TRX_RunSerialId, "", CalibrationFileName);
  const std::string image(reinterpret_cast<const char*>(TRX_CalDownload1), kTrxCalImageBytes);
  const std::string& path = CalibrationFileName;
  const size_t slash = path.find_last_of("/\\");
  if (slash != std::string::npos) plat::CreateFolders(path.substr(0, slash));
  if (!plat::ReplaceFileAtomic(path, image)) {
    ALL_WriteLog("TRX_SaveDownloadedCalibration - cannot write " + path +
                 "; the old file is kept");
    TRX_CalStatusCode = kTrxCalFail;
    return;
  }
  ALL_WriteLog("TRX_SaveDownloadedCalibration - " + path + " replaced by the instrument's calibration");
  TRX_LoadCalibrationFile(path);
  TRX_ComputeCalibrationCoefficients();
}

}  // namespace

const char* TRX_CalStatusText(int64_t code) {
  if (code < 0 || code >= static_cast<int64_t>(std::size(kStatusTexts))) return "";
  return kStatusTexts[code];
}

int64_t TRX_ReceiveCalibrationWord(int64_t marker, int64_t word) {
  switch (TRX_CalReceiveState.load()) {
    case kTrxCalStateSync:
      TRX_CalStatusCode = kTrxCalSync;
      if (marker == 1) {
        std::memset(TRX_CalDownload1, 0, kTrxCalImageBytes);
        std::memset(TRX_CalDownload2, 0, kTrxCalImageBytes);
        StartCopy(TRX_CalDownload1, word);
        Enter(kTrxCalStateFirst, kTrxCalDl1);
      }
      break;
    case kTrxCalStateFirst:
      if (marker == 1) {
        StartCopy(TRX_CalDownload2, word);
        Enter(kTrxCalStateSecond, kTrxCalDl2);
      } else {
        StoreWord(TRX_CalDownload1, word);
      }
      break;
    case kTrxCalStateSecond:
      if (marker == 1) {
        Enter(kTrxCalStateCheck, kTrxCalChk);  // this word belongs to a third copy
      } else {
        StoreWord(TRX_CalDownload2, word);
      }
      break;
    case kTrxCalStateCheck:
      if (std::memcmp(TRX_CalDownload1, TRX_CalDownload2, kTrxCalImageBytes) == 0) {
        Enter(kTrxCalStateSplit, kTrxCalProc);
      } else if (++TRX_CalRetryCount <= kTrxCalMaxRetries) {
        Enter(kTrxCalStateSync, kTrxCalRetry);
      } else {
        TRX_CalRetryCount = 0;
        Enter(kTrxCalStateFinished, kTrxCalFail);
      }
      break;
    case kTrxCalStateSplit:
      SplitFirstCopy();
      Enter(kTrxCalStateReady, kTrxCalOk);  // the lines are complete before state 5
      break;
    default: {
      // Ready and finished: "Cal:Done", but a failure stays shown (the save on the
      // main thread may report one at any moment, hence the exchange).
      int64_t code = TRX_CalStatusCode;
      while (code != kTrxCalFail && code != kTrxCalDone &&
             !TRX_CalStatusCode.compare_exchange_weak(code, kTrxCalDone)) {
      }
      break;
    }
  }
  return 0;
}

int64_t TRX_SaveDownloadedCalibration() {
  if (TRX_CalReceiveState == kTrxCalStateReady) {
    TRX_CalStatusCode = kTrxCalSave;
    if (!DownloadIsNumbers()) {
      ALL_WriteLog("TRX_SaveDownloadedCalibration - the instrument's calibration is not 71 "
                   "numbers; the file is left as it is");
      TRX_CalStatusCode = kTrxCalFail;
    } else if (!FileHoldsSameValues()) {
      ReplaceCalibrationFile();
    }
    TRX_CalReceiveState = kTrxCalStateFinished;
  }
  const int64_t code = TRX_CalStatusCode;
  if (code != kTrxCalNone) CalDownloadStatus = TRX_CalStatusText(code);
  return 0;
}

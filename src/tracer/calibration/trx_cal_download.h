// Download of the instrument's calibration image. The TRX803 sends its 1024-byte
// image again and again inside its status frames, one 16-bit word per frame (512
// words a copy, the first word of each copy marked). Once per program run two
// consecutive copies are received; when they agree and hold 71 numbers that differ
// from "settings/TRX803_cal.txt", the file is backed up and replaced, and the
// calibration reloaded.
#pragma once
#include <cstdint>

// Status of the download (TRX_CalStatusCode); the text is made on the main thread.
enum TrxCalStatus : int64_t {
  kTrxCalNone = 0,   // no frame seen yet: ""
  kTrxCalSync,       // "Cal:Sync"  waiting for a marked frame
  kTrxCalDl1,        // "Cal:DL1"   receiving the first copy
  kTrxCalDl2,        // "Cal:DL2"   receiving the second copy
  kTrxCalChk,        // "Cal:Chk"   both copies in; compared with the next frame
  kTrxCalRetry,      // "Cal:Retry" the copies differed; receiving again
  kTrxCalFail,       // "Cal:Fail"  given up, or the image is not 71 numbers
  kTrxCalProc,       // "Cal:Proc"  copies equal; split into lines with the next frame
  kTrxCalOk,         // "Cal:OK"    lines ready for the main thread
  kTrxCalDone,       // "Cal:Done"  finished
  kTrxCalSave,       // "Cal:Save"  the main thread compares and saves
};

// Download states (TRX_CalReceiveState).
constexpr int64_t kTrxCalStateSync = 0;
constexpr int64_t kTrxCalStateFirst = 1;
constexpr int64_t kTrxCalStateSecond = 2;
constexpr int64_t kTrxCalStateCheck = 3;
constexpr int64_t kTrxCalStateSplit = 4;
constexpr int64_t kTrxCalStateReady = 5;
constexpr int64_t kTrxCalStateFinished = 6;
constexpr int64_t kTrxCalMaxRetries = 10;   // the eleventh failed comparison gives up

// Text of a status code ("" for kTrxCalNone and unknown codes). Pure.
const char* TRX_CalStatusText(int64_t code);

// Takes the calibration word of one decoded frame (marker 1 on the first word of a
// copy; word 0..65535, low byte the earlier image byte) and moves the download on by
// its state. Service thread, CommsMutex held (called by the status decoder). Returns 0.
int64_t TRX_ReceiveCalibrationWord(int64_t marker, int64_t word);

// Main thread, every tick, outside CommsMutex: shows the download's status in
// CalDownloadStatus and, once the lines are ready, stores the image when it is 71
// numbers that differ from the file's (backup first, atomic replace, then the
// calibration is reloaded and recomputed). Ends the download in either case.
// A file that cannot be written is logged and kept. Returns 0.
int64_t TRX_SaveDownloadedCalibration();

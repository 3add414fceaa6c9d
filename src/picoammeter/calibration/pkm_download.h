// The picoammeter's calibration download: after every connect the instrument streams
// its calibration image, one word per packet (pkm_cal_image.h); the host loads the
// file it has, fetches the image twice, compares the copies, saves a matching image
// as the model's calibration file and loads it.
//
//   state  on this packet                 then
//   0      any                            1
//   1      any: load the file             2
//   2      stream and sync: word -> A[0]  3       otherwise wait in 2
//   3      stream, no sync: word -> A[i]  4 at i = 500, else 3
//   4      stream and sync: word -> B[0]  5       otherwise wait in 4
//   5      stream, no sync: word -> B[i]  6 at i = 500, else 5
//   6      compare A and B                7 when equal, else 2 (retry)
//   7      save A as the file, 250 ms     8
//   8      load the file, 250 ms          9
//   9      cycle count 0                  10
//   10/11  count falls of the stream bit  12 ("Cal:Done") at the 21st fall
//   12     the download rests
#pragma once
#include <cstdint>
#include <string>

// What the texts show (PKM_CalDownloadStatusCode holds the code, and the word slot
// of some texts shifted left by kPkmCalStatusSlotShift).
enum PkmCalStatus : int64_t {
  kPkmCalNone = 0,     // ""               / ""
  kPkmCalInit0,        // "Cal:Init"       / " (CAL#0)"
  kPkmCalInit1,        // "Cal:Init"       / " (CAL#1)"
  kPkmCalSync,         // "Cal:Sync"       / " (CAL#2)"
  kPkmCalSyncWait,     // "Cal:Sync"       / " (CAL#2-WAIT 1ST SYNC)"
  kPkmCalFetchA,       // "Cal:DL1"        / " (CAL#3-" slot ")"
  kPkmCalSync2,        // "Cal:Sync2"      / " (CAL#4-" slot ")"
  kPkmCalSync2Wait,    // "Cal:Sync2"      / " (CAL#4-WAIT 2ND SYNC)"
  kPkmCalFetchB,       // "Cal:DL2"        / " (CAL#5-" slot ")"
  kPkmCalCheck,        // "Cal:Chk"        / " (CAL#6-VERIFY)"
  kPkmCalRetry,        // "Cal:Retry"      / " (CAL#6-MISMATCH, RETRY)"
  kPkmCalSave,         // "Cal:Save"       / " (CAL#7-SAVING)"
  kPkmCalLoad,         // "Cal:Load"       / " (CAL#8-LOADING)"
  kPkmCalOk,           // "Cal:OK"         / " (CAL#9-DONE)"
  kPkmCalDone,         // "Cal:Done"       / ""
};
constexpr int64_t kPkmCalStatusSlotShift = 8;
constexpr int64_t kPkmCalImageEnd = 500;      // one past the last word slot of a copy
constexpr int64_t kPkmCalDoneFalls = 20;      // counted falls before the last one
constexpr int64_t kPkmCalFileWaitMs = 250;    // after the save and after the load

// The machine's values, as the procedure below keeps them in the globals.
struct PkmDownloadStep {
  int64_t state = 0;
  int64_t index = 0;    // slot of the next word
  int64_t cycles = 0;   // falls of the stream bit counted after the load
  int64_t status = 0;   // text code with the slot
};

enum class PkmDownloadAction { kNone, kLoadFile, kSaveFile, kReloadFile };

// One step on one packet's stream and sync bits and word: moves the machine, fills the
// copies (kPkmDownloadSlots slots each) and says which file work the step asks for.
// Pure.
PkmDownloadAction PKM_DownloadTransition(PkmDownloadStep* step, int64_t* copyA, int64_t* copyB,
                                         bool stream, bool sync, int64_t word);

// The connection tile's text and the "Connected" suffix of a status code. Pure.
std::string PKM_CalTileText(int64_t status);
std::string PKM_CalSuffixText(int64_t status);

// One step after every good packet, on the decoder's stream and sync bits and word;
// loads and saves the calibration file of the connected model (PKM_LinkCalibrationFile),
// holding the lock through both 250 ms waits. Service thread, CommsMutex held.
// Returns 0.
int64_t PKM_StepCalibrationDownload();

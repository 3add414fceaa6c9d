// Storing the calibration image into the picoammeter and erasing it: the settings send
// of the calibration window carries the requests.
//
//   One store step: register 30 := byte offset k (0, 4 .. 500), register 31 := word k
//   + 65536 x word k + 2, and register 1 bit 15 in that one block of registers 31 down
//   to 0. 126 steps, at least 125 ms apart; bytes 504 .. 511 are not sent.
//   Erase: register 1 bit 14 with the erase guard (the setting calEraseGuard) in
//   register 30, in one block.
#pragma once
#include <cstdint>

constexpr int64_t kPkmUploadStepMs = 125;     // a step is due when more than this has passed
constexpr int64_t kPkmUploadLastOffset = 500;
constexpr int64_t kPkmUploadEnd = 502;        // progress that ends the upload
constexpr int64_t kPkmEraseSettleMs = 500;

// PKM_SendSettings with CommsMutex held, so that the window's blocks and the service
// thread's frames and link-lost stop never mix in the register image. Main thread.
void PKM_SendCalSettings();

// Starts an upload of PKM_CalUploadImage from offset 0: pending, the clock `now` as
// its start. Main thread.
void PKM_StartCalUpload(int64_t now);

// Takes the next store step when an upload is pending and `now` is more than 125 ms
// past the last one; the progress then advances by 4. Main thread. 1 when a step was
// taken, else 0.
int64_t PKM_CalUploadStep(int64_t now);

// When the next store step is due (ms of the clock); kNothingDue when no upload is
// pending. Main thread.
int64_t PKM_CalUploadStepDue();

// True once the progress reached the end (the caller then ends the upload).
bool PKM_CalUploadDone();

// Ends the upload where it stands (done, abandoned or lost). Main thread.
void PKM_EndCalUpload();

// Sends the erase request once and waits 500 ms. Main thread. Returns 0.
int64_t PKM_EraseDeviceCalibration();

// The picoammeter's calibration image as the instrument keeps and streams it, and
// its conversion into the calibration file.
//
//   256 16-bit words addressed by byte offset (word w at offset 2w); a value of two or
//   four words is stored least significant word first.
//     offset                 words  content
//     B + 0                  1      "Source" "+DAC" (unsigned)
//     B + 2                  1      "Source" "-DAC"
//     B + 4, B + 6           1, 1   "Source" "+V", "-V" (0 in images this program builds)
//     R = B + 8 + 24(n - 1)         "Range"n, n = 1..8:
//     R + 0                  2        "+ADC" (signed 32-bit)
//     R + 4                  2        "-ADC"
//     R + 8                  4        "+I" (IEEE 754 double, A)
//     R + 16                 4        "-I"
//     B = 0 for "Ch1", 200 for "Ch2"
//     400 .. 498             50     identity text, one byte per character, the first
//                                   of a pair in the low byte, 0 after the text:
//                                   "DevID:..,SerID:..,ProtID:..,CalID:.."
//     500 .. 510             6      0
//   Host copies keep the image in arrays of slots indexed by byte offset; only the
//   even slots hold words.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/common_state.h"
#include "picoammeter/calibration/pkm_cal_state.h"

constexpr int64_t kPkmImageChannelBytes = 200;
constexpr int64_t kPkmImageSourcePlusDac = 0;
constexpr int64_t kPkmImageSourceMinusDac = 2;
constexpr int64_t kPkmImageSourcePlusV = 4;
constexpr int64_t kPkmImageSourceMinusV = 6;
constexpr int64_t kPkmImageFirstRange = 8;
constexpr int64_t kPkmImageRangeBytes = 24;
constexpr int64_t kPkmImagePlusAdc = 0;    // within a range block
constexpr int64_t kPkmImageMinusAdc = 4;
constexpr int64_t kPkmImagePlusI = 8;
constexpr int64_t kPkmImageMinusI = 16;
constexpr int64_t kPkmImageTextOffset = 400;
constexpr int64_t kPkmImageTextMaxChars = 100;
constexpr int64_t kPkmImageLastOffset = 510;   // the last word
constexpr int64_t kPkmImageSlots = kPkmImageLastOffset + 1;
static_assert(kPkmImageFirstRange + 8 * kPkmImageRangeBytes == kPkmImageChannelBytes,
              "eight range blocks close a channel block");
static_assert(2 * kPkmImageChannelBytes == kPkmImageTextOffset, "the text follows channel 2");
static_assert(kPkmImageTextOffset + kPkmImageTextMaxChars == 500, "the text ends before 500");

// The identity text an image carries: "DevID:" + DeviceID + ",SerID:" + SerialID +
// ",ProtID:" + ProtocolID + ",CalID:" + CalCertID, as the bytes of the image (each
// UTF-8 character becomes its code's low 8 bits), cut to 100 bytes. Pure.
std::string PKM_ImageIdentityBytes(const DeviceIdentity& identity);

// Builds the image of a record and an identity into slots 0 .. 510 (words in the even
// slots, odd slots 0): the source codes as unsigned words, offsets 4 and 6 of each
// channel 0, the range codes as 32-bit and the currents as 64-bit words, least
// significant first, then the identity bytes and zeros. False, with `refusal` saying
// which, when a source DAC code lies outside 0 .. 65535 (it would spill into the
// neighbouring word); the slots are then unchanged. Pure.
bool PKM_BuildCalImage(const PkmCalibrationRecord& record, const DeviceIdentity& identity, int64_t* slots,
                       std::string* refusal);

// The image of PkmCalibration (a copy taken under CommsMutex) and DeviceId into
// PKM_CalUploadImage. Main thread, CommsMutex not held. 1 built; 0 refused as above,
// with the refusal in `refusal` and the image unchanged.
int64_t PKM_BuildCalUploadImage(std::string* refusal);

// The identity text of an image: bytes from offset 400 on, low byte first, up to the
// first zero byte or offset 510; bytes above 127 are taken as Latin-1 and returned as
// UTF-8. `slots` has at least kPkmImageSlots entries. Pure.
std::string PKM_ImageIdentityText(const int64_t* slots);

// Applies an identity text ("DevID:x,SerID:y,ProtID:z,CalID:w"): each comma-separated
// field with a ":" gives a key (before the first ":") and a value (up to the second
// ":"), both without surrounding blanks; keys are exact ("DevID" sets DeviceID, "SerID"
// SerialID, "ProtID" ProtocolID, "CalID" CalCertID); other fields change nothing. Pure.
void PKM_ApplyIdentityText(std::string_view text, DeviceIdentity* identity);

// The calibration file (instrument form, pretty-printed JSON) of an image: both
// channels' source and range blocks, then the identity, which the image's text
// updates first. `slots` has at least kPkmImageSlots entries. Pure.
std::string PKM_DownloadedCalibrationJson(const int64_t* slots, DeviceIdentity* identity);

// Converts the downloaded copy PKM_CalDownloadA into the calibration file `file`
// (replaced atomically; a failed write keeps the old file and is logged) and updates
// the link identity from the image's text (raising PKM_LinkIdentityChanged).
// Service thread, CommsMutex held. Returns 0.
int64_t PKM_SaveDownloadedCalibration(std::string_view file);

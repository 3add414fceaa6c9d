// Shared state of the data files: the micro sign, session segments, the session
// file list and the identity of the connected instrument.
// Given its initial value by ALL_InitialiseGlobals. Main thread only.
#pragma once
#include <cstdint>
#include <string>

constexpr int64_t kSegmentSlots = 101;
constexpr int64_t kSessionFileSlots = 10001;

// Identity of the connected instrument; filled by the calibration loaders and windows.
struct DeviceIdentity {
  std::string SerialID;     // serial number text; "1X1X1X" until an instrument reports one
  std::string DeviceID;     // device (model) id
  std::string ProtocolID;   // protocol id
  std::string CalCertID;    // calibration-certificate id
  std::string CalDate;      // calibration date (nothing fills it)
};

// The micro sign "µ" (UTF-8), used to build unit texts.
extern std::string MicroSign;

// --- session segments of a recording: sample numbers and texts per segment
extern int64_t SegmentStart[kSegmentSlots];
extern int64_t SegmentEnd[kSegmentSlots];
extern std::string SegmentStartTime[kSegmentSlots];
extern std::string SegmentEndTime[kSegmentSlots];
extern std::string SegmentCh1RangeFrom[kSegmentSlots];
extern std::string SegmentCh1RangeTo[kSegmentSlots];
extern std::string SegmentCh2RangeFrom[kSegmentSlots];
extern std::string SegmentCh2RangeTo[kSegmentSlots];

// --- session file list of the active model
extern std::string SessionFileList[kSessionFileSlots];   // paths of the saved session files
extern int64_t SessionFileCount;      // entries in use
extern int64_t SessionFileIndex;      // entry shown
extern int64_t SessionLoadedFlag;     // 1 while a loaded session file is displayed

// Identity of the connected instrument.
extern DeviceIdentity DeviceId;

// Gives every global above its initial value (MicroSign "µ", DeviceId.SerialID
// "1X1X1X", everything else 0 or empty). Main thread.
void ALL_ResetCommonState();

// Storage and initial values of the shared data-file state.
#include "common/common_state.h"

#include "common/csv_table.h"
#include "common/help.h"
#include "common/translate.h"

#include <algorithm>

namespace {

constexpr const char* kMicroSign = "\xC2\xB5";        // U+00B5 MICRO SIGN in UTF-8
constexpr const char* kUnknownSerialId = "1X1X1X";   // no instrument has reported yet

}  // namespace

std::string MicroSign;

int64_t SegmentStart[kSegmentSlots];
int64_t SegmentEnd[kSegmentSlots];
std::string SegmentStartTime[kSegmentSlots];
std::string SegmentEndTime[kSegmentSlots];
std::string SegmentCh1RangeFrom[kSegmentSlots];
std::string SegmentCh1RangeTo[kSegmentSlots];
std::string SegmentCh2RangeFrom[kSegmentSlots];
std::string SegmentCh2RangeTo[kSegmentSlots];

std::string SessionFileList[kSessionFileSlots];
int64_t SessionFileCount;
int64_t SessionFileIndex;
int64_t SessionLoadedFlag;

DeviceIdentity DeviceId{kUnknownSerialId, "", "", "", ""};

int64_t IsHelpOpen;

void ALL_ResetCommonState() {
  CsvTable.clear();
  CsvTableRows = 0;
  CsvTableColumns = 0;
  ALL_ResetTranslation();
  IsHelpOpen = 0;
  MicroSign = kMicroSign;

  std::ranges::fill(SegmentStart, 0);
  std::ranges::fill(SegmentEnd, 0);
  for (std::string& text : SegmentStartTime) text.clear();
  for (std::string& text : SegmentEndTime) text.clear();
  for (std::string& text : SegmentCh1RangeFrom) text.clear();
  for (std::string& text : SegmentCh1RangeTo) text.clear();
  for (std::string& text : SegmentCh2RangeFrom) text.clear();
  for (std::string& text : SegmentCh2RangeTo) text.clear();

  for (std::string& text : SessionFileList) text.clear();
  SessionFileCount = 0;
  SessionFileIndex = 0;
  SessionLoadedFlag = 0;

  DeviceId = DeviceIdentity{kUnknownSerialId, "", "", "", ""};
}

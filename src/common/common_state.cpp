// Storage and initial values of the shared data-file state.
#include "common/common_state.h"

#include "common/csv_table.h"
#include "common/help.h"
#include "common/translate.h"

#include <algorithm>

namespace {

// Defines the state shared by recording, session files, the instrument identity and the sample
// pipeline, and puts it back to its starting values in one reset. The reset also clears the CSV
// table, the translation and the help flag, which belong to neighbouring modules. A variable added
// here needs a line in the reset too, or it keeps its old value across one.
constexpr const char* kMicroSign = "\xC2\xB5";        // U+00B5 MICRO SIGN in UTF-8
constexpr const char* kUnknownSerialId = "1X1X1X";   // no instrument has reported yet

}  // namespace

// Stays empty until the first reset fills it, so that reset must run before any text is built with
// it.
std::string MicroSign;

int64_t IsRecording;
int64_t RecordingPaused;
int64_t SessionSampleCount;
int64_t ExperimentSampleCount;
int64_t SegmentIndex;
std::string ExperimentId;
std::string ContinuationOf;
std::string ContinuedIn;
int64_t ChainSequence;
std::string LastSessionPartFile;
std::string SessionFilePath;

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

// The same value as in the reset, so the unknown serial also stands before the first reset.
DeviceIdentity DeviceId{kUnknownSerialId, "", "", "", ""};

int64_t IsHelpOpen;

std::mutex StreamBufferMutex;
std::mutex PayloadMutex;
int64_t PipelineStarted;
std::vector<PipelineSample> PipelineBuffer;
int64_t PipelineSampleCount;
int64_t PipelineSampleNumber;
int64_t PipelineLastFlush;
std::string LastStreamCsvFile;
PipelinePushDocument PipelinePayload;
int64_t PipelineHttpStatus;
std::string PipelineHttpError;

void ALL_ResetCommonState() {
  // The cells and both dimensions go together, so that the counts never describe rows that are
  // gone.
  CsvTable.clear();
  CsvTableRows = 0;
  CsvTableColumns = 0;
  ALL_ResetTranslation();
  IsHelpOpen = 0;
  MicroSign = kMicroSign;

  IsRecording = 0;
  RecordingPaused = 0;
  SessionSampleCount = 0;
  ExperimentSampleCount = 0;
  SegmentIndex = 0;
  ExperimentId.clear();
  ContinuationOf.clear();
  ContinuedIn.clear();
  ChainSequence = 0;
  LastSessionPartFile.clear();
  SessionFilePath.clear();

  // Whole arrays are wiped, not just the slots up to SegmentIndex, so no later segment can show
  // old bounds or times.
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

  // Replaces the whole identity at once, so no field of an earlier instrument remains beside the
  // unknown serial.
  DeviceId = DeviceIdentity{kUnknownSerialId, "", "", "", ""};

  // The buffer keeps its allocation: it is made once and lives for the whole run.
  PipelineStarted = 0;
  // Zero counts discard the old samples, although their values stay in the buffer.
  PipelineSampleCount = 0;
  PipelineSampleNumber = 0;
  PipelineLastFlush = 0;
  LastStreamCsvFile.clear();
  // Held to the end of the function, so the payload, status and error text change as one step for
  // other holders of this mutex.
  std::lock_guard<std::mutex> lock(PayloadMutex);
  PipelinePayload = PipelinePushDocument{};
  PipelineHttpStatus = 0;
  PipelineHttpError.clear();
}

// The record of prepared captions.
#include "common/ui_text.h"

#include <iterator>

#include "common/translate.h"

// Keeps a ready translation of each fixed caption, so that drawing code can read a plain string
// instead of searching the language table. One table pairs each English key with a pointer to its
// member in the record; the fill pass and the lookup by key both walk that table, so a caption is
// described in one place. The fill pass takes its words from the translation table and therefore
// has to run after a language is loaded, and again after each change of language.
UiTextRecord UiText;

namespace {

// The key is both the text searched for in the language file and the English fallback, so changing
// its spelling or case here detaches it from its translation. A new caption needs a member in
// UiTextRecord, a row here and a higher kUiTextFieldCount. "Settings" is listed twice on purpose
// of the record's two fields, so keys are not unique.
constexpr UiTextField kRows[] = {
    {"Acq", &UiTextRecord::Acq},
    {"Advanced", &UiTextRecord::Advanced},
    {"Auto range", &UiTextRecord::AutoRange},
    {"Base/Gate", &UiTextRecord::BaseGate},
    {"Base/Gate Pulse", &UiTextRecord::BaseGatePulse},
    {"Capture", &UiTextRecord::Capture},
    {"COLLECTOR SUPPLY", &UiTextRecord::CollectorSupplyCaps},
    {"Collector Z", &UiTextRecord::CollectorZ},
    {"Com Status", &UiTextRecord::ComStatus},
    {"Collector Pulse", &UiTextRecord::CollectorPulse},
    {"Colours", &UiTextRecord::Colours},
    {"Connect", &UiTextRecord::Connect},
    {"Connected", &UiTextRecord::Connected},
    {"Connecting", &UiTextRecord::Connecting},
    {"Connection", &UiTextRecord::Connection},
    {"CONNECT STATUS", &UiTextRecord::ConnectStatusCaps},
    {"Continuous", &UiTextRecord::Continuous},
    {"CSV Export", &UiTextRecord::CsvExport},
    {"Cursor", &UiTextRecord::Cursor},
    {"Cursors", &UiTextRecord::Cursors},
    {"CURSOR MEASUREMENTS", &UiTextRecord::CursorMeasurementsCaps},
    {"Cursor/Measurement functions", &UiTextRecord::CursorMeasurementFunctions},
    {"Current Mode", &UiTextRecord::CurrentMode},
    {"Data", &UiTextRecord::Data},
    {"DEVICE TYPE", &UiTextRecord::DeviceTypeCaps},
    {"Disconnected", &UiTextRecord::Disconnected},
    {"Disconnecting", &UiTextRecord::Disconnecting},
    {"DISPLAYED RESULTS", &UiTextRecord::DisplayedResultsCaps},
    {"DUT selector functions", &UiTextRecord::DutSelectorFunctions},
    {"Error", &UiTextRecord::Error},
    {"Export functions", &UiTextRecord::ExportFunctions},
    {"Exporting", &UiTextRecord::Exporting},
    {"File", &UiTextRecord::File},
    {"File Name", &UiTextRecord::FileName},
    {"Goto First", &UiTextRecord::GotoFirst},
    {"Goto Last", &UiTextRecord::GotoLast},
    {"GRAPH TITLE", &UiTextRecord::GraphTitleCaps},
    {"Graph Type", &UiTextRecord::GraphType},
    {"FFT", &UiTextRecord::Fft},
    {"Fixed functions", &UiTextRecord::FixedFunctions},
    {"Help", &UiTextRecord::Help},
    {"HV Disabled", &UiTextRecord::HvDisabled},
    {"HV Enable", &UiTextRecord::HvEnable},
    {"HV Enabled", &UiTextRecord::HvEnabled},
    {"HV On", &UiTextRecord::HvOn},
    {"Idling", &UiTextRecord::Idling},
    {"INPUT", &UiTextRecord::InputCaps},
    {"INPUT RANGE", &UiTextRecord::InputRangeCaps},
    {"Image", &UiTextRecord::Image},
    {"KEY / MEASUREMENTS - X CURSORS", &UiTextRecord::KeyMeasurementsXCursorsCaps},
    {"KEY / MEASUREMENTS - Y CURSORS", &UiTextRecord::KeyMeasurementsYCursorsCaps},
    {"KEY LARGE", &UiTextRecord::KeyLargeCaps},
    {"Last Sweep Ended By", &UiTextRecord::LastSweepEndedBy},
    {"live Data", &UiTextRecord::LiveData},
    {"LIVE DATA / STATUS", &UiTextRecord::LiveDataStatusCaps},
    {"Load Setup", &UiTextRecord::LoadSetup},
    {"Loading", &UiTextRecord::Loading},
    {"Manual range", &UiTextRecord::ManualRange},
    {"Max. Current", &UiTextRecord::MaxCurrent},
    {"Max. Voltage", &UiTextRecord::MaxVoltage},
    {"Maximum Current", &UiTextRecord::MaximumCurrent},
    {"Maximum Power", &UiTextRecord::MaximumPower},
    {"Maximum Voltage", &UiTextRecord::MaximumVoltage},
    {"MEASUREMENT", &UiTextRecord::MeasurementCaps},
    {"Offset Level", &UiTextRecord::OffsetLevel},
    {"Play", &UiTextRecord::Play},
    {"PNG Capture", &UiTextRecord::PngCapture},
    {"Polarity", &UiTextRecord::Polarity},
    {"Pulsed", &UiTextRecord::Pulsed},
    {"Range", &UiTextRecord::Range},
    {"Run", &UiTextRecord::Run},
    {"Running", &UiTextRecord::Running},
    {"Run Disabled", &UiTextRecord::RunDisabled},
    {"Run Status", &UiTextRecord::RunStatus},
    {"Sample Rate", &UiTextRecord::SampleRate},
    {"Save Setup", &UiTextRecord::SaveSetup},
    {"Saving", &UiTextRecord::Saving},
    {"Selected instrument", &UiTextRecord::SelectedInstrument},
    {"Settings", &UiTextRecord::Settings},
    {"Settings", &UiTextRecord::Settings2},
    {"Scope", &UiTextRecord::Scope},
    {"Slope", &UiTextRecord::Slope},
    {"SOURCE", &UiTextRecord::SourceCaps},
    {"SOURCES", &UiTextRecord::SourcesCaps},
    {"SOURCE VOLTAGE", &UiTextRecord::SourceVoltageCaps},
    {"Start Comms Request", &UiTextRecord::StartCommsRequest},
    {"Starting", &UiTextRecord::Starting},
    {"Step", &UiTextRecord::Step},
    {"STEP GENERATOR", &UiTextRecord::StepGeneratorCaps},
    {"Step Size", &UiTextRecord::StepSize},
    {"STOPPING", &UiTextRecord::StoppingCaps},
    {"Stop", &UiTextRecord::Stop},
    {"Stopped", &UiTextRecord::Stopped},
    {"SWEEP SETTINGS", &UiTextRecord::SweepSettingsCaps},
    {"SYNC", &UiTextRecord::SyncCaps},
    {"Synth", &UiTextRecord::Synth},
    {"Synthetic", &UiTextRecord::Synthetic},
    {"TEST / GRAPH TYPE", &UiTextRecord::TestGraphTypeCaps},
    {"TEST / GRAPH MODE", &UiTextRecord::TestGraphModeCaps},
    {"TRACE MEASUREMENTS", &UiTextRecord::TraceMeasurementsCaps},
    {"Use Direct", &UiTextRecord::UseDirect},
    {"Voltage", &UiTextRecord::Voltage},
    {"Voltage Mode", &UiTextRecord::VoltageMode},
    {"XA", &UiTextRecord::XA},
    {"XB", &UiTextRecord::XB},
    {"YA", &UiTextRecord::YA},
    {"YB", &UiTextRecord::YB},
    {"ZERO", &UiTextRecord::ZeroCaps},
    {"Zoom", &UiTextRecord::Zoom},
};

// A row too few or too many, or a field without its row, is a build error.
static_assert(std::size(kRows) == kUiTextFieldCount, "one row per caption field");
// This holds only while every member of the record is a std::string; a member of another type
// would break the size sum. Both checks compare counts, so they do not notice a row that points at
// the wrong member.
static_assert(sizeof(UiTextRecord) == kUiTextFieldCount * sizeof(std::string),
              "one caption field per row");

}  // namespace

// The declared array size has to equal the number of rows, as std::to_array takes its length from
// kRows.
const std::array<UiTextField, kUiTextFieldCount> kUiTextFields = std::to_array(kRows);

// Each field is overwritten, so nothing of the previous language survives. With an empty
// translation table the captions become their English keys. Each lookup scans the table from its
// first row, so the cost grows with captions times rows; run this on a change of language, not for
// each frame.
int ALL_TranslateUiTexts() {
  for (const UiTextField& f : kUiTextFields) {
    // The cursor names are the same in every language.
    const bool cursorName = f.key == "XA" || f.key == "XB" || f.key == "YA" || f.key == "YB";
    // A language file's own row for "XA" is ignored, because the cursor names skip the lookup. For
    // the others, a row with an empty translation leaves the caption empty.
    UiText.*f.field = cursorName ? std::string(f.key) : ALL_Translate(f.key);
  }
  return 0;
}

// Answers from two sources: keys of the record give the words of the last fill, other keys the
// table loaded now. If a language is loaded without a new fill, "Step" stays in the old language
// while an unlisted key already comes in the new one.
std::string ALL_UiCaption(std::string_view key) {
  for (const UiTextField& f : kUiTextFields) {
    // The first row wins, so "Settings" reads the field Settings and never Settings2. The field is
    // returned even when empty, as it is before the first fill.
    if (f.key == key) return UiText.*f.field;
  }
  return ALL_Translate(key);
}

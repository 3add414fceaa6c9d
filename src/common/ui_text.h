// The record of prepared captions that the ribbon, the panels, the graph and the
// dialogs read while drawing: one field per English caption, each holding the
// caption's translation in the loaded language. Main thread only; no lock.
#pragma once
#include <array>
#include <string>
#include <string_view>

// Fields in the record's order; each is known by the English caption in its comment
// (case counts: "live Data" is not "LIVE DATA / STATUS"). Captions written in capitals
// end in "Caps". The caption "Settings" fills two fields, Settings and Settings2.
struct UiTextRecord {
  std::string Acq;                               // "Acq"
  std::string Advanced;                          // "Advanced"
  std::string AutoRange;                         // "Auto range"
  std::string BaseGate;                          // "Base/Gate"
  std::string BaseGatePulse;                     // "Base/Gate Pulse"
  std::string Capture;                           // "Capture"
  std::string CollectorSupplyCaps;               // "COLLECTOR SUPPLY"
  std::string CollectorZ;                        // "Collector Z"
  std::string ComStatus;                         // "Com Status"
  std::string CollectorPulse;                    // "Collector Pulse"
  std::string Colours;                           // "Colours"
  std::string Connect;                           // "Connect"
  std::string Connected;                         // "Connected"
  std::string Connecting;                        // "Connecting"
  std::string Connection;                        // "Connection"
  std::string ConnectStatusCaps;                 // "CONNECT STATUS"
  std::string Continuous;                        // "Continuous"
  std::string CsvExport;                         // "CSV Export"
  std::string Cursor;                            // "Cursor"
  std::string Cursors;                           // "Cursors"
  std::string CursorMeasurementsCaps;            // "CURSOR MEASUREMENTS"
  std::string CursorMeasurementFunctions;        // "Cursor/Measurement functions"
  std::string CurrentMode;                       // "Current Mode"
  std::string Data;                              // "Data"
  std::string DeviceTypeCaps;                    // "DEVICE TYPE"
  std::string Disconnected;                      // "Disconnected"
  std::string Disconnecting;                     // "Disconnecting"
  std::string DisplayedResultsCaps;              // "DISPLAYED RESULTS"
  std::string DutSelectorFunctions;              // "DUT selector functions"
  std::string Error;                             // "Error"
  std::string ExportFunctions;                   // "Export functions"
  std::string Exporting;                         // "Exporting"
  std::string File;                              // "File"
  std::string FileName;                          // "File Name"
  std::string GotoFirst;                         // "Goto First"
  std::string GotoLast;                          // "Goto Last"
  std::string GraphTitleCaps;                    // "GRAPH TITLE"
  std::string GraphType;                         // "Graph Type"
  std::string Fft;                               // "FFT"
  std::string FixedFunctions;                    // "Fixed functions"
  std::string Help;                              // "Help"
  std::string HvDisabled;                        // "HV Disabled"
  std::string HvEnable;                          // "HV Enable"
  std::string HvEnabled;                         // "HV Enabled"
  std::string HvOn;                              // "HV On"
  std::string Idling;                            // "Idling"
  std::string InputCaps;                         // "INPUT"
  std::string InputRangeCaps;                    // "INPUT RANGE"
  std::string Image;                             // "Image"
  std::string KeyMeasurementsXCursorsCaps;       // "KEY / MEASUREMENTS - X CURSORS"
  std::string KeyMeasurementsYCursorsCaps;       // "KEY / MEASUREMENTS - Y CURSORS"
  std::string KeyLargeCaps;                      // "KEY LARGE"
  std::string LastSweepEndedBy;                  // "Last Sweep Ended By"
  std::string LiveData;                          // "live Data"
  std::string LiveDataStatusCaps;                // "LIVE DATA / STATUS"
  std::string LoadSetup;                         // "Load Setup"
  std::string Loading;                           // "Loading"
  std::string ManualRange;                       // "Manual range"
  std::string MaxCurrent;                        // "Max. Current"
  std::string MaxVoltage;                        // "Max. Voltage"
  std::string MaximumCurrent;                    // "Maximum Current"
  std::string MaximumPower;                      // "Maximum Power"
  std::string MaximumVoltage;                    // "Maximum Voltage"
  std::string MeasurementCaps;                   // "MEASUREMENT"
  std::string OffsetLevel;                       // "Offset Level"
  std::string Play;                              // "Play"
  std::string PngCapture;                        // "PNG Capture"
  std::string Polarity;                          // "Polarity"
  std::string Pulsed;                            // "Pulsed"
  std::string Range;                             // "Range"
  std::string Run;                               // "Run"
  std::string Running;                           // "Running"
  std::string RunDisabled;                       // "Run Disabled"
  std::string RunStatus;                         // "Run Status"
  std::string SampleRate;                        // "Sample Rate"
  std::string SaveSetup;                         // "Save Setup"
  std::string Saving;                            // "Saving"
  std::string SelectedInstrument;                // "Selected instrument"
  std::string Settings;                          // "Settings"
  std::string Settings2;                         // "Settings"
  std::string Scope;                             // "Scope"
  std::string Slope;                             // "Slope"
  std::string SourceCaps;                        // "SOURCE"
  std::string SourcesCaps;                       // "SOURCES"
  std::string SourceVoltageCaps;                 // "SOURCE VOLTAGE"
  std::string StartCommsRequest;                 // "Start Comms Request"
  std::string Starting;                          // "Starting"
  std::string Step;                              // "Step"
  std::string StepGeneratorCaps;                 // "STEP GENERATOR"
  std::string StepSize;                          // "Step Size"
  std::string StoppingCaps;                      // "STOPPING"
  std::string Stop;                              // "Stop"
  std::string Stopped;                           // "Stopped"
  std::string SweepSettingsCaps;                 // "SWEEP SETTINGS"
  std::string SyncCaps;                          // "SYNC"
  std::string Synth;                             // "Synth"
  std::string Synthetic;                         // "Synthetic"
  std::string TestGraphTypeCaps;                 // "TEST / GRAPH TYPE"
  std::string TestGraphModeCaps;                 // "TEST / GRAPH MODE"
  std::string TraceMeasurementsCaps;             // "TRACE MEASUREMENTS"
  std::string UseDirect;                         // "Use Direct"
  std::string Voltage;                           // "Voltage"
  std::string VoltageMode;                       // "Voltage Mode"
  std::string XA;                                // "XA"
  std::string XB;                                // "XB"
  std::string YA;                                // "YA"
  std::string YB;                                // "YB"
  std::string ZeroCaps;                          // "ZERO"
  std::string Zoom;                              // "Zoom"
};

// The captions, empty at start-up; filled by ALL_TranslateUiTexts.
extern UiTextRecord UiText;

// English key and field of every caption, in the record's order.
struct UiTextField {
  std::string_view key;
  std::string UiTextRecord::*field;
};
inline constexpr size_t kUiTextFieldCount = 109;
extern const std::array<UiTextField, kUiTextFieldCount> kUiTextFields;

// Sets every field to ALL_Translate of its English key, in the record's order; the
// cursor names "XA", "XB", "YA" and "YB" keep their English text. Returns 0.
int ALL_TranslateUiTexts();

// The field of an English key ("Step", "Max. Voltage"); ALL_Translate of the key when
// the record has no such field.
std::string ALL_UiCaption(std::string_view key);

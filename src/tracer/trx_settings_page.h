// The curve tracer's page of the Settings window ("TRX Specific"): the high-voltage
// auto-off box, the sweeps' sample rate and the step generator's clamp while idle. Its
// controls are enabled only while the TRX803 is the active model.
#pragma once
#include <cstdint>
#include <string_view>

// The page (the protocol of every Settings page: "setup" builds it into the tab being
// built, "eventgadget" stores a changed control's setting and saves the system
// settings, "mainlogic" does nothing). Main thread. Returns 0.
int64_t TRX_SettingsPageSpecific(std::string_view mode, int64_t control);

// The sample rate of a list item's text: its leading number, held within 10..100 Hz
// ("50 Hz (default)" gives 50). Pure.
double TRX_SampleRateOfItem(std::string_view item);

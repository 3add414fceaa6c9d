// The Data Streaming page of the Settings window: the stream's outputs (CSV files, HTTP
// POST), how often it is flushed, the CSV folder, the HTTP address and bearer token,
// and three live status values of the stream. No caption is translated.
#pragma once
#include <cstdint>
#include <string_view>

// The page (modes as every Settings page). Every change is saved in the system
// settings at once; the refresh sets a status text only when it has changed. The
// token field is masked and the token is never logged. Main thread. Returns 0.
int64_t ALL_SettingsPageStreaming(std::string_view mode, int64_t control);

// Refills the interval value list with the five values of intervalMode's unit and
// selects intervalValue's item (the second item when it is not in the list; the
// setting is not changed). Nothing when the page is not built. Main thread. Returns 0.
int64_t ALL_FillStreamIntervalCombo();

// The status text of the last HTTP POST: the error text when there is one, else the
// status code when above 0, else "---". Pure.
std::string ALL_StreamHttpStatusText(const std::string& error, int64_t status);

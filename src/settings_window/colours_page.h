// The Colours page of the Settings window: fifteen colours of the active palette, each
// picked with the colour chooser, typed as red, green and blue numbers, or set back to
// its factory value. A change is in force at once; "Update/Store" (or any later save of
// the system settings) writes the palette.
#pragma once
#include <cstdint>
#include <string_view>

// The page (modes as every Settings page). Its refresh rewrites the swatches and the
// number fields only when ColoursPageRefreshFlag asks for it. Main thread. Returns 0.
int64_t ALL_SettingsPageColours(std::string_view mode, int64_t control);

// The colour 0x00BBGGRR of typed red, green and blue numbers: each read from its
// leading digits (none reads as 0) and held within 0..255, so that a large number
// cannot spill into the next colour's byte. Pure.
int64_t ALL_ColourOfFields(std::string_view red, std::string_view green, std::string_view blue);

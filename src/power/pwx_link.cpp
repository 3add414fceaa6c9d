// The power analyser's values shared with the serial link.
#include "power/pwx_link.h"

std::string PWX_CommsState = "Off";

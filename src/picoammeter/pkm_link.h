// What the serial link needs of the picoammeters: the link profile, and through it the
// packet decoder and the calibration download step (service thread) and the settings
// sender that switches the output off at an orderly stop (main thread).
#pragma once
#include "links/link_profile.h"
#include "picoammeter/pkm_decode.h"
#include "picoammeter/calibration/pkm_download.h"
#include "picoammeter/pkm_registers.h"

// The picoammeters' serial link: 16-byte packets (each also raises NewPacketFlag)
// decoded by PKM_DecodeStatusPacket, followed by a step of the calibration download;
// the orderly stop switches the source output off.
extern const LinkProfile kPkmLinkProfile;

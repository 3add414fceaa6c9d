// What the serial link needs of the picoammeters: the link profile, the packet
// decoder, the calibration download step and the settings sender.
#pragma once
#include <cstdint>

#include "links/link_profile.h"

// The picoammeters' serial link: 16-byte packets (each also raises NewPacketFlag)
// decoded by PKM_DecodeStatusPacket, followed by a step of the calibration download;
// the orderly stop switches the source output off.
extern const LinkProfile kPkmLinkProfile;

// Decodes the 16-byte packet in PacketBytes (status word, calibration word, channel
// ADC codes turned into currents): clears PacketValidFlag first and moves
// InstrumentState from 11 to 1. Service thread, CommsMutex held, only when
// PacketValidFlag is 1 and the model is PKM600 or PKM620. Returns 0.
int64_t PKM_DecodeStatusPacket();

// Advances the calibration download by one word after every decoded packet and keeps
// CalDownloadStatus current. Service thread, CommsMutex held. Returns 0.
int64_t PKM_StepCalibrationDownload();

// Builds the picoammeter register image from the control state (PKM_SourceOutputState
// "On" sets the run/output switch) and sends registers 31 down to 0 with
// ALL_WriteRegisters(0, -32, 1). Main thread. Returns 0.
int64_t PKM_SendSettings();

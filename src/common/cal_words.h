// Values as the instruments' calibration memories hold them: 16-bit words, a value of
// two or four words least significant word first, and the identity text one byte per
// character. The families place the words into their own images.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/common_state.h"

// A signed 32-bit value as two words, low word first (two's complement). Pure.
std::array<uint16_t, 2> ALL_CalInt32Words(int32_t value);

// An IEEE 754 double as four words, least significant first. Pure.
std::array<uint16_t, 4> ALL_CalDoubleWords(double value);

// The identity text an image carries, "DevID:" + DeviceID + ",SerID:" + SerialID +
// ",ProtID:" + ProtocolID + ",CalID:" + CalCertID, as the image's bytes: each UTF-8
// character becomes its code's low 8 bits; cut to maxChars bytes. Pure.
std::string ALL_CalIdentityBytes(const DeviceIdentity& identity, size_t maxChars);

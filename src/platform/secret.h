// Per-user protection of a secret text (the HTTP push token). The protected form is
// printable text that only the same user on the same machine can turn back: it is
// sealed with a random per-user key kept in a file that only its owner can read.
#pragma once
#include <string>
#include <string_view>

namespace plat {

// Protected printable form of clear; "" for an empty text or when no key can be had.
std::string ProtectText(std::string_view clear);
// Turns a protected form back into the clear text; false when it is not a protected
// form made with this user's key (a plain old token, another user's, damaged).
bool UnprotectText(std::string_view protectedText, std::string& clear);

// Test hook: the key file to use instead of the user's own. Not for program code.
void SetSecretKeyFileForTest(std::string_view path);

}  // namespace plat

#pragma once
// Scrambling of stored passwords: AES-256-CFB128 under the SHA-256 of a key text, PKCS#7
// padded, with a fresh random vector; the stored text is Base64 of the vector followed by
// the cipher bytes.

#include <string>
#include <string_view>

namespace vantora {

// The scrambled form of AText; "" for an empty text or on any failure.
std::string EncryptText(std::string_view AText, std::string_view AKey);
// The plain text; "" with ASuccess false for an empty text, bad Base64, a wrong length or
// bad padding.
std::string DecryptText(std::string_view AText, std::string_view AKey, bool& ASuccess);
std::string DecryptText(std::string_view AText, std::string_view AKey);

// Standard Base64 (with "=" padding, no line breaks) and its strict reverse.
std::string Base64Encode(std::string_view ABytes);
bool Base64Decode(std::string_view AText, std::string& ABytes);

}  // namespace vantora

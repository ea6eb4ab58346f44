/*
 * Turns text into Base64 of a random 16-byte vector followed by AES-256-CFB128 cipher bytes, and
 * back again. The key is the SHA-256 digest of a key text. EncryptText pads to whole blocks, draws
 * the vector, ciphers and encodes; DecryptText decodes, checks the length, deciphers and then
 * checks the padding and UTF-8 before returning the text. The Base64 pair is shared with other
 * callers.
 */
#include "Utils.Crypt.h"

#include "Platform.Text.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vantora {

namespace {

// The cipher block size in bytes, which is also the vector length and the padding unit.
constexpr size_t BlockSize = 16;
using TKey = std::array<unsigned char, 32>;

// Any key text, empty included, hashes to 32 bytes; a failed digest or an unexpected length
// returns false.
bool KeyFromText(std::string_view AKey, TKey& AOut) {
  unsigned int len = 0;
  return EVP_Digest(AKey.data(), AKey.size(), AOut.data(), &len, EVP_sha256(), nullptr) == 1 &&
         len == AOut.size();
}

// The deleter frees the context on every early return in CipherCfb.
struct TCtxFree {
  void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};

// Runs AES-256-CFB128 over whole blocks; the caller pads.
bool CipherCfb(bool AEncrypt, const TKey& AKey, const unsigned char* AIv, const unsigned char* AIn,
               size_t ALen, unsigned char* AOut) {
  std::unique_ptr<EVP_CIPHER_CTX, TCtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cfb128(), nullptr, AKey.data(), AIv,
                        AEncrypt ? 1 : 0) != 1)
    return false;
  // CFB works as a stream, and padding is off, so the output length equals the input length.
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  int outLen = 0, finalLen = 0;
  if (EVP_CipherUpdate(ctx.get(), AOut, &outLen, AIn, static_cast<int>(ALen)) != 1) return false;
  if (EVP_CipherFinal_ex(ctx.get(), AOut + outLen, &finalLen) != 1) return false;
  // Fails unless the bytes written equal the input length.
  return static_cast<size_t>(outLen + finalLen) == ALen;
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string Base64Encode(std::string_view ABytes) {
  // Four characters per started group of three bytes: 5 bytes give 8 characters.
  std::string out(4 * ((ABytes.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(ABytes.data()),
                                static_cast<int>(ABytes.size()));
  // EVP_EncodeBlock returns the number of characters written without the terminator, so the string
  // is cut to exactly that.
  out.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return out;
}

bool Base64Decode(std::string_view AText, std::string& ABytes) {
  ABytes.clear();
  // Only lengths that are a multiple of 4 are accepted, so unpadded Base64 is rejected.
  if (AText.size() % 4 != 0) return false;
  ABytes.reserve(AText.size() / 4 * 3);
  for (size_t i = 0; i < AText.size(); i += 4) {
    const bool last = i + 4 == AText.size();
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = AText[i + k];
      // The pad character "=" is allowed only in the last group and only at positions 2 or 3.
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      if (pad > 0) return false;  // data after padding
      v[k] = Base64Value(c);
      if (v[k] < 0) return false;
    }
    // "TWE=" gives 19, 22, 4 and a pad, so the triple's top two bytes are 0x4D and 0x61 ("Ma").
    const uint32_t triple = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    ABytes.push_back(static_cast<char>((triple >> 16) & 0xFF));
    // One pad keeps two bytes and two pads keep one.
    if (pad < 2) ABytes.push_back(static_cast<char>((triple >> 8) & 0xFF));
    if (pad < 1) ABytes.push_back(static_cast<char>(triple & 0xFF));
  }
  return true;
}

std::string EncryptText(std::string_view AText, std::string_view AKey) {
  if (AText.empty()) return {};
  TKey key;
  if (!KeyFromText(AKey, key)) return {};
  // A 5-byte text gets 11 pad bytes, making one 16-byte block; with the vector that is 32 bytes,
  // or 44 Base64 characters. A 16-byte text gets a whole extra block of 16s.
  const size_t pad = BlockSize - AText.size() % BlockSize;  // 1..16
  std::vector<unsigned char> plain(AText.begin(), AText.end());
  plain.insert(plain.end(), pad, static_cast<unsigned char>(pad));
  std::vector<unsigned char> out(BlockSize + plain.size());
  // A fresh vector makes each encryption of the same text come out different.
  if (RAND_bytes(out.data(), BlockSize) != 1) return {};
  if (!CipherCfb(true, key, out.data(), plain.data(), plain.size(), out.data() + BlockSize))
    return {};
  return Base64Encode(std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
}

std::string DecryptText(std::string_view AText, std::string_view AKey, bool& ASuccess) {
  ASuccess = false;
  if (AText.empty()) return {};
  TKey key;
  if (!KeyFromText(AKey, key)) return {};
  std::string raw;
  if (!Base64Decode(AText, raw)) return {};
  // The input needs at least the vector plus one block, in whole blocks.
  if (raw.size() < 2 * BlockSize || raw.size() % BlockSize != 0) return {};
  const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
  std::vector<unsigned char> plain(raw.size() - BlockSize);
  if (!CipherCfb(false, key, bytes, bytes + BlockSize, plain.size(), plain.data())) return {};
  // A wrong key shows as broken padding or text most of the time.
  const size_t pad = plain.back();
  // The last byte must be between 1 and 16, and every padding byte must equal it.
  if (pad < 1 || pad > BlockSize) return {};
  for (size_t i = plain.size() - pad; i < plain.size(); ++i)
    if (plain[i] != pad) return {};
  std::string result(plain.begin(), plain.end() - static_cast<std::ptrdiff_t>(pad));
  if (!text::IsUtf8(result)) return {};
  ASuccess = true;
  return result;
}

// This form drops the flag, so "" here can mean an empty text or a failure.
std::string DecryptText(std::string_view AText, std::string_view AKey) {
  bool ok;
  return DecryptText(AText, AKey, ok);
}

}  // namespace vantora

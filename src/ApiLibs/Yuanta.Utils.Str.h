#pragma once
// String operations for the library's fixed-size buffers (both bridge flavours).

#include <cstdint>
#include <string>
#include <string_view>

namespace vantora::yuanta {

class TStrUtil {
 public:
  // A text of exactly ALength zero units; unchanged when ALength <= 0.
  static void SetLengthEx(std::u16string& AText, int32_t ALength);
  // The same for an 8-bit text: ALength zero bytes.
  static void SetLengthEx(std::string& AText, int32_t ALength);
  // Two bytes per UTF-16 unit.
  static int32_t ByteLength(const std::u16string& AText);
  // Blanks and control units trimmed at both ends, then cut before the first zero unit.
  static std::u16string TrimEx(const std::u16string& AText);
};

// Bytes at or below the space removed at both ends.
std::string TrimU8(std::string_view AText);
// Code page 949 bytes as UTF-8; undecodable bytes end the text (the bytes as they are when no
// converter exists).
std::string Cp949ToUtf8(std::string_view AText);

}  // namespace vantora::yuanta

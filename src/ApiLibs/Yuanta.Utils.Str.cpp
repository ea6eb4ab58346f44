/*
 * Helpers for the library's fixed-size string buffers, on UTF-16 and 8-bit text, plus trimming and
 * code page 949 to UTF-8 conversion through iconv.
 */
#include "Yuanta.Utils.Str.h"

#include <iconv.h>

namespace vantora::yuanta {

void TStrUtil::SetLengthEx(std::u16string& AText, int32_t ALength) {
  // assign drops the old contents, so ALength 3 gives three zero units whatever AText held before.
  if (ALength > 0) AText.assign(static_cast<size_t>(ALength), u'\0');
}

void TStrUtil::SetLengthEx(std::string& AText, int32_t ALength) {
  if (ALength > 0) AText.assign(static_cast<size_t>(ALength), '\0');
}

int32_t TStrUtil::ByteLength(const std::u16string& AText) {
  return static_cast<int32_t>(AText.size() * 2);
}

std::u16string TStrUtil::TrimEx(const std::u16string& AText) {
  size_t b = 0;
  size_t e = AText.size();
  while (b < e && AText[b] <= u' ') ++b;
  while (e > b && AText[e - 1] <= u' ') --e;
  std::u16string t = AText.substr(b, e - b);
  // The cut comes after trimming, so blanks before the zero stay: u"ab \0cd" trims to itself, then
  // becomes u"ab ".
  const size_t z = t.find(u'\0');
  if (z != std::u16string::npos) t.resize(z);
  return t;
}

std::string TrimU8(std::string_view AText) {
  size_t b = 0;
  size_t e = AText.size();
  while (b < e && static_cast<unsigned char>(AText[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(AText[e - 1]) <= ' ') --e;
  return std::string(AText.substr(b, e - b));
}

std::string Cp949ToUtf8(std::string_view AText) {
  if (AText.empty()) return {};
  iconv_t cd = iconv_open("UTF-8", "CP949");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(AText);
  // Sized at three output bytes per input byte plus a little slack.
  std::string out(AText.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(AText.data());
  size_t inLeft = AText.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // outLeft is what iconv left unwritten, so the size becomes only the bytes converted.
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace vantora::yuanta

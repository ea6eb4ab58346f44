#include "Yuanta.Utils.Str.h"

namespace vantora::yuanta {

void TStrUtil::SetLengthEx(std::u16string& AText, int32_t ALength) {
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
  const size_t z = t.find(u'\0');
  if (z != std::u16string::npos) t.resize(z);
  return t;
}

}  // namespace vantora::yuanta

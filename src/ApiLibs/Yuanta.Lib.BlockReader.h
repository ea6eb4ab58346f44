#pragma once
// Reads the fields of one block row of a DSO id's record through the binding.

#include <charconv>
#include <cstdint>
#include <string>

#include "Yuanta.Dll.Api.h"

namespace vantora::yuanta {

// A single-precision value as the decimal it stands for: 0.29f widened as it is would be
// 0.28999999, and cut to two decimals 0.28.
inline double SingleAsDecimal(float AValue) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, AValue);
  double d = AValue;
  if (ec == std::errc()) std::from_chars(buf, end, d);
  return d;
}

struct TBlockReader {
  TYuantaApi& Api;
  std::string Dso;
  std::string Block = "OutBlock1";
  int32_t Row = 0;
  int64_t I(const char* AField) const { return Api.GetTRFieldLongEx(Dso, Block, AField, Row); }
  double D(const char* AField) const { return Api.GetTRFieldDoubleEx(Dso, Block, AField, Row); }
  double F(const char* AField) const { return Api.GetTRFieldFloatEx(Dso, Block, AField, Row); }
  // A single-precision field as the decimal the library sent (see SingleAsDecimal).
  double Single(const char* AField) const { return SingleAsDecimal(static_cast<float>(F(AField))); }
  uint16_t W(const char* AField) const { return Api.GetTRFieldWordEx(Dso, Block, AField, Row); }
  uint8_t A(const char* AField) const {
    uint8_t v = 0;
    Api.GetTRFieldAttr(Dso, Block, AField, v, Row);
    return v;
  }
  std::string S(const char* AField, int32_t ASize = 1024) const {
    return Api.GetTRFieldStringEx(Dso, Block, AField, ASize, Row);
  }
};

}  // namespace vantora::yuanta

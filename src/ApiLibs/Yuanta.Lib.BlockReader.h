#pragma once
// Reads the fields of one block row of a DSO id's record through the binding.

#include <cstdint>
#include <string>

#include "Yuanta.Dll.Api.h"

namespace vantora::yuanta {

struct TBlockReader {
  TYuantaApi& Api;
  std::string Dso;
  std::string Block = "OutBlock1";
  int32_t Row = 0;
  int64_t I(const char* AField) const { return Api.GetTRFieldLongEx(Dso, Block, AField, Row); }
  double D(const char* AField) const { return Api.GetTRFieldDoubleEx(Dso, Block, AField, Row); }
  double F(const char* AField) const { return Api.GetTRFieldFloatEx(Dso, Block, AField, Row); }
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

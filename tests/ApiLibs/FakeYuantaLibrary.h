#pragma once
// The stand-in broker library as the bridge tests drive it: loaded the way the cores load it
// (below the program's folder, through the HTS binding and, when asked, the trading one too),
// then reached through its test-only exports: scripted texts and results, the record of every
// call, and messages sent as if from the library.

#include <dlfcn.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "Hts.Yuanta.Dll.Api.h"
#include "OpenApi.Libs.Yuanta.Dll.Api.h"
#include "Yuanta.Lib.h"

namespace vantora::test {

class TFakeYuanta {
 public:
  explicit TFakeYuanta(bool ATradingToo = false) {
    const std::string dll = yuanta::DefaultYuantaDllPath();
    hts::TYuantaApi::Instance().SetDllPath(dll);
    hts::TYuantaApi::Instance().CheckLoadLib();
    if (ATradingToo) {
      oalib::TYuantaApi::Instance().SetDllPath(dll);
      oalib::TYuantaApi::Instance().CheckLoadLib();
    }
    H = dlopen((dll + "libYuantaAPI.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (H) Reset();
  }
  ~TFakeYuanta() {
    if (!H) return;
    Reset();
    dlclose(H);
  }
  TFakeYuanta(const TFakeYuanta&) = delete;
  TFakeYuanta& operator=(const TFakeYuanta&) = delete;

  bool Loaded() const { return H != nullptr; }
  void Reset() { Sym<void (*)()>("FakeYOA_Reset")(); }
  void Set(const std::string& AKey, const std::string& AValue) {
    Sym<void (*)(const char*, const char*)>("FakeYOA_SetText")(AKey.c_str(), AValue.c_str());
  }
  void SetResult(const std::string& AKey, int32_t AValue) {
    Sym<void (*)(const char*, int32_t)>("FakeYOA_SetResult")(AKey.c_str(), AValue);
  }
  // "field.<dso>.<block>.<field>.<row>", "attr...." and "rows.<dso>.<block>".
  void Field(const std::string& ADso, const std::string& ABlock, const std::string& AField,
             const std::string& AValue, int ARow = 0) {
    Set("field." + ADso + "." + ABlock + "." + AField + "." + std::to_string(ARow), AValue);
  }
  void Attr(const std::string& ADso, const std::string& ABlock, const std::string& AField,
            int AValue, int ARow = 0) {
    Set("attr." + ADso + "." + ABlock + "." + AField + "." + std::to_string(ARow),
        std::to_string(AValue));
  }
  void Rows(const std::string& ADso, const std::string& ABlock, int ACount) {
    Set("rows." + ADso + "." + ABlock, std::to_string(ACount));
  }
  // Every call since the last reset, one line each.
  std::string Calls() { return Sym<const char* (*)()>("FakeYOA_Calls")(); }
  // The in-block writes ("SetTRField<kind>|dso|block|field|value|occurrence") in order.
  std::vector<std::string> SetCalls() {
    std::istringstream in(Calls());
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("SetTRField", 0) == 0) out.push_back(line);
    return out;
  }
  // The writes to "<dso>|InBlock1" at occurrence 0, each as AFormat(kind, field, value) gives
  // it ("Long", "jang", "1"); any other write stands whole after AOtherPrefix, so a test fails.
  template <class TFormat>
  std::vector<std::string> InBlock(const std::string& ADso, TFormat AFormat,
                                   const std::string& AOtherPrefix = "") {
    std::vector<std::string> out;
    for (const std::string& line : SetCalls()) {
      std::vector<std::string> p;
      std::istringstream parts(line);
      for (std::string s; std::getline(parts, s, '|');) p.push_back(s);
      if (p.size() != 6 || p[1] != ADso || p[2] != "InBlock1" || p[5] != "0")
        out.push_back(AOtherPrefix + line);
      else
        out.push_back(AFormat(p[0].substr(10), p[3], p[4]));
    }
    return out;
  }
  // A message as the library would post it, from its own thread when AFromThread.
  void Send(uint32_t AMsg, uintptr_t AW, intptr_t AL, bool AFromThread) {
    Sym<intptr_t (*)(uint32_t, uintptr_t, intptr_t, int32_t)>("FakeYOA_Send")(AMsg, AW, AL,
                                                                              AFromThread ? 1 : 0);
  }
  template <class F>
  F Sym(const char* AName) {
    return reinterpret_cast<F>(dlsym(H, AName));
  }

  void* H = nullptr;
};

}  // namespace vantora::test

#pragma once
// Shared by the quote and chart request tests of both flavours: the stand-in library loaded
// by both bindings (reply fields scripted, in-block writes read back from its call record),
// and a sender that takes every request and notes its class and DSO id.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Hts.Yuanta.Dll.Api.h"
#include "OpenApi.Libs.Yuanta.Dll.Api.h"
#include "Yuanta.Lib.h"
#include "YuantaRequestsFixture.h"

namespace vantora::test {

class TFakeLibrary {
 public:
  TFakeLibrary() {
    for (yuanta::TYuantaApi* api : {static_cast<yuanta::TYuantaApi*>(&hts::TYuantaApi::Instance()),
                                    static_cast<yuanta::TYuantaApi*>(&oalib::TYuantaApi::Instance())}) {
      api->SetDllPath(yuanta::DefaultYuantaDllPath());
      api->CheckLoadLib();
    }
    FHandle = dlopen((yuanta::DefaultYuantaDllPath() + "libYuantaAPI.so").c_str(),
                     RTLD_NOW | RTLD_NOLOAD);
    if (FHandle) Reset();
  }
  ~TFakeLibrary() {
    if (!FHandle) return;
    Reset();
    dlclose(FHandle);
  }
  bool Loaded() const { return FHandle != nullptr; }
  void Reset() { Sym<void (*)()>("FakeYOA_Reset")(); }
  void Set(const std::string& AKey, const std::string& AValue) {
    Sym<void (*)(const char*, const char*)>("FakeYOA_SetText")(AKey.c_str(), AValue.c_str());
  }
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
  // The in-block writes recorded since the last reset, "field:Kind=value" in order; a write
  // elsewhere than "<dso>|InBlock1" at occurrence 0 shows up whole so the test fails.
  std::vector<std::string> InBlock(const std::string& ADso) {
    std::vector<std::string> out;
    std::istringstream in(Sym<const char* (*)()>("FakeYOA_Calls")());
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("SetTRField", 0) != 0) continue;
      std::vector<std::string> p;
      std::istringstream parts(line);
      for (std::string s; std::getline(parts, s, '|');) p.push_back(s);
      if (p.size() != 6 || p[1] != ADso || p[2] != "InBlock1" || p[5] != "0") {
        out.push_back(line);
        continue;
      }
      out.push_back(p[3] + ":" + p[0].substr(10) + "=" + p[4]);
    }
    return out;
  }

 private:
  template <class F>
  F Sym(const char* AName) {
    return reinterpret_cast<F>(dlsym(FHandle, AName));
  }
  void* FHandle = nullptr;
};

// A scripted session (ids from 1001) that notes "<class>|<dso>|<next id>" of every request.
template <class TSenderBase, class TReq>
class TNotingSender : public TSenderBase, public TScriptedAnswers {
 public:
  TNotingSender() : TScriptedAnswers(1001) {}
  bool IsLoggedin() override { return LoggedIn; }
  void ReleaseData(int32_t AReqId) override { Released.push_back(AReqId); }

 protected:
  template <class TErr>
  int32_t Note(TReq& ARequest, int32_t ANextReqId, TErr& AErrType) {
    return Answer(ARequest, AErrType,
                  ARequest.ClassName() + "|" + ARequest.DSOId() + "|" + std::to_string(ANextReqId));
  }
};

}  // namespace vantora::test

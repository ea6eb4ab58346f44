/*
 * Sets up one fixture over both request queues for the order and account tests. SetUp points both
 * library bindings at the same path, takes a handle on the already loaded broker library, clears
 * its scripted state and gives each queue singleton a fresh scripted sender. The helpers reach
 * that library only through its test exports. Set, Field and Rows script reply texts, Calls reads
 * the call record, and InBlock walks that record step by step, with FSeen as a line cursor.
 * TearDown clears the library state again before it drops the handle, so no test sees another
 * test's calls or texts.
 */
#pragma once
// What the order and account request tests share: both queues fed by scripted senders, both
// bindings on the stand-in library (its scripted reply fields and its record of every in-block
// field written), and the log text.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Hts.Yuanta.Dll.Api.h"
#include "Hts.Yuanta.Requests.h"
#include "OpenApi.Libs.Yuanta.Dll.Api.h"
#include "OpenApi.Libs.Yuanta.Requests.h"
#include "TestSupport.h"
#include "Yuanta.Lib.h"
#include "YuantaRequestsFixture.h"

namespace vantora::test {

// Scripted senders noting "<dso>|<next id>" of every taken request; other queue tests start
// them at their own first id.
class THtsOrdAccSender : public hts::IRequestSender, public TScriptedAnswers {
 public:
  // The default first id of 1001 is the lowest id that TScriptedAnswers treats as taken, so every
  // unscripted answer is recorded in Sent.
  explicit THtsOrdAccSender(int32_t AFirstId = 1001) : TScriptedAnswers(AFirstId) {}
  bool IsLoggedin() override { return LoggedIn; }
  int32_t SendRequest(hts::TRequest& ARequest, bool, int32_t ANextReqId,
                      hts::TSendErrType& AErrType) override {
    // The noted id is the one the queue passes in, not the answer. A request answered 1001 while
    // the queue offers 7 is noted as "<dso>|7".
    return Answer(ARequest, AErrType, ARequest.DSOId() + "|" + std::to_string(ANextReqId));
  }
  void ReleaseData(int32_t AReqId) override { Released.push_back(AReqId); }
};

// Like THtsOrdAccSender, noting the release flag too: "<dso>|<release>|<next id>".
class THtsReleaseNotingSender : public THtsOrdAccSender {
 public:
  using THtsOrdAccSender::THtsOrdAccSender;
  int32_t SendRequest(hts::TRequest& ARequest, bool AReleaseData, int32_t ANextReqId,
                      hts::TSendErrType& AErrType) override {
    // std::to_string on the bool writes "1" or "0", so the release flag appears as a digit between
    // the two bars.
    return Answer(
        ARequest, AErrType,
        ARequest.DSOId() + "|" + std::to_string(AReleaseData) + "|" + std::to_string(ANextReqId));
  }
};

class TTradingOrdAccSender : public oalib::IRequestSender, public TScriptedAnswers {
 public:
  // Starts at 5001 so the trading queue's ids stay apart from the other queue's ids, which start
  // at 1001.
  explicit TTradingOrdAccSender(int32_t AFirstId = 5001) : TScriptedAnswers(AFirstId) {}
  bool IsLoggedin() override { return LoggedIn; }
  int32_t SendRequest(oalib::TRequest& ARequest, int32_t ANextReqId,
                      oalib::TSendErrType& AErrType) override {
    return Answer(ARequest, AErrType, ARequest.DSOId() + "|" + std::to_string(ANextReqId));
  }
  void ReleaseData(int32_t AReqId) override { Released.push_back(AReqId); }
  // Market closing is ignored, so these tests never see the queue react to it.
  void SetMarketClosed() override {}
};

class TOrdAccTest : public TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    // Adding 10.0 / 24 of a day sets the fixed clock to 10:00 on its day.
    Clock = std::make_unique<TFakeClock>(EncodeDate(2026, 12, 11) + 10.0 / 24);
    const std::string dll = yuanta::DefaultYuantaDllPath();
    hts::TYuantaApi::Instance().SetDllPath(dll);
    hts::TYuantaApi::Instance().CheckLoadLib();
    oalib::TYuantaApi::Instance().SetDllPath(dll);
    oalib::TYuantaApi::Instance().CheckLoadLib();
    // RTLD_NOLOAD loads nothing new. It returns a handle only if the bindings above already loaded
    // the library, which also checks that they did. It raises the reference count that dlclose in
    // TearDown lowers again.
    H = dlopen((dll + "libYuantaAPI.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(H, nullptr);
    // Reset runs before the senders are set, so calls and texts left by an earlier test never
    // reach this one.
    Reset();
    Hts = std::make_shared<THtsOrdAccSender>();
    hts::TRequests::Instance().SetSender(Hts);
    Trading = std::make_shared<TTradingOrdAccSender>();
    oalib::TRequests::Instance().SetSender(Trading);
  }
  void TearDown() override {
    // If the ASSERT in SetUp failed, H is null and there is no library state to clear or handle to
    // close.
    if (H) {
      Reset();
      dlclose(H);
    }
    Clock.reset();
    TVantoraTest::TearDown();
  }

  void Reset() {
    // Clears the library's calls, texts, results and window, and joins its worker threads. FSeen
    // must go back to 0 as well, because the call record it counts into has been emptied.
    reinterpret_cast<void (*)()>(dlsym(H, "FakeYOA_Reset"))();
    FSeen = 0;
  }
  void Set(const std::string& AKey, const std::string& AValue) {
    reinterpret_cast<void (*)(const char*, const char*)>(dlsym(H, "FakeYOA_SetText"))(
        AKey.c_str(), AValue.c_str());
  }
  // A reply field: "field.<dso>.<block>.<name>.<row>".
  void Field(const std::string& ADSOId, const std::string& ABlock, const std::string& AName,
             int ARow, const std::string& AValue) {
    // Row is the occurrence index. Field("D", "OutBlock1", "qty", 2, "5") scripts the key
    // "field.D.OutBlock1.qty.2".
    Set("field." + ADSOId + "." + ABlock + "." + AName + "." + std::to_string(ARow), AValue);
  }
  void Rows(const std::string& ADSOId, const std::string& ABlock, int ACount) {
    Set("rows." + ADSOId + "." + ABlock, std::to_string(ACount));
  }
  std::string Calls() {
    // The pointer stays valid only until the next call to this export, so it is copied into a
    // std::string at once.
    return reinterpret_cast<const char* (*)()>(dlsym(H, "FakeYOA_Calls"))();
  }
  // The in-block fields written since the last look, in order, as "<type>:<field>=<value>"
  // (S string, L 32-bit, B byte). Every one must go to "InBlock1" at occurrence 0.
  std::vector<std::string> InBlock() {
    std::vector<std::string> out;
    std::istringstream in(Calls());
    std::string line;
    // n counts every line, not only SetTRField lines, so FSeen ends up past all lines already
    // read.
    size_t n = 0;
    while (std::getline(in, line)) {
      if (n++ < FSeen) continue;
      // Only the "SetTRField..." prefix passes. SetField lines and every other call are skipped
      // but still counted.
      if (line.rfind("SetTRField", 0) != 0) continue;
      std::vector<std::string> p;
      std::istringstream ls(line);
      for (std::string part; std::getline(ls, part, '|');) p.push_back(part);
      // A value that contains '|' splits into more than six parts and is reported as a failure
      // instead of being misread.
      if (p.size() != 6) {
        ADD_FAILURE() << line;
        continue;
      }
      EXPECT_EQ(p[2], "InBlock1") << line;
      EXPECT_EQ(p[5], "0") << line;
      // substr(10) removes "SetTRField". For example, "SetTRFieldLong|D|InBlock1|qty|5|0" gives
      // "Long", which becomes "L:qty=5". Kinds that are not mapped, such as "Long64", pass through
      // unchanged.
      const std::string kind = p[0].substr(10);
      const std::string t = kind == "String" ? "S" : kind == "Long" ? "L" : kind == "Byte" ? "B" : kind;
      out.push_back(t + ":" + p[3] + "=" + p[4]);
    }
    FSeen = n;
    return out;
  }
  std::string Log() {
    FlushLogs();
    std::string text;
    // Joins every file in the logs directory in the order ListFiles returns them, after flushing,
    // so recent lines are included.
    for (const auto& f : ListFiles(Base() / "logs")) text += ReadText(Base() / "logs" / f);
    return text;
  }
  hts::TRequests& HQ() { return hts::TRequests::Instance(); }
  oalib::TRequests& TQ() { return oalib::TRequests::Instance(); }

  void* H = nullptr;
  size_t FSeen = 0;
  std::unique_ptr<TFakeClock> Clock;
  std::shared_ptr<THtsOrdAccSender> Hts;
  std::shared_ptr<TTradingOrdAccSender> Trading;
};

}  // namespace vantora::test

/*
 * Checks how TRunParams picks the HTS server type and logic type from command-line words. It also
 * checks how a params file saved less than a minute earlier replaces those words and is then
 * deleted, and how the code-lookup library loader behaves. The fixture keeps that file under
 * Base() and writes it as JSON, with the save time under "t" and the words under "p". Its Log
 * helper flushes and then reads back every log file.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <filesystem>

#include "Hts.RunParams.h"
#include "Kiwoom/OpenApi.Libs.KH.OPCODEAPIDLL.h"
#include "Platform.DateTime.h"
#include "Platform.Files.h"
#include "Platform.JsonWriter.h"
#include "TestSupport.h"

namespace vantora::hts {
namespace {

class RunParamsTest : public test::TVantoraTest {
 protected:
  std::string File() const { return (Base() / "vantora.params").string(); }
  void Save(TDateTime ASavedAt, const std::string& AWords) {
    boost::json::object o;
    // Stored as UTC text; tests pass times relative to the fake clock's Now() so they land inside
    // or outside the freshness window.
    o["t"] = DateTimeToIsoText(LocalToUTC(ASavedAt));
    o["p"] = AWords;
    WriteFileAtomic(File(), JsonWrite(o, false));
  }
  std::string Log() {
    FlushLogs();
    std::string text;
    for (const auto& f : test::ListFiles(Base() / "logs"))
      text += test::ReadText(Base() / "logs" / f);
    return text;
  }
  static size_t Count(const std::string& AText, const std::string& AWhat) {
    size_t n = 0;
    // Searching again from p + 1 counts overlapping hits, so "aa" in "aaa" counts 2.
    for (size_t p = AText.find(AWhat); p != std::string::npos; p = AText.find(AWhat, p + 1)) ++n;
    return n;
  }
};

TEST_F(RunParamsTest, CommandLineWordsChooseServerAndLogic) {
  struct TCase {
    std::vector<std::string> Args;
    TYuantaServerType Server;
    TLogicType Logic;
  };
  // A leading slash and any letter case are accepted, and a later word can change the server:
  // SIMUL then DEV gives ystDev. Words must match whole, so SIMULATION and /EXPTX fall back to the
  // real server with release logic.
  const TCase cases[] = {
      {{}, TYuantaServerType::ystReal, TLogicType::logicRelease},
      {{"/simul", "expt"}, TYuantaServerType::ystSimul, TLogicType::logicExpt},
      {{"SIMUL", "DEV"}, TYuantaServerType::ystDev, TLogicType::logicRelease},
      {{"SIMULATION", "/EXPTX"}, TYuantaServerType::ystReal, TLogicType::logicRelease},
      {{"staging"}, TYuantaServerType::ystStaging, TLogicType::logicRelease},
  };
  for (const auto& c : cases) {
    TRunParams p(c.Args, File());
    EXPECT_EQ(p.HtsServerType(), c.Server);
    EXPECT_EQ(p.LogicType(), c.Logic);
  }
  const std::string log = Log();
  EXPECT_EQ(Count(log, "실행파라미터"), 4u);  // none for an empty command line
  EXPECT_NE(log.find("실행파라미터|HTS서버=모의투자 서버|로직=실험 로직"), std::string::npos)
      << log;
}

TEST_F(RunParamsTest, AFreshSavedFileReplacesTheCommandLineAndIsDeleted) {
  test::TFakeClock clock(EncodeDateTime(2026, 3, 5, 9, 0, 0, 0));
  Save(IncSecond(Now(), -30), "STAGING");
  // The file was saved 30 s before Now(), so its STAGING overrides the SIMUL on the command line.
  TRunParams p({"SIMUL"}, File());
  EXPECT_EQ(p.HtsServerType(), TYuantaServerType::ystStaging);
  EXPECT_FALSE(std::filesystem::exists(File()));
  EXPECT_EQ(Count(Log(), "실행파라미터"), 2u);

  // 61 s is past the window: the file is ignored yet still deleted, and the empty command line
  // gives the real server.
  Save(IncSecond(Now(), -61), "STAGING");
  TRunParams old({}, File());
  EXPECT_EQ(old.HtsServerType(), TYuantaServerType::ystReal);
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(RunParamsTest, AFileThatIsNoJsonObjectIsTreatedAsAbsentAndDeleted) {
  // Plain text, a JSON array and a cut-off object each fall back to the command-line DEV.
  for (const char* text : {"not json", "[1,2]", "{\"t\":"}) {
    WriteFileAtomic(File(), text);
    TRunParams p({"DEV"}, File());
    EXPECT_EQ(p.HtsServerType(), TYuantaServerType::ystDev) << text;
    EXPECT_FALSE(std::filesystem::exists(File())) << text;
  }
}

TEST_F(RunParamsTest, SavingWritesTheWordsWithTheTime) {
  test::TFakeClock clock(EncodeDateTime(2026, 3, 5, 9, 0, 0, 0));
  TRunParams p({"SIMUL", "EXPT"}, File());
  EXPECT_EQ(p.GetRealParamText(), "SIMUL EXPT");
  p.CheckSaveParams();
  const auto v = boost::json::parse(test::ReadText(File())).as_object();
  EXPECT_EQ(v.at("p").as_string(), "SIMUL EXPT");
  // Read back by the next start within the minute.
  clock.Advance(20.0 / 86400);
  TRunParams next({}, File());
  EXPECT_EQ(next.HtsServerType(), TYuantaServerType::ystSimul);
  EXPECT_TRUE(next.IsExptLogic());
  // next deleted the file on reading it, so none starts without any words.
  TRunParams none({}, File());
  none.CheckSaveParams();  // no words: no file
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST(RunParamsWords, SplitAtSpacesWithQuotesGrouping) {
  // Runs of spaces give no empty words; quotes group a b and are dropped.
  EXPECT_EQ(TRunParams::SplitWords("SIMUL  \"a b\" EXPT"),
            (std::vector<std::string>{"SIMUL", "a b", "EXPT"}));
  EXPECT_EQ(TRunParams::ServerTypeName(TYuantaServerType::ystStaging), "스테이징 서버");
}

// ---- code-lookup library -------------------------------------------------------------------

TEST(OpCodeApi, MissingLibraryLeavesTheLoaderEmpty) {
  kiwoom::TOpCodeApiDll dll("libOpCodeAPI-missing.so");
  dll.Load();
  EXPECT_FALSE(dll.IsLoaded());
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(dll.Entry(i), nullptr);
}

TEST(OpCodeApi, AMissingExportStopsTheLookUp) {
  // This library lacks one export: entries 0 to 4 resolve, the look-up stops at 5, so 5 to 7 stay
  // null and IsLoaded is false.
  kiwoom::TOpCodeApiDll dll(std::string(FAKE_OPCODE_NOFUT_DIR) + "/libOpCodeAPI.so");
  dll.Load();
  EXPECT_FALSE(dll.IsLoaded());
  for (size_t i = 0; i < 5; ++i) EXPECT_NE(dll.Entry(i), nullptr) << i;
  for (size_t i = 5; i < 8; ++i) EXPECT_EQ(dll.Entry(i), nullptr) << i;
}

TEST(OpCodeApi, LoadsOnceWithEveryExport) {
  kiwoom::TOpCodeApiDll dll(std::string(FAKE_OPCODE_DIR) + "/libOpCodeAPI.so");
  dll.Load();
  ASSERT_TRUE(dll.IsLoaded());
  for (size_t i = 0; i < 8; ++i) EXPECT_NE(dll.Entry(i), nullptr) << i;
  void* handle = dll.Handle();
  dll.Load();  // nothing the second time
  EXPECT_EQ(dll.Handle(), handle);
}

}  // namespace
}  // namespace vantora::hts

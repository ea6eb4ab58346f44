/*
 * Works out the HTS server type and logic variant from command-line words. Construction runs
 * Start: the arguments become the working words, a saved file at most 60 seconds old may replace
 * them, the words are applied, and the file is then removed. CheckSaveParams writes the current
 * arguments with a UTC time stamp for the next instance. Server hosts are shared by all instances
 * in one array guarded by a mutex.
 */
#include "Hts.RunParams.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <boost/json.hpp>
#include <cctype>
#include <filesystem>
#include <mutex>

#include "Platform.DateTime.h"
#include "Platform.Files.h"
#include "Platform.JsonWriter.h"
#include "Utils.MyDebug.h"

namespace vantora::hts {

namespace {

std::mutex HostsLock;
// One host per server type, indexed by the type's value; SetServerHost is static, so a change is
// seen by every instance.
std::array<std::string, 4> Hosts = {"127.0.0.1", "127.0.0.1", "127.0.0.1", "127.0.0.1"};

std::string Upper(std::string AText) {
  for (auto& c : AText) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return AText;
}

// Drops argv[0]; with no application object, as in tests, there are no arguments.
std::vector<std::string> ProcessArguments() {
  std::vector<std::string> out;
  if (!QCoreApplication::instance()) return out;
  const QStringList args = QCoreApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) out.push_back(args[i].toStdString());
  return out;
}

// Puts the file next to the executable with its last suffix swapped: "/x/app" gives
// "/x/app.params". The name is empty without an application object, which turns loading and saving
// off.
std::string DefaultTempFileName() {
  if (!QCoreApplication::instance()) return {};
  const QFileInfo self(QCoreApplication::applicationFilePath());
  return (self.absolutePath() + "/" + self.completeBaseName() + ".params").toStdString();
}

}  // namespace

TRunParams::TRunParams() : FTempFileName(DefaultTempFileName()), FArguments(ProcessArguments()) {
  Start();
}

TRunParams::TRunParams(std::vector<std::string> AArguments, std::string ATempFileName)
    : FTempFileName(std::move(ATempFileName)), FArguments(std::move(AArguments)) {
  Start();
}

// Saved words are read before the final CheckParams so they can replace the arguments. Deleting
// last means only the first instance to start takes the file over. CheckParams never resets a
// setting, so applying the same words twice changes nothing.
void TRunParams::Start() {
  LoadParams();
  CheckLoadSavedParams();
  CheckParams();
  DeleteSavedParams();
}

std::string TRunParams::HtsServerHost() const {
  std::lock_guard g(HostsLock);
  return Hosts[static_cast<size_t>(FHtsServerType)];
}

void TRunParams::SetServerHost(TYuantaServerType AType, const std::string& AHost) {
  std::lock_guard g(HostsLock);
  Hosts[static_cast<size_t>(AType)] = AHost;
}

std::string TRunParams::ServerTypeName(TYuantaServerType AType) {
  switch (AType) {
    case TYuantaServerType::ystReal:
      return "운영 서버";
    case TYuantaServerType::ystSimul:
      return "모의투자 서버";
    case TYuantaServerType::ystDev:
      return "개발 서버";
    case TYuantaServerType::ystStaging:
      return "스테이징 서버";
  }
  return {};
}

std::string TRunParams::LogicTypeName(TLogicType AType) {
  return AType == TLogicType::logicExpt ? "실험 로직" : "릴리스 로직";
}

// `a "b c"  d` gives {"a", "b c", "d"}. Runs of spaces give no empty words, but `""` gives one
// empty word. An unclosed quote keeps the rest of the text as one word.
std::vector<std::string> TRunParams::SplitWords(const std::string& AText) {
  std::vector<std::string> out;
  std::string word;
  bool quoted = false;
  bool any = false;
  for (char c : AText) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) out.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) out.push_back(word);
  return out;
}

void TRunParams::LoadParams() { FParams = FArguments; }

// Matching ignores case and one leading '/', so "/simul" selects the simulation server. A later
// server word wins over an earlier one, unknown words are ignored, and an empty list returns
// without the log line.
void TRunParams::CheckParams() {
  if (FParams.empty()) return;
  for (const auto& p : FParams) {
    std::string w = Upper(p);
    if (!w.empty() && w[0] == '/') w.erase(0, 1);
    if (w == "SIMUL")
      FHtsServerType = TYuantaServerType::ystSimul;
    else if (w == "DEV")
      FHtsServerType = TYuantaServerType::ystDev;
    else if (w == "STAGING")
      FHtsServerType = TYuantaServerType::ystStaging;
    if (w == "EXPT") FLogicType = TLogicType::logicExpt;
  }
  TMyDebug::Instance().DebugOutput("=============> 실행파라미터|HTS서버=%s|로직=%s",
                                   {ServerTypeName(FHtsServerType), LogicTypeName(FLogicType)},
                                   false, true, "");
}

// Takes the saved words only when "t" gives a time after zero, that time is within 60 seconds of
// now, and "p" is not empty; otherwise the file is left for Start to delete.
void TRunParams::CheckLoadSavedParams() {
  if (FTempFileName.empty()) return;
  std::error_code ec;
  if (!std::filesystem::exists(FTempFileName, ec)) return;
  std::string text;
  if (!TryReadFileText(FTempFileName, text)) return;
  boost::system::error_code jec;
  const boost::json::value v = boost::json::parse(text, jec);
  if (jec || !v.is_object()) {
    // A torn or foreign file must not stop the bridge from starting: treat it as absent.
    TMyDebug::Instance().DebugOutput(
        "TRunParams.CheckLoadSavedParams|저장 파라미터 파일 오류, 삭제", {}, false, true, "Error");
    DeleteSavedParams();
    return;
  }
  const auto& o = v.get_object();
  // The file's UTC time is read back as local time, to match the LocalToUTC used when saving.
  TDateTime saved = 0;
  if (const auto* t = o.if_contains("t"); t && t->is_string())
    saved = IsoTextToLocal(std::string_view(t->get_string()));
  std::string words;
  if (const auto* p = o.if_contains("p"); p && p->is_string()) words = p->get_string().c_str();
  if (saved > 0 && SecondsBetween(Now(), saved) <= 60 && !words.empty()) {
    FParams = SplitWords(words);
    CheckParams();
  }
}

// Writes {"t": UTC ISO time, "p": the joined arguments}. Nothing is written when there are no
// arguments or no file name, or when the folder cannot be made.
void TRunParams::CheckSaveParams() {
  const std::string text = GetRealParamText();
  if (text.empty() || FTempFileName.empty()) return;
  const std::filesystem::path file(FTempFileName);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (!std::filesystem::is_directory(file.parent_path(), ec)) return;
  boost::json::object o;
  o["t"] = DateTimeToIsoText(LocalToUTC(Now()));
  o["p"] = text;
  TryWriteFileAtomic(file, JsonWrite(o, false));
}

void TRunParams::DeleteSavedParams() {
  if (FTempFileName.empty()) return;
  std::error_code ec;
  std::filesystem::remove(FTempFileName, ec);
}

// Joins the arguments with single spaces and trims bytes up to ' ', so {"SIMUL", "EXPT"} gives
// "SIMUL EXPT". Quotes are not added, so an argument holding a space comes back as two words
// through SplitWords.
std::string TRunParams::GetRealParamText() const {
  std::string out;
  for (const auto& a : FArguments) {
    if (!out.empty()) out += ' ';
    out += a;
  }
  size_t b = 0;
  while (b < out.size() && static_cast<unsigned char>(out[b]) <= ' ') ++b;
  size_t e = out.size();
  while (e > b && static_cast<unsigned char>(out[e - 1]) <= ' ') --e;
  return out.substr(b, e - b);
}

void TRunParams::LogHtsServer() {
  TMyDebug::Instance().DebugOutput("=============> 접속서버: %s", {ServerTypeName(FHtsServerType)},
                                   false, true, "");
}

}  // namespace vantora::hts

#pragma once
// Command-line words that choose the broker API server of the HTS bridge (SIMUL, DEV,
// STAGING; the real-trading server otherwise) and its logic variant (EXPT). The words can be
// saved beside the executable; a new instance started within 60 seconds takes them over
// (a restart keeps its server), and deletes the file.

#include <array>
#include <string>
#include <vector>

#include "Platform.Singletons.h"
#include "Yuanta.Lib.Types.h"

namespace vantora::hts {

class TRunParams {
  friend class TSingleton<TRunParams>;

 public:
  static TRunParams& Instance() { return TSingleton<TRunParams>::Instance(); }
  // For tests and embedders: the arguments after the program's name, and the saved file.
  TRunParams(std::vector<std::string> AArguments, std::string ATempFileName);

  TYuantaServerType HtsServerType() const { return FHtsServerType; }
  void SetHtsServerType(TYuantaServerType AValue) { FHtsServerType = AValue; }
  // The broker's hosts are configuration; every one defaults to the loopback address.
  std::string HtsServerHost() const;
  static void SetServerHost(TYuantaServerType AType, const std::string& AHost);
  bool IsHtsRealServer() const { return FHtsServerType == TYuantaServerType::ystReal; }
  TLogicType LogicType() const { return FLogicType; }
  bool IsExptLogic() const { return FLogicType == TLogicType::logicExpt; }
  void SetLogicType(TLogicType AValue) { FLogicType = AValue; }
  const std::vector<std::string>& Params() const { return FParams; }
  const std::string& TempFileName() const { return FTempFileName; }

  static std::string ServerTypeName(TYuantaServerType AType);
  static std::string LogicTypeName(TLogicType AType);

  void CheckParams();
  void CheckLoadSavedParams();
  void CheckSaveParams();
  void DeleteSavedParams();
  std::string GetRealParamText() const;
  void LogHtsServer();
  void CheckShowAlertForHtsServer() {}
  void LoadParams();

  // Splits at spaces; double quotes group a text with spaces into one word.
  static std::vector<std::string> SplitWords(const std::string& AText);

 private:
  TRunParams();
  void Start();

  std::string FTempFileName;
  std::vector<std::string> FParams;
  TYuantaServerType FHtsServerType = TYuantaServerType::ystReal;
  TLogicType FLogicType = TLogicType::logicRelease;
  std::vector<std::string> FArguments;
};

}  // namespace vantora::hts

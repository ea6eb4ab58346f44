#pragma once
// Small data sets the maker publishes as text files on its web host (expert picks, expert
// stock lists, expert codes, PC adverts, ...): fetched with one blocking HTTP GET, parsed
// into the market and shared collections, then the requester is called back.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Platform.Singletons.h"
#include "Platform.Types.h"

namespace vantora {

enum class TExtDataType : uint8_t {
  dtTopPicks = 0,
  dtMainMenu = 1,
  dtMobileAds = 2,
  dtStockScore = 3,
  dtExtraExpertCodes = 4,
  dtTheme1 = 5,
  dtTheme2 = 6,
  dtTheme3 = 7,
  dtTheme4 = 8,
  dtStockComp = 9,
  dtPcAds = 10
};

using TExtDataDoneEvent = std::function<void(TExtDataType ADataType)>;

class TExtDataCore {
  friend class TSingleton<TExtDataCore>;

 public:
  static constexpr int ConnectTimeoutMs = 5000;
  static constexpr int TransferTimeoutMs = 30000;
  // The files are a few kilobytes; an answer beyond this is no data file and is not read on.
  static constexpr size_t MaxFileBytes = 4 << 20;
  // The code page the files are written in.
  static constexpr const char* FileEncoding = "CP949";

  static TExtDataCore& Instance() { return TSingleton<TExtDataCore>::Instance(); }

  // The file name of a type ("PcAD.ini", ...).
  static std::string FileName(TExtDataType ADataType);
  // The type's URL on the web host of the settings, with a unique query of the local time.
  static std::string URL(TExtDataType ADataType);

  // Fetches, parses, calls back, stamps. A failed exchange raises (EHttpError) and leaves
  // no stamp; another status than 200 parses an empty text.
  void Request(TExtDataType ADataType, const TExtDataDoneEvent& ADoneEvent);
  bool IsFirstTime(TExtDataType ADataType) const;
  int64_t ElpasedSec(TExtDataType ADataType) const;

  // The parse step on its own (the text as fetched, UTF-8).
  void Parse(TExtDataType ADataType, const std::string& AText);

  // File-format helpers.
  // Lines split at CR LF, CR or LF; the value of the first line whose name matches
  // (ignoring ASCII case), "" when none.
  static std::string ValueOf(std::string_view AText, std::string_view AName);
  // Comma text: items split at commas and blanks, an item may be in double quotes.
  static std::vector<std::string> CommaText(std::string_view AText);

 private:
  TExtDataCore() = default;
  void ParseSection(TExtDataType ADataType, int32_t AIndex, std::string_view ASection);
  void ParseTopPicks(int32_t AIndex, std::string_view ASection);
  void ParsePcAd(std::string_view ASection);
  void ParseExpertCodes(std::string_view AText);
  void ParseStockComp(std::string_view AText);

  std::map<TExtDataType, TDateTime> FDic;
};

}  // namespace vantora

/*
 * Supplies the rules behind the composite-index window that do not touch widgets. These cover
 * market codes and file names, building the 232, 234 and 236 documents for the chart page, and
 * mapping a collection change to a TChangeAction. TRecentSectors keeps a newest-first list of at
 * most twenty named sector codes. Load and Save move this list to and from a one-code-per-line
 * file, with Load rebuilding it through Add. DirectSectorCode decides whether typed text already
 * names a sector of the market.
 */
#include "Client.Forms.Chart.CompositeIndex2.Rules.h"

#include <algorithm>
#include <boost/json.hpp>
#include <cctype>
#include <cmath>

#include "Client.ChartDocs.h"
#include "Data.Items.Index.h"
#include "Platform.BaseFolder.h"
#include "Platform.Files.h"
#include "Platform.Format.h"
#include "Platform.Text.h"
#include "Utils.JsonHelper.h"
#include "Utils.MyDebug.h"

namespace vantora::compindex {

std::string CompositeCode(TMarketType AMarketType) {
  // Any market other than KOSDAQ gets the KOSPI code "01".
  return AMarketType == TMarketType::mtKOSDAQ ? "001" : "01";
}

size_t CodeLength(TMarketType AMarketType) {
  if (AMarketType == TMarketType::mtKOSPI) return 2;
  if (AMarketType == TMarketType::mtKOSDAQ) return 3;
  return 0;
}

std::filesystem::path UiSettingsFileName() { return DataFolder() / "ChartJusiUiSettings.json"; }

std::filesystem::path RecentSectorsFileName(TMarketType AMarketType) {
  return DataFolder() / (AMarketType == TMarketType::mtKOSDAQ ? "KosdaqUpjong_history.data"
                                                              : "KospiUpjong_history.data");
}

std::string PlacementKey(TMarketType AMarketType) {
  return ToEngString(AMarketType) + "_ChartForm";
}

std::optional<json::object> BuildJisuChartJO(TMarketType AMarketType, const std::string& AName,
                                             const json::array& ARows,
                                             const std::optional<json::array>& AUi,
                                             TDateTime AToday) {
  // The count is taken on the rows as received, before ChartCandlesJA drops malformed or future
  // rows.
  if (ARows.size() < MinChartRows) return std::nullopt;
  json::object jo;
  jo["#"] = ToEngString(AMarketType);
  jo["@"] = AName;
  jo["+"] = ChartCandlesJA(ToEngString(AMarketType), ARows, AToday);
  if (AUi) jo["UIJISU"] = *AUi;
  return jo;
}

std::optional<json::object> BuildJisuRowJO(TMarketType AMarketType, const json::array& ARow,
                                           TDateTime AToday) {
  bool future = false;
  auto row = ChartCandleJA(json::value(ARow), AToday, &future);
  // A malformed row and a future row both end here.
  if (!row || future) return std::nullopt;
  // Only today's candle goes out as a live row.
  const auto secs = static_cast<int64_t>(row->at(0).to_number<double>() / 1000);
  if (secs != static_cast<int64_t>(DateToUnix(AToday))) return std::nullopt;
  json::object jo;
  jo["#"] = ToEngString(AMarketType);
  jo["+"] = std::move(*row);
  return jo;
}

json::object BuildJisuFlowJO(TMarketType AMarketType, const std::string& AName,
                             const TDailyJisuSPData* AData, TDateTime AToday) {
  json::array rows;
  if (AData)
    for (auto it = AData->FDataArray.rbegin(); it != AData->FDataArray.rend(); ++it) {
      // Invalid entries and days after today are skipped. The walk runs backwards, so the last
      // stored day comes first, and the investor K sits between two fixed zeros.
      if (!it->IsValid() || std::floor(it->T) > std::floor(AToday)) continue;
      rows.push_back(json::array{static_cast<int64_t>(DateToUnix(it->T)) * 1000, 0, it->K, 0});
    }
  json::object jo;
  jo["#"] = ToEngString(AMarketType);
  jo["@"] = AName;
  jo["+"] = std::move(rows);
  return jo;
}

TChangeAction RouteItemChange(int32_t ADataId, const std::string& AKey, TItemChangeType AKind,
                              const std::string& AShownCode, bool APageLoaded) {
  // With no sector shown, no change has any effect.
  if (AShownCode.empty()) return TChangeAction::caNone;
  const bool addOrUpdate = AKind != TItemChangeType::icRemove;
  switch (ADataId) {
    // Removals count only for 200 and the sector range. The other cases need an add or an update.
    case 80:
      return AShownCode == "01" && addOrUpdate ? TChangeAction::caPushIndexRow
                                               : TChangeAction::caNone;
    case 82:
      return AShownCode == "001" && addOrUpdate ? TChangeAction::caPushIndexRow
                                                : TChangeAction::caNone;
    case 90:
      // Here the key is turned into the short code before it is compared with the shown code.
      return ToShortUpCode(AKey) == AShownCode && addOrUpdate ? TChangeAction::caRefreshLabels
                                                              : TChangeAction::caNone;
    case 120:
      // The flow is pushed only when the page has loaded and can take it.
      return AKey == AShownCode && addOrUpdate && APageLoaded ? TChangeAction::caPushFlow
                                                              : TChangeAction::caNone;
    case 200:
      return ToShortUpCode(AKey) == AShownCode ? TChangeAction::caRefreshCounts
                                               : TChangeAction::caNone;
    default:
      // Ids 10000 to 20000 inclusive are sector charts, and GetUpCode gives the sector each one
      // belongs to.
      if (ADataId >= 10000 && ADataId <= 20000 &&
          TUpjongChartCore::GetUpCode(ADataId) == AShownCode)
        return TChangeAction::caPushSectorRow;
      return TChangeAction::caNone;
  }
}

bool TRecentSectors::Add(const std::string& ACode) {
  // Codes the sector list has no name for are refused, so stale codes from a file drop out on
  // Load.
  if (ACode.empty() || TUpjongItems::Instance().UpjongName(ACode).empty()) return false;
  const auto it = std::find(FCodes.begin(), FCodes.end(), ACode);
  // A code already at the front leaves the list as it is. One found further back moves to the
  // front, so [A, B, C] plus C gives [C, A, B].
  if (it != FCodes.end() && it == FCodes.begin()) return true;
  if (it != FCodes.end()) {
    FCodes.erase(it);
  } else if (FCodes.size() >= MaxRecentSectors) {
    // A new code added to a full list of 20 drops the oldest entry, at the back.
    FCodes.pop_back();
  }
  FCodes.insert(FCodes.begin(), ACode);
  return true;
}

void TRecentSectors::Load(const std::filesystem::path& AFile) {
  // The list is emptied first, so a missing or unreadable file leaves it empty.
  FCodes.clear();
  std::string text, err;
  std::error_code ec;
  if (!std::filesystem::exists(AFile, ec)) return;
  if (!TryReadFileText(AFile, text, &err)) {
    TMyDebug::Instance().DebugOutput("지수차트|최근업종|%s", {LogSafeText(err)}, false, true,
                                     "차트");
    return;
  }
  std::vector<std::string> lines;
  size_t start = 0;
  // The "<=" takes the final piece when the text does not end in a newline. A trailing newline
  // yields an empty piece, which is dropped.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.erase(0, 1);
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  // Lines are added last first, and Add puts each at the front, so the file "A\nB\nC" gives [A, B,
  // C]. If the file has more than 20 lines, the first 20 survive. A repeated code ends where its
  // first line was.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) Add(*it);
}

bool TRecentSectors::Save(const std::filesystem::path& AFile) const {
  std::string text;
  // Each code is written on its own line ending in CR LF. Load strips the CR again.
  for (const std::string& c : FCodes) text += c + "\r\n";
  std::string err;
  std::error_code ec;
  // A failure to create the folder is ignored here. The write that follows reports any failure.
  std::filesystem::create_directories(AFile.parent_path(), ec);
  if (TryWriteFileAtomic(AFile, text, false, &err)) return true;
  TMyDebug::Instance().DebugOutput("지수차트|최근업종|%s", {LogSafeText(err)}, false, true, "차트");
  return false;
}

std::string DirectSectorCode(const std::string& AText, TMarketType AMarketType) {
  std::string t = AText;
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.erase(0, 1);
  // Length is checked before lookup. For KOSDAQ, " 001 " trims to "001" and is looked up, while
  // "01" is rejected because KOSDAQ codes have three characters.
  if (t.empty() || t.size() != CodeLength(AMarketType)) return {};
  auto item = TUpjongItems::Instance().Item(t);
  // A code listed under the other market is rejected, so a KOSPI window never selects a KOSDAQ
  // sector.
  if (!item || item->Data().MarketType != AMarketType) return {};
  return t;
}

}  // namespace vantora::compindex

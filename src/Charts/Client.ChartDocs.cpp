/*
 * Builds the JSON documents the stock chart page receives and reads and writes the page's settings
 * file. Candles pass through ChartCandleJA, which checks one row and scales its time to
 * milliseconds. ChartCandlesJA applies it to a whole answer and logs bad rows once, and the Build
 * functions wrap the results with the stock code and name. Every dated row is filtered by
 * IsAfterToday. Company-information HTML is cleaned by PrepareStockInfoPage, using FirstNbspRun to
 * find the run of spaces it turns into a rule.
 */
#include "Client.ChartDocs.h"

#include <boost/json.hpp>
#include <cmath>

#include "Data.Items.Detail.h"
#include "Data.StockItems.h"
#include "Data.Types.h"
#include "Platform.BaseFolder.h"
#include "Platform.Files.h"
#include "Platform.Format.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Platform.Text.h"
#include "Utils.MyDebug.h"
#include "Utils.SysUtils.h"

namespace vantora {

namespace {

bool IsNumber(const json::value& AValue) { return AValue.is_number(); }

}  // namespace

// Both sides are floored to whole days, so the time of day in AToday does not matter. A row
// stamped at the start of today's day has the same day number and is kept. One stamped at the next
// midnight is one day greater and counts as future.
bool IsAfterToday(int64_t AUnixSeconds, TDateTime AToday) {
  const double day = std::floor(static_cast<double>(AUnixSeconds) / SecsPerDay) + UnixDateDelta;
  return day > std::floor(AToday);
}

std::optional<json::array> ChartCandleJA(const json::value& ARow, TDateTime AToday, bool* AFuture) {
  if (AFuture) *AFuture = false;
  if (!ARow.is_array()) return std::nullopt;
  const auto& a = ARow.get_array();
  // Elements past the sixth are ignored and left out of the result.
  if (a.size() < 6) return std::nullopt;
  for (size_t i = 0; i < 6; ++i)
    if (!IsNumber(a[i])) return std::nullopt;
  const int64_t t = ReadInt64(a, 0);
  // Zero and negative times are treated as malformed, not as future.
  if (t <= 0) return std::nullopt;
  if (IsAfterToday(t, AToday)) {
    if (AFuture) *AFuture = true;
    return std::nullopt;
  }
  json::array r;
  r.reserve(6);
  // Only the time is scaled: [1700000000, 10, 12, 9, 11, 500] becomes [1700000000000, 10, 12, 9,
  // 11, 500].
  r.emplace_back(t * 1000);
  for (size_t i = 1; i < 6; ++i) r.emplace_back(ReadInt64(a, i));
  return r;
}

json::array ChartCandlesJA(const std::string& AStockCode, const json::array& ACandles,
                           TDateTime AToday) {
  json::array r;
  r.reserve(ACandles.size());
  // One line per answer: an answer of a million bad rows must not write a million lines.
  int64_t skipped = 0;
  const json::value* first = nullptr;
  // Future rows are dropped silently. Only malformed rows are counted and logged, so a chart
  // holding tomorrow's row writes no log line.
  for (const auto& row : ACandles) {
    bool future = false;
    if (auto c = ChartCandleJA(row, AToday, &future)) {
      r.emplace_back(std::move(*c));
    } else if (!future) {
      if (!first) first = &row;
      ++skipped;
    }
  }
  // The log line names the stock, the count of skipped rows and the first bad row, with each text
  // cut by LogSafeText.
  if (first)
    TMyDebug::Instance().DebugOutput(
        "차트|캔들 오류|%s|Count=%d|%s",
        {LogSafeText(AStockCode, 20), skipped, LogSafeText(JsonWrite(*first), 120)}, false, true,
        "차트");
  return r;
}

void UpdateNewHighPriceDataJO(json::object& AJO, const TNewHighPriceData& AData) {
  // The cast comes before the multiply, so the multiply is done in 64-bit unsigned arithmetic
  // whatever type the date fields have.
  AJO["W26H"] = std::to_string(static_cast<uint64_t>(AData.W26DateU) * 1000);
  AJO["W52H"] = std::to_string(static_cast<uint64_t>(AData.W52DateU) * 1000);
  AJO["W00H"] = "0";
}

void UpdateUiSettingsDataJO(json::object* AJO, const json::array& AUi) {
  if (AJO) (*AJO)["UI"] = AUi;
}

json::object BuildChartDataJO(const std::string& AStockCode, const std::string& AStockName,
                              const json::array& ACandles, TDateTime AToday) {
  json::object jo;
  jo["#"] = AStockCode;
  jo["@"] = AStockName;
  jo["+"] = ChartCandlesJA(AStockCode, ACandles, AToday);
  return jo;
}

std::optional<json::object> BuildLiveCandleJO(const std::string& AStockCode,
                                              const json::array& ACandle, TDateTime AToday) {
  auto c = ChartCandleJA(json::value(ACandle), AToday);
  if (!c) return std::nullopt;
  json::object jo;
  jo["#"] = AStockCode;
  jo["+"] = std::move(*c);
  return jo;
}

json::object BuildExtChartJO(const std::string& AStockCode, const std::string& AStockName,
                             const TExtChartValues& AValues, TDateTime AToday) {
  json::array rows;
  // The walk runs from the back, so the last stored record is sent first. Records dated after
  // today are skipped, not counted.
  for (auto it = AValues.Arrays.rbegin(); it != AValues.Arrays.rend(); ++it) {
    if (IsAfterToday(it->T, AToday)) continue;
    rows.push_back(
        json::array{static_cast<int64_t>(it->T) * 1000, it->FHoldings, it->SPK, it->SPKAcc});
  }
  json::object jo;
  jo["#"] = AStockCode;
  jo["@"] = AStockName;
  jo["+"] = std::move(rows);
  return jo;
}

json::object BuildNewHighsJO(const std::string& AStockCode, const TNewHighPriceData& AData) {
  json::object jo;
  jo["#"] = AStockCode;
  UpdateNewHighPriceDataJO(jo, AData);
  return jo;
}

json::object BuildStockInfoJO(const std::string& AStockCode, const TStockItem* AStockItem) {
  json::array si;
  if (!AStockItem) {
    // Without a stock, the array still has the same fifteen slots, all zero, so the page reads a
    // fixed layout either way.
    for (int i = 0; i < 15; ++i) si.emplace_back(0);
  } else {
    auto& item = const_cast<TStockItem&>(*AStockItem);
    const auto& fin = item.StockFinanceData();
    const auto& ext = item.StockExtra();
    // Slots in order: PER, ROE, four zeros, market cap divided by 10,000,000 (integer division),
    // SPLS, DEBT, CP, MT, FP, CDS, and two zeros. That is 2 + 4 + 1 + 2 + 4 + 2 = 15.
    si.emplace_back(TruncDecimals(2, fin.PER));
    si.emplace_back(TruncDecimals(2, fin.ROE));
    for (int i = 0; i < 4; ++i) si.emplace_back(0);
    si.emplace_back(static_cast<int64_t>(item.MarketCapFull() / 10000000));
    si.emplace_back(TruncDecimals(2, fin.SPLS));
    si.emplace_back(TruncDecimals(2, fin.DEBT));
    si.emplace_back(ext.CP);
    si.emplace_back(static_cast<int32_t>(item.StockData().MT));
    si.emplace_back(ext.FP);
    si.emplace_back(ext.CDS);
    si.emplace_back(0);
    si.emplace_back(0);
  }
  json::object jo;
  jo["#"] = AStockCode;
  jo["SI"] = std::move(si);
  return jo;
}

std::string_view FirstNbspRun(std::string_view AText, bool AIgnoreCase) {
  constexpr std::string_view entity = "&nbsp;";
  auto entityAt = [&](size_t AAt) {
    // Checks the room left first, so an '&' near the end can never read past the text.
    if (AText.size() - AAt < entity.size()) return false;
    for (size_t k = 0; k < entity.size(); ++k) {
      char c = AText[AAt + k];
      // Only the text is folded to lower case. The entity being compared is already lower case, so
      // "&NBSP;" matches when AIgnoreCase is set.
      if (AIgnoreCase && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != entity[k]) return false;
    }
    return true;
  };
  auto isSpace = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  };
  for (size_t i = AText.find('&'); i != std::string_view::npos;) {
    size_t end = i;
    int count = 0;
    // Each match also swallows the white space after it. "&nbsp; &nbsp;\n&nbsp;" counts three, and
    // end stops at the first character that is neither an entity nor white space.
    while (entityAt(end)) {
      end += entity.size();
      ++count;
      while (end < AText.size() && isSpace(AText[end])) ++end;
    }
    // The run returned runs from the first '&' through the white space after the last entity.
    if (count >= 5) return AText.substr(i, end - i);
    // A shorter run is skipped whole: a run starting inside it would only be shorter. With no
    // match, the scan resumes one character past the '&'.
    i = AText.find('&', count ? end : i + 1);
  }
  return {};
}

TStockInfoPage PrepareStockInfoPage(const std::string& APage, const std::string& ABase) {
  // A slash is added after ABase, so relative links in the page resolve under it.
  std::string page = Format("<base href=\"%s/\"/>", {ABase}) + APage;
  if (const std::string run(FirstNbspRun(page, true)); !run.empty()) {
    // Only exact copies of the first run found are replaced. The search restarts five characters
    // on, just past the "<hr/>" that was put in, so the new text is never scanned again.
    for (size_t i = page.find(run); i != std::string::npos; i = page.find(run, i + 5))
      page.replace(i, run.size(), "<hr/>");
  }
  // Kept lines are later joined with the page's own line ending, so their joined text can be found
  // again in the page.
  const std::string eol = page.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::vector<std::string> kept;
  std::string image;
  for (std::string line : text::Split(page, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t at = line.find("<img ");
    // A line whose "<img " starts at its very first character is neither kept nor read for a name.
    // Only lines with text before the tag are taken.
    if (at == std::string::npos || at == 0) continue;
    kept.push_back(line);
    const size_t s = line.find("src=\"");
    if (s == std::string::npos) continue;
    const size_t e = line.find("\">", s + 5);
    if (e == std::string::npos) continue;
    // The name is the text between src=" and the next "> on the line. A later picture line
    // overwrites an earlier one.
    image = line.substr(s + 5, e - s - 5);
  }
  TStockInfoPage r;
  r.ImageName = text::Trim(image);
  if (!kept.empty()) {
    std::string joined;
    for (size_t i = 0; i < kept.size(); ++i) joined += (i ? eol : "") + kept[i];
    joined = text::Trim(joined);
    // The joined text is erased only where it appears as one piece in the page, that is, where the
    // kept lines stand next to each other. Each search restarts at i because the erase moved the
    // text after it back.
    if (!joined.empty())
      for (size_t i = page.find(joined); i != std::string::npos; i = page.find(joined, i))
        page.erase(i, joined.size());
  }
  r.Html = std::move(page);
  return r;
}

std::filesystem::path ChartSettingsFileName() { return DataFolder() / "ChartUiSettings.json"; }

std::optional<std::string> ChartUiSettingsText(const json::array& AUi) {
  std::string text = JsonWrite(AUi);
  // The limit applies to the compact JSON text, not to the in-memory array.
  if (text.size() <= MaxChartUiSettingsBytes) return text;
  TMyDebug::Instance().DebugOutput("차트|ChartUiSettings|refused|too large|%d bytes",
                                   {static_cast<int64_t>(text.size())}, false, true, "차트");
  return std::nullopt;
}

std::optional<json::array> LoadChartUiSettings(const std::filesystem::path& AFile) {
  std::error_code ec;
  if (!std::filesystem::exists(AFile, ec)) return std::nullopt;
  // If the size cannot be read, ec is set and the size check is skipped, leaving the read itself
  // to succeed or fail.
  const std::uintmax_t size = std::filesystem::file_size(AFile, ec);
  if (!ec && size > MaxChartUiSettingsBytes) {
    TMyDebug::Instance().DebugOutput("차트|ChartUiSettings|not loaded|too large|%d bytes",
                                     {static_cast<int64_t>(size)}, false, true, "차트");
    return std::nullopt;
  }
  std::string text, err;
  if (!TryReadFileText(AFile, text, &err)) {
    TMyDebug::Instance().DebugOutput("차트|ChartUiSettings|%s", {LogSafeText(err)}, false, true,
                                     "차트");
    return std::nullopt;
  }
  try {
    // A UTF-8 byte order mark is stripped before parsing. Parse errors are caught and logged
    // below.
    json::value v = ParseJson(StripUtf8Bom(text));
    if (v.is_array()) return std::move(v.as_array());
  } catch (const std::exception& E) {
    TMyDebug::Instance().DebugOutput("차트|ChartUiSettings|%s", {LogSafeText(E.what())}, false,
                                     true, "차트");
    return std::nullopt;
  }
  // Reached when the file parses but holds something other than an array.
  TMyDebug::Instance().DebugOutput("차트|ChartUiSettings|not an array", false);
  return std::nullopt;
}

bool SaveChartUiSettings(const std::filesystem::path& AFile, const json::array& AUi) {
  // The size check runs before anything is written, so an oversized array leaves the old file as
  // it was.
  const auto text = ChartUiSettingsText(AUi);
  if (!text) return false;
  std::string err;
  if (TryWriteFileAtomic(AFile, *text, false, &err)) return true;
  TMyDebug::Instance().DebugOutput("차트|ChartUiSettings|%s", {LogSafeText(err)}, false, true,
                                   "차트");
  return false;
}

}  // namespace vantora

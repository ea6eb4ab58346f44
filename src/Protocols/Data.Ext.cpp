/*
 * Fetches the small published data files over HTTP and turns their INI-like text into records of
 * shared collections. Request builds the URL, downloads the text and hands it to Parse. Parse
 * splits the text into blank-line sections or lines by type and sends each part to a per-type
 * parser. Those parsers read name=value lines with ValueOf and comma lists with CommaText, then
 * pass records to the AddOrUpdate of a singleton collection. FDic keeps the time of the last
 * completed request per type, which IsFirstTime and ElpasedSec read.
 */
#include "Data.Ext.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "Client.MySettings.h"
#include "Data.Items.Market.h"
#include "Data.Items.h"
#include "Platform.DateTime.h"
#include "Platform.JsonWriter.h"
#include "Platform.Text.h"
#include "Shared.ExpertItems.h"
#include "Utils.Http.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

// Blanks are space, tab, CR and LF; an all-blank or empty text gives an empty view, which avoids
// npos arithmetic below.
std::string_view TrimView(std::string_view AText) {
  const auto b = AText.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const auto e = AText.find_last_not_of(" \t\r\n");
  return AText.substr(b, e - b + 1);
}

// Lines ended by CR LF, CR or LF.
std::vector<std::string_view> SplitLines(std::string_view AText) {
  // "a\r\nb\n" gives "a" and "b": a CR LF pair ends only one line, and a final line break adds no
  // empty line. "a\n\nb" keeps the empty middle line.
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] != '\r' && AText[i] != '\n') continue;
    lines.push_back(AText.substr(start, i - start));
    if (AText[i] == '\r' && i + 1 < AText.size() && AText[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < AText.size()) lines.push_back(AText.substr(start));
  return lines;
}

// A line without '=' has an empty name and the whole line as value. Callers that need a real pair
// check for '=' themselves, because an empty name could otherwise match.
void SplitNameValue(std::string_view ALine, std::string_view& AName, std::string_view& AValue) {
  const auto eq = ALine.find('=');
  if (eq == std::string_view::npos) {
    AName = {};
    AValue = ALine;
  } else {
    AName = ALine.substr(0, eq);
    AValue = ALine.substr(eq + 1);
  }
}

// The whole trimmed text must be a number: "12" gives 12, while "12x", "", "1.5" and values beyond
// int32 all give 0.
int32_t ToIntDef(std::string_view AText) {
  AText = TrimView(AText);
  int32_t v = 0;
  const auto [p, ec] = std::from_chars(AText.data(), AText.data() + AText.size(), v);
  if (ec != std::errc() || p != AText.data() + AText.size()) return 0;
  return v;
}

// The day count with its fraction in the general format, 15 significant digits.
std::string DayCountText(TDateTime AValue) { return Format("%.15g", {AValue}); }

}  // namespace

// The returned name is both the path part of the URL and the only per-type part of the request.
std::string TExtDataCore::FileName(TExtDataType ADataType) {
  switch (ADataType) {
    case TExtDataType::dtTopPicks: return "TopStock.ini";
    case TExtDataType::dtMainMenu: return "MobileMenu.ini";
    case TExtDataType::dtMobileAds: return "MobileAd.ini";
    case TExtDataType::dtStockScore: return "StockScore.ini";
    case TExtDataType::dtExtraExpertCodes: return "ExpertsCodes.ini";
    case TExtDataType::dtTheme1: return "Theme_1.ini";
    case TExtDataType::dtTheme2: return "Theme_2.ini";
    case TExtDataType::dtTheme3: return "Theme_3.ini";
    case TExtDataType::dtTheme4: return "Theme_4.ini";
    case TExtDataType::dtStockComp: return "StockComp.ini";
    case TExtDataType::dtPcAds: return "PcAD.ini";
  }
  // Reached only for a value outside the enumerators, which gives an empty name.
  return {};
}

std::string TExtDataCore::URL(TExtDataType ADataType) {
  const TMySettings& s = TMySettings::Instance();
  std::string url = "http://" + s.WebHost();
  if (s.WebPort() != 80) url += ":" + std::to_string(s.WebPort());
  // The query is the current day count with its fraction, so two requests made at different
  // moments ask for different URLs.
  return url + "/Vantora/DataFiles/" + FileName(ADataType) + "?" + DayCountText(Now());
}

// The order matters. The text is parsed before the callback, so the callback sees filled
// collections, and the stamp is written last, so a fetch that raises leaves the type counted as
// never fetched.
void TExtDataCore::Request(TExtDataType ADataType, const TExtDataDoneEvent& ADoneEvent) {
  const std::string text = HTTPGetText(URL(ADataType), FileEncoding, "", ConnectTimeoutMs,
                                       TransferTimeoutMs, MaxFileBytes);
  Parse(ADataType, text);
  if (ADoneEvent) ADoneEvent(ADataType);
  FDic[ADataType] = Now();
}

bool TExtDataCore::IsFirstTime(TExtDataType ADataType) const {
  const auto it = FDic.find(ADataType);
  // A stored zero also counts as "never fetched", the same rule ElpasedSec uses.
  return it == FDic.end() || it->second == 0;
}

int64_t TExtDataCore::ElpasedSec(TExtDataType ADataType) const {
  const auto it = FDic.find(ADataType);
  // A type that was never fetched reports INT32_MAX, far larger than any real age.
  if (it == FDic.end() || it->second == 0) return INT32_MAX;
  // The day difference is turned into seconds. The 1e-6 keeps a value such as 1.9999999 from
  // flooring to 1 when exactly 2 seconds have passed.
  return static_cast<int64_t>(std::floor((Now() - it->second) * SecsPerDay + 1e-6));
}

std::string TExtDataCore::ValueOf(std::string_view AText, std::string_view AName) {
  for (std::string_view line : SplitLines(AText)) {
    std::string_view name, value;
    SplitNameValue(line, name, value);
    // The '=' test keeps a line without a pair from matching. Only the first match is returned, so
    // a later line with the same name is ignored.
    if (line.find('=') != std::string_view::npos && text::SameNoCase(name, AName))
      return std::string(value);
  }
  return {};
}

// `a, "b,c" ,d,` gives "a", "b,c", "d" and "". Unquoted items end at a comma or any blank, so "a
// b" gives two items. Inside quotes, a doubled quote stands for one quote. An empty text gives no
// items.
std::vector<std::string> TExtDataCore::CommaText(std::string_view AText) {
  std::vector<std::string> items;
  // Every control character and the space count as blanks.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  size_t i = 0;
  while (i < AText.size() && blank(AText[i])) ++i;
  while (i < AText.size()) {
    std::string item;
    if (AText[i] == '"') {
      ++i;
      while (i < AText.size()) {
        if (AText[i] == '"') {
          // A doubled quote inside a quoted item stays in the item as one quote; a single quote
          // closes the item.
          if (i + 1 < AText.size() && AText[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += AText[i++];
      }
    } else {
      while (i < AText.size() && AText[i] != ',' && !blank(AText[i])) item += AText[i++];
    }
    // The item is stored even when empty, so ",," yields empty items in their places.
    items.push_back(std::move(item));
    while (i < AText.size() && blank(AText[i])) ++i;
    if (i < AText.size() && AText[i] == ',') {
      ++i;
      while (i < AText.size() && blank(AText[i])) ++i;
      if (i >= AText.size()) items.emplace_back();  // a trailing comma ends an empty item
    }
  }
  return items;
}

void TExtDataCore::Parse(TExtDataType ADataType, const std::string& AText) {
  switch (ADataType) {
    case TExtDataType::dtTopPicks:
    case TExtDataType::dtMainMenu:
    case TExtDataType::dtMobileAds:
    case TExtDataType::dtPcAds: {
      // Sections are split only at CR LF CR LF, so a file with bare LF line ends parses as a
      // single section.
      static constexpr std::string_view Sep = "\r\n\r\n";
      const std::string_view text(AText);
      int32_t index = 0;
      size_t start = 0;
      for (;;) {
        const size_t pos = text.find(Sep, start);
        // Each section is trimmed before use, so extra blank lines around it do not change its
        // content.
        const std::string_view part =
            TrimView(text.substr(start, pos == std::string_view::npos ? std::string_view::npos
                                                                       : pos - start));
        if (!part.empty()) ParseSection(ADataType, index, part);
        // The index goes up for skipped empty sections too. "A", two separators and "B" give A
        // index 0 and B index 2, because the empty section between them used index 1.
        ++index;
        if (pos == std::string_view::npos) break;
        start = pos + Sep.size();
      }
      break;
    }
    case TExtDataType::dtExtraExpertCodes:
      ParseExpertCodes(AText);
      break;
    case TExtDataType::dtStockComp:
      ParseStockComp(AText);
      break;
    // The theme and stock score files have no parser and are ignored.
    default:
      break;
  }
}

void TExtDataCore::ParseSection(TExtDataType ADataType, int32_t AIndex,
                                std::string_view ASection) {
  switch (ADataType) {
    case TExtDataType::dtTopPicks:
      ParseTopPicks(AIndex, ASection);
      break;
    case TExtDataType::dtPcAds:
      ParsePcAd(ASection);
      break;
    default:
      break;  // menus and mobile adverts are read and dropped
  }
}

void TExtDataCore::ParseTopPicks(int32_t AIndex, std::string_view ASection) {
  const auto codes = CommaText(ValueOf(ASection, "JCode"));
  const auto prices = CommaText(ValueOf(ASection, "LossPrice"));
  // The codes and loss-cut prices are paired by position, so a section whose two lists differ in
  // length is dropped whole.
  if (codes.size() != prices.size()) return;
  json::array picks;
  for (size_t k = 0; k < codes.size(); ++k) {
    TExpertTopPickData pick;
    pick.StockCode = codes[k];
    // A price that is not a plain integer is stored as 0.
    pick.LossCutPrice = ToIntDef(prices[k]);
    picks.push_back(pick.ToJA());
  }
  TExpertData expert;
  // FIdx is the section's position in the file, counted as in Parse.
  expert.FIdx = AIndex;
  expert.FId = ValueOf(ASection, "ID");
  expert.FName = ValueOf(ASection, "NAME");
  expert.FExpertCode = ValueOf(ASection, "ExpertsCodes");
  expert.SetTopPicksJson(JsonWrite(picks));
  TExpertItems::Instance().AddOrUpdate(expert);
}

void TExtDataCore::ParsePcAd(std::string_view ASection) {
  TPcAdData ad;
  ad.Id = ValueOf(ASection, "ID");
  ad.ImageURL = ValueOf(ASection, "IMAGE");
  ad.Link = ValueOf(ASection, "LINK");
  TPcAdItems::Instance().AddOrUpdate(ad);
}

void TExtDataCore::ParseExpertCodes(std::string_view AText) {
  const std::string value = ValueOf(AText, "ExpertsCodes");
  // The value is split at each comma without trimming. "a, b" adds "a" and " b", and a missing or
  // empty value adds one empty code.
  auto& codes = GetExpertsCodes();
  size_t start = 0;
  for (;;) {
    const size_t pos = value.find(',', start);
    codes.emplace(value.substr(start, pos == std::string::npos ? std::string::npos : pos - start),
                  std::string());
    if (pos == std::string::npos) break;
    start = pos + 1;
  }
}

void TExtDataCore::ParseStockComp(std::string_view AText) {
  std::vector<std::string_view> lines = SplitLines(AText);
  for (auto& l : lines) l = TrimView(l);
  // The index of the last non-empty line, used to flush the final group. If every line is empty it
  // stays at lines.size(), nothing is flushed and no record is added.
  size_t lastNonEmpty = lines.size();
  for (size_t i = lines.size(); i-- > 0;)
    if (!lines[i].empty()) {
      lastNonEmpty = i;
      break;
    }
  std::string code, prevCode, id, prevId, name, prevName, title, date;
  json::array items;
  int32_t section = 0;
  // Lines are grouped by their ExpertsCodes value. Title, Date and JCode lines add items only
  // while the current code equals the group's code. When the code changes, or at the last
  // non-empty line, the items collected so far become one record for the group.
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    // A blank line ends a title, so JCode lines after it carry an empty title until the next Title
    // line.
    if (line.empty()) {
      title.clear();
      continue;
    }
    std::string_view n, v;
    SplitNameValue(line, n, v);
    // The first ExpertsCodes, ID and NAME seen also become the group's values; later ones change
    // only the current values.
    if (text::SameNoCase(n, "ExpertsCodes")) {
      code = v;
      if (prevCode.empty()) prevCode = code;
    } else if (text::SameNoCase(n, "ID")) {
      id = v;
      if (prevId.empty()) prevId = id;
    } else if (text::SameNoCase(n, "NAME")) {
      name = v;
      if (prevName.empty()) prevName = name;
    }
    // The line that brings a new code fails this test, so its group's Title, Date and JCode
    // handling starts on the following lines.
    if (code == prevCode) {
      if (text::SameNoCase(n, "Title")) {
        title = v;
      } else if (text::SameNoCase(n, "Date")) {
        date = v;
      } else if (text::SameNoCase(n, "JCode")) {
        for (const std::string& item : CommaText(v)) {
          TExpertStockCompData d;
          d.Title = title;
          d.Date = date;
          d.StockCode = item;
          items.push_back(d.ToJA());
        }
      }
    }
    // This runs after the line's own handling, so a JCode on the last non-empty line is in the
    // record.
    if (code != prevCode || i == lastNonEmpty) {
      const std::string jsonText = JsonWrite(items);
      items.clear();
      TStockCompData rec;
      rec.FIdx = section;
      rec.FId = prevId;
      rec.FName = prevName;
      rec.FExpertCode = prevCode;
      TMyDebug::Instance().DebugOutput("%s | %s | %s", {prevId, prevName, jsonText}, false, true,
                                       std::string("종목압축"));
      rec.SetStockCompJson(jsonText);
      TStockCompItems::Instance().AddOrUpdate(rec);
      // The current values become the next group's values, and section numbers the records 0, 1, 2
      // in file order.
      prevCode = code;
      prevId = id;
      prevName = name;
      ++section;
    }
  }
}

}  // namespace vantora

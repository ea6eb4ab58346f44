/*
 * Holds the main window's fixed rule tables and the small pure functions around them. An action
 * table gives each action its caption, shortcut, group, kind and target, and popup menus list
 * action names with "-" entries between groups. A most-recently-used list keeps stock codes and
 * their names in two parallel vectors and round-trips through newline text. Saved open-window
 * names are decoded into a kind and an optional id, and the kind is mapped to a view id. A
 * messenger test decides which incoming messages concern this user.
 */
#include "App.MainForm.Rules.h"

#include <algorithm>
#include <charconv>

#include "Platform.Text.h"
#include "Shared.Messenger.Types.h"

namespace vantora {

namespace {

using K = TMainActionKind;

// FindMainAction returns the first entry whose Name matches, so each name must appear once. Two
// entries (acShowOrvaneTrading, acShowOrvaneForm) open the same view id. Only two entries carry a
// non-null last field.
const TMainActionDef kActions[] = {
    {"acShowMenusForm", "종합메뉴", "F1", "", K::View, viewid::MenusForm, nullptr},
    {"acShowSPLogicForm", "수급포착", "F2", "", K::View, viewid::SPLogicForm, nullptr},
    {"acShowVPLogicForm", "차트포착", "F3", "", K::View, viewid::VPLogicForm, nullptr},
    {"acShowPerfGoldLogicForm", "실적포착", "F4", "시장분석", K::View, viewid::PerfGoldLogicForm,
     nullptr},
    {"acShowStockScore", "종목점수", "F5", "종목점수", K::View, viewid::StockScoreForm, nullptr},
    {"acShowStockTheme1", "실적테마", "F6", "시장분석", K::Theme, "theme1", nullptr},
    {"acShowStockTheme2", "장기테마", "F7", "시장분석", K::Theme, "theme2", nullptr},
    {"acShowStockTheme3", "단기테마", "F8", "시장분석", K::Theme, "theme3", nullptr},
    {"acShowStockTheme4", "업종상위", "F9", "시장분석", K::Theme, "theme4", nullptr},
    {"acShowCRRank", "TOP 100", "F10", "시장분석", K::View, viewid::RankLogicForm, nullptr},
    {"acShowSearchStock", "종목 키워드 검색", "Shift+F10", "시장분석", K::View,
     viewid::SearchStockKeywordForm, nullptr},
    {"acShowWatchStocksForm", "관심종목", "Ctrl+F2", "관심종목", K::View, viewid::WatchStocksForm,
     nullptr},
    {"acShowBusinessCategory", "업종전광판", "", "", K::Theme, "bc", nullptr},
    {"acShowRealtimeVI", "실시간 VI", "", "시장분석", K::View, viewid::RealtimeVIForm, nullptr},
    {"acShowHPriceForm", "신고가 리스트", "", "전문가", K::View, viewid::HPriceForm, nullptr},
    {"acShowExpert", "TOP공략주", "", "전문가 메뉴", K::View, viewid::TopPicksForm, nullptr},
    {"acShowStockComp", "종목압축", "", "전문가", K::View, viewid::StockCompForm, "상위1%"},
    {"acXPBriefing", "전문가 브리핑", "", "전문가 메뉴", K::Chat, "1", nullptr},
    {"acMCBriefing", "시황 브리핑", "", "지수분석", K::Chat, "0", nullptr},
    {"acIndexMChart", "지수분차트", "", "지수분차트", K::View, viewid::IndexMChartForm, nullptr},
    {"acIndexChartKospi", "코스피 지수 차트", "", "지수분석", K::View, viewid::CompIndexKospi,
     nullptr},
    {"acIndexChartKosdaq", "코스닥 지수 차트", "", "지수분석", K::View, viewid::CompIndexKosdaq,
     nullptr},
    {"acShowTopMarketCapForm", "시가총액 상위", "", "지수분석", K::View, viewid::TopMarketCapForm,
     nullptr},
    {"acShowTreeMapChartA", "증시전광판A", "", "증시전광판", K::View, viewid::TreeMapA, nullptr},
    {"acShowTreeMapChartB", "증시전광판B", "", "증시전광판", K::View, viewid::TreeMapB, nullptr},
    {"acShowTotalPickups", "종합포착", "", "", K::View, viewid::TotalPickupsForm, "세박자"},
    {"acMyPage", "마이메뉴", "", "마이메뉴", K::View, viewid::MyPageForm, nullptr},
    {"acShowOrvaneTrading", "트레이딩", "", "오르반주문", K::View, viewid::OrvaneComplex, nullptr},
    {"acShowOrvaneForm", "오르반종합주문", "", "오르반주문", K::View, viewid::OrvaneComplex,
     nullptr},
    {"acShowSimplorOrder", "오르반간편주문", "", "오르반주문", K::View, viewid::OrvaneSimple,
     nullptr},
    {"acStockMenus", "시장분석", "", "", K::Menu, "", nullptr},
    {"acShowIndexChart", "지수분석 리스트▼", "", "지수분석", K::Menu, "", nullptr},
    {"acToggleSieChannel", "시세 채널 토글", "", "", K::Command, "", nullptr},
    {"acReqStockItems", "acReqStockItems", "", "", K::Command, "", nullptr},
    {"acClearStockItems", "acClearStockItems", "", "", K::Command, "", nullptr},
    {"acTestClearData", "acTestClearData", "", "", K::Command, "", nullptr},
    {"acReqStockDailySP", " 매매동향", "", "", K::Command, "", nullptr},
    {"acReqCorpPerf", "기업실적 조회", "", "", K::Command, "", nullptr},
    {"acTestCtrlShiftF7", "acTestCtrlShiftF7", "Ctrl+Shift+F7", "", K::Command, "", nullptr},
    {"acTestCtrlShiftF8", "acTestCtrlShiftF8", "Ctrl+Shift+F8", "", K::Command, "", nullptr},
    {"acTestSound", "효과음 테스트", "Ctrl+F11", "테스트", K::Command, "", nullptr},
};

// A whole decimal integer (optional sign); false for anything else.
bool ParseInt(std::string_view AText, long long& AValue) {
  // The leading '+' is skipped by hand because std::from_chars accepts '-' but not '+'. Requiring
  // p == last rejects trailing text: "+12" gives 12, "12a" and "+" give false, and an out-of-range
  // value fails through ec.
  if (AText.empty()) return false;
  const char* first = AText.data();
  if (*first == '+') ++first;
  const char* last = AText.data() + AText.size();
  if (first == last) return false;
  auto [p, ec] = std::from_chars(first, last, AValue);
  return ec == std::errc() && p == last;
}

// Everything after the first '_', or an empty view when there is none: "MsgForm_1" gives "1",
// "A_B_C" gives "B_C". Callers treat the empty result as a failed parse.
std::string_view AfterFirstUnderscore(std::string_view AText) {
  const size_t p = AText.find('_');
  return p == std::string_view::npos ? std::string_view() : AText.substr(p + 1);
}

struct TExactEntry {
  const char* Name;
  TOpenFormKind Kind;
};

// Entries restored by exact name (no prefix rule can match one of them).
const TExactEntry kExact[] = {
    {"VPLogicForm", TOpenFormKind::VPLogic},
    {"SPLogicForm", TOpenFormKind::SPLogic},
    {"RankLogicForm", TOpenFormKind::RankLogic},
    {"StockScoreForm", TOpenFormKind::StockScore},
    {"ChartForm", TOpenFormKind::Chart},
    {"TopPicksForm", TOpenFormKind::TopPicks},
    {"TreeMapChartsForm_A", TOpenFormKind::TreeMapA},
    {"TreeMapChartsForm_B", TOpenFormKind::TreeMapB},
    {"StockCompForm", TOpenFormKind::StockComp},
    {"HPriceForm", TOpenFormKind::HPrice},
    {"PerfGoldLogicForm", TOpenFormKind::PerfGoldLogic},
    {"TopMarketCapForm", TOpenFormKind::TopMarketCap},
    {"WatchStocksForm", TOpenFormKind::WatchStocks},
    {"RealtimeVIForm", TOpenFormKind::RealtimeVI},
    {"SearchStockKeywordForm", TOpenFormKind::SearchStockKeyword},
    {"TotalPickupsForm", TOpenFormKind::TotalPickups},
};

}  // namespace

std::span<const TMainActionDef> MainActionDefs() { return kActions; }

// Linear scan with an exact, case-sensitive compare; nullptr when no action has that name.
const TMainActionDef* FindMainAction(std::string_view AName) {
  for (const TMainActionDef& d : kActions)
    if (AName == d.Name) return &d;
  return nullptr;
}

// The function-local static is built once on first call, so the returned reference stays valid for
// the rest of the program.
const std::vector<TMainMenuDef>& MainMenuDefs() {
  static const std::vector<TMainMenuDef> menus = {
      {"StockThemesPopupMenu",
       {"acMCBriefing", "-", "acShowStockTheme1", "acShowStockTheme2", "acShowStockTheme3",
        "acShowStockTheme4", "-", "acShowCRRank", "acShowHPriceForm", "acShowRealtimeVI", "-",
        "acShowSearchStock"}},
      {"IndexChartPopupMenu",
       {"acIndexMChart", "-", "acIndexChartKospi", "acIndexChartKosdaq", "-",
        "acShowTopMarketCapForm"}},
      {"TopPicksPopupMenu", {"acShowExpert", "acShowStockComp", "-", "acXPBriefing"}},
      {"TreeMapChartPopupMenu", {"acShowTreeMapChartA", "acShowTreeMapChartB"}},
      {"TradingPopupMenu", {"acShowOrvaneForm", "acShowSimplorOrder"}},
  };
  return menus;
}

// ---- stock history ------------------------------------------------------------------------

bool IsStockCodeText(std::string_view AText) {
  // Exactly six ASCII digits. "00593" fails and so does "005930 " with its space, which is why
  // LoadText trims lines first.
  return AText.size() == 6 &&
         std::all_of(AText.begin(), AText.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Without an FIsKnown callback, or for a code it rejects, nothing changes and false is returned.
bool TStockCodeMRU::Add(const std::string& ACode) {
  if (!FIsKnown || !FIsKnown(ACode)) return false;
  const auto it = std::find(FCodes.begin(), FCodes.end(), ACode);
  if (it != FCodes.end()) {
    const size_t i = static_cast<size_t>(it - FCodes.begin());
    if (i == 0) return true;
    // Rotating [0, i+1) moves the hit to the front and keeps the others in order: A B C D with C
    // (i=2) becomes C A B D. FNames is rotated the same way so the two vectors stay index-aligned.
    std::rotate(FCodes.begin(), FCodes.begin() + i, FCodes.begin() + i + 1);
    std::rotate(FNames.begin(), FNames.begin() + i, FNames.begin() + i + 1);
    return true;
  }
  // A full list drops its oldest (last) entry before the insert, so the size stays at MaxCount.
  if (FCodes.size() > MaxCount - 1) {
    FCodes.pop_back();
    FNames.pop_back();
  }
  FCodes.insert(FCodes.begin(), ACode);
  // The name is fetched once, when the code is first added. Without FNameOf it is an empty string.
  FNames.insert(FNames.begin(), FNameOf ? FNameOf(ACode) : std::string());
  return true;
}

void TStockCodeMRU::Clear() {
  FCodes.clear();
  FNames.clear();
}

// One code per line, each followed by '\n', with names left out. An empty list gives an empty
// string.
std::string TStockCodeMRU::Text() const {
  std::string out;
  for (const std::string& c : FCodes) {
    out += c;
    out += '\n';
  }
  return out;
}

void TStockCodeMRU::LoadText(
    std::string_view AText,
    const std::function<void(const std::string& ALine, const char* AReason)>& AOnSkipped) {
  std::vector<std::string> lines;
  for (const std::string& line : text::Split(AText, '\n')) {
    std::string t = text::Trim(line);
    if (!t.empty()) lines.push_back(std::move(t));
  }
  // The list is cleared before validation, so text with no valid line still empties it.
  Clear();
  // The first line ends up on top: add from the last line to the first.
  std::vector<std::string> valid;
  for (const std::string& line : lines) {
    if (!IsStockCodeText(line)) {
      if (AOnSkipped) AOnSkipped(line, "no stock code");
    } else if (!FIsKnown || !FIsKnown(line)) {
      if (AOnSkipped) AOnSkipped(line, "unknown stock");
    } else if (std::find(valid.begin(), valid.end(), line) != valid.end()) {
      if (AOnSkipped) AOnSkipped(line, "repeated");
    } else if (valid.size() >= MaxCount) {
      if (AOnSkipped) AOnSkipped(line, "beyond the kept count");
    } else {
      valid.push_back(line);
    }
  }
  // Lines X, Y, Z are added as Z, then Y, then X, and each Add puts its code in front, so the list
  // reads X Y Z.
  for (auto it = valid.rbegin(); it != valid.rend(); ++it) Add(*it);
}

// ---- open-window list ---------------------------------------------------------------------

std::string EncodeOpenFormEntry(std::string_view AFormName) {
  // Chart windows are saved under their names ("ChartForm", "ChartForm_2" ...) but never
  // reopened; keyword search windows are not saved at all.
  if (AFormName.starts_with("ChartForm")) return std::string(AFormName);
  // "ChartForm_2" is in no exact or prefix rule and would decode to None, which is why the chart
  // check above comes first. Every other name is kept only if it decodes to a kind.
  const TOpenFormTarget t = DecodeOpenFormEntry(AFormName);
  switch (t.Kind) {
    case TOpenFormKind::None:
    case TOpenFormKind::SearchStockKeyword:
      return {};
    default:
      return std::string(AFormName);
  }
}

// Exact names are compared without regard to case. The prefix rules below use starts_with and are
// case-sensitive. An unmatched entry yields the empty target.
TOpenFormTarget DecodeOpenFormEntry(std::string_view AEntry) {
  for (const TExactEntry& e : kExact)
    if (text::SameNoCase(AEntry, e.Name)) return {e.Kind, {}};
  if (AEntry.starts_with("StockThemeForm_")) {
    // The theme id is the whole tail after the first '_': "StockThemeForm_theme2" gives "theme2".
    // "StockThemeForm_" alone has no id and is rejected.
    const std::string_view id = AfterFirstUnderscore(AEntry);
    if (id.empty()) return {};
    return {TOpenFormKind::StockTheme, std::string(id)};
  }
  if (AEntry.starts_with("OrvaneTradingForm_")) {
    // Only the second '_'-separated part is read, so extra parts are ignored:
    // "OrvaneTradingForm_1_x" still decodes to OrvaneSimple. Numbers other than 0 and 1 give the
    // empty target.
    const std::vector<std::string> parts = text::Split(AEntry, '_');
    long long n = -1;
    if (parts.size() >= 2 && ParseInt(parts[1], n) && n >= 0) {
      if (n == 0) return {TOpenFormKind::OrvaneComplex, {}};
      if (n == 1) return {TOpenFormKind::OrvaneSimple, {}};
    }
    return {};
  }
  if (AEntry.starts_with("MsgForm_")) {
    long long n = -1;
    // Unlike the Orvane rule, the number is the whole tail, so "MsgForm_1_x" fails ParseInt and
    // decodes to nothing.
    if (ParseInt(AfterFirstUnderscore(AEntry), n)) {
      if (n == 0) return {TOpenFormKind::MsgMarket, {}};
      if (n == 1) return {TOpenFormKind::MsgExpert, {}};
    }
    return {};
  }
  if (AEntry.starts_with("CompIndexChartForm2_")) {
    long long n = -1;
    // Here 1 selects KOSPI and 2 selects KOSDAQ; 0 and every other number give the empty target.
    if (ParseInt(AfterFirstUnderscore(AEntry), n)) {
      if (n == 1) return {TOpenFormKind::CompIndexKospi, {}};
      if (n == 2) return {TOpenFormKind::CompIndexKosdaq, {}};
    }
    return {};
  }
  return {};
}

const char* OpenFormViewId(TOpenFormKind AKind) {
  using O = TOpenFormKind;
  // Kinds without a case return "": Chart, StockTheme, both Msg kinds, both CompIndex kinds,
  // SearchStockKeyword and None. This is so even though the action table has view ids for the
  // CompIndex charts.
  switch (AKind) {
    case O::VPLogic:
      return viewid::VPLogicForm;
    case O::SPLogic:
      return viewid::SPLogicForm;
    case O::RankLogic:
      return viewid::RankLogicForm;
    case O::StockScore:
      return viewid::StockScoreForm;
    case O::TopPicks:
      return viewid::TopPicksForm;
    case O::TreeMapA:
      return viewid::TreeMapA;
    case O::TreeMapB:
      return viewid::TreeMapB;
    case O::StockComp:
      return viewid::StockCompForm;
    case O::HPrice:
      return viewid::HPriceForm;
    case O::PerfGoldLogic:
      return viewid::PerfGoldLogicForm;
    case O::TopMarketCap:
      return viewid::TopMarketCapForm;
    case O::WatchStocks:
      return viewid::WatchStocksForm;
    case O::RealtimeVI:
      return viewid::RealtimeVIForm;
    case O::OrvaneComplex:
      return viewid::OrvaneComplex;
    case O::OrvaneSimple:
      return viewid::OrvaneSimple;
    case O::TotalPickups:
      return viewid::TotalPickupsForm;
    default:
      return "";
  }
}

// ---- messenger alert ----------------------------------------------------------------------

bool IsMessengerMsgRelevant(const TMessengerMsgInfo& AInfo, const std::string& AMyCpId,
                            const std::string& AMyExpId) {
  // Market-condition messages count only when their CpId equals AMyCpId, and expert messages only
  // when their ChId equals AMyExpId. Every other message type is always relevant.
  switch (AInfo.MsgType) {
    case TMessengerMsgType::mtMarketConditions:
      return AInfo.CpId == AMyCpId;
    case TMessengerMsgType::mtExpert:
      return AInfo.ChId == AMyExpId;
    default:
      return true;
  }
}

}  // namespace vantora

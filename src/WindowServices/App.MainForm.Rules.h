#pragma once
// The widget-free half of the main window: its action table and drop-down menus, the
// stock box's history of recently opened codes, the entries of the open-window list
// ("OpenForms") and the relevance rule of messenger alerts. The window (Client.Forms.Main)
// binds these to Qt; tests run them headless.

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantora {

struct TMessengerMsgInfo;

// ---- actions ------------------------------------------------------------------------------

// How an action does its work.
enum class TMainActionKind {
  View,     // opens the registered view ViewId (disabled while it is not registered)
  Theme,    // opens the theme window ViewId through the theme target
  Chat,     // opens a briefing chat window through the chat target
  Menu,     // no work of its own: a drop-down offers the entries
  Command,  // work of the main window itself
};

struct TMainActionDef {
  const char* Name;
  const char* Caption;   // the action's caption
  const char* Shortcut;  // QKeySequence text; "" for none
  const char* Category;  // "" for none
  TMainActionKind Kind;
  const char* ViewId;        // View: view id; Theme: theme id; Chat: "0" market / "1" expert
  const char* ShownCaption;  // the caption after the product's menu layout; nullptr: Caption
};

// The 41 actions of the main window, in the order of the action list.
std::span<const TMainActionDef> MainActionDefs();
// nullptr for an unknown name.
const TMainActionDef* FindMainAction(std::string_view AName);

// View ids of the windows the main window opens (each is also the window's name).
namespace viewid {
inline constexpr const char* MenusForm = "MenusForm";
inline constexpr const char* SPLogicForm = "SPLogicForm";
inline constexpr const char* VPLogicForm = "VPLogicForm";
inline constexpr const char* PerfGoldLogicForm = "PerfGoldLogicForm";
inline constexpr const char* StockScoreForm = "StockScoreForm";
inline constexpr const char* RankLogicForm = "RankLogicForm";
inline constexpr const char* SearchStockKeywordForm = "SearchStockKeywordForm";
inline constexpr const char* WatchStocksForm = "WatchStocksForm";
inline constexpr const char* RealtimeVIForm = "RealtimeVIForm";
inline constexpr const char* HPriceForm = "HPriceForm";
inline constexpr const char* TopPicksForm = "TopPicksForm";
inline constexpr const char* StockCompForm = "StockCompForm";
inline constexpr const char* IndexMChartForm = "IndexMChartForm";
inline constexpr const char* CompIndexKospi = "CompIndexChartForm2_1";
inline constexpr const char* CompIndexKosdaq = "CompIndexChartForm2_2";
inline constexpr const char* TopMarketCapForm = "TopMarketCapForm";
inline constexpr const char* TreeMapA = "TreeMapChartsForm_A";
inline constexpr const char* TreeMapB = "TreeMapChartsForm_B";
inline constexpr const char* TotalPickupsForm = "TotalPickupsForm";
inline constexpr const char* MyPageForm = "MyPageForm";
inline constexpr const char* OrvaneComplex = "OrvaneTradingForm_0";
inline constexpr const char* OrvaneSimple = "OrvaneTradingForm_1";
inline constexpr const char* PushListForm = "PushListForm";
}  // namespace viewid

// Targets of the view registry that take a text argument.
namespace targetid {
inline constexpr const char* ThemeShowForm = "StockThemeFormCore.ShowForm";
}  // namespace targetid

// ---- drop-down menus ----------------------------------------------------------------------

struct TMainMenuDef {
  const char* Name;
  // Action names; "-" is a separator.
  std::vector<const char*> Entries;
};

// The five drop-down menus of the bar.
const std::vector<TMainMenuDef>& MainMenuDefs();

// ---- stock history ------------------------------------------------------------------------

// Six ASCII digits.
bool IsStockCodeText(std::string_view AText);

// The stock box's history: codes and their displayed names, newest first, at most 20.
class TStockCodeMRU {
 public:
  static constexpr size_t MaxCount = 20;
  using TIsKnown = std::function<bool(const std::string& ACode)>;
  using TNameOf = std::function<std::string(const std::string& ACode)>;

  TStockCodeMRU(TIsKnown AIsKnown, TNameOf ANameOf)
      : FIsKnown(std::move(AIsKnown)), FNameOf(std::move(ANameOf)) {}

  // Moves the code to the top (adding it, and dropping the oldest beyond 20); false, and
  // no change, for a code the stock master does not know.
  bool Add(const std::string& ACode);
  void Clear();
  const std::vector<std::string>& Codes() const { return FCodes; }
  const std::vector<std::string>& Names() const { return FNames; }

  // One code per line, newest first.
  std::string Text() const;
  // Replaces the list with the file's lines (first line newest). Blank lines are passed
  // over; lines that are no 6-digit code, codes the master does not know and lines beyond
  // the 20 kept are skipped and handed to AOnSkipped with the reason.
  void LoadText(
      std::string_view AText,
      const std::function<void(const std::string& ALine, const char* AReason)>& AOnSkipped = {});

 private:
  TIsKnown FIsKnown;
  TNameOf FNameOf;
  std::vector<std::string> FCodes;
  std::vector<std::string> FNames;
};

// ---- open-window list ---------------------------------------------------------------------

enum class TOpenFormKind {
  None,
  VPLogic,
  SPLogic,
  StockTheme,  // Arg: the theme id
  RankLogic,
  StockScore,
  Chart,
  TopPicks,
  TreeMapA,
  TreeMapB,
  StockComp,
  HPrice,
  PerfGoldLogic,
  TopMarketCap,
  WatchStocks,
  RealtimeVI,
  SearchStockKeyword,
  OrvaneComplex,
  OrvaneSimple,
  MsgMarket,
  MsgExpert,
  CompIndexKospi,
  CompIndexKosdaq,
  TotalPickups,
};

struct TOpenFormTarget {
  TOpenFormKind Kind = TOpenFormKind::None;
  std::string Arg;
  bool operator==(const TOpenFormTarget&) const = default;
};

// The entry a window of that name adds to the open-window list; empty for a window that is
// not saved (the main window, keyword search windows, anything unknown).
std::string EncodeOpenFormEntry(std::string_view AFormName);
// What an entry of the list reopens. Exact names compare without regard to case, prefixes
// with regard to case; Kind None for an entry that names nothing known.
TOpenFormTarget DecodeOpenFormEntry(std::string_view AEntry);

// The view id that reopens a single window, a market board or an order window; "" for the
// kinds reopened otherwise (themes, charts, actions).
const char* OpenFormViewId(TOpenFormKind AKind);

// ---- messenger alert ----------------------------------------------------------------------

// A market-conditions post counts only for the user's own company, an expert post only for
// the user's own expert; posts of any other type always count.
bool IsMessengerMsgRelevant(const TMessengerMsgInfo& AInfo, const std::string& AMyCpId,
                            const std::string& AMyExpId);

}  // namespace vantora

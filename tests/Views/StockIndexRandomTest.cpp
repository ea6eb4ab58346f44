// The stock code index and the filter counts under a long random run of loads, changes,
// removals, stock replacements and removals, searches and sorts, with Qt's model checker
// watching every signal. After each step the index, the key map and the counts must equal
// what a full walk over the rows gives.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "Module.VST.KeyedList.h"
#include "Platform.Diagnostics.h"
#include "Protocols.Messages.h"
#include "ViewsTestSupport.h"

namespace vantora::test {
namespace {

struct TRandRow : TStockRow {
  int Value = 0;
};

const TVSTColumns& RandColumns() {
  using C = TColumnOf<TRandRow>;
  static const TVSTColumns columns = {
      C("종목명", 90).Stock(TStockField::Name),
      C("값", 60, TColumnAlign::Right)
          .Text([](const TRandRow& R) { return R.Value; })
          .Sort([](const TRandRow& R) { return R.Value; }),
      C("현재가", 60, TColumnAlign::Right).Stock(TStockField::Close),
  };
  return columns;
}

class TRandVST : public TKeyedListVST {
 public:
  TRandVST() {
    SetColumns(RandColumns());
    SubscribeStockMessages();
  }
  ~TRandVST() override { UnsubscribeAll(); }
  void Put(const std::string& AKey, const std::string& ACode, int AValue, bool AFilterNow) {
    const int row =
        AddOrUpdateRow(AKey, TStockItems::Instance().StockItem(ACode), true,
                       [&](TStockRow& ARow) { static_cast<TRandRow&>(ARow).Value = AValue; });
    if (AFilterNow) FilterRow(row);
  }
  // A load that keeps only the given keys (each with its stock and value).
  void Load(const std::map<std::string, std::pair<std::string, int>>& ARows) {
    BeginLoad();
    for (const auto& [key, v] : ARows) Put(key, v.first, v.second, false);
    EndLoad();
  }

 protected:
  std::unique_ptr<TStockRow> NewRow() const override { return std::make_unique<TRandRow>(); }
};

class StockIndexRandomTest : public TViewsTest {
 protected:
  const std::vector<std::string> Codes = {"000010", "000020", "000030", "000040", "000050"};
  const std::vector<std::string> Names = {"가나", "다라", "마바", "사아", "자차"};
  void AddCode(size_t AIndex) {
    AddStock({Codes[AIndex], Names[AIndex], 10000 + int(AIndex), 10000});
  }
};

void CheckInvariants(const TRandVST& AView, const std::vector<std::string>& ACodes) {
  std::map<std::string, std::set<const TVSTRow*>> byCode;
  int hidden = 0, shown = 0;
  for (int r = 0; r < AView.NodeCount(); ++r) {
    const TVSTRow* row = AView.RowAt(r);
    ASSERT_EQ(AView.RowOf(row->Key), r);
    ASSERT_EQ(AView.RowByKey(row->Key), row);
    if (row->Stock) {
      ASSERT_EQ(row->StockCode, row->Stock->StockCode());
      byCode[row->StockCode].insert(row);
      (row->Filtered ? hidden : shown)++;
    } else {
      ASSERT_FALSE(row->Filtered) << "a row without a stock is never filtered";
    }
  }
  ASSERT_EQ(AView.IndexedStockCount(), byCode.size());
  for (const std::string& code : ACodes) {
    const std::vector<TVSTRow*>* rows = AView.RowsOfStock(code);
    const std::set<const TVSTRow*> indexed =
        rows ? std::set<const TVSTRow*>(rows->begin(), rows->end()) : std::set<const TVSTRow*>();
    ASSERT_EQ(indexed, byCode[code]) << code;
  }
  ASSERT_EQ(AView.FilteredCount(), hidden);
  ASSERT_EQ(AView.NormalVisibleCount(), shown);
}

TEST_F(StockIndexRandomTest, IndexKeysAndCountsHoldThroughARandomRun) {
  for (size_t i = 0; i < Codes.size(); ++i) AddCode(i);
  TRandVST v;
  Check(&v);
  std::mt19937 rnd(20261213);
  auto pick = [&](int AN) { return static_cast<int>(rnd() % static_cast<unsigned>(AN)); };
  auto codeOrNone = [&] {
    return pick(6) == 5 ? std::string() : Codes[static_cast<size_t>(pick(5))];
  };
  const char* searches[] = {"", "가나", "000030", "다", "없음"};
  // "k" put in front of a number; GCC's copy-size warning here is a false positive.
  VANTORA_STRING_COPY_FALSE_POSITIVE_BEGIN
  const auto keyOf = [](int AIndex) { return "k" + std::to_string(AIndex); };
  VANTORA_STRING_COPY_FALSE_POSITIVE_END
  for (int step = 0; step < 1500; ++step) {
    SCOPED_TRACE(step);
    const std::string key = keyOf(pick(40));
    switch (pick(10)) {
      case 0:
      case 1:
      case 2:  // a change adds or updates a row, filtered at once or later
        v.Put(key, codeOrNone(), pick(100), pick(2) == 0);
        break;
      case 3:  // a removal
        v.Remove(key);
        break;
      case 4: {  // a load keeps a random part of the rows and adds new ones
        std::map<std::string, std::pair<std::string, int>> rows;
        for (int r = 0; r < v.NodeCount(); ++r)
          if (pick(3) != 0) rows[v.RowAt(r)->Key] = {v.RowAt(r)->StockCode, pick(100)};
        for (int n = pick(4); n > 0; --n) rows[keyOf(pick(40))] = {codeOrNone(), 1};
        v.Load(rows);
        break;
      }
      case 5: {  // the master replaces, drops or brings back a stock
        const size_t c = static_cast<size_t>(pick(5));
        auto& master = TStockItems::Instance();
        if (pick(3) == 0) {
          master.Remove(std::string(Codes[c]));
        } else if (!master.StockItem(Codes[c])) {
          AddCode(c);
        } else {
          TMsgStockItemChange msg;
          msg.ChangeType = TItemChangeType::icUpdate;
          msg.StockItem = std::make_shared<TStockItem>(Codes[c], &master);
          TMessageManager::DefaultManager().SendMessage(msg);
        }
        break;
      }
      case 6:  // a search
        v.Filter(std::string(searches[pick(5)]));
        break;
      case 7:  // a sort, or the filter timer's pass
        if (pick(2) == 0)
          v.CycleSort(pick(3), pick(2) == 0);
        else
          v.Filter();
        break;
      case 8:  // live ticks and the refresh tick
        v.StockChanged(Codes[static_cast<size_t>(pick(5))]);
        v.AutoRefreshTimerTimer();
        Clock->AdvanceMs(700);
        break;
      default:  // the master is cleared now and then
        if (pick(20) == 0) TMessageManager::DefaultManager().SendMessage(TMsgClearData());
        break;
    }
    CheckInvariants(v, Codes);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace vantora::test

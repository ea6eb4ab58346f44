// The grid base's number texts, column layout JSON, colour arithmetic and the shared stock
// column texts and colours.

#include <gtest/gtest.h>

#include "Client.VST.SPGrid.h"
#include "Module.VST.Base.h"
#include "Module.VST.StockColumns.h"
#include "Platform.JsonWriter.h"
#include "ViewsTestSupport.h"

namespace vantora::test {
namespace {

// Each row feeds value, decimals, hide-zero, postfix and plus flag, and expects the exact text.
// Zero with hide-zero set gives an empty string. Decimals of -1 give two places (1234.5 →
// "+1,234.50"). The plus sign appears only on positive values, so -3 stays "-3". Rounding goes to
// the nearest, so -1234.567 → "-1,234.57".
TEST(VSTBaseTexts, GetCommaValueTextTable) {
  struct TCase {
    double Value;
    int Decimals;
    bool HideZero;
    const char* Postfix;
    bool Plus;
    const char* Text;
  };
  const TCase cases[] = {
      {0, 0, true, "", false, ""},
      {0, 0, false, "", false, "0"},
      {1234.5, -1, false, "", true, "+1,234.50"},
      {100, 2, false, "%", false, "100%"},
      {99.5, 2, false, "%", false, "99.50%"},
      {-3, 0, false, "", true, "-3"},
      {1234567, 0, false, "", false, "1,234,567"},
      {-1234.567, 2, false, "", false, "-1,234.57"},
  };
  for (const TCase& c : cases) {
    // Tags any failure with the row's value, since the loop alone would not say which row broke.
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(TVSTBase::GetCommaValueText(c.Value, c.Decimals, c.HideZero, c.Postfix, c.Plus),
              c.Text);
  }
  // Without decimals: whole numbers get none, others two.
  EXPECT_EQ(TVSTBase::GetCommaValueText(1500.0, false, "", false), "1,500");
  EXPECT_EQ(TVSTBase::GetCommaValueText(1.25, false, "", false), "1.25");
  // Two decimal settings: the second below 10^-first (negatives included).
  EXPECT_EQ(TVSTBase::GetCommaValueText(0.001, 2, 4, false, "", false), "0.0010");
  // -5 is below 0.01 as well, so zero places apply. Positive 5 is not below it and keeps the first
  // setting's two places.
  EXPECT_EQ(TVSTBase::GetCommaValueText(-5, 2, 0, false, "", false), "-5");
  EXPECT_EQ(TVSTBase::GetCommaValueText(5, 2, 0, false, "", false), "5.00");
}

// Each column is keyed by its index as a string and holds index, width and position. Reading sorts
// the entries by position, highest first.
TEST(VSTBaseColumns, LayoutJsonRoundTripAndApplyOrder) {
  const auto jo = TVSTBase::ColumnsToJson({{0, 90, 0}, {1, 70, 4}});
  EXPECT_EQ(JsonWrite(jo),
            R"({"0":{"ColIdx":0,"Width":90,"ColPos":0},"1":{"ColIdx":1,"Width":70,"ColPos":4}})");
  // Positions 2, 0, 1 for columns 0, 1, 2 read back as columns 0 (pos 2), 2 (pos 1), 1 (pos 0).
  const auto layout = TVSTBase::ColumnsFromJson(
      boost::json::parse(R"({"0":{"ColIdx":0,"Width":5,"ColPos":2},"1":{"ColIdx":1,"Width":6,"ColPos":0},"2":{"ColIdx":2,"Width":7,"ColPos":1}})")
          .as_object());
  ASSERT_EQ(layout.size(), 3u);
  EXPECT_EQ(layout[0].ColIdx, 0);  // highest position first
  EXPECT_EQ(layout[1].ColIdx, 2);
  EXPECT_EQ(layout[2].ColIdx, 1);
  // An empty object yields an empty layout rather than an error.
  EXPECT_TRUE(TVSTBase::ColumnsFromJson({}).empty());
  // An entry that is not an object throws EJsonException. So does a field of the wrong type,
  // checked below.
  EXPECT_THROW(TVSTBase::ColumnsFromJson(boost::json::parse(R"({"0":"wide"})").as_object()),
               EJsonException);
  EXPECT_THROW(
      TVSTBase::ColumnsFromJson(boost::json::parse(R"({"0":{"ColIdx":"x"}})").as_object()),
      EJsonException);
}

// At a level of 100 the test pins 254 per channel, and at 0 exact black. Half of 255 is 127.5 and
// is expected as 127, so the blend truncates.
TEST(VSTColours, BlendAndHighlightTables) {
  EXPECT_EQ(BlendRgb(clWhite, clRgbBlack, 100), MakeRgb(254, 254, 254));
  EXPECT_EQ(BlendRgb(clWhite, clRgbBlack, 0), clRgbBlack);
  EXPECT_EQ(BlendRgb(MakeRgb(255, 0, 0), MakeRgb(0, 0, 255), 50), MakeRgb(127, 0, 127));
  // With a 60000 ms span and a maximum of 100, the level falls linearly. For example
  // 100·(60000−35000)/60000 = 41.67 → 41, and 35500 gives 40.83 → 40.
  const std::pair<int64_t, int> alpha[] = {{0, 100},     {30000, 50}, {35000, 41},
                                           {35500, 40},  {45000, 25}, {60000, 0}};
  for (auto [ms, level] : alpha) EXPECT_EQ(GetHighlightAlpha(ms, 60000, 100), level) << ms;
  // A zero span returns the full level instead of dividing by zero.
  EXPECT_EQ(GetHighlightAlpha(12345, 0, 100), 100);
  // The font colour changes between 35000 ms (level 41) and 35500 ms (level 40).
  EXPECT_EQ(GetHighlightFontColor(35000, 60000, clWhite, clRgbBlack), clWhite);
  EXPECT_EQ(GetHighlightFontColor(35500, 60000, clWhite, clRgbBlack), clRgbBlack);
  // (1100 − 1000) / 1000 · 100 = 10. A zero on either side gives 0 instead.
  EXPECT_DOUBLE_EQ(GetChangePercent(1000, 1100), 10.0);
  EXPECT_EQ(GetChangePercent(0, 1100), 0);
  EXPECT_EQ(GetChangePercent(1000, 0), 0);
}

class StockColumnsTest : public TViewsTest {};

TEST_F(StockColumnsTest, TextsAndColoursOfTheSharedColumns) {
  // The spec fields run code, name, close, standard price, market, then F, M, K. A close of 13000
  // on 10000 equals the upper limit AddStock derives (10000·13/10).
  auto s = AddStock({"005930", "삼성전자", 13000, 10000, TMarketType::mtKOSPI, 1234567, -5, 0});
  // A close of 9500 on 10000 is a 5% fall, still above the 7000 lower limit.
  auto q = AddStock({"035720", "카카오", 9500, 10000, TMarketType::mtKOSDAQ});
  auto m = AddStock({"000001", "관리종목", 10000, 10000, TMarketType::mtKOSDAQ});
  // Sets the flag the name colour checks below, which overrides the market colour.
  m->StockData().IM = true;
  s->NewHighPriceData().W52 = 15000;
  s->NewHighPriceData().W52DateU = 1765411200;  // 2025-12-11
  s->NewHighPriceData().W52Low = 8000;
  // Shown in the reserve-ratio column rounded to two places as "1,234.57".
  s->StockFinanceData().SPLS = 1234.567;

  TStockCellArgs a;
  a.Stock = s.get();
  using F = TStockField;
  // Reads the display role as text. The colour lambda reads any role as an unsigned colour value.
  auto text = [&](const TStockCellArgs& AArgs, F AField) {
    return TStockColumns::Data(AArgs, AField, Qt::DisplayRole).toString().toStdString();
  };
  auto color = [&](const TStockCellArgs& AArgs, F AField, int ARole = TVSTRole::TextColor) {
    return TStockColumns::Data(AArgs, AField, ARole).toUInt();
  };
  EXPECT_EQ(text(a, F::Name), "삼성전자");
  EXPECT_EQ(text(a, F::SPA), "1,234,567");
  EXPECT_EQ(text(a, F::SPM), "-5");
  EXPECT_EQ(text(a, F::SPK), "");  // zero hidden
  EXPECT_EQ(text(a, F::ChangeRate), "+30.00");
  EXPECT_EQ(text(a, F::Close), "13,000");
  // The volume is the 1000 that AddStock puts in the day candle.
  EXPECT_EQ(text(a, F::Volume), "1,000");
  EXPECT_EQ(text(a, F::W52), "15,000");
  EXPECT_EQ(text(a, F::W52Date), "2025-12-11");
  // No 26-week date was set, so the cell stays empty.
  EXPECT_EQ(text(a, F::W26Date), "");
  EXPECT_EQ(text(a, F::ReserveRatio), "1,234.57");
  EXPECT_EQ(text(a, F::CloseTime), "2026-12-11 09:30:00");
  EXPECT_EQ(text(a, F::DayCandle), "");

  // Upper limit: white on red in the change-rate column.
  EXPECT_EQ(color(a, F::ChangeRate), clWhite);
  // At the upper limit the change-rate cell also gets a rise-coloured background.
  EXPECT_EQ(color(a, F::ChangeRate, TVSTRole::Background), clRise);
  // Positive F is drawn in the rise colour and negative M in plain black. Zero K has no colour at
  // all (an invalid variant).
  EXPECT_EQ(color(a, F::SPA), clRise);
  EXPECT_EQ(color(a, F::SPM), clRgbBlack);
  EXPECT_FALSE(TStockColumns::Data(a, F::SPK, TVSTRole::TextColor).isValid());
  EXPECT_EQ(color(a, F::Name), clKospiName);

  TStockCellArgs b;
  b.Stock = q.get();
  EXPECT_EQ(text(b, F::ChangeRate), "-5.00");
  EXPECT_EQ(color(b, F::ChangeRate), clFall);
  EXPECT_EQ(color(b, F::Name), clKosdaqName);
  // Only the limit case gets a background, so a fall to 9500 returns an invalid variant.
  EXPECT_FALSE(TStockColumns::Data(b, F::ChangeRate, TVSTRole::Background).isValid());
  TStockCellArgs c;
  c.Stock = m.get();
  EXPECT_EQ(color(c, F::Name), clManagedName);  // wins over the market colour

  // Drawn cells carry their values; the range cell scales with the 52-week figures.
  const auto range =
      TStockColumns::Data(a, F::W52Range, TVSTRole::CellDrawData).value<TPriceRangeCell>();
  EXPECT_EQ(range.High, 15000);
  EXPECT_EQ(range.Low, 8000);
  EXPECT_EQ(range.Candle.C, 13000);
  EXPECT_EQ(TStockColumns::Data(a, F::DayCandle, TVSTRole::CellDraw).toInt(),
            static_cast<int>(TCellDrawKind::DayCandle));
  // Change flash: the close changed just now, and is over after a second.
  EXPECT_EQ(color(b, F::Close, TVSTRole::InsetBackground), 0u);  // stamp 0 ms old: not yet
  Clock->AdvanceMs(500);
  EXPECT_EQ(color(b, F::Close, TVSTRole::InsetBackground), clChangeFlash);
  EXPECT_EQ(color(b, F::Volume, TVSTRole::InsetBackground), clChangeFlash);
  Clock->AdvanceMs(600);
  EXPECT_FALSE(TStockColumns::Data(b, F::Close, TVSTRole::InsetBackground).isValid());
}

// The table has 36 entries. Visible columns are those not marked Debug, excluding index 1, ordered
// by Pos.
TEST(StockColumnsTable, SupplyDemandGridLayout) {
  const auto& cols = TStockColumns::SPGridColumns();
  ASSERT_EQ(cols.size(), 36u);
  // Default order of the visible columns on the capture tab.
  std::vector<std::pair<int, std::string>> shown;
  for (size_t i = 0; i < cols.size(); ++i)
    if (!cols[i].Debug && i != 1) shown.emplace_back(cols[i].Pos, cols[i].Caption);
  std::sort(shown.begin(), shown.end());
  std::vector<std::string> captions;
  for (auto& s : shown) captions.push_back(s.second);
  EXPECT_EQ(captions, (std::vector<std::string>{"종목명", "외국계", "외국인", "기관", "등락률",
                                                "일봉", "현재가", "거래량"}));
  // Every position is used exactly once.
  std::vector<int> pos;
  for (const auto& c : cols) pos.push_back(c.Pos);
  std::sort(pos.begin(), pos.end());
  // The sorted positions must equal 0..35, so each position is used once and none is skipped.
  for (int i = 0; i < 36; ++i) EXPECT_EQ(pos[static_cast<size_t>(i)], i);
  EXPECT_EQ(std::string(cols[26].Caption), "검출 필터");
  EXPECT_EQ(cols[26].Pos, 7);
  // Every entry from index 9 on is a debug column, including index 26, so it stays out of the
  // visible list despite its position 7.
  for (size_t i = 9; i < 36; ++i) EXPECT_TRUE(cols[i].Debug) << i;
}

}  // namespace
}  // namespace vantora::test

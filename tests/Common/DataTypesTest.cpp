/*
 * Tests for the JSON array readers and writers of the market data records and their helper
 * methods. Most tests parse an array with JA, pass it to a record's FromJA, check which fields
 * were read, cleared or kept, and then write the record back with ToJson or ToJA. Each type has a
 * minimum array length: below it, some readers clear the record and others leave it as it was. A
 * fake clock fixes Now() wherever a setter or reader stamps a change time. The market-hour tests
 * repeat under each test time zone.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "Data.Types.Base.h"
#include "Data.Types.h"
#include "Platform.DateTime.h"
#include "Platform.JsonRead.h"
#include "TestSupport.h"

using namespace vantora;
using vantora::test::TFakeClock;

namespace {
// Parses JSON text and takes it as an array, so every input here must be array text or the helper
// itself throws.
json::array JA(const char* AText) { return ParseJson(AText).as_array(); }
}  // namespace

// Five elements are below the candle reader's length, so every field, including both change
// stamps, stays as it was. Six or more elements rewrite all fields and zero the stamps.
TEST(CandleCodec, ShortArrayKeepsRecordFullArrayResetsStamps) {
  TCandle c = TCandle::Create(45000, 1, 2, 1, 2, 7);
  c.VChangeTimeStamp = c.CChangeTimeStamp = 45000.5;
  const TCandle before = c;
  c.FromJA(JA("[45001, 10, 12, 9, 11]"));
  EXPECT_FALSE(c.IsChanged(before));
  EXPECT_EQ(c.CChangeTimeStamp, 45000.5);
  // A null array is accepted and leaves the earlier candle in place.
  c.FromJA(nullptr);
  EXPECT_EQ(c.T, 45000);

  // Each element is converted to its field's type: the text "10" gives 10, 12.9 is cut to 12, and
  // the largest 64-bit unsigned value fits V. The seventh element is ignored, as the six-value
  // ToJson output shows.
  c.FromJA(JA(R"([45001.5, "10", 12.9, 9, 11, 18446744073709551615, "extra"])"));
  EXPECT_EQ(c.T, 45001.5);
  EXPECT_EQ(c.O, 10);
  EXPECT_EQ(c.H, 12);
  EXPECT_EQ(c.V, UINT64_MAX);
  EXPECT_EQ(c.VChangeTimeStamp, 0);
  EXPECT_EQ(c.CChangeTimeStamp, 0);
  EXPECT_EQ(c.ToJson(), "[45001.5,10,12,9,11,18446744073709551615]");

  // ToJA appends to an existing array: one head element plus six candle values gives seven.
  json::array a{"head"};
  c.ToJA(&a);
  EXPECT_EQ(a.size(), 7u);
  c.ToJA(nullptr);  // nothing to append to
}

// The candle reader lets conversion errors reach the caller: non-numeric text raises
// EConvertError, and an array or null in a number's place raises EJsonException.
TEST(CandleCodec, MistypedElementRaisesToTheCaller) {
  TCandle c;
  EXPECT_THROW(c.FromJA(JA(R"([1, "x", 1, 1, 1, 1])")), EConvertError);
  EXPECT_THROW(c.FromJA(JA("[1, [], 1, 1, 1, 1]")), EJsonException);
  EXPECT_THROW(c.FromJA(JA("[1, null, 1, 1, 1, 1]")), EJsonException);
  TPushData p;
  // An object as the first element makes the push record's reader raise EJsonException.
  EXPECT_THROW(p.FromJA(JA(R"([{}, "text"])")), EJsonException);
}

TEST(CandleTests, ValidityAndValuePlacement) {
  // IsValid needs a nonzero volume, and a nonzero T as shown below. IsValidForCompositeIndex
  // accepts zero volume.
  const TCandle noVol = TCandle::Create(45000, 110, 120, 100, 115, 0);
  EXPECT_FALSE(noVol.IsValid());
  EXPECT_TRUE(noVol.IsValidForCompositeIndex());
  TCandle c = noVol;
  c.V = 1;
  EXPECT_TRUE(c.IsValid());
  c.T = 0;
  EXPECT_FALSE(c.IsValid());

  // The candle spans low 100 to high 120. A value above the high is cvLess, one below the low is
  // cvGreat, one inside (both ends included) is cvInCandle, and zero is cvNone. ToString gives
  // each type's caption.
  struct Case {
    double Value;
    TCandleValueType Want;
    const char* Caption;
  } cases[] = {
      {130, TCandleValueType::cvLess, "▼"},     {90, TCandleValueType::cvGreat, "▲"},
      {100, TCandleValueType::cvInCandle, "▣"}, {120, TCandleValueType::cvInCandle, "▣"},
      {0, TCandleValueType::cvNone, ""},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(noVol.GetCandleValueType(k.Value), k.Want) << k.Value;
    EXPECT_EQ(ToString(noVol.GetCandleValueType(k.Value)), k.Caption) << k.Value;
  }
  // The body runs from open 110 to close 115, so 112 lies inside it and 116 lies above it.
  EXPECT_TRUE(noVol.IsInCandleBody(112));
  EXPECT_FALSE(noVol.IsInCandleBody(116));
  EXPECT_TRUE(noVol.IsBoyTopGreat(116));
  // UT turns the day serial into Unix seconds with no zone shift: 2023-11-14 gives 1699920000.
  EXPECT_EQ(TCandle::Create(EncodeDate(2023, 11, 14), 1, 1, 1, 1, 1).UT(), 1699920000);
}

TEST(StockData, SetCandleStampsAndFlatCandle) {
  TFakeClock clock(EncodeDateTime(2024, 3, 5, 10, 0, 0, 0));
  TStockData d;
  // The first candle changes both close and volume, so both stamps take Now(), and its date
  // becomes the last valid candle date.
  d.SetCandle(TCandle::Create(EncodeDate(2024, 3, 5), 490, 510, 480, 500, 10));
  EXPECT_EQ(d.Candle().CChangeTimeStamp, Now());
  EXPECT_EQ(d.Candle().VChangeTimeStamp, Now());
  EXPECT_EQ(d.LastValidCandleDate(), EncodeDate(2024, 3, 5));

  clock.AdvanceMs(500);
  // Same close with a higher volume: only the volume stamp moves, and the close stamp is reset to
  // zero.
  d.SetCandle(TCandle::Create(EncodeDate(2024, 3, 5), 490, 510, 480, 500, 12));
  EXPECT_EQ(d.Candle().CChangeTimeStamp, 0);  // same close
  EXPECT_EQ(d.Candle().VChangeTimeStamp, Now());
  EXPECT_FALSE(d.IsCloseChanged(1000, 0));
  clock.AdvanceMs(400);
  // 400 ms after the volume stamp, the change falls inside a 1000 ms window when the second
  // argument is 0, but not when it is 500.
  EXPECT_TRUE(d.IsVolChanged(1000, 0));
  EXPECT_FALSE(d.IsVolChanged(1000, 500));
  clock.AdvanceMs(700);
  // 400 plus 700 ms puts the stamp 1100 ms back, past the 1000 ms window.
  EXPECT_FALSE(d.IsVolChanged(1000, 0));  // older than the window

  // A candle that carries only a close is stored flat: open, high and low take the close of 500,
  // volume becomes zero, and its zero date does not replace the last valid date.
  d.SetCandle(TCandle::Create(0, 0, 0, 0, 500, 9));
  EXPECT_EQ(d.Candle().O, 500);
  EXPECT_EQ(d.Candle().H, 500);
  EXPECT_EQ(d.Candle().L, 500);
  EXPECT_EQ(d.Candle().V, 0u);
  EXPECT_EQ(d.LastValidCandleDate(), EncodeDate(2024, 3, 5));

  d.SP = 400;
  d.SetCandle(TCandle::Create(0, 400, 500, 400, 500, 1));
  // With SP 400 and a close of 500, Change is 100 and ChangeRate is 100 / 400 = 25 percent.
  EXPECT_EQ(d.Change(), 100);
  EXPECT_DOUBLE_EQ(d.ChangeRate(), 25.0);
  // InitPrices sets PC and the close to SP, so Change drops to zero.
  d.InitPrices();
  EXPECT_EQ(d.PC, 400);
  EXPECT_EQ(d.Candle().C, 400);
  EXPECT_EQ(d.Change(), 0);
}

TEST(StockData, CodecClearsAndSurvivesBadElements) {
  // Thirteen elements fill every field. The text "true" is read as set and is written back as 1.
  const char* full =
      R"(["005930","삼성전자",[45356,1,2,1,2,3],1,70000,70000,91000,49000,1,0,"true",0,1])";
  TStockData d;
  d.FromJA(JA(full));
  EXPECT_EQ(d.N, "삼성전자");
  EXPECT_EQ(d.MT, TMarketType::mtKOSPI);
  EXPECT_TRUE(d.IM);
  EXPECT_TRUE(d.IP);
  EXPECT_TRUE(d.IC);
  EXPECT_FALSE(d.IsNormalStock());
  EXPECT_EQ(d.Candle().V, 3u);
  EXPECT_EQ(d.ToJson(),
            R"(["005930","삼성전자",[45356,1,2,1,2,3],1,70000,70000,91000,49000,1,0,1,0,1])");
  EXPECT_EQ(d.ToSimpleJson(), d.ToJson());
  // The compact form carries only the stock code.
  EXPECT_EQ(d.ToCompactJson(), R"(["005930"])");

  TStockData twelve = d;
  // Twelve elements are below the stock reader's length, so the copy of d is cleared rather than
  // kept.
  twelve.FromJA(JA(R"(["1","2",[1,1,1,1,1,1],1,1,1,1,1,1,1,1,1])"));
  EXPECT_TRUE(twelve.S.empty());
  EXPECT_EQ(twelve.SP, 0);

  TStockData bad;
  // A non-numeric element stops the read without raising. Fields read before it stay set, while SP
  // and UP stay zero.
  EXPECT_NO_THROW(bad.FromJA(JA(R"(["A","B",[1,1,1,1,1,1],1,"x",1,1,1,1,1,1,1,1])")));
  EXPECT_EQ(bad.S, "A");
  EXPECT_EQ(bad.MT, TMarketType::mtKOSPI);
  EXPECT_EQ(bad.SP, 0);
  EXPECT_EQ(bad.UP, 0);

  TStockData compact = d;
  // FromCompactJA reads the code and clears the rest, so the name copied from d is gone.
  compact.FromCompactJA(JA(R"(["000660"])"));
  EXPECT_EQ(compact.S, "000660");
  EXPECT_TRUE(compact.N.empty());
}

// Each case starts from a filled record. The reader clears it when the second element is missing,
// is not an array, or holds a bad candle value, and it never raises in these cases.
TEST(NetCheData, ReaderClearsOnShortOrBadArrays) {
  const TNetCheData filled = TNetCheData::Create("005930", 45356.4, 1, 2, 1, 2, 9);
  struct Case {
    const char* Text;
    bool Read;
  } cases[] = {
      {R"(["005930"])", false},
      {R"(["005930", 5])", false},
      {R"(["005930", [45356, 1, "x", 1, 1, 1]])", false},
      {R"(["000660", [45356, 1, 2, 1, 2, 9]])", true},
  };
  for (const auto& k : cases) {
    TNetCheData d = filled;
    EXPECT_NO_THROW(d.FromJA(JA(k.Text))) << k.Text;
    EXPECT_EQ(d.SC, k.Read ? "000660" : "") << k.Text;
    EXPECT_EQ(d.Candle.V, k.Read ? 9u : 0u) << k.Text;
  }
  // ToJson keeps the fractional time 45356.4 inside the candle array.
  EXPECT_EQ(filled.ToJson(), R"(["005930",[45356.4,1,2,1,2,9]])");
}

TEST(NewHighPriceData, ReadsWholeGroupsOnly) {
  TNewHighPriceData d;
  d.D22 = 77;
  // Ten elements fill the fields up to W52LowDateU, which holds the value 8. The remaining values
  // 9 and 10 do not complete the group that holds D22.
  d.FromJA(JA("[1,2,3,4,5,6,7,8,9,10]"));
  EXPECT_EQ(d.W26, 1);
  EXPECT_EQ(d.W52LowDateU, 8u);
  EXPECT_EQ(d.D22, 77);  // 8 and 9 belong to the next group

  TNewHighPriceData all;
  // Eighteen elements fill every field. The last one is the largest 32-bit unsigned value, stored
  // in W260DateU.
  all.FromJA(JA("[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,4294967295]"));
  EXPECT_EQ(all.W260DateU, 4294967295u);
  EXPECT_EQ(all.ToJson(), "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,4294967295]");
  TNewHighPriceData other = all;
  // IsSame ignores W260 but compares D7Low.
  other.W260 = 0;
  EXPECT_TRUE(all.IsSame(other));
  other.D7Low = 0;
  EXPECT_FALSE(all.IsSame(other));
}

TEST(CrossData, UnixDateFieldsConvertWithoutZoneShift) {
  TGoldenCrossData g;
  g.FromJA(JA("[1699920000]"));
  EXPECT_EQ(g.MA5x20DateU, 0u);  // needs two elements
  g.FromJA(JA("[1699920000, -3]"));
  // MA5x20Date turns the Unix seconds back into the same calendar day with no zone shift.
  EXPECT_EQ(g.MA5x20Date(), EncodeDate(2023, 11, 14));
  EXPECT_EQ(g.MA5x20C, -3);
  TDeadCrossData d;
  // The dead cross record reads the golden cross array and writes the same text, so the two types
  // share one layout.
  d.FromJA(g.ToJA());
  EXPECT_EQ(d.ToJson(), "[1699920000,-3]");
}

TEST(StockExtra, GroupsAndSimpleForm) {
  TStockExtra e;
  e.FromJA(JA(R"([5000000000, 7, "주", 9000000000, 1.5, 2.5, 3.5, 2, 1])"));
  // UN is read from the third element but written as empty text, so a round trip loses it.
  EXPECT_EQ(e.UN, "주");
  EXPECT_EQ(e.CS, 5000000000);
  EXPECT_TRUE(e.IsWarnStock());
  EXPECT_TRUE(e.IsETP());
  EXPECT_EQ(e.ToJson(), R"([5000000000,7,"",9000000000,1.5,2.5,3.5,2,1])");

  TStockExtra back;
  back.FromJA(e.ToJA());
  EXPECT_TRUE(back.UN.empty());

  // Each case starts from a copy of e, so every field not listed for that case must also have been
  // reset.
  struct Case {
    const char* Text;
    int64_t CS, CP;
    double CDS, PSP;
    int32_t SS;
  } cases[] = {
      {"[1]", 0, 0, 0, 0, 0},                              // too short: cleared
      {R"([1, 2, "u", 3, 4, 5])", 1, 3, 5, 0, 0},          // CP, RTS, CDS need 6
      {R"([1, 2, "u", 3, 4, "x", 6, 7])", 1, 3, 0, 0, 0},  // error keeps what was read
  };
  for (const auto& k : cases) {
    TStockExtra x = e;
    EXPECT_NO_THROW(x.FromJA(JA(k.Text))) << k.Text;
    EXPECT_EQ(x.CS, k.CS) << k.Text;
    EXPECT_EQ(x.CP, k.CP) << k.Text;
    EXPECT_EQ(x.CDS, k.CDS) << k.Text;
    EXPECT_EQ(x.PSP, k.PSP) << k.Text;
    EXPECT_EQ(x.SS, k.SS) << k.Text;
  }

  // The simple form drops UN and the value 1.5, leaving seven values.
  EXPECT_EQ(e.ToSimpleJson(), "[5000000000,7,9000000000,2.5,3.5,2,1]");
  TStockExtra s;
  s.FromSimpleJA(e.ToSimpleJA());
  EXPECT_EQ(s.CDS, 2);  // read as whole numbers
  EXPECT_EQ(s.PSP, 3);
  EXPECT_EQ(s.ETPType, 1);
  // Three simple elements set CP from the third value and clear the later SS.
  s.FromSimpleJA(JA("[4, 5, 6]"));
  EXPECT_EQ(s.CP, 6);
  EXPECT_EQ(s.SS, 0);
}

TEST(SmallRecords, MinimumLengthsAndOptionalTail) {
  // The blacklist reader needs three elements and clears the record on fewer. The name is an
  // optional fourth element, and an existing name is kept when it is absent.
  TBlackListData b;
  b.StockName = "old";
  b.FromJA(JA(R"(["005930", "why"])"));
  EXPECT_TRUE(b.StockCode.empty());
  b.FromJA(JA(R"(["005930", "why", 45356.25])"));
  EXPECT_EQ(b.TimeStamp, 45356.25);
  EXPECT_EQ(b.StockName, "old");
  b.FromJA(JA(R"(["005930", "why", 45356.25, "삼성전자"])"));
  EXPECT_EQ(b.ToJson(), R"(["005930","why",45356.25,"삼성전자"])");

  TMarketStatusData m;
  m.FDelta = 5;
  // Two elements set the status and realtime flag, and FDelta falls back to zero. FIsChanged
  // records whether the values read differ from the ones held before.
  m.FromJA(JA("[2, 1]"));
  EXPECT_EQ(m.FMarketStatus, TMarketStatus::msOpen);
  EXPECT_TRUE(m.FIsRealtime);
  EXPECT_EQ(m.FDelta, 0);
  EXPECT_TRUE(m.FIsChanged);
  TMarketStatusData same = m;
  same.FromJA(JA("[2, 1, 0]"));
  EXPECT_FALSE(same.FIsChanged);
  EXPECT_TRUE(same.IsSame(m));
  EXPECT_EQ(same.ToJson(), "[2,1,0]");

  TPushData p;
  p.Title = "t";
  // The push record keeps its fields when the array is too short.
  p.FromJA(JA(R"(["only"])"));
  EXPECT_EQ(p.Title, "t");
}

TEST(LoginRecords, ClearingReadersAndExtraJson) {
  TLoginRespWS r;
  r.ExtraJson = "{}";
  // Four elements are enough for the login reply. A missing fifth element clears ExtraJson.
  r.FromJA(JA(R"(["id", "pwd", 1, 0])"));
  EXPECT_TRUE(r.IsLoginSuccess());
  EXPECT_TRUE(r.ExtraJson.empty());
  // The fifth element is JSON text, and ExtraJsonText reparses it and returns it in compact form.
  r.FromJA(JA(R"(["id", "pwd", 257, 2, "{ \"a\" : [1, \"한\"] }"])"));
  EXPECT_TRUE(r.IsLoginSuccess());  // the low byte
  // The fourth element, 2, selects the fail type.
  EXPECT_EQ(r.LoginResultFailType, TLoginResultWSFailType::lfAlreadExists);
  EXPECT_EQ(r.ExtraJsonText(), R"({"a":[1,"한"]})");
  r.FromJA(JA(R"(["id"])"));
  EXPECT_TRUE(r.LoginId.empty());

  // ExtraJsonText returns text only for a single JSON object with nothing after it. An array,
  // broken text, empty text, or trailing data all give an empty result.
  struct Case {
    const char* Extra;
  } noText[] = {{"[1]"}, {"{broken}"}, {""}, {"{\"a\":1} {"}};
  for (const auto& k : noText) {
    r.ExtraJson = k.Extra;
    EXPECT_EQ(r.ExtraJsonText(), "") << k.Extra;
  }

  const TLoginReqWS q = TLoginReqWS::Create("id", "pw", true, "guid", "1.0", 2);
  // The bool is written as a JSON literal rather than as 1.
  EXPECT_EQ(q.ToJson(), R"(["id","pw",true,"guid","1.0",2])");
  TLoginReqWS q2 = q;
  // Without the sixth element DeviceType becomes 0, and a single element clears the whole request.
  q2.FromJA(JA(R"(["a", "b", false, "g", "v"])"));
  EXPECT_EQ(q2.DeviceType, 0);
  EXPECT_EQ(q2.LoginId, "a");
  q2.FromJA(JA(R"(["a"])"));
  EXPECT_TRUE(q2.LoginId.empty());
}

TEST(DayCandle, UpdateStoresTheDayStart) {
  auto d = std::make_shared<TDayCandle>();
  // Update keeps only the start of the day: 22:13:20 on 2023-11-14 is stored as 1699920000.
  d->Update(EncodeDateTime(2023, 11, 14, 22, 13, 20, 0), 100, 120, 90, 110, 3000000);
  EXPECT_EQ(d->T(), 1699920000u);
  EXPECT_EQ(d->DT(), EncodeDate(2023, 11, 14));
  EXPECT_TRUE(d->IsPriceChanged());
  EXPECT_TRUE(d->IsCloseChanged());
  EXPECT_TRUE(d->IsValid());
  EXPECT_EQ(d->AvgAmt(), 315);  // 105 * 3
  // OpenCR is close against open in percent: (110 - 100) / 100 gives 10.
  EXPECT_DOUBLE_EQ(d->OpenCR(), 10.0);
  EXPECT_EQ(d->BodyTop(), 110);
  EXPECT_EQ(d->BodyBottom(), 100);
  EXPECT_TRUE(d->IsInBody(105));

  // A new high of 125 with the same close marks the price as changed but not the close.
  d->Update(TCandle::Create(EncodeDate(2023, 11, 14), 100, 125, 90, 110, 1));
  EXPECT_TRUE(d->IsPriceChanged());
  EXPECT_FALSE(d->IsCloseChanged());

  TDayCandle copy;
  // Assign copies the candle values but not StdPrice, and Assign(nullptr) leaves the copy
  // unchanged.
  copy.SetStdPrice(5);
  copy.Assign(d.get());
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.IsSame(d.get()));
  EXPECT_FALSE(copy.IsSame(nullptr));
  EXPECT_EQ(copy.StdPrice(), 5);
  EXPECT_EQ(copy.T(), 1699920000u);
}

TEST(DayCandle, ChartArray) {
  TFakeClock clock(EncodeDateTime(2024, 3, 5, 10, 0, 0, 0));
  TDayCandle d;
  // The chart reader needs six elements. On five it clears T and the stamp.
  d.FromChartJA(JA("[1700000000, 1, 2, 1, 2]"));
  EXPECT_EQ(d.T(), 0u);
  EXPECT_EQ(d.TimeStamp(), 0);
  // The Unix time 1700000000 is cut to its day start, 1699920000, and the read stamps Now()
  // without marking a price change.
  d.FromChartJA(JA("[1700000000, 100, 120, 90, 95, 4294967295]"));
  EXPECT_EQ(d.T(), 1699920000u);
  EXPECT_EQ(d.V, 4294967295u);
  EXPECT_EQ(d.TimeStamp(), Now());
  EXPECT_FALSE(d.IsPriceChanged());
  // Open 100 and close 95 give (95 - 100) / 100 = -5 percent.
  EXPECT_DOUBLE_EQ(d.OpenCR(), -5.0);
  EXPECT_EQ(JAToJson(d.ToChartJA()), "[1699920000,100,120,90,95,4294967295]");
  // A null target is accepted.
  d.ToChartJA(nullptr);
}

// The hours arrive as UTC text on 1899-12-30 and must read back whole in the named zone.
TEST(MarketTimeData, HoursReadAndWriteBackUnderEveryZone) {
  // In every zone the results are the same: 15:00Z on the previous day reads as the date
  // 2024-03-05, and 00:00Z and 06:30Z read as 9:00 and 15:30. So each value lands nine hours later
  // regardless of the process zone, and writing reverses this.
  const char* text =
      R"(["2024-03-04T15:00:00.000Z","1899-12-30T00:00:00.000Z","1899-12-30T06:30:00.000Z"])";
  for (const char* zone : test::TestTimeZones) {
    SCOPED_TRACE(zone);
    test::TScopedTimeZone tz(zone);
    TMarketTimeData t;
    t.FromJA(JA(text));
    EXPECT_EQ(t.Date, EncodeDate(2024, 3, 5));
    EXPECT_NEAR(t.OpenTime, EncodeTime(9, 0, 0, 0), 1e-9);
    EXPECT_NEAR(t.CloseTime, EncodeTime(15, 30, 0, 0), 1e-9);
    EXPECT_TRUE(t.IsValid());
    EXPECT_EQ(t.ToJson(), text);
  }
}

TEST(MarketTimeData, UtcTextWithMillisecondsAndValidity) {
  TMarketTimeData t;
  t.Date = EncodeDate(2024, 3, 5);
  // The 5 ms in the open time survive the write and read as .005 in the text.
  t.OpenTime = EncodeTime(9, 0, 0, 5);
  t.CloseTime = EncodeTime(15, 30, 0, 0);
  EXPECT_EQ(
      t.ToJson(),
      R"(["2024-03-04T15:00:00.000Z","1899-12-30T00:00:00.005Z","1899-12-30T06:30:00.000Z"])");
  TMarketTimeData back;
  back.FromJA(t.ToJA());
  EXPECT_EQ(back.Date, t.Date);
  EXPECT_EQ(MilliSecondsBetween(back.OpenTime, EncodeTime(9, 0, 0, 0)), 5);
  EXPECT_EQ(back.CloseTime, t.CloseTime);
  // ToJsonText(false) produces multi-line text.
  EXPECT_NE(t.ToJsonText(false).find('\n'), std::string::npos);

  TMarketTimeData keep = t;
  // A bad second element stops the read, so OpenTime keeps its earlier value.
  keep.FromJA(JA(R"(["2024-03-04T15:00:00Z","x"])"));
  EXPECT_EQ(keep.OpenTime, t.OpenTime);

  // An open before 9:00, or a close earlier than the open, makes the hours invalid.
  struct Case {
    TDateTime Open, Close;
    bool Valid;
  } cases[] = {
      {EncodeTime(9, 0, 0, 0), EncodeTime(15, 30, 0, 0), true},
      {EncodeTime(8, 59, 59, 0), EncodeTime(15, 30, 0, 0), false},
      {EncodeTime(10, 0, 0, 0), EncodeTime(9, 30, 0, 0), false},
  };
  for (const auto& k : cases) {
    t.OpenTime = k.Open;
    t.CloseTime = k.Close;
    EXPECT_EQ(t.IsValid(), k.Valid) << k.Open;
  }
  // After SetDefault, the three derived times are 08:00, 08:40 and 15:20.
  t.SetDefault();
  EXPECT_EQ(FormatDateTime("hh:nn:ss", t.GetPreOpen60()), "08:00:00");
  EXPECT_EQ(FormatDateTime("hh:nn:ss", t.GetPreOpen20()), "08:40:00");
  EXPECT_EQ(FormatDateTime("hh:nn:ss", t.GetAfterDH()), "15:20:00");
}

TEST(EnumHelpers, Captions) {
  EXPECT_EQ(ToString(TDeviceType::dtPC), "PC");
  EXPECT_EQ(ToString(TDeviceType::dtAndroid), "android");
  EXPECT_EQ(ToString(TDeviceType::dtIOS), "ios");
  EXPECT_EQ(ToKorString(TMarketType::mtKOSDAQ), "코스닥");
  EXPECT_EQ(ToString(TMarketType::mtKOSPI), "코스피");
  EXPECT_EQ(ToEngString(TMarketType::mtKOSPI), "KOSPI");
  // A cast value outside the enum gives empty text.
  EXPECT_EQ(ToEngString(static_cast<TMarketType>(9)), "");
  EXPECT_EQ(ToString(TStockState::ssWarning), "경고/위험종목");
  EXPECT_EQ(ToString(TStockState::ssAttention), "투자유의");
  EXPECT_TRUE(IsNone(TStockState::ssNone));
  EXPECT_TRUE(IsSet(TStockState::ssCleanUp));
  EXPECT_EQ(ToString(TMarketTimeType::mtAfterDH), "장마감 동시호가");
  EXPECT_EQ(ToString(TMarketTimeType::mtClose), "장마감");
  EXPECT_EQ(ToString(TMarketTimeType::mtEtc4), "");
  EXPECT_EQ(DataId(TTopSPType::tsFK), 30);
  EXPECT_EQ(DataId(TTopSPType::tsF), 32);
  EXPECT_EQ(DataId(TTopSPType::tsK), 34);
}

TEST(IndustryCodes, ShortAndLongForms) {
  struct Case {
    const char *Long, *Short;
  } pairs[] = {{"0012", "12"}, {"1028", "028"}};
  for (const auto& k : pairs) {
    EXPECT_EQ(ToShortUpCode(k.Long), k.Short);
    EXPECT_EQ(ToLongUpCode(k.Short), k.Long);
  }
  // Codes with any other prefix or length map to empty text, and so does a code that is already
  // long.
  for (const char* bad : {"2001", "012", "", "00123"}) EXPECT_EQ(ToShortUpCode(bad), "") << bad;
  for (const char* bad : {"1", "", "0012"}) EXPECT_EQ(ToLongUpCode(bad), "") << bad;
}

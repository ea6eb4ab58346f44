/*
 * Builds the HTS bridge's investor-flow requests (323036, 323037, 323038, 323040 and 324008),
 * fills their in-blocks and turns the library's reply rows into date-keyed records, JSON rows or
 * per-stock records. 323036, 323037, 323038 and 324008 each name their fields once in Fields(),
 * and that single list drives FillReqJO (request JSON), ReadFields (a caller's JSON) and
 * PrepareRequest (the library's in-block); 323040 writes its conditions by hand. The non-paging
 * ProcessResponse methods read rows through Row and end with Finish, which marks the request done
 * and fires the callback. 323040 pages instead: while the library reports more, it fires the
 * callback unfinished with FNextReqId set, and the T323040Chains singleton keeps each chain's sent
 * keys so a loop can be stopped. The TRequests catalogue methods build a request, queue it and
 * call CheckProcessRequests.
 */
#include "Hts.Yuanta.Requests.InvestorFlow.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "Data.DayCandles.h"
#include "Data.StockItems.h"
#include "Hts.Yuanta.Dll.Api.h"
#include "Hts.Yuanta.Lib.h"
#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Platform.JsonRead.h"
#include "Platform.Singletons.h"
#include "Platform.Text.h"
#include "Utils.Json.h"
#include "Utils.JsonHelper.h"
#include "Utils.MyDebug.h"
#include "Utils.SysUtils.h"
#include "Yuanta.Lib.BlockReader.h"

namespace vantora::hts {
namespace {

// Eight-digit year, month and day text, the form the date fields take in these in-blocks (323036
// and 323038 end dates, 323040 start and end).
std::string DayText(TDateTime ADate) { return FormatDateTime("yyyymmdd", ADate); }

// A missing key reads as 0; the cast keeps only the low eight bits, so 300 comes back as 44.
uint8_t ReadByte(const boost::json::object& AJO, std::string_view AKey) {
  return static_cast<uint8_t>(ReadInt(AJO, AKey, 0));
}

// A decimal integer text (optional sign) within 32 bits.
bool TryTextToInt(const std::string& AText, int32_t& AValue) {
  const char* b = AText.data();
  const char* e = b + AText.size();
  // from_chars takes a leading minus but not a plus, so one plus is skipped by hand; a bare "+" or
  // empty text fails.
  if (b != e && *b == '+') ++b;
  if (b == e) return false;
  // Fails on overflow and whenever anything is left after the digits, so "12a" and " 12" both
  // fail.
  const auto [p, ec] = std::from_chars(b, e, AValue);
  return ec == std::errc() && p == e;
}

// Whole-number part of a reply's double, saturated to 64 bits (NaN is 0).
int64_t TruncToInt64(double AValue) {
  // NaN and infinities give 0 rather than reaching an undefined cast.
  if (!std::isfinite(AValue)) return 0;
  // 9.2e18 sits just under INT64_MAX (about 9.22e18), so every value that reaches the cast is in
  // range; anything at or beyond either bound saturates.
  if (AValue >= 9.2e18) return INT64_MAX;
  if (AValue <= -9.2e18) return INT64_MIN;
  // Rounds toward zero: 1234.9 gives 1234 and -3.7 gives -3.
  return static_cast<int64_t>(std::trunc(AValue));
}

// A reader over row ARow of block ABlock in this DSO's reply, going through the API singleton.
yuanta::TBlockReader Row(const std::string& ADSOId, const char* ABlock, int32_t ARow) {
  return yuanta::TBlockReader{TYuantaApi::Instance(), ADSOId, ABlock, ARow};
}

// The continuation keys already sent by each chain of 323040 pages, filed under the request id
// that the chain's next page continues. The library answering with a key it was given before
// would send the receiver round for ever.
class T323040Chains {
  friend class TSingleton<T323040Chains>;

 public:
  static T323040Chains& Instance() { return TSingleton<T323040Chains>::Instance(); }
  // Hands the chain's key set over and removes its entry, so each book is used once; an unknown id
  // gives an empty set.
  std::set<int32_t> Take(int32_t AReqId) {
    std::set<int32_t> keys;
    const auto it = FKeys.find(AReqId);
    if (it != FKeys.end()) {
      keys = std::move(it->second);
      FKeys.erase(it);
    }
    return keys;
  }
  // Files AKeys under the id that the chain's next page will continue; when 64 books are held, the
  // lowest request ids are evicted first, as std::map orders them.
  void Put(int32_t AReqId, std::set<int32_t> AKeys) {
    // A receiver may stop paging half-way; keep the book small.
    while (FKeys.size() >= MaxChains) FKeys.erase(FKeys.begin());
    FKeys[AReqId] = std::move(AKeys);
  }

 private:
  T323040Chains() = default;
  static constexpr size_t MaxChains = 64;
  std::map<int32_t, std::set<int32_t>> FKeys;
};

// Records by date, newest first.
template <class T>
std::vector<T> NewestFirst(const std::map<TDateTime, T>& ADic) {
  // std::map keeps dates ascending, so walking it in reverse yields newest first; a date seen
  // twice already holds only its last record.
  std::vector<T> out;
  out.reserve(ADic.size());
  for (auto it = ADic.rbegin(); it != ADic.rend(); ++it) out.push_back(it->second);
  return out;
}

}  // namespace

// --- TInvestorFlowRequest ---

TInvestorFlowRequest::TInvestorFlowRequest(const std::string& ADSOId,
                                           TRequestResponseEvent AResponseEvent) {
  // The DSO id selects the library transaction that every Set* and row-reader call goes through.
  FDSOId = ADSOId;
  OnRequestResponse = std::move(AResponseEvent);
}

// Writes one field of the given block of this DSO through the API singleton; SetLong and SetString
// below do the same for other types.
void TInvestorFlowRequest::SetByte(const char* AField, uint8_t AValue, const char* ABlock) const {
  TYuantaApi::Instance().SetTRFieldByte(FDSOId, ABlock, AField, AValue, 0);
}
void TInvestorFlowRequest::SetLong(const char* AField, int32_t AValue, const char* ABlock) const {
  TYuantaApi::Instance().SetTRFieldLong(FDSOId, ABlock, AField, AValue, 0);
}
void TInvestorFlowRequest::SetString(const char* AField, const std::string& AValue,
                                     const char* ABlock) const {
  TYuantaApi::Instance().SetTRFieldString(FDSOId, ABlock, AField, AValue, 0);
}

// Only fields marked InReqJO go into the request JSON; each field holds one of Byte, Long or Text,
// tried in that order.
void TInvestorFlowRequest::FillReqJO() {
  for (const auto& f : Fields()) {
    if (!f.InReqJO) continue;
    if (f.Byte)
      UpdateReqJO(f.Name, *f.Byte);
    else if (f.Long)
      UpdateReqJO(f.Name, *f.Long);
    else
      UpdateReqJO(f.Name, *f.Text);
  }
}

// The caller's object becomes the request JSON as given, then every field is read from it,
// including those that FillReqJO leaves out (323038's startdate).
void TInvestorFlowRequest::ReadFields(const boost::json::object& AReqJO) {
  FReqJO = AReqJO;
  for (const auto& f : Fields()) {
    if (f.Byte)
      *f.Byte = ReadByte(AReqJO, f.Name);
    else if (f.Long)
      *f.Long = ReadInt(AReqJO, f.Name);
    else
      *f.Text = ReadStr(AReqJO, f.Name);
  }
}

void TInvestorFlowRequest::PrepareRequest() {
  // Sends every field, whether or not it is in the request JSON, in the order Fields() lists them.
  for (const auto& f : Fields()) {
    if (f.Byte) {
      SetByte(f.Name, *f.Byte);
    } else if (f.Long) {
      SetLong(f.Name, *f.Long);
    } else if (f.TextSentAsLong) {
      int32_t value = -1;
      // from_chars may already have written a value before the trailing-text check fails ("12a"
      // leaves 12), so any failure resets to -1; empty text also sends -1.
      if (!TryTextToInt(*f.Text, value)) value = -1;
      SetLong(f.Name, value);
    } else {
      SetString(f.Name, *f.Text);
    }
  }
}

int32_t TInvestorFlowRequest::RowCount(const char* ABlock) const {
  // A negative count from the library becomes 0, so the row loops simply do nothing.
  return std::max(TYuantaApi::Instance().GetRowCount(FDSOId, ABlock), 0);
}

void TInvestorFlowRequest::Finish() {
  // The flags are set before the callback so it sees the request done with no continuation
  // (FNextReqId -1).
  FIsReqDone = true;
  FNextReqId = -1;
  DoRequestResponse();
}

// Reads a date text with "/" or "-" separators into a date, giving 0 when any part fails.
TDateTime TInvestorFlowRequest::SPDateTextToDate(const std::string& ADateText) {
  // The program's short date format is year-month-day; the library writes "/" between.
  std::string t = text::Trim(ADateText);
  std::replace(t.begin(), t.end(), '/', '-');
  int parts[3] = {0, 0, 0};
  size_t pos = 0;
  // Exactly three parts: the year must have four digits, month and day one or two; the third part
  // runs to the end, so any trailing text after the day fails.
  for (int i = 0; i < 3; ++i) {
    const size_t end = i < 2 ? t.find('-', pos) : t.size();
    // Fewer than two separators gives 0.
    if (end == std::string::npos) return 0;
    const std::string_view part(t.data() + pos, end - pos);
    const size_t maxLen = i == 0 ? 4 : 2;
    if (part.empty() || part.size() > maxLen || (i == 0 && part.size() != 4)) return 0;
    const auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), parts[i]);
    // Anything other than digits inside a part fails the parse and gives 0.
    if (ec != std::errc() || p != part.data() + part.size()) return 0;
    pos = end + 1;
  }
  TDateTime v = 0;
  // An impossible day, such as month 13 or day 31 in a 30-day month, gives 0 instead of a date.
  return TryEncodeDate(parts[0], parts[1], parts[2], v) ? v : 0;
}

TDateTime TInvestorFlowRequest::GetSPDate(const std::string& ADateText,
                                          const std::string& AStockCode) const {
  TDateTime r = 0;
  // A date text containing this marker names no fixed day; the result is the latest of the store's
  // LastCheTimeStamp and the stock's own stored dates.
  if (ADateText.find("현") != std::string::npos) {
    auto& stocks = TStockItems::Instance();
    const TStockItemPtr item = stocks.Find(AStockCode);
    // An unknown stock code gives 0, which the row loops skip.
    if (!item) return 0;
    r = SafeDateOf(stocks.LastCheTimeStamp());
    r = std::max(r, SafeDateOf(item->SPData().T));
    r = std::max(r, SafeDateOf(item->Candle().T));
    r = std::max(r, SafeDateOf(item->LastValidCandleDate()));
    // The candle store is asked for the request's own stock, as the rows' own days go.
    r = std::max(r, SafeDateOf(TDayCandlesCore::Instance().GetLastDayCandleDate(FStockCode)));
  } else {
    r = SPDateTextToDate(ADateText);
  }
  // DateOf keeps only the day, so every row lands on midnight and rows compare by calendar day.
  return DateOf(r);
}

// --- TRequest323036 ---

TRequest323036::TRequest323036(uint8_t AReadCount, uint8_t AJang_gubun,
                               const std::string& AJongcode, uint8_t AVolmoney_gubun,
                               uint8_t ADay_gubun, uint8_t AMeme_gubun,
                               const std::string& AStartDate, const std::string& AEndDate,
                               TRequestResponseEvent AResponseEvent)
    : TInvestorFlowRequest("323036", std::move(AResponseEvent)),
      FReadCount(AReadCount),
      FJang_gubun(AJang_gubun),
      FJongCode(AJongcode),
      FVolmoney_gubun(AVolmoney_gubun),
      FDay_gubun(ADay_gubun),
      FMeme_gubun(AMeme_gubun),
      FStartDate(AStartDate),
      FEndDate(AEndDate) {
  // FStockCode is what GetSPDate and the row records use; the request JSON is filled only after
  // all fields are set.
  FStockCode = AJongcode;
  FillReqJO();
}

TRequest323036::TRequest323036(const boost::json::object& AReqJO,
                               TRequestResponseEvent AResponseEvent)
    : TInvestorFlowRequest("323036", std::move(AResponseEvent)) {
  // The fields, and the request JSON itself, come from the caller's object.
  ReadFields(AReqJO);
}

std::vector<TInvestorFlowRequest::TFieldRef> TRequest323036::Fields() {
  return {ByteField("readcount", FReadCount),   ByteField("jang_gubun", FJang_gubun),
          TextField("jongcode", FJongCode),     ByteField("volmoney_gubun", FVolmoney_gubun),
          ByteField("day_gubun", FDay_gubun),   ByteField("meme_gubun", FMeme_gubun),
          TextField("startdate", FStartDate),   TextField("enddate", FEndDate)};
}

void TRequest323036::ProcessResponse() {
  // Rows are keyed by day; a row whose date reads as 0 is dropped, and a later row with the same
  // day replaces an earlier one.
  std::map<TDateTime, TSPDetail> dic;
  const int32_t count = RowCount("OutBlock2");
  for (int32_t i = 0; i < count; ++i) {
    const auto r = Row(FDSOId, "OutBlock2", i);
    TSPDetail d;
    d.Clear();
    d.T = GetSPDate(r.S("date"), FStockCode);
    if (!(d.T > 0)) continue;
    d.F = r.F("fore");
    d.K = r.F("ki");
    d.R = r.F("ant");
    d.FI = r.F("stock");
    d.IR = r.F("ins");
    d.IT = r.F("tu");
    d.PF = r.F("samo");
    d.BK = r.F("bank");
    d.EF = r.F("jong");
    d.FD = r.F("kigeum");
    d.ET = r.F("etc");
    d.PR = r.F("prog");
    d.GV = r.F("gov");
    d.FR = r.F("fore1");
    d.FN = r.F("fore2");
    d.M = d.FR + d.FN;
    d.C = r.I("curjuka");
    d.CH = static_cast<int32_t>(r.I("debi"));
    d.CR = TruncDecimals(2, r.F("debirate"));
    // The volume column comes as a double and is cut to a whole number by TruncToInt64.
    d.V = TruncToInt64(r.D("volume"));
    dic[d.T] = d;
  }
  FResultArray = NewestFirst(dic);
  Finish();
}

// --- TRequest323037 ---

TRequest323037::TRequest323037(uint8_t AJang_gubun, const std::string& AJongcode,
                               uint8_t AVol_gubun, uint8_t ASum_gubun,
                               TRequestResponseEvent AResponseEvent)
    : TInvestorFlowRequest("323037", std::move(AResponseEvent)) {
  Init(AJang_gubun, AJongcode, AVol_gubun, ASum_gubun);
}

TRequest323037::TRequest323037(const TSPDataDicPtr& /*ATotalDic*/, const std::string& AStockCode,
                               TRequestResponseEvent AResponseEvent)
    : TInvestorFlowRequest("323037", std::move(AResponseEvent)) {
  FStockCode = AStockCode;
  // The market code comes from the library for this stock; vol_gubun and sum_gubun are both 0.
  Init(TYuantaLib::Instance().GetJangCode(AStockCode), AStockCode, 0, 0);
}

TRequest323037::TRequest323037(const boost::json::object& AReqJO,
                               TRequestResponseEvent AResponseEvent)
    : TInvestorFlowRequest("323037", std::move(AResponseEvent)) {
  ReadFields(AReqJO);
}

std::vector<TInvestorFlowRequest::TFieldRef> TRequest323037::Fields() {
  return {ByteField("jang_gubun", FJang_gubun), TextField("jongcode", FJongCode),
          ByteField("vol_gubun", FVol_gubun), ByteField("sum_gubun", FSum_gubun)};
}

void TRequest323037::Init(uint8_t AJang_gubun, const std::string& AJongcode, uint8_t AVol_gubun,
                          uint8_t ASum_gubun) {
  FJang_gubun = AJang_gubun;
  FJongCode = AJongcode;
  FVol_gubun = AVol_gubun;
  FSum_gubun = ASum_gubun;
  FillReqJO();
}

void TRequest323037::ProcessResponse() {
  // No typed result is kept; each row exists only as an object in the response JSON's "OutBlock1"
  // array.
  boost::json::array* rows = TJsonUtil::GetJA(&FRespJO, "OutBlock1");
  const int32_t count = RowCount("OutBlock1");
  for (int32_t i = 0; i < count; ++i) {
    const auto r = Row(FDSOId, "OutBlock1", i);
    boost::json::object o;
    o["seq"] = r.S("seq");
    // Twelve investor columns go in as doubles under their own names; curjuka and debi go in as
    // integers.
    for (const char* f : {"fore", "ki", "stock", "ins", "tuja", "samo", "bank", "jong", "kigeum",
                          "gov", "etc", "prog"})
      o[f] = r.D(f);
    o["curjuka"] = r.I("curjuka");
    o["debi"] = r.I("debi");
    o["debirate"] = r.D("debirate");
    o["volume"] = r.D("volume");
    rows->push_back(std::move(o));
  }
  Finish();
}

// --- TRequest323038 ---

TRequest323038::TRequest323038(uint8_t AReadCount, uint8_t AJang_gubun,
                               const std::string& AJongcode, uint8_t ASun_gubun, uint8_t ADay_gubun,
                               const std::string& AEndDate, TRequestResponseEvent AResponseEvent)
    : TInvestorFlowRequest("323038", std::move(AResponseEvent)) {
  Init(AReadCount, AJang_gubun, AJongcode, ASun_gubun, ADay_gubun, AEndDate);
}

TRequest323038::TRequest323038(uint8_t AReadCount, const std::string& AStockCode,
                               TDateTime AEndDate, TRequestResponseEvent AResponseEvent)
    : TInvestorFlowRequest("323038", std::move(AResponseEvent)) {
  // FEndDateTime keeps the end day as a date while FEndDate carries it as text; this form always
  // asks with sun_gubun 1 and day_gubun 0.
  FStockCode = AStockCode;
  FEndDateTime = AEndDate;
  Init(AReadCount, TYuantaLib::Instance().GetJangCode(AStockCode), AStockCode, 1, 0,
       DayText(AEndDate));
}

TRequest323038::TRequest323038(const boost::json::object& AReqJO,
                               TRequestResponseEvent AResponseEvent)
    : TInvestorFlowRequest("323038", std::move(AResponseEvent)) {
  ReadFields(AReqJO);
}

// The start date goes to the library but not into the request JSON.
std::vector<TInvestorFlowRequest::TFieldRef> TRequest323038::Fields() {
  return {ByteField("readcount", FReadCount), ByteField("jang_gubun", FJang_gubun),
          TextField("jongcode", FJongCode),   ByteField("sun_gubun", FSun_gubun),
          ByteField("day_gubun", FDay_gubun), TextField("startdate", FStartDate, false),
          TextField("enddate", FEndDate)};
}

void TRequest323038::Init(uint8_t AReadCount, uint8_t AJang_gubun, const std::string& AJongcode,
                          uint8_t ASun_gubun, uint8_t ADay_gubun, const std::string& AEndDate) {
  FReadCount = AReadCount;
  FJang_gubun = AJang_gubun;
  FJongCode = AJongcode;
  FSun_gubun = ASun_gubun;
  FDay_gubun = ADay_gubun;
  FEndDate = AEndDate;
  FillReqJO();
}

void TRequest323038::ProcessResponse() {
  const int32_t count = RowCount("OutBlock2");
  for (int32_t i = 0; i < count; ++i) {
    const auto r = Row(FDSOId, "OutBlock2", i);
    TSPData d;
    d.Clear("");
    d.T = GetSPDate(r.S("date"), FStockCode);
    // Rows whose date reads as 0 are skipped.
    if (!(d.T > 0)) continue;
    d.S = FStockCode;
    // Each kept row is tagged with the request's stock, and its four sun columns go through
    // TruncDecimals with 0 places.
    d.F = TruncDecimals(0, r.F("for_sun"));
    d.M = TruncDecimals(0, r.F("mem_sun"));
    d.K = TruncDecimals(0, r.F("ki_sun"));
    d.R = TruncDecimals(0, r.F("ant_sun"));
    // FResultDic is a member, so rows join whatever it already holds; a day seen twice keeps the
    // later row.
    FResultDic[d.T] = d;
    // FSPData ends as the last kept row in the library's row order.
    FSPData = d;
  }
  // Rows are whole days (GetSPDate drops the time), so one per calendar day.
  FResultArray = NewestFirst(FResultDic);
  Finish();
}

// --- TRequest323040Genral ---

TRequest323040Genral::TRequest323040Genral(const TSPDataDicPtr& ADic, TDateTime ADate,
                                           const TConditions& AConditions, int32_t ANextReqId,
                                           int32_t ANextKey, TRequestResponseEvent AResponseEvent)
    : TInvestorFlowRequest("323040", std::move(AResponseEvent)), FDic(ADic) {
  Init(ADate, AConditions, ANextReqId, ANextKey);
}

TRequest323040Genral::TRequest323040Genral(const TSPDataDicPtr& ADic,
                                           const boost::json::object& AReqJO,
                                           TRequestResponseEvent AResponseEvent)
    : TInvestorFlowRequest("323040", std::move(AResponseEvent)), FDic(ADic) {
  TConditions c;
  // Conditions are read under the same key names Init writes, so a request JSON made by Init can
  // be read back.
  c.Oncreate = ReadByte(AReqJO, "oncreate");
  c.Jang_gubun = ReadByte(AReqJO, "jang_gubun");
  c.Sun_gubun = ReadByte(AReqJO, "sun_gubun");
  c.Meme_gubun = ReadByte(AReqJO, "meme_gubun");
  c.Sumoney_gubun = ReadByte(AReqJO, "sumoney_gubun");
  c.Day_gubun = ReadByte(AReqJO, "day_gubun");
  c.Jongcheck = ReadInt(AReqJO, "jongcheck");
  c.Jongcode = ReadStr(AReqJO, "jongcode");
  c.Curjuka = ReadInt(AReqJO, "curjuka");
  c.Curjuka_cb = ReadInt(AReqJO, "curjuka_cb");
  c.Volume = ReadInt(AReqJO, "volume");
  c.Volume_cb = ReadInt(AReqJO, "volume_cb");
  c.Rate = ReadInt(AReqJO, "rate");
  c.Rate_cb = ReadInt(AReqJO, "rate_cb");
  c.Choice = ReadInt(AReqJO, "choice");
  c.Except1 = ReadInt(AReqJO, "except1");
  c.Except2 = ReadInt(AReqJO, "except2");
  c.Except3 = ReadInt(AReqJO, "except3");
  c.Except4 = ReadInt(AReqJO, "except4");
  c.Except5 = ReadInt(AReqJO, "except5");
  c.Except6 = ReadInt(AReqJO, "except6");
  c.Money = ReadInt(AReqJO, "money");
  c.Money_cb = ReadInt(AReqJO, "money_cb");
  c.Money_rg = ReadInt(AReqJO, "money_rg");
  // _date comes back through ReadDateTime; a request built from JSON starts a chain, with no
  // request to continue (-1) and key 0.
  Init(ReadDateTime(AReqJO, "_date"), c, -1, 0);
}

void TRequest323040Genral::Init(TDateTime ADate, const TConditions& AConditions, int32_t ANextReqId,
                                int32_t ANextKey) {
  FReqType = TReqType::rtEtc;
  FAutoReleseData = false;
  FDate = ADate;
  FConditions = AConditions;
  FNextReqId = ANextReqId;
  FNextKey = ANextKey;
  // The Sent pair keeps what this page was asked with, because ProcessResponse overwrites
  // FNextReqId and FNextKey with the reply's continuation.
  FSentNextReqId = ANextReqId;
  FSentKey = ANextKey;
  // Each page gets its own fresh dictionary, while FDic, which may be null, is shared by the whole
  // chain.
  FRequestDic = std::make_shared<TSPDataDic>();
  FStartDate = DayText(ADate);
  // One day is asked for: start and end are the same eight-digit day.
  FEndDate = FStartDate;
  const TConditions& c = FConditions;
  // The date is stored as ISO text in UTC; the JSON constructor reads it back from "_date".
  FReqJO["_date"] = DateTimeToIsoText(LocalToUTC(ADate));
  UpdateReqJO("oncreate", c.Oncreate);
  UpdateReqJO("jang_gubun", c.Jang_gubun);
  UpdateReqJO("sun_gubun", c.Sun_gubun);
  UpdateReqJO("meme_gubun", c.Meme_gubun);
  UpdateReqJO("sumoney_gubun", c.Sumoney_gubun);
  UpdateReqJO("day_gubun", c.Day_gubun);
  UpdateReqJO("startdate", FStartDate);
  UpdateReqJO("enddate", FEndDate);
  UpdateReqJO("jongcheck", c.Jongcheck);
  UpdateReqJO("jongcode", c.Jongcode);
  UpdateReqJO("curjuka", c.Curjuka);
  UpdateReqJO("curjuka_cb", c.Curjuka_cb);
  UpdateReqJO("volume", c.Volume);
  UpdateReqJO("volume_cb", c.Volume_cb);
  UpdateReqJO("rate", c.Rate);
  UpdateReqJO("rate_cb", c.Rate_cb);
  UpdateReqJO("choice", c.Choice);
  UpdateReqJO("except1", c.Except1);
  UpdateReqJO("except2", c.Except2);
  UpdateReqJO("except3", c.Except3);
  UpdateReqJO("except4", c.Except4);
  UpdateReqJO("except5", c.Except5);
  UpdateReqJO("except6", c.Except6);
  UpdateReqJO("money", c.Money);
  UpdateReqJO("money_cb", c.Money_cb);
  UpdateReqJO("money_rg", c.Money_rg);
}

void TRequest323040Genral::PrepareRequest() {
  // The in-block gets the byte flags, the day range, jongcheck and jongcode, then the sixteen
  // integer conditions in their fixed order.
  const TConditions& c = FConditions;
  SetByte("oncreate", c.Oncreate);
  SetByte("jang_gubun", c.Jang_gubun);
  SetByte("sun_gubun", c.Sun_gubun);
  SetByte("meme_gubun", c.Meme_gubun);
  SetByte("sumoney_gubun", c.Sumoney_gubun);
  SetByte("day_gubun", c.Day_gubun);
  SetString("startdate", FStartDate);
  SetString("enddate", FEndDate);
  SetLong("jongcheck", c.Jongcheck);
  SetString("jongcode", c.Jongcode);
  const std::pair<const char*, int32_t> longs[] = {
      {"curjuka", c.Curjuka},   {"curjuka_cb", c.Curjuka_cb},
      {"volume", c.Volume},     {"volume_cb", c.Volume_cb},
      {"rate", c.Rate},         {"rate_cb", c.Rate_cb},
      {"choice", c.Choice},     {"except1", c.Except1},
      {"except2", c.Except2},   {"except3", c.Except3},
      {"except4", c.Except4},   {"except5", c.Except5},
      {"except6", c.Except6},   {"money", c.Money},
      {"money_cb", c.Money_cb}, {"money_rg", c.Money_rg}};
  for (const auto& [field, value] : longs) SetLong(field, value);
  // The continuation key goes into NextBlock1, not the in-block; a request built from JSON sends
  // 0.
  SetLong("bytekey", FSentKey, "NextBlock1");
}

bool TRequest323040Genral::IsRepeatedKey(int32_t AKey) {
  // Gathers the keys already sent in this chain, adds this page's key and reports whether the
  // reply's key is among them. Example: page 10, asked with key 0, gets key 5, so {0} is filed
  // under 10; page 11 continues 10 with key 5, takes {0}, adds 5, and a reply key of 0 is then a
  // repeat.
  auto& chains = T323040Chains::Instance();
  std::set<int32_t> sent = FSentNextReqId == -1 ? std::set<int32_t>{} : chains.Take(FSentNextReqId);
  sent.insert(FSentKey);
  // On a repeat the book is not filed again, since Take has already removed it.
  if (sent.count(AKey)) return true;
  // Filed under this page's own id, the one that a following page names as the request it
  // continues.
  chains.Put(FReqId, std::move(sent));
  return false;
}

void TRequest323040Genral::ProcessResponse() {
  auto& api = TYuantaApi::Instance();
  // next says whether more pages follow; the key for the following page is read from NextBlock1.
  const int32_t next = api.GetTRFieldLongEx(FDSOId, "OutBlock1", "next", 0);
  FNextKey = api.GetTRFieldLongEx(FDSOId, "NextBlock1", "bytekey", 0);
  // Every row is stamped with the single day read from edate in the first OutBlock1 row.
  const TDateTime day = TYuantaLib::GetChartDayDate(Row(FDSOId, "OutBlock1", 0).S("edate"));
  const int32_t count = RowCount("OutBlock2");
  int32_t skipped = 0;
  for (int32_t i = 0; i < count; ++i) {
    const auto r = Row(FDSOId, "OutBlock2", i);
    TSPData d;
    d.Clear("");
    d.T = day;
    d.S = r.S("jongcode", 1024);
    if (d.S.empty()) {
      ++skipped;  // a row without its stock has no key to be filed under
      continue;
    }
    d.F = r.F("for_sun");
    d.M = r.F("mem_sun");
    d.K = r.F("ki_sun");
    d.R = r.F("ant_sun");
    // Rows go by stock code into the chain's shared dictionary, if there is one, and into this
    // page's own; a code seen twice keeps the later row.
    if (FDic) (*FDic)[d.S] = d;
    (*FRequestDic)[d.S] = d;
  }
  // Skipped rows are reported once per page as a warning with their count and the request id.
  if (skipped > 0)
    TMyDebug::Instance().DebugOutput(
        "TRequest323040Genral.ProcessResponse|종목코드없음|Rows=%d|ReqId=%d", {skipped, FReqId},
        false, true, "DSO_WARN");
  if (next == 1) {
    if (IsRepeatedKey(FNextKey)) {
      // Another page would ask for a page already read: end the chain here.
      TMyDebug::Instance().DebugOutput(
          "TRequest323040Genral.ProcessResponse|연속조회 반복|NextKey=%d|ReqId=%d|NextReqId=%d",
          {FNextKey, FReqId, FSentNextReqId}, false, true, "DSO_WARN");
      Finish();
      return;
    }
    // Not done, and FNextReqId set to this request's id: the callback fires mid-chain, and
    // FNextKey carries the key for the following page.
    FIsReqDone = false;
    FNextReqId = FReqId;
    DoRequestResponse();
    return;
  }
  // The last page drops its chain's book so that the book holds none of the 64 places.
  if (FSentNextReqId != -1) T323040Chains::Instance().Take(FSentNextReqId);
  Finish();
}

void TRequest323040Genral::ProcessError(int32_t AErrorCode, const std::string& AMessage) {
  // An error ends the chain as well, so its book is dropped before the base error handling runs.
  if (FSentNextReqId != -1) T323040Chains::Instance().Take(FSentNextReqId);
  TInvestorFlowRequest::ProcessError(AErrorCode, AMessage);
}

// --- TRequest324008 ---

TRequest324008::TRequest324008(uint8_t AJang, const std::string& AUpCode,
                               const std::string& AFutcode, const std::string& ABasedate,
                               uint8_t AVolmoneygubun, int32_t AReadCount, int32_t AMgubun,
                               int32_t ADaygubun, const std::string& AStartDate,
                               TRequestResponseEvent AResponseEvent)
    : TInvestorFlowRequest("324008", std::move(AResponseEvent)) {
  Init(AJang, AUpCode, AFutcode, ABasedate, AVolmoneygubun, AReadCount, AMgubun, ADaygubun,
       AStartDate);
}

TRequest324008::TRequest324008(uint8_t AJang, const std::string& AUpCode,
                               const std::string& ABasedate, uint8_t AVolmoneygubun,
                               int32_t AReadCount, TRequestResponseEvent AResponseEvent)
    : TInvestorFlowRequest("324008", std::move(AResponseEvent)) {
  // The short form asks with no futures code and no start date, and with mgubun and daygubun 0.
  Init(AJang, AUpCode, "", ABasedate, AVolmoneygubun, AReadCount, 0, 0, "");
}

TRequest324008::TRequest324008(const boost::json::object& AReqJO,
                               TRequestResponseEvent AResponseEvent)
    : TInvestorFlowRequest("324008", std::move(AResponseEvent)) {
  ReadFields(AReqJO);
}

// The sector code is kept as text and sent as a number.
std::vector<TInvestorFlowRequest::TFieldRef> TRequest324008::Fields() {
  // Because upcode is sent as a number, any text that is not a plain integer reaches the library
  // as -1.
  return {ByteField("jang", FJang),
          NumberTextField("upcode", FUpCode),
          TextField("futcode", FFutcode),
          TextField("basedate", FBasedate),
          ByteField("volmoneygubun", FVolmoneygubun),
          LongField("readcount", FReadCount),
          LongField("mgubun", FMgubun),
          LongField("daygubun", FDaygubun),
          TextField("startdate", FStartDate)};
}

void TRequest324008::Init(uint8_t AJang, const std::string& AUpCode, const std::string& AFutcode,
                          const std::string& ABasedate, uint8_t AVolmoneygubun, int32_t AReadCount,
                          int32_t AMgubun, int32_t ADaygubun, const std::string& AStartDate) {
  FJang = AJang;
  FUpCode = AUpCode;
  FFutcode = AFutcode;
  FBasedate = ABasedate;
  FVolmoneygubun = AVolmoneygubun;
  FReadCount = AReadCount;
  FMgubun = AMgubun;
  FDaygubun = ADaygubun;
  FStartDate = AStartDate;
  FillReqJO();
}

void TRequest324008::ProcessResponse() {
  std::map<TDateTime, TJisuSPData> dic;
  const int32_t count = RowCount("OutBlock2");
  for (int32_t i = 0; i < count; ++i) {
    const auto r = Row(FDSOId, "OutBlock2", i);
    TJisuSPData d;
    d.Clear();
    // Only a marker date uses the code passed here, to look the item up.
    d.T = GetSPDate(r.S("date"), DateStockCode);
    if (!(d.T > 0)) continue;
    // These three flows are read as integers and stored as doubles; the other sun columns are
    // narrowed to int32_t.
    d.F = static_cast<double>(r.I("foresun"));
    d.K = static_cast<double>(r.I("gigwansun"));
    d.R = static_cast<double>(r.I("antsun"));
    d.secsun = static_cast<int32_t>(r.I("secsun"));
    d.bosun = static_cast<int32_t>(r.I("bosun"));
    d.tusun = static_cast<int32_t>(r.I("tusun"));
    d.samosun = static_cast<int32_t>(r.I("samosun"));
    d.banksun = static_cast<int32_t>(r.I("banksun"));
    d.jongsun = static_cast<int32_t>(r.I("jongsun"));
    d.gisun = static_cast<int32_t>(r.I("gisun"));
    d.govsun = static_cast<int32_t>(r.I("govsun"));
    d.etcsun = static_cast<int32_t>(r.I("etcsun"));
    d.jisujuka = r.F("jisujuka");
    d.debi = r.F("debi");
    d.rate = r.F("rate");
    d.volume = r.D("volume");
    d.money = r.D("money");
    dic[d.T] = d;
  }
  FResultArray = NewestFirst(dic);
  Finish();
}

// --- catalogue ---

void TRequests::Request323036(const std::string& AStockCode, uint8_t AReadCount,
                              uint8_t AVolmoney_gubun, uint8_t ADay_gubun, uint8_t AMeme_gubun,
                              TDateTime AEndDate, TRequestResponseEvent AResponseEvent) {
  // Each catalogue method queues a shared request and then calls CheckProcessRequests; 323036 asks
  // with an empty start date, the given end day and the market code looked up for the stock.
  AddToWaitingList(std::make_shared<TRequest323036>(
      AReadCount, TYuantaLib::Instance().GetJangCode(AStockCode), AStockCode, AVolmoney_gubun,
      ADay_gubun, AMeme_gubun, "", DayText(AEndDate), std::move(AResponseEvent)));
  CheckProcessRequests();
}

void TRequests::Request323037(const TSPDataDicPtr& ATotalDic, const std::string& AStockCode,
                              TRequestResponseEvent AResponseEvent) {
  AddToWaitingList(
      std::make_shared<TRequest323037>(ATotalDic, AStockCode, std::move(AResponseEvent)));
  CheckProcessRequests();
}

void TRequests::Request323038(uint8_t AReadCount, const std::string& AStockCode, TDateTime AEndDate,
                              TRequestResponseEvent AResponseEvent) {
  AddToWaitingList(std::make_shared<TRequest323038>(AReadCount, AStockCode, AEndDate,
                                                    std::move(AResponseEvent)));
  CheckProcessRequests();
}

void TRequests::Request323040General(const TSPDataDicPtr& ADic, TDateTime ADate, uint8_t ASun_gubun,
                                     uint8_t AMeme_gubun, int32_t ANextReqId, int32_t ANextKey,
                                     TRequestResponseEvent AResponseEvent) {
  // Screening always asks by day (day_gubun 1) with except1, 2, 5 and 6 set to 1; every other
  // condition keeps its TConditions default.
  TRequest323040Genral::TConditions c;
  c.Sun_gubun = ASun_gubun;
  c.Meme_gubun = AMeme_gubun;
  c.Day_gubun = 1;
  c.Except1 = 1;
  c.Except2 = 1;
  c.Except5 = 1;
  c.Except6 = 1;
  AddToWaitingList(std::make_shared<TRequest323040Genral>(ADic, ADate, c, ANextReqId, ANextKey,
                                                          std::move(AResponseEvent)));
  CheckProcessRequests();
}

void TRequests::Request324008(uint8_t AJang, const std::string& AUpcode,
                              const std::string& ABasedate, uint8_t AVolmoneygubun,
                              int32_t AReadCount, TRequestResponseEvent AResponseEvent) {
  // Uses the short 324008 form, with no futures code and no start date.
  AddToWaitingList(std::make_shared<TRequest324008>(AJang, AUpcode, ABasedate, AVolmoneygubun,
                                                    AReadCount, std::move(AResponseEvent)));
  CheckProcessRequests();
}

}  // namespace vantora::hts

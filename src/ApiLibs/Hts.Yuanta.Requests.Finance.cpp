/*
 * Builds and runs the finance requests on the broker's DSO interface: executives and major
 * shareholders, a growth screen used for an annual forecast, quarterly summary items and financial
 * statements. Each request records its DSO id and response callback, then either writes its query
 * values into FReqJO or keeps a given JSON object and reads its fields from it. PrepareRequest
 * copies the fields into InBlock1 at row 0. ProcessResponse reads the out blocks into the object,
 * sets FIsReqDone and FNextReqId, and only then calls DoRequestResponse. The TRequests methods at
 * the end wrap each request in a shared_ptr and queue it; the quarterly chain runs three 337012
 * requests in turn over one shared dictionary.
 */
#include "Hts.Yuanta.Requests.Finance.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <utility>

#include "Hts.Stocks.h"
#include "Hts.Yuanta.Dll.Api.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Platform.JsonRead.h"
#include "Platform.Text.h"
#include "Utils.MyDebug.h"
#include "Utils.SysUtils.h"
#include "Yuanta.Lib.BlockReader.h"

namespace vantora::hts {
namespace {

// Every PrepareRequest in this file writes to this input block, always at row 0.
constexpr const char* InBlock = "InBlock1";
constexpr int32_t TextBufSize = 1024;  // the core's text reader's buffer
// Delay before each step of the quarterly chain is sent, so the three steps wait at least 750 ms
// in all.
constexpr int32_t QuarterChainStepMs = 250;

TYuantaApi& Api() { return TYuantaApi::Instance(); }

// A fresh reader is built for every single field read, bound to one DSO, one block and one row.
yuanta::TBlockReader Block(const std::string& ADso, const char* ABlock, int32_t ARow) {
  return yuanta::TBlockReader{Api(), ADso, ABlock, ARow};
}
std::string ReadS(const std::string& ADso, const char* ABlock, const std::string& AField,
                  int32_t ARow) {
  return Block(ADso, ABlock, ARow).S(AField.c_str(), TextBufSize);
}
int32_t ReadL(const std::string& ADso, const char* ABlock, const std::string& AField,
              int32_t ARow) {
  return static_cast<int32_t>(Block(ADso, ABlock, ARow).I(AField.c_str()));
}
double ReadD(const std::string& ADso, const char* ABlock, const std::string& AField,
             int32_t ARow) {
  return Block(ADso, ABlock, ARow).D(AField.c_str());
}
// A single-precision field as the decimal the library sent.
double ReadF(const std::string& ADso, const char* ABlock, const std::string& AField,
             int32_t ARow) {
  return Block(ADso, ABlock, ARow).Single(AField.c_str());
}

void Log(std::string_view AFormat, std::initializer_list<TFormatArg> AArgs,
         const std::string& ATag) {
  TMyDebug::Instance().DebugOutput(AFormat, AArgs, false, true, ATag);
}

// Digits with an optional sign, blanks around allowed; 0 for anything else.
int64_t IntOrZero(std::string_view AText) {
  // Example: " +42 " trims to "+42", loses the plus and gives 42, and "-7" gives -7. "12a", a lone
  // "+", an empty text and values beyond int64 all give 0; the last case is 0 because from_chars
  // reports it out of range.
  std::string_view t = text::TrimView(AText);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  int64_t v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return (r.ec == std::errc() && r.ptr == t.data() + t.size() && !t.empty()) ? v : 0;
}

bool Contains(std::string_view AText, std::string_view APart) {
  return AText.find(APart) != std::string_view::npos;
}
bool StartsWith(std::string_view AText, std::string_view APart) {
  // substr clamps to the text's length, so a part longer than the text never matches.
  return AText.substr(0, APart.size()) == APart;
}

}  // namespace

// --- executives and major shareholders ---

template <class TData>
TCompanyListRequest<TData>::TCompanyListRequest(const std::string& ADSOId,
                                                const std::string& AStk_cd, int32_t AReadcnt,
                                                TRequestResponseEvent AResponseEvent)
    : FStk_cd(AStk_cd), FReadcnt(AReadcnt) {
  // The values form also sets the base's FStockCode and builds FReqJO from the two fields. The
  // JSON form below keeps the given object as it is.
  FDSOId = ADSOId;
  FStockCode = AStk_cd;
  OnRequestResponse = std::move(AResponseEvent);
  // Reset so the result starts empty before any reply arrives.
  FResultData = TData{};
  UpdateReqJO("stk_cd", FStk_cd);
  UpdateReqJO("readcnt", FReadcnt);
}

template <class TData>
TCompanyListRequest<TData>::TCompanyListRequest(const std::string& ADSOId,
                                                const boost::json::object& AReqJO,
                                                TRequestResponseEvent AResponseEvent)
    : FStk_cd(ReadStr(AReqJO, "stk_cd")), FReadcnt(ReadInt(AReqJO, "readcnt")) {
  FDSOId = ADSOId;
  OnRequestResponse = std::move(AResponseEvent);
  FReqJO = AReqJO;
}

template <class TData>
void TCompanyListRequest<TData>::PrepareRequest() {
  Api().SetTRFieldString(FDSOId, InBlock, "stk_cd", FStk_cd, 0);
  Api().SetTRFieldLong(FDSOId, InBlock, "readcnt", FReadcnt, 0);
}

template <class TData>
template <class TReadRow>
void TCompanyListRequest<TData>::ReadResponse(TReadRow AReadRow) {
  // StockCode comes from the request and acc_ym from OutBlock1 row 0. Then one detail is added per
  // OutBlock2 row through AReadRow. The details are cleared first, so a second reply replaces the
  // list rather than adding to it.
  FResultData.StockCode = FStk_cd;
  FResultData.acc_ym = ReadS(FDSOId, "OutBlock1", "acc_ym", 0);
  FResultData.details.clear();
  const int32_t rows = Api().GetRowCount(FDSOId, "OutBlock2");
  for (int32_t r = 0; r < rows; ++r) FResultData.details.push_back(AReadRow(r));
  // The done state is set before DoRequestResponse, so the callback sees a finished request.
  FIsReqDone = true;
  FNextReqId = -1;
  DoRequestResponse();
}

// The template members are defined in this file, so the two data types used are instantiated here
// explicitly. Any other TData would fail to link.
template class TCompanyListRequest<TExecutivesData>;
template class TCompanyListRequest<TMajorStockHolderData>;

TRequest333003::TRequest333003(const std::string& AStk_cd, int32_t AReadcnt,
                               TRequestResponseEvent AResponseEvent)
    : TCompanyListRequest("333003", AStk_cd, AReadcnt, std::move(AResponseEvent)) {}
TRequest333003::TRequest333003(const boost::json::object& AReqJO,
                               TRequestResponseEvent AResponseEvent)
    : TCompanyListRequest("333003", AReqJO, std::move(AResponseEvent)) {}

void TRequest333003::ProcessResponse() {
  ReadResponse([this](int32_t r) {
    TExecutivesDetail d;
    d.title_nm = ReadS(FDSOId, "OutBlock2", "title_nm", r);
    d.nm = ReadS(FDSOId, "OutBlock2", "nm", r);
    d.stk_cnt = ReadL(FDSOId, "OutBlock2", "stk_cnt", r);
    d.carr = ReadS(FDSOId, "OutBlock2", "carr", r);
    return d;
  });
}

TRequest333007::TRequest333007(const std::string& AStk_cd, int32_t AReadcnt,
                               TRequestResponseEvent AResponseEvent)
    : TCompanyListRequest("333007", AStk_cd, AReadcnt, std::move(AResponseEvent)) {}
TRequest333007::TRequest333007(const boost::json::object& AReqJO,
                               TRequestResponseEvent AResponseEvent)
    : TCompanyListRequest("333007", AReqJO, std::move(AResponseEvent)) {}

void TRequest333007::ProcessResponse() {
  ReadResponse([this](int32_t r) {
    TMajorStockHolderDetail d;
    d.kor_nm = ReadS(FDSOId, "OutBlock2", "kor_nm", r);
    d.rel = ReadS(FDSOId, "OutBlock2", "rel", r);
    d.stkhldr_tp = ReadS(FDSOId, "OutBlock2", "stkhldr_tp", r);
    d.noml_stk_cnt = ReadL(FDSOId, "OutBlock2", "noml_stk_cnt", r);
    // Ratios are read as single precision and passed through TruncDecimals with 2; counts are read
    // as integers.
    d.noml_stk_rt = TruncDecimals(2, ReadF(FDSOId, "OutBlock2", "noml_stk_rt", r));
    d.prio_stk_cnt = ReadL(FDSOId, "OutBlock2", "prio_stk_cnt", r);
    d.prio_stk_rt = TruncDecimals(2, ReadF(FDSOId, "OutBlock2", "prio_stk_rt", r));
    return d;
  });
}

// --- 333013 growth screening ---

const std::vector<TRequest333013::TIntField>& TRequest333013::IntFieldsBefore() {
  // Pointer-to-member tables let one list drive the JSON constructor, FillReqJO and
  // PrepareRequest. The split into Before and After keeps the double cherate in its place between
  // them, in the order all three write.
  static const std::vector<TIntField> fields{
      {"finance", &TRequest333013::FFinance},     {"yyyymm", &TRequest333013::FYyyymm},
      {"yoyqoq", &TRequest333013::FYoyqoq},       {"setl", &TRequest333013::FSetl},
      {"jang", &TRequest333013::FJang},           {"upjong", &TRequest333013::FUpjong},
      {"grid1", &TRequest333013::FGrid1},         {"grid2", &TRequest333013::FGrid2},
      {"grid3", &TRequest333013::FGrid3},         {"grid4", &TRequest333013::FGrid4},
      {"curjuka", &TRequest333013::FCurjuka},     {"curjuka_cb", &TRequest333013::FCurjuka_cb},
      {"volume", &TRequest333013::FVolume},       {"volume_cb", &TRequest333013::FVolume_cb},
      {"rate", &TRequest333013::FRate},           {"rate_cb", &TRequest333013::FRate_cb},
      {"money", &TRequest333013::FMoney},         {"money_cb", &TRequest333013::FMoney_cb},
      {"money_rg", &TRequest333013::FMoney_rg}};
  return fields;
}

const std::vector<TRequest333013::TIntField>& TRequest333013::IntFieldsAfter() {
  static const std::vector<TIntField> fields{
      {"cherate_cb", &TRequest333013::FCherate_cb}, {"choice", &TRequest333013::FChoice},
      {"except1", &TRequest333013::FExcept1},       {"except2", &TRequest333013::FExcept2},
      {"except3", &TRequest333013::FExcept3},       {"except4", &TRequest333013::FExcept4},
      {"except5", &TRequest333013::FExcept5},       {"except6", &TRequest333013::FExcept6},
      {"except7", &TRequest333013::FExcept7},       {"trend1", &TRequest333013::FTrend1},
      {"trend2", &TRequest333013::FTrend2},         {"power1", &TRequest333013::FPower1},
      {"power2", &TRequest333013::FPower2}};
  return fields;
}

TRequest333013::TRequest333013(
    int32_t AFinance, int32_t AYyyymm, int32_t AYoyqoq, int32_t ASetl, int32_t AJang,
    int32_t AUpjong, int32_t AGrid1, int32_t AGrid2, int32_t AGrid3, int32_t AGrid4,
    int32_t ACurjuka, int32_t ACurjuka_cb, int32_t AVolume, int32_t AVolume_cb, int32_t ARate,
    int32_t ARate_cb, int32_t AMoney, int32_t AMoney_cb, int32_t AMoney_rg, double ACherate,
    int32_t ACherate_cb, int32_t AChoice, int32_t AExcept1, int32_t AExcept2, int32_t AExcept3,
    int32_t AExcept4, int32_t AExcept5, int32_t AExcept6, int32_t AExcept7, int32_t ATrend1,
    int32_t ATrend2, int32_t APower1, int32_t APower2, const std::string& AJongcode,
    int32_t AUpthema, TRequestResponseEvent AResponseEvent)
    : FFinance(AFinance),
      FYyyymm(AYyyymm),
      FYoyqoq(AYoyqoq),
      FSetl(ASetl),
      FJang(AJang),
      FUpjong(AUpjong),
      FGrid1(AGrid1),
      FGrid2(AGrid2),
      FGrid3(AGrid3),
      FGrid4(AGrid4),
      FCurjuka(ACurjuka),
      FCurjuka_cb(ACurjuka_cb),
      FVolume(AVolume),
      FVolume_cb(AVolume_cb),
      FRate(ARate),
      FRate_cb(ARate_cb),
      FMoney(AMoney),
      FMoney_cb(AMoney_cb),
      FMoney_rg(AMoney_rg),
      FCherate(ACherate),
      FCherate_cb(ACherate_cb),
      FChoice(AChoice),
      FExcept1(AExcept1),
      FExcept2(AExcept2),
      FExcept3(AExcept3),
      FExcept4(AExcept4),
      FExcept5(AExcept5),
      FExcept6(AExcept6),
      FExcept7(AExcept7),
      FTrend1(ATrend1),
      FTrend2(ATrend2),
      FPower1(APower1),
      FPower2(APower2),
      FJongCode(AJongcode),
      FUpthema(AUpthema) {
  FDSOId = "333013";
  OnRequestResponse = std::move(AResponseEvent);
  FillReqJO();
}

TRequest333013::TRequest333013(const boost::json::object& AReqJO,
                               TRequestResponseEvent AResponseEvent) {
  FDSOId = "333013";
  OnRequestResponse = std::move(AResponseEvent);
  // Every int field is read from JSON through the tables. cherate, jongcode and upthema are read
  // separately, and the object is kept as FReqJO.
  for (const auto* list : {&IntFieldsBefore(), &IntFieldsAfter()})
    for (const auto& f : *list) this->*f.Field = ReadInt(AReqJO, f.Name);
  FCherate = ReadFloat(AReqJO, "cherate");
  FJongCode = ReadStr(AReqJO, "jongcode");
  FUpthema = ReadInt(AReqJO, "upthema");
  FReqJO = AReqJO;
}

void TRequest333013::FillReqJO() {
  for (const auto& f : IntFieldsBefore()) UpdateReqJO(f.Name, this->*f.Field);
  FReqJO["cherate"] = FCherate;
  for (const auto& f : IntFieldsAfter()) UpdateReqJO(f.Name, this->*f.Field);
  UpdateReqJO("jongcode", FJongCode);
  UpdateReqJO("upthema", FUpthema);
}

void TRequest333013::PrepareRequest() {
  for (const auto& f : IntFieldsBefore())
    Api().SetTRFieldLong(FDSOId, InBlock, f.Name, this->*f.Field, 0);
  Api().SetTRFieldDouble(FDSOId, InBlock, "cherate", FCherate, 0);
  for (const auto& f : IntFieldsAfter())
    Api().SetTRFieldLong(FDSOId, InBlock, f.Name, this->*f.Field, 0);
  Api().SetTRFieldString(FDSOId, InBlock, "jongcode", FJongCode, 0);
  Api().SetTRFieldLong(FDSOId, InBlock, "upthema", FUpthema, 0);
}

// Takes the second '/'-separated part when there is one, else the whole label. "2023/24" gives 24,
// "24" gives 24 and "ab" gives 0. Values beyond int32 also give 0.
int32_t TRequest333013::LabelYear(const std::string& ALabel) {
  const std::vector<std::string> parts = text::Split(ALabel, '/');
  const int64_t v = IntOrZero(parts.size() >= 2 ? parts[1] : ALabel);
  return (v > INT32_MAX || v < INT32_MIN) ? 0 : static_cast<int32_t>(v);
}

void TRequest333013::ProcessResponse() {
  FResultArrays.clear();
  // Checks labels yy, yy1, yy2 and yy3 in turn and stops at the first whose year is positive. So
  // the result holds at most one forecast entry, and it stays empty when no year is positive.
  for (int32_t i = 0; i < 4; ++i) {
    const std::string label =
        ReadS(FDSOId, "OutBlock1", i == 0 ? std::string("yy") : Format("yy%d", {i}), 0);
    const int32_t v = LabelYear(label);
    if (v <= 0) continue;
    TFinanceDataDetail d;
    d.IsForecast = true;
    // The year after the label's year, as four digits: a label year of 24 gives "2025", and 5
    // gives "2006".
    d.DateText = Format("20%.2d", {static_cast<int64_t>(v) + 1});
    // Reads column i + 1 of the grid fields in OutBlock2 row 0. For i = 2 this reads grid13,
    // grid23 and grid33 into SalesAmt, BizProfit and NetProfit.
    d.SalesAmt = ReadD(FDSOId, "OutBlock2", Format("grid%d%d", {1, i + 1}), 0);
    d.BizProfit = ReadD(FDSOId, "OutBlock2", Format("grid%d%d", {2, i + 1}), 0);
    d.NetProfit = ReadD(FDSOId, "OutBlock2", Format("grid%d%d", {3, i + 1}), 0);
    FResultArrays.push_back(std::move(d));
    break;
  }
  FIsReqDone = true;
  FNextReqId = -1;
  DoRequestResponse();
}

// --- jongcode and numbers ---

TJongcodeRequest::TJongcodeRequest(const char* ADSOId, const std::string& AJongcode,
                                   TRequestResponseEvent AResponseEvent)
    : FJongCode(AJongcode) {
  FDSOId = ADSOId;
  OnRequestResponse = std::move(AResponseEvent);
}

TJongcodeRequest::TJongcodeRequest(const char* ADSOId, const boost::json::object& AReqJO,
                                   TRequestResponseEvent AResponseEvent)
    : FJongCode(ReadStr(AReqJO, "jongcode")) {
  FDSOId = ADSOId;
  OnRequestResponse = std::move(AResponseEvent);
  FReqJO = AReqJO;
}

// Writes jongcode first, then every field the derived class lists in IntFields, into the request
// JSON.
void TJongcodeRequest::FillReqJO() {
  UpdateReqJO("jongcode", FJongCode);
  for (const auto& f : IntFields()) UpdateReqJO(f.Name, *f.Value);
}

// Reads FReqJO, already stored by the JSON constructor, into the derived class's fields. The
// derived constructors call it in their body, once their own members exist.
void TJongcodeRequest::ReadReqJO() {
  for (const auto& f : IntFields()) *f.Value = ReadInt(FReqJO, f.Name);
}

void TJongcodeRequest::PrepareRequest() {
  Api().SetTRFieldString(FDSOId, InBlock, "jongcode", FJongCode, 0);
  for (const auto& f : IntFields()) Api().SetTRFieldLong(FDSOId, InBlock, f.Name, *f.Value, 0);
}

// --- 337012 quarterly summary item ---

TRequest337012::TRequest337012(const std::string& AJongcode, int32_t AItemgbn, int32_t ASetlgbn,
                               int32_t ACondgbn, int32_t AExptgbn, TFinanceDetailDicPtr ADic,
                               TRequestResponseEvent AResponseEvent)
    : TJongcodeRequest("337012", AJongcode, std::move(AResponseEvent)),
      FItemgbn(AItemgbn),
      FSetlgbn(ASetlgbn),
      FCondgbn(ACondgbn),
      FExptgbn(AExptgbn),
      FDic(std::move(ADic)) {
  FillReqJO();
}

TRequest337012::TRequest337012(const boost::json::object& AReqJO,
                               TRequestResponseEvent AResponseEvent)
    : TJongcodeRequest("337012", AReqJO, std::move(AResponseEvent)) {
  ReadReqJO();
}

// The returned pointers point into this object, so the list is valid only while the request lives.
// It is rebuilt on each call.
std::vector<TJongcodeRequest::TIntRef> TRequest337012::IntFields() {
  return {{"itemgbn", &FItemgbn}, {"setlgbn", &FSetlgbn}, {"condgbn", &FCondgbn},
          {"exptgbn", &FExptgbn}};
}

// A pair of parentheses marks an estimate. When both "{{" and "}}" appear, only the trimmed text
// after the first "}}" is kept. Then parentheses and commas are dropped and the integer is scaled
// by 1/100: "(1,234)" is an estimate and gives TruncDecimals(1, 12.34), and "5,000" gives 50. Text
// with a decimal point or with letters parses as 0.
double TRequest337012::ParseValueText(const std::string& AText, bool& AIsEstimate) {
  AIsEstimate = Contains(AText, "(") && Contains(AText, ")");
  std::string t = AText;
  if (Contains(t, "{{") && Contains(t, "}}")) t = text::Trim(t.substr(t.find("}}") + 2));
  std::erase_if(t, [](char c) { return c == '(' || c == ')' || c == ','; });
  return TruncDecimals(1, static_cast<double>(IntOrZero(t)) / 100.0);
}

void TRequest337012::ProcessResponse() {
  static constexpr const char* Labels[] = {"date0", "date1", "date2",
                                           "date3", "date4", "datee"};
  static constexpr const char* Values[] = {"value0", "value1", "value2",
                                           "value3", "value4", "valuee"};
  // Without a stock name the reply carries no stock.
  if (FDic && !ReadS(FDSOId, "OutBlock2", "jongname", 0).empty()) {
    // Each of the six columns with a label is merged into the shared dictionary under that label.
    // An existing entry keeps its other values and gains this step's item, so three steps with
    // FItemgbn 0, 1 and 2 fill SalesAmt, BizProfit and NetProfit of the same entries.
    for (size_t c = 0; c < std::size(Labels); ++c) {
      const std::string label = ReadS(FDSOId, "OutBlock1", Labels[c], 0);
      if (label.empty()) continue;
      bool estimate = false;
      const double value = ParseValueText(ReadS(FDSOId, "OutBlock2", Values[c], 0), estimate);
      TFinanceDataDetail d;
      if (const auto it = FDic->find(label); it != FDic->end())
        d = it->second;
      else
        d.DateText = label;
      // The forecast mark stays set once any step saw an estimate for that date.
      d.IsForecast = d.IsForecast || estimate;
      // Any other FItemgbn stores the entry without setting a value.
      switch (FItemgbn) {
        case 0: d.SalesAmt = value; break;
        case 1: d.BizProfit = value; break;
        case 2: d.NetProfit = value; break;
        default: break;
      }
      (*FDic)[d.DateText] = std::move(d);
    }
  }
  // The request is marked done even when there was no dictionary or no stock name, so the chain
  // still moves on.
  FIsReqDone = true;
  FNextReqId = -1;
  DoRequestResponse();
}

TFinanceDetails TRequest337012::GetResultArrays() const {
  TFinanceDetails result;
  if (!FDic) return result;
  try {
    TFinanceDetails list;
    // f counts forecast entries and a counts actual ones, among the entries IsValid accepts.
    int32_t f = 0, a = 0;
    for (const auto& [key, d] : *FDic) {
      if (!d.IsValid()) continue;
      list.push_back(d);
      ++(d.IsForecast ? f : a);
    }
    const int32_t n = f + a;
    // Newest label first, by case-insensitive text; the sort is stable, so ties keep dictionary
    // order.
    std::stable_sort(list.begin(), list.end(), [](const auto& x, const auto& y) {
      return text::CompareNoCase(x.DateText, y.DateText) > 0;
    });
    // Without forecasts the window is the first min(a, 10) entries. With forecasts it starts f - k
    // entries in, where k is max(1, 10 - a), and spans at most ten. For f = 2, a = 12: k = 1, s =
    // 1, e = 10. For f = 3, a = 4: k = 6, s = 0, e = 6, so all seven are returned. An empty
    // dictionary gives e = -1 and no entries.
    int32_t s = 0, e = std::min(a, 10) - 1;
    if (f > 0) {
      const int32_t k = std::max(1, 10 - a);
      s = std::max(0, f - k);
      e = std::min(s + 9, n - 1);
    }
    for (int32_t i = s; i <= e; ++i) result.push_back(list[static_cast<size_t>(i)]);
  } catch (const std::exception& E) {
    const std::string msg = LogSafeText(E.what());
    Log("TRequest337012.GetResultArrays===>Exception=%s", {msg}, "");
    Log("TRequest337012.GetResultArrays===>Exception=%s", {msg}, "예측실적_Exception");
  }
  return result;
}

// Clears the shared dictionary for every holder of it, then drops this request's pointer.
void TRequest337012::FreeDic() {
  try {
    if (FDic) FDic->clear();
  } catch (...) {
    // Freeing the chain's dictionary must not stop the chain's end.
  }
  FDic.reset();
}

// --- 337021 financial statement ---

TRequest337021::TRequest337021(const std::string& AJongcode, int32_t ADatagbn, int32_t ASetlgbn,
                               int32_t ACongbn, TRequestResponseEvent AResponseEvent)
    : TJongcodeRequest("337021", AJongcode, std::move(AResponseEvent)),
      FDatagbn(ADatagbn),
      FSetlgbn(ASetlgbn),
      FCongbn(ACongbn) {
  // Only the values form sets FStockCode, which the missing-data log below looks up.
  FStockCode = AJongcode;
  FFinanceData = TFinanceData{};
  FillReqJO();
}

TRequest337021::TRequest337021(const boost::json::object& AReqJO,
                               TRequestResponseEvent AResponseEvent)
    : TJongcodeRequest("337021", AReqJO, std::move(AResponseEvent)) {
  ReadReqJO();
}

std::vector<TJongcodeRequest::TIntRef> TRequest337021::IntFields() {
  return {{"datagbn", &FDatagbn}, {"setlgbn", &FSetlgbn}, {"congbn", &FCongbn}};
}

void TRequest337021::ProcessResponse() {
  FFinanceData = TFinanceData{};
  FFinanceData.Clear();
  // A nonzero FSetlgbn means a yearly period; zero means a quarterly one.
  FFinanceData.PeriodType =
      FSetlgbn != 0 ? TFinanceDataPeriodType::ftYear : TFinanceDataPeriodType::fdQurter;
  auto& values = FFinanceData.Values;
  // Slots 0 to 4 take their dates from OutBlock1 and later slots from OutBlock3, always from field
  // date{i+1}; slot 5, for example, reads date6 of OutBlock3.
  for (int32_t i = 0; i < static_cast<int32_t>(TFinanceData::SlotCount); ++i) {
    values[static_cast<size_t>(i)].Idx = i;
    values[static_cast<size_t>(i)].DateText =
        ReadS(FDSOId, i <= 4 ? "OutBlock1" : "OutBlock3", Format("date%d", {i + 1}), 0);
  }
  bool hasSales = false, hasBiz = false, hasNet = false, allZero = true;
  const int32_t rows = Api().GetRowCount(FDSOId, "OutBlock2");
  for (int32_t r = 0; r < rows; ++r) {
    const std::string name = ReadS(FDSOId, "OutBlock2", "name", r);
    double v[TFinanceData::SlotCount];
    for (size_t q = 0; q < TFinanceData::SlotCount; ++q)
      v[q] = TruncDecimals(
          2, ReadD(FDSOId, "OutBlock2", Format("value%d", {static_cast<int64_t>(q) + 1}), r));
    // A row feeds at most one field. Names starting with the sales label go to SalesAmt, rows
    // containing either of the two excluded labels are skipped, and the rest go to BizProfit or
    // NetProfit by their label. A later matching row overwrites an earlier one's values.
    double TFinanceDataDetail::*target = nullptr;
    if (StartsWith(name, "매출액")) {
      hasSales = true;
      target = &TFinanceDataDetail::SalesAmt;
    } else if (!Contains(name, "매출원가") && !Contains(name, "매출총이익")) {
      if (StartsWith(name, "영업이익") || StartsWith(name, "영업손익")) {
        hasBiz = true;
        target = &TFinanceDataDetail::BizProfit;
      } else if (Contains(name, "당기순이익")) {
        hasNet = true;
        target = &TFinanceDataDetail::NetProfit;
      }
    }
    if (!target) continue;
    for (size_t q = 0; q < TFinanceData::SlotCount; ++q) {
      values[q].*target = v[q];
      // Any nonzero value in a matched row clears allZero.
      if (v[q] != 0) allZero = false;
    }
  }
  // Valid only when all three items were found and at least one of their values was nonzero.
  FIsValid = hasSales && hasBiz && hasNet && !allZero;
  if (!FIsValid) {
    const std::string name = LogSafeText(TStocks::Instance().StockName(FStockCode));
    const std::string json = LogSafeText(FFinanceData.ToJson(), 4000);
    const std::string code = LogSafeText(FStockCode);
    Log("StockName=%s|StockCode=%s|RowCount=%d|%s", {name, code, rows, json}, "재무조회_누락");
    if (!hasSales)
      Log("-->누락|매출액|StockName=%s|StockCode=%s|RowCount=%d|%s", {name, code, rows, json},
          "재무조회_누락");
    if (!hasBiz)
      Log("-->누락|영업이익|StockName=%s|StockCode=%s|RowCount=%d|%s", {name, code, rows, json},
          "재무조회_누락");
    if (!hasNet)
      Log("-->누락|당기순이익|StockName=%s|StockCode=%s|RowCount=%d|%s", {name, code, rows, json},
          "재무조회_누락");
  }
  FIsReqDone = true;
  FNextReqId = -1;
  // The calculation runs only on valid data, and before the callback, so the callback sees its
  // results.
  if (FIsValid) FFinanceData.ExecCalc();
  DoRequestResponse();
}

// --- the queue's finance methods ---

void TRequests::Request333003(const std::string& AStk_cd, int32_t AReadcnt,
                              TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest333003>(AStk_cd, AReadcnt, std::move(AResponseEvent)));
}

void TRequests::Request333007(const std::string& AStk_cd, int32_t AReadcnt,
                              TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest333007>(AStk_cd, AReadcnt, std::move(AResponseEvent)));
}

void TRequests::Request333013(
    int32_t AFinance, int32_t AYyyymm, int32_t AYoyqoq, int32_t ASetl, int32_t AJang,
    int32_t AUpjong, int32_t AGrid1, int32_t AGrid2, int32_t AGrid3, int32_t AGrid4,
    int32_t ACurjuka, int32_t ACurjuka_cb, int32_t AVolume, int32_t AVolume_cb, int32_t ARate,
    int32_t ARate_cb, int32_t AMoney, int32_t AMoney_cb, int32_t AMoney_rg, double ACherate,
    int32_t ACherate_cb, int32_t AChoice, int32_t AExcept1, int32_t AExcept2, int32_t AExcept3,
    int32_t AExcept4, int32_t AExcept5, int32_t AExcept6, int32_t AExcept7, int32_t ATrend1,
    int32_t ATrend2, int32_t APower1, int32_t APower2, const std::string& AJongcode,
    int32_t AUpthema, TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest333013>(
      AFinance, AYyyymm, AYoyqoq, ASetl, AJang, AUpjong, AGrid1, AGrid2, AGrid3, AGrid4,
      ACurjuka, ACurjuka_cb, AVolume, AVolume_cb, ARate, ARate_cb, AMoney, AMoney_cb, AMoney_rg,
      ACherate, ACherate_cb, AChoice, AExcept1, AExcept2, AExcept3, AExcept4, AExcept5, AExcept6,
      AExcept7, ATrend1, ATrend2, APower1, APower2, AJongcode, AUpthema,
      std::move(AResponseEvent)));
}

void TRequests::Request333013_AnnualForecast(const std::string& AJongcode,
                                             TResponseStockYearFinance AEvent) {
  // The cast relies on the request passed back being the TRequest333013 queued below.
  auto done = [AJongcode, AEvent = std::move(AEvent)](TRequest& ARequest) {
    if (!AEvent) return;
    const auto& r = static_cast<TRequest333013&>(ARequest);
    // After an error the caller still hears back, with nothing.
    AEvent(AJongcode, r.IsError() ? TFinanceDetails{} : r.ResultArrays());
  };
  // Only the four grid fields are 1 and every other filter is 0. The reply is then read by
  // TRequest333013::ProcessResponse into at most one forecast year.
  Request333013(0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0, 0, 0, 0, 0, 0, 0,
                0, 0, 0, 0, 0, 0, 0, AJongcode, 0, std::move(done));
}

void TRequests::Request337012(const std::string& AStockCode, int32_t AItemgbn, int32_t ASetlgbn,
                              int32_t ACondgbn, int32_t AExptgbn, TFinanceDetailDicPtr ADic,
                              TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest337012>(AStockCode, AItemgbn, ASetlgbn, ACondgbn, AExptgbn,
                                           std::move(ADic), std::move(AResponseEvent)));
}

namespace {

// One step of the quarterly chain, AItemgbn 0..2, queued QuarterChainStepMs from now. Every
// step's callback (reply or error alike) moves the chain on, so the caller always hears back.
void QueueQuarterStep(const std::string& AStockCode, int32_t AItemgbn, TFinanceDetailDicPtr ADic,
                      TResponseStockQuarterFinance AEvent) {
  // After the delay, each step sends a 337012 with setlgbn 0, condgbn 0 and exptgbn 1. Steps 0 and
  // 1 pass the same dictionary, taken back from the finished request, on to the next step. Step 2
  // reports GetResultArrays, logs any exception the caller's event throws, and then frees the
  // dictionary.
  AsyncCallEx(QuarterChainStepMs, [AStockCode, AItemgbn, ADic = std::move(ADic),
                                   AEvent = std::move(AEvent)]() mutable {
    TRequests::Instance().Request337012(
        AStockCode, AItemgbn, 0, 0, 1, std::move(ADic),
        [AStockCode, AItemgbn, AEvent](TRequest& ARequest) {
          auto& r = static_cast<TRequest337012&>(ARequest);
          if (AItemgbn < 2) {
            QueueQuarterStep(AStockCode, AItemgbn + 1, r.Dic(), AEvent);
            return;
          }
          if (AEvent) {
            try {
              AEvent(AStockCode, r.GetResultArrays());
            } catch (...) {
              Log("Request337012|Exception=%s", {LogSafeText(CurrentExceptionText())},
                  "Exception");
            }
          }
          r.FreeDic();
        });
  });
}

}  // namespace

void TRequests::Request337012(const std::string& AStockCode,
                              TResponseStockQuarterFinance AResponseEvent) {
  // Each chain gets a new dictionary of its own, so chains for different stocks can run side by
  // side without mixing entries.
  QueueQuarterStep(AStockCode, 0, std::make_shared<TFinanceDetailDic>(),
                   std::move(AResponseEvent));
}

void TRequests::Request337021(const std::string& AStockCode, int32_t ADatagbn, int32_t ASetlgbn,
                              int32_t ACongbn, TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest337021>(AStockCode, ADatagbn, ASetlgbn, ACongbn,
                                           std::move(AResponseEvent)));
}

}  // namespace vantora::hts

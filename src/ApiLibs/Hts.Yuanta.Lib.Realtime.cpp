// The HTS core's real-time feeds: registration helpers and the parsers of every feed it
// registers, writing the HTS data model, log lines and the core's events.

#include <QTimer>
#include <algorithm>
#include <cctype>

#include "Hts.RunParams.h"
#include "Hts.Stocks.h"
#include "Hts.Yuanta.Accounts.h"
#include "Hts.Yuanta.Lib.h"
#include "Hts.Yuanta.Requests.h"
#include "Platform.DateTime.h"
#include "Platform.Guard.h"
#include "Platform.JsonWriter.h"
#include "Platform.Text.h"
#include "Utils.MyDebug.h"
#include "Utils.SysUtils.h"
#include "Yuanta.Lib.BlockReader.h"

namespace vantora::hts {

using yuanta::TBlockReader;

namespace {

// Accepts hmmss, hhmmss, an 8-digit text whose first six digits are kept, or hh:mm:ss, and returns
// the time of day, or 0 when the text does not read. For example, "93005" is padded to "093005"
// and becomes "09:30:05".
TDateTime TimeOfNormalised(std::string AText) {
  if (AText.size() == 5 && AText.find(':') == std::string::npos) AText = "0" + AText;
  if (AText.size() == 6) {
    AText = AText.substr(0, 2) + ":" + AText.substr(2, 2) + ":" + AText.substr(4, 2);
  } else if (AText.size() == 8 && AText.find(':') == std::string::npos) {
    AText = AText.substr(0, 2) + ":" + AText.substr(2, 2) + ":" + AText.substr(4, 2);
  }
  // hh:mm:ss only; anything else does not read.
  if (AText.size() != 8 || AText[2] != ':' || AText[5] != ':') return 0;
  // Checking for digits first keeps stoi from throwing; TryEncodeTime then rejects values such as
  // hour 25.
  for (size_t i : {0, 1, 3, 4, 6, 7})
    if (AText[i] < '0' || AText[i] > '9') return 0;
  TDateTime v = 0;
  // Midnight encodes to 0, so callers that treat 0 as failure cannot tell it from unreadable text.
  if (!TryEncodeTime(std::stoi(AText.substr(0, 2)), std::stoi(AText.substr(3, 2)),
                     std::stoi(AText.substr(6, 2)), 0, v))
    return 0;
  return v;
}

void Log(std::string_view AFormat, std::initializer_list<TFormatArg> AArgs,
         const std::string& ATag = "") {
  TMyDebug::Instance().DebugOutput(AFormat, AArgs, false, true, ATag);
}

}  // namespace

// Realtime times get today's date added, while others stay a bare time of day. Unreadable text and
// midnight both give 0.
TDateTime TYuantaLib::GetCheTime(const std::string& ATimeText, bool AIsRealtime) {
  const TDateTime t = TimeOfNormalised(ATimeText);
  if (t <= 0) return 0;
  return AIsRealtime ? Date() + t : t;
}

// Always adds today's date; unreadable text gives 0.
TDateTime TYuantaLib::GetIndexChartTime(const std::string& ATimeText) {
  const TDateTime t = TimeOfNormalised(ATimeText);
  return t > 0 ? Date() + t : 0;
}

// Registers feed 11 for every stock in the store, so with an empty store it registers nothing; it
// is useful only after UpdateStocks.
void TYuantaLib::RegisterAuto11All() {
  TStocks::Instance().Iterate([this](const auto& s) { RegisterAuto11(s->StockCode()); });
}

void TYuantaLib::RegisterAuto12All() {
  TStocks::Instance().Iterate([this](const auto& s) { RegisterAuto12(s->StockCode()); });
}

void TYuantaLib::RegisterAuto19() {
  RegisterAuto19("0001");
  RegisterAuto19("1001");
}

void TYuantaLib::UnRegisterAuto19() {
  UnRegisterAuto19("1001");
  UnRegisterAuto19("2001");
}

// Runs in this order: start the auto-registration timer, load accounts, then stocks, register the
// notice and index feeds, and then read the user id, which needs the accounts. It ends by
// reporting the current market status with delta 0, marked as not from the server.
void TYuantaLib::ProcessLoggedIn() {
  Log("로그인 성공-시작", {});
  FAutoRegTimer->start();
  UpdateAccounts();
  UpdateStocks();
  RegisterAuto78();
  RegisterAuto19();
  UpdateHtsUserId();
  if (OnMarketStatus) OnMarketStatus(FMarketStatus, 0, false);
  Log("로그인 성공-완료", {});
}

bool TYuantaLib::IsAuto74TimerActive() const { return FAuto74Timer->isActive(); }
bool TYuantaLib::IsAuto74DeferTimerActive() const { return FAuto74DeferTimer->isActive(); }

// Routes a feed id to its parser. Only "1b" is matched regardless of case, and unknown ids are
// ignored.
void TYuantaLib::DispatchAuto(const std::string& AAutoId) {
  if (AAutoId == "11")
    ProcessAuto11(true);
  else if (AAutoId == "12")
    ProcessAuto12();
  else if (AAutoId == "70")
    ProcessAuto70();
  else if (AAutoId == "74")
    ProcessAuto74();
  else if (AAutoId == "78")
    ProcessAuto78();
  else if (text::SameNoCase(AAutoId, "1b"))
    ProcessAuto1B();
  else if (AAutoId == "19")
    ProcessAuto19();
}

// The realtime path reads block "11" and the other path reads "300001". The last realtime time is
// stamped before the disable check, so it advances even while processing is switched off.
void TYuantaLib::ProcessAuto11(bool AIsRealtime) {
  const std::string dso = AIsRealtime ? "11" : "300001";
  if (AIsRealtime) FLastRealtimeChekyeolTime = Now();
  if (DisableRealtimeChe) return;
  const TBlockReader r{FApi, dso};
  // In test mode the code comes from the test setting instead of the message.
  const std::string code = FTestAuto11 ? FTestAuto11_JongCode : text::Trim(r.S("jongcode", 10));
  const auto stock = TStocks::Instance().Find(code);
  // Codes that are not in the stock store are ignored.
  if (!stock) return;
  const auto cur = static_cast<int32_t>(r.I("curjuka"));
  const auto debi = static_cast<int32_t>(r.I("debi"));
  const double debirate = r.D("debirate");
  const auto volume = static_cast<int32_t>(r.I("volume"));
  const auto open = static_cast<int32_t>(r.I("startjuka"));
  const auto high = static_cast<int32_t>(r.I("highjuka"));
  const auto low = static_cast<int32_t>(r.I("lowjuka"));
  const std::string time = text::Trim(r.S("time2"));
  const uint8_t side = r.A("nowvol");
  const double strength = r.D("chegyulrate");
  // Only realtime messages with positive open, high, low and current prices and a time produce an
  // item, so the non-realtime path reads the block but emits nothing.
  if (!AIsRealtime || open <= 0 || high <= 0 || low <= 0 || cur <= 0 || time.empty()) return;
  const TCheItem item =
      TCheItem::Create(code, stock->StockName(), debi, debirate, GetCheTime(time, true), open, high,
                       low, cur, volume, side == 66 ? 1 : 0, strength);
  if (OnCheItem) OnCheItem(item);
}

// Parses an order-book message into the stock's THogas. FLastRealtimeHogaTime is stamped before
// any check. For the stock selected for the web, FHogaJO is rebuilt from scratch and HogaChanged
// is set; a message for any other stock clears HogaChanged.
void TYuantaLib::ProcessAuto12() {
  FLastRealtimeHogaTime = Now();
  const TBlockReader r1{FApi, "12", "OutBlock1"};
  const TBlockReader r3{FApi, "12", "OutBlock3"};
  std::string code = text::Trim(r1.S("jongcode", 10));
  const std::string name = text::Trim(r1.S("jongname", 1024));
  // When the message has a name but no code, the code is looked up by name.
  if (code.empty() && !name.empty()) code = TStocks::Instance().StockCode(name);
  const auto stock = TStocks::Instance().Find(code);
  if (!stock) return;
  const bool selected = stock->StockCode() == FSelectedStockCodeForWeb;
  const int32_t rows = FApi.GetRowCount("12", "OutBlock2");
  boost::json::array levels;
  if (selected) {
    FHogaJO.clear();
    FHogaJO["#"] = code;
    FHogaJO["@"] = stock->StockName();
    FHogaJO["vigubun"] = r1.S("vigubun");
    for (const char* f : {"medotot", "mesutot", "diffmesumedo", "medodebitot", "mesudebitot"})
      FHogaJO[f] = r3.I(f);
    FHogaJO["dongsigubun"] = TBlockReader{FApi, "12", "OutBlock2", 0}.I("dongsigubun");
    FHogaJO["expectjuka"] = r3.I("expectjuka");
    FHogaJO["expectvol"] = r3.I("expectvol");
    FHogaJO["expectrate"] = r3.F("expectrate");
    FHogaJO["expectdebi"] = r3.I("expectdebi");
    FHogaJO["expectdebi_sign"] = r3.A("expectdebi");
    FHogaJO["time"] = r3.S("time");
    FHogaJO["standardjuka"] = stock->StdPrice;
  }
  auto& book = stock->Hogas();
  // Only the book's ten levels are kept; further rows change nothing.
  for (int32_t i = 0; i < std::min(rows, THogaList::LevelCount); ++i) {
    const TBlockReader r2{FApi, "12", "OutBlock2", i};
    const auto sell = static_cast<int32_t>(r2.I("medohoka"));
    const uint8_t sellSign = r2.A("medohoka");
    // A zero price gets zero change and zero volume, whatever the block holds.
    const auto sellChange = sell ? static_cast<int32_t>(r2.I("medodebi")) : 0;
    const auto sellVol = sell ? static_cast<int32_t>(r2.I("medovol")) : 0;
    const auto buy = static_cast<int32_t>(r2.I("mesuhoka"));
    const uint8_t buySign = r2.A("mesuhoka");
    const auto buyChange = buy ? static_cast<int32_t>(r2.I("mesudebi")) : 0;
    const auto buyVol = buy ? static_cast<int32_t>(r2.I("mesuvol")) : 0;
    // Row i fills sell level 9 - i and buy level i, so row 0 lands at the best end of both sides;
    // row 2, for example, goes to sell level 7 and buy level 2.
    book.UpdateMedoHoga(THogaList::LevelCount - 1 - i, sell, sellSign, sellVol, sellChange);
    book.UpdateMesuHoga(i, buy, buySign, buyVol, buyChange);
    if (selected)
      levels.push_back(boost::json::object{{"medohoka", sell},
                                           {"medohoka_sign", sellSign},
                                           {"mesuhoka", buy},
                                           {"mesuhoka_sign", buySign},
                                           {"medovol", sellVol},
                                           {"mesuvol", buyVol},
                                           {"medodebi", sellChange},
                                           {"mesudebi", buyChange}});
  }
  if (selected) FHogaJO["+"] = std::move(levels);
  // Totals are recomputed only after every level is written, so TotalVol and GrandVol reflect the
  // whole message.
  book.CalcValues();
  book.DebugOutput();
  stock->LastRealtimeHogaTime = Now();
  // The stock's best prices change only when the book has a nonzero one, so a zero best level
  // keeps the last known price.
  if (const int32_t p = book.MedoHogaPrice()) stock->MedoHoga = p;
  if (const int32_t p = book.MesuHogaPrice()) stock->MesuHoga = p;
  HogaChanged = selected;
}

// Logs a fill notice by order number. Its kind comes from the first byte of gubun48, or from a
// zero char when gubun48 is empty.
void TYuantaLib::ProcessAuto70() {
  const TBlockReader r{FApi, "70"};
  const auto orderNo = static_cast<int32_t>(r.I("ordno"));
  const std::string gubun = r.S("gubun48", 2);
  const char g = gubun.empty() ? '\0' : gubun[0];
  FLastAuto70Time = Now();
  Log("[주문번호: %d] %s 체결통보가 수신되었습니다.", {orderNo, FillNoticeKind(g)});
}

// Acts only on notices for the default account and throttles refreshes. Each notice also restarts
// the settle timer, so that timer expires only Auto74SettleMs after the last notice of a burst.
void TYuantaLib::ProcessAuto74() {
  const TBlockReader r{FApi, "74"};
  const std::string acct = text::Trim(r.S("custseq"));
  if (acct.empty() || acct != TMyAccounts::Instance().DefaultAccId()) return;
  Log("[계좌번호:%s] 실시간계좌를 수신하였습니다.", {LogSafeText(acct)});
  const TDateTime now = Now();
  // With a delay of D, a first notice at 0 ms requests data at once. A second notice at D/2 ms
  // starts the D ms timer instead, and any further notices arrive while that timer runs and start
  // nothing more.
  if (MilliSecondsBetween(now, FLastAuto74Time) >= Auto74DelayMs) {
    FLastAuto74Time = now;
    RequestAccountData();
  } else if (!FAuto74Timer->isActive()) {
    FDeferAuto74Time = now;
    FAuto74Timer->start(Auto74DelayMs);
  }
  FAuto74DeferTimer->stop();
  FAuto74DeferTimer->start(Auto74SettleMs);
}

// Stamps the refresh time itself, so timer-driven calls also reset the throttle, then queues four
// requests with null callbacks.
void TYuantaLib::RequestAccountData() {
  FLastAuto74Time = Now();
  auto& q = TRequests::Instance();
  q.Request210006(nullptr);
  q.Request202021(nullptr);
  q.Request204006();
  q.Request210016(Date(), nullptr);
}

// The D+2 deposit settles a while after the last account notice.
void TYuantaLib::RequestDeferredBalance() { TRequests::Instance().Request202021(nullptr); }

// The strength is not known yet: ask for it, so the next signal has it.
void TYuantaLib::RequestChegyulrate(const std::string& AStockCode) {
  TRequests::Instance().Request313001(AStockCode, nullptr);
}

// Only id 6 with one of the two type texts is considered. The message text then chooses the new
// status and an optional minute offset.
void TYuantaLib::ProcessAuto78() {
  const TBlockReader r{FApi, "78"};
  const uint16_t id = r.W("id");
  const std::string type = text::Trim(r.S("type"));
  const std::string msg = text::Trim(r.S("msg"));
  const std::string date = std::to_string(r.I("date"));
  const std::string time = std::to_string(r.I("time"));
  if (id != 6 || (type != "100000000000" && type != "200000000000")) return;
  const auto has = [&](const char* AText) { return msg.find(AText) != std::string::npos; };
  const TMarketStatus status = MarketStatusOfNotice(msg);
  int32_t delta = 0;
  // The first listed phrase found in the message sets delta; when none is found, delta stays 0.
  for (const auto& [t, d] : {std::pair{"20분전", -20},
                             {"10분전", -10},
                             {"5분전", -5},
                             {"3분전", -3},
                             {"2분전", -2},
                             {"1분전", -1}})
    if (has(t)) {
      delta = d;
      break;
    }
  const int32_t n = static_cast<int32_t>(status);
  const int32_t o = static_cast<int32_t>(FMarketStatus);
  Log("ProcessAuto78|장운영상태| 서버수신후변경전|신규상태=%d|이전상태=%d Date:%s, Time:%s, "
      "Id:%d, Type:%s, Msg:%s",
      {n, o, LogSafeText(date), time, static_cast<int32_t>(id), LogSafeText(type),
       LogSafeText(msg)});
  // A message that maps to no status is logged once and changes nothing.
  if (status == TMarketStatus::msNone) return;
  Log("ProcessAuto78|장운영상태|서버수신후변경|신규상태=%d|이전상태=%d Date:%s, Time:%s, "
      "Id:%d, Type:%s, Msg:%s",
      {n, o, LogSafeText(date), time, static_cast<int32_t>(id), LogSafeText(type),
       LogSafeText(msg)});
  // The state is stored before the event fires, so a handler that reads FMarketStatus sees the new
  // value.
  FMarketStatusFromServerReceived = true;
  FMarketStatus = status;
  if (OnMarketStatus) OnMarketStatus(status, delta, true);
}

// In test mode every field except gubun and filler is replaced by the test settings.
void TYuantaLib::ProcessAuto1B() {
  const TBlockReader r{FApi, "1b"};
  std::string fullCode = text::Trim(r.S("jongcode"));
  std::string type = text::Trim(r.S("type"));
  auto value = static_cast<int32_t>(r.I("value"));
  auto valueBef = static_cast<int32_t>(r.I("valuebef"));
  std::string time = text::Trim(r.S("time"));
  if (FTestAuto1B) {
    fullCode = FTestAuto1B_JongCodeOrg;
    type = FTestAuto1B_Type;
    time = FTestAuto1B_Time;
    value = FTestAuto1B_Value;
    valueBef = FTestAuto1B_ValueBef;
  }
  // The last six characters form the stock code, so a 12-character code keeps characters 7 to 12;
  // shorter codes are kept whole.
  const std::string code = fullCode.size() > 6 ? fullCode.substr(fullCode.size() - 6) : fullCode;
  auto& stocks = TStocks::Instance();
  const std::string name = stocks.StockName(code);
  boost::json::object jo{{"type", type},
                         {"value", value},
                         {"valuebef", valueBef},
                         {"time", time},
                         {"gubun", r.S("gubun")},
                         {"filler", r.S("filler")},
                         {"#", code},
                         {"@", name}};
  const auto stock = stocks.Stock(code, name);
  const auto is = [&](const char* AType) { return text::SameNoCase(type, AType); };
  // Stock signals are the rows whose code begins with six zeros; the futures branch needs no such
  // prefix.
  const bool signal = fullCode.starts_with("000000");
  // A sell signal is only logged, and only with a code, a name, a positive previous value and the
  // expert-logic run mode; kind 1 is never logged.
  const auto sell = [&](int32_t AKind) {
    if (code.empty() || name.empty() || valueBef <= 0 || !TRunParams::Instance().IsExptLogic() ||
        AKind == 1)
      return;
    if (AKind == 0)
      Log("실시간매도|신호종류=0|종목코드=%s|종목명=%s|시간=%s|매도가=%.0n",
          {LogSafeText(code), LogSafeText(name), LogSafeText(time), static_cast<double>(valueBef)},
          "REALTIME");
    else
      Log("실시간매도|신호종류=%d|종목코드=%s|종목명=%s|시간=%s|매도가=%.0n",
          {AKind, LogSafeText(code), LogSafeText(name), LogSafeText(time),
           static_cast<double>(valueBef)},
          "REALTIME");
  };
  // A buy signal for a registered stock whose strength is already known is only logged. Otherwise
  // it is logged and the strength is requested.
  const auto buy = [&] {
    const std::string json = JsonWrite(jo, false);
    if (stock->Chegyulrate > 0 && stock->IsSiseRegistered) {
      Log("실시간매수신호|기존체결강도|종목코드=%s|종목명=%s|체결강도=%.2n|Json=%s",
          {LogSafeText(code), LogSafeText(name), stock->Chegyulrate, LogSafeText(json, 2000)},
          "REALTIME");
      return;
    }
    Log("실시간매수신호|체결강도조회전|종목코드=%s|종목명=%s|체결강도=%.2n|Json=%s",
        {LogSafeText(code), LogSafeText(name), stock->Chegyulrate, LogSafeText(json, 2000)},
        "REALTIME");
    RequestChegyulrate(code);
  };
  if (is("2") && fullCode.starts_with("F000")) {
    KospiFuture60MStrengthRealtimeReceived = true;
    KospiFuture60MStrengthRealtimeTime = Now();
    // Logs the value and its integer quotient by 25; for example, 130 gives 5.
    Log("선물60분봉강도|값:%d|계산값:%d", {value, value / 25}, "REALTIME");
  } else if (signal && (is("8") || is("A"))) {
    jo["_type"] = 0;
    is("8") ? buy() : sell(0);
  } else if (signal && (is("B") || is("C"))) {
    jo["_type"] = 1;
    jo["_st"] = SignalStateFromValue(value) ? 1 : 0;
    is("B") ? buy() : sell(1);
  } else if (signal && (is("D") || is("E"))) {
    jo["_type"] = 2;
    is("D") ? buy() : sell(2);
  }
}

// Builds an index bar with short keys, cutting prices to two decimals. The bar is passed on only
// when open, high, low and close are positive, the time reads, its date is not after today and a
// handler is set.
void TYuantaLib::ProcessAuto19() {
  const TBlockReader r{FApi, "19"};
  const std::string ti = text::Trim(r.S("time"));
  const TDateTime t = GetIndexChartTime(ti);
  const auto cut = [](double AValue) { return TruncDecimals(2, AValue); };
  boost::json::object jo{{"uc", text::Trim(r.S("upcode"))},
                         {"ti", ti},
                         {"t", t},
                         {"ch", cut(r.F("debi2"))},
                         {"o", cut(r.F("startjisu"))},
                         {"h", cut(r.F("highjisu"))},
                         {"l", cut(r.F("lowjisu"))},
                         {"c", cut(r.F("jisu"))},
                         {"v", r.I("volume")},
                         {"m", r.I("money")},
                         {"nv", r.I("nowvol")},
                         {"cr", cut(r.D("rate"))}};
  const auto positive = [&](const char* k) { return jo.at(k).to_number<double>() > 0; };
  if (positive("o") && positive("h") && positive("l") && positive("c") && t > 0 &&
      DateOf(t) <= Date() && OnCompositeIndexChart)
    OnCompositeIndexChart(jo);
}

}  // namespace vantora::hts

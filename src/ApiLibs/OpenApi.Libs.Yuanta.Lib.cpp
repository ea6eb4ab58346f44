/*
 * Implements the trading copy's library wrapper on top of the process's TYuantaApi. It loads the
 * account, stock and futures masters into the caller's callbacks and into local lookup maps. It
 * tracks market status from the local clock until a server notice arrives, and it decodes the
 * real-time feeds into JSON objects or order-book lines for optional callbacks. LoadStocks must
 * run before GetJang, GetStockName and GetJangCode can return anything but their defaults.
 * ProcessLoggedIn registers the feeds, and a lost connection empties the request queue.
 */
#include "OpenApi.Libs.Yuanta.Lib.h"

#include <QTimer>

#include <boost/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "OpenApi.Libs.Yuanta.DSOIdMan.h"
#include "OpenApi.Libs.Yuanta.NewsData.h"
#include "OpenApi.Libs.Yuanta.Requests.h"
#include "Platform.DateTime.h"
#include "Platform.Guard.h"
#include "Platform.JsonWriter.h"
#include "Utils.MyDebug.h"
#include "Yuanta.Lib.BlockReader.h"
#include "Yuanta.Requests.Quotes.h"
#include "Yuanta.Utils.Str.h"

namespace vantora::oalib {

namespace {

using yuanta::Cp949ToUtf8;
using yuanta::TrimU8;

// Bytes [AFrom, ATo) of the line buffer, up to the first zero byte, trimmed, as UTF-8.
std::string Field(const char* ABuf, size_t AFrom, size_t ATo) {
  const char* b = ABuf + AFrom;
  // strnlen stops at the first zero byte inside [AFrom, ATo), so the zero padding of a short line
  // shortens the field instead of leaking into it.
  const size_t n = strnlen(b, ATo - AFrom);
  return TrimU8(Cp949ToUtf8(std::string_view(b, n)));
}

}  // namespace

TYuantaLib::TYuantaLib()
    : TYuantaLibBase(oalib::TYuantaApi::Instance()) {
  // The status starts from the clock; ProcessAuto78 replaces it once the server reports one.
  FMarketStatus = GetMarketStatusByLocalTime();
  FAutoRegTimer->start();
}

void TYuantaLib::ReportSystemNotice(const std::string& AText) {
  TMyDebug::Instance().DebugOutput("[ProcessApiMsgSystemMessage] %s", {AText}, false, true,
                                   "유안타");
  if (OnSystemMessage) OnSystemMessage(AText);
}

void TYuantaLib::ConnectedChanged(bool AConnected) {
  if (AConnected) {
    if (OnConnnected) OnConnnected();
    return;
  }
  if (OnDisconnected) OnDisconnected();
  // Queued requests are dropped only after the disconnect callback has run.
  TRequests::Instance().Clear();
}

yuanta::IRequestQueue& TYuantaLib::Requests() { return TRequests::Instance(); }

const yuanta::TDSOIdManBase& TYuantaLib::DSOIds() const { return TDSOIdMan::Instance(); }

void TYuantaLib::AfterRequestError() { TRequests::Instance().UpdateStaledState(); }

void TYuantaLib::LoadAccounts(const TYuantaLibIterateAccounts& AIter) {
  if (!AIter) return;
  const int32_t count = FApi.GetAccountCount();
  for (int32_t i = 0; i < count; ++i) {
    std::string acct, name, nick;
    // An account whose id or type-1 info cannot be read is skipped. A failed nickname read is
    // tolerated and leaves the nickname empty.
    if (FApi.GetAccount(i, acct, 64) != yuanta::YOA_OK) continue;
    if (FApi.GetAccountInfo(1, acct, name, 1024) != yuanta::YOA_OK) continue;
    FApi.GetAccountInfo(2, acct, nick, 1024);
    acct = TrimU8(acct);
    name = TrimU8(name);
    nick = TrimU8(nick);
    TMyDebug::Instance().DebugOutput("UpdateAdccounts|AccId:%s|AccName:%s|AccNickName:%s",
                                     {LogSafeText(acct), LogSafeText(name), LogSafeText(nick)},
                                     false, true, "");
    AIter(acct, name, nick);
  }
}

void TYuantaLib::LoadStocks(const TYuantaLibIterateStocks& AIter) {
  if (!AIter) return;
  for (int32_t market : {0, 107}) {
    const int32_t count = FApi.GetCodeCount(market);
    for (int32_t i = 0; i < count; ++i) {
      std::string code, name, jang, stdCode;
      FApi.GetCodeInfoByIndex(market, 0, i, code, 64);
      FApi.GetCodeInfoByIndex(market, 2, i, name, 64);
      FApi.GetCodeInfoByIndex(market, 4, i, jang, 64);
      uint8_t jangCode = 0;
      // Only these three jang values are kept, mapped to codes: for example, "11" becomes 2. Any
      // other value skips the entry, so it reaches neither the maps nor the callback.
      if (jang == "1")
        jangCode = 1;
      else if (jang == "11")
        jangCode = 2;
      else if (jang == "16")
        jangCode = 11;
      else
        continue;
      // The standard code is fetched only for entries that are kept.
      FApi.GetCodeInfoByIndex(market, 1, i, stdCode, 64);
      // A code listed twice keeps the values from its last occurrence.
      FStockNameDic[code] = name;
      FJangGubunDic[code] = jang;
      FJangGubunCodeDic[code] = jangCode;
      AIter(code, name, jang, stdCode);
    }
  }
}

void TYuantaLib::LoadFutures(const TYuantaLibIterateFutures& AIter) {
  if (!AIter) return;
  std::string folder = FApi.DllPath();
  // A slash is added unless DllPath already ends in one. A missing table file returns silently
  // without calling AIter.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::filesystem::path file = folder + "table/master.tbl";
  std::ifstream in(file, std::ios::binary);
  if (!in) return;
  std::string line;
  while (std::getline(in, line)) {
    // Strips the carriage return of CRLF lines so that it is never copied into the fixed-width
    // buffer.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("421", 0) != 0) continue;
    char buf[121] = {};
    // The buffer starts zeroed and takes at most 120 bytes, so a shorter line leaves zeros where
    // Field stops reading. The byte ranges are passed in the order 0–14, 26–80, 14–26, 80–120.
    std::memcpy(buf, line.data(), std::min<size_t>(line.size(), 120));
    AIter(Field(buf, 0, 14), Field(buf, 26, 80), Field(buf, 14, 26), Field(buf, 80, 120));
  }
}

std::string TYuantaLib::GetJang(const std::string& AStockCode) const {
  const auto it = FJangGubunDic.find(AStockCode);
  return it == FJangGubunDic.end() ? std::string() : it->second;
}

std::string TYuantaLib::GetStockName(const std::string& AStockCode) const {
  const auto it = FStockNameDic.find(AStockCode);
  return it == FStockNameDic.end() ? std::string() : it->second;
}

uint8_t TYuantaLib::GetJangCode(const std::string& AStockCode) const {
  const auto it = FJangGubunCodeDic.find(AStockCode);
  // An unknown code yields 1, not 0.
  return it == FJangGubunCodeDic.end() ? 1 : it->second;
}

bool TYuantaLib::IsETF(const std::string& AItemCode) {
  // True only when the returned text is exactly "1"; a failed call returns an empty string and
  // therefore false.
  return static_cast<oalib::TYuantaApi&>(FApi).GetCodeInfo(3, 5, AItemCode) == "1";
}

TMarketStatus TYuantaLib::GetMarketStatusByLocalTime() {
  // For example, 08:59 gives msNone, 15:25 gives msSHogaTime, and 15:30 or later gives msClosed.
  const TDateTime t = Time();
  if (t < EncodeTime(9, 0, 0, 0)) return TMarketStatus::msNone;
  if (t < EncodeTime(15, 20, 0, 0)) return TMarketStatus::msOpened;
  if (t < EncodeTime(15, 30, 0, 0)) return TMarketStatus::msSHogaTime;
  return TMarketStatus::msClosed;
}

void TYuantaLib::SetMarketStatus(TMarketStatus AValue) {
  // An unchanged value produces neither a log line nor a callback.
  if (AValue == FMarketStatus) return;
  const TMarketStatus old = FMarketStatus;
  TMyDebug::Instance().DebugOutput(">>>>>>>>>>>>> 현재 장운영상태=%d|이전 장운영상태=%d",
                                   {static_cast<int32_t>(AValue), static_cast<int32_t>(old)}, false,
                                   true, "");
  FMarketStatus = AValue;
  // The callback receives the new value and then the old one, and it runs before TradeDisabled is
  // updated. msSHogaTime leaves TradeDisabled as it was.
  if (OnMarketStatusChanged) OnMarketStatusChanged(AValue, old);
  if (AValue == TMarketStatus::msNone || AValue == TMarketStatus::msClosed)
    TradeDisabled = true;
  else if (AValue == TMarketStatus::msOpened)
    TradeDisabled = false;
}

void TYuantaLib::CheckUpdateMarketStatusByLocalTime() {
  // Once a server notice has set the status, the local clock no longer changes it.
  if (!MarketStatusFromServerReceived) SetMarketStatus(GetMarketStatusByLocalTime());
}

oa::TVIType TYuantaLib::GetVIType(int32_t AValue) {
  switch (AValue) {
    case 1:
      return oa::TVIType::vtStatic;
    case 2:
      return oa::TVIType::vtDynamic;
    case 3:
      return oa::TVIType::vtBoth;
    default:
      return oa::TVIType::vtNone;
  }
}

oa::TDongsiType TYuantaLib::GetDongsiType(int32_t AValue) {
  switch (AValue) {
    case 1:
      return oa::TDongsiType::dtDonsi;
    case 2:
      return oa::TDongsiType::dtDongsiExt;
    default:
      return oa::TDongsiType::dtNone;
  }
}

// ---- real-time feeds of the trading copy ---------------------------------------------------

void TYuantaLib::DispatchAuto(const std::string& AAutoId) {
  // Each pair shares one handler, and the id is passed along so the handler reads its blocks under
  // the id that actually arrived.
  if (AAutoId == "11" || AAutoId == "31")
    ProcessAuto11(AAutoId);
  else if (AAutoId == "12" || AAutoId == "32")
    ProcessAuto12(AAutoId);
  else if (AAutoId == "70")
    ProcessAuto70();
  else if (AAutoId == "74")
    ProcessAuto74();
  else if (AAutoId == "78")
    ProcessAuto78();
  // "1b" (any case): signals are not used by this copy.
}

void TYuantaLib::ProcessLoggedIn() {
  // The user id is cleared first, so it stays empty if no account yields one.
  FUserIdByHTS.clear();
  FAutoRegTimer->start();
  for (const char* id : {"70", "74", "78", "1b"}) RegisterAuto(id, "");
  UpdateHtsUserId();
}

void TYuantaLib::UpdateHtsUserId() {
  const int32_t count = FApi.GetAccountCount();
  for (int32_t i = 0; i < count; ++i) {
    std::string acct, name, nick, userId;
    if (FApi.GetAccount(i, acct, 64) != yuanta::YOA_OK) continue;
    if (FApi.GetAccountInfo(1, acct, name, 1024) != yuanta::YOA_OK) continue;
    FApi.GetAccountInfo(2, acct, nick, 1024);
    // The first account whose id, name and type-4 info all read successfully sets the user id; the
    // loop ends there.
    if (FApi.GetAccountInfo(4, acct, userId, 256) != yuanta::YOA_OK) continue;
    FUserIdByHTS = TrimU8(userId);
    TMyDebug::Instance().DebugOutput("UpdateHtsUserId|UserId=%s", {LogSafeText(FUserIdByHTS)},
                                     false, true, "");
    return;
  }
}

using yuanta::TBlockReader;

void TYuantaLib::ProcessAuto11(const std::string& ADsoId) {
  FLastRealtimeChekyeolTime = Now();
  const TBlockReader r{FApi, ADsoId};
  boost::json::object jo;
  // In test mode, a preset code replaces the one read from the block.
  const std::string code = FTestAuto11 ? FTestAuto11_JongCode : r.S("jongcode", 10);
  jo["#"] = code;
  for (const char* f : {"curjuka", "startjuka", "highjuka", "lowjuka", "medohoka", "mesuhoka"}) {
    jo[f] = r.I(f);
    // Each price is paired with a "_sign" value taken through A.
    jo[std::string(f) + "_sign"] = r.A(f);
  }
  jo["debi"] = r.I("debi");
  jo["debirate"] = r.D("debirate");
  jo["time"] = r.S("time2");
  jo["hightime"] = r.S("hightime");
  jo["lowtime"] = r.S("lowtime");
  jo["nowvol"] = r.I("nowvol");
  // This sign is stored as a one-character string, unlike the other signs.
  jo["nowvol_sign"] = std::string(1, static_cast<char>(r.A("nowvol")));
  jo["nowmoney"] = r.I("nowmoney");
  jo["jang"] = r.S("jang");
  jo["chegyulrate"] = r.F("chegyulrate");
  jo["mesusumvolume"] = r.I("mesusumvolume");
  jo["medosumvolume"] = r.I("medosumvolume");
  for (const char* f : {"upjuka", "downjuka"}) {
    jo[f] = r.I(f);
    jo[std::string(f) + "_sign"] = r.A(f);
  }
  jo["volume"] = r.I("volume");
  jo["money"] = r.I("money");
  jo["sisegubun"] = r.S("sisegubun");
  jo["updowngubun"] = r.S("updowngubun");
  jo["sisesec"] = r.S("sisesec");
  jo["siserate"] = r.I("siserate");
  jo["updownflag"] = r.S("updownflag");
  jo["befminvol"] = r.I("befminvol");
  jo["befmindebi"] = r.I("befmindebi");
  for (const char* f : {"startdebirate", "highdebirate", "lowdebirate"}) jo[f] = r.D(f);
  if (OnRealtimeChekyeol) OnRealtimeChekyeol(code, jo);
}

void TYuantaLib::ProcessAuto12(const std::string& ADsoId) {
  FLastRealtimeHogaTime = Now();
  TBlockReader r1{FApi, ADsoId, "OutBlock1"};
  TBlockReader r3{FApi, ADsoId, "OutBlock3"};
  const std::string code = r1.S("jongcode", 10);
  const std::string name = r1.S("jongname", 1024);
  const std::string time = r3.S("time", 10);
  // lines can be null. The order-book rows are then still read but applied nowhere, and
  // ExecHogaLinesChange receives the null pointer.
  const auto lines = oa::THogaMan::Instance().HogaLines(code);
  if (lines) {
    auto& d = lines->Data;
    d.ItemCode = code;
    d.TimeStamp = Now();
    d.Time = yuanta::TimeOfDayText(time);
    d.VIType = GetVIType(static_cast<int32_t>(r1.I("vigubun")));
    d.TotalVolSell = r3.I("medotot");
    d.TotalVolBuy = r3.I("mesutot");
    d.OvertimeTotalVolSell = r3.I("medototto");
    d.OvertimeTotalVolBuy = r3.I("mesutotto");
    d.DiffBuySell = r3.I("diffmesumedo");
    d.TotalVolChangeSell = r3.I("medodebitot");
    d.TotalVolChangeBuy = r3.I("mesudebitot");
    d.DongsiType = GetDongsiType(static_cast<int32_t>(r3.I("dongsigubun")));
    d.ExpectPrice = r3.I("expectjuka");
    d.ExpectVol = r3.I("expectvol");
    d.ExpectRate = r3.F("expectrate");
    d.ExpectChange = r3.I("expectdebi");
  }
  const int32_t rows = FApi.GetRowCount(ADsoId, "OutBlock2");
  for (int32_t i = 0; i < rows; ++i) {
    const TBlockReader r2{FApi, ADsoId, "OutBlock2", i};
    const int64_t sell = r2.I("medohoka");
    const uint8_t sellSign = r2.A("medohoka");
    // When a price is zero, its change and volume are set to zero instead of being read.
    const int64_t sellChange = sell ? r2.I("medodebi") : 0;
    const int64_t sellVol = sell ? r2.I("medovol") : 0;
    const int64_t buy = r2.I("mesuhoka");
    const uint8_t buySign = r2.A("mesuhoka");
    const int64_t buyChange = buy ? r2.I("mesudebi") : 0;
    const int64_t buyVol = buy ? r2.I("mesuvol") : 0;
    // Rows beyond the book's depth change nothing.
    if (lines) {
      lines->Update(oa::THogaLineType::htSell, i, sell, sellSign, sellVol, sellChange);
      lines->Update(oa::THogaLineType::htBuy, i, buy, buySign, buyVol, buyChange);
    }
  }
  // An empty name leaves the stored item name unchanged.
  if (lines && !name.empty()) lines->ItemName = name;
  ExecHogaLinesChange(lines);
}

void TYuantaLib::ProcessAuto70() {
  const TBlockReader r{FApi, "70"};
  boost::json::object jo;
  for (const char* f : {"jijumno", "market", "jang"}) jo[f] = r.S(f);
  for (const char* f : {"ordno", "cheno", "origno", "jumunuv", "jumunqty", "corqty", "cheuv",
                        "cheqty", "chesum", "trtime"})
    jo[f] = r.I(f);
  for (const char* f : {"op_id", "custseq"}) jo[f] = r.S(f);
  jo["gubun48"] = r.I("gubun48");
  for (const char* f : {"stkcode", "stkname", "bpip", "trtime2", "price"}) jo[f] = r.S(f);
  const int32_t orderNo = static_cast<int32_t>(r.I("ordno"));
  const std::string gubunText = r.S("gubun48", 2);
  // The fill kind comes from the first character of gubun48, or from '\0' when that text is empty.
  const char gubun = gubunText.empty() ? '\0' : gubunText[0];
  const std::string kind = FillNoticeKind(gubun);
  FLastAuto70Time = Now();
  const std::string code = yuanta::TYuantaApi::MyStkNameToStocCode(r.S("stkcode"));
  TMyDebug::Instance().DebugOutput("[주문번호: %d] %s 체결통보가 수신되었습니다.|%s",
                                   {orderNo, kind, LogSafeText(JsonWrite(jo, false), 2000)}, false,
                                   true, "유안타");
  // The account callback runs before the per-stock callback, and both receive the same object.
  if (OnRealtimeAcctCheChanged)
    OnRealtimeAcctCheChanged(orderNo, static_cast<unsigned char>(gubun), kind, jo);
  if (OnRealtimeMyChekyeol) OnRealtimeMyChekyeol(code, jo);
}

void TYuantaLib::ProcessAuto74() {
  const TBlockReader r{FApi, "74"};
  const std::string acct = r.S("custseq");
  const std::string gubun = r.S("gubun");
  TMyDebug::Instance().DebugOutput("[계좌번호:%s] 실시간계좌를 수신하였습니다.",
                                   {LogSafeText(acct)}, false, true, "유안타");
  // This copy queues no account request; the refresh only stamps the time.
  FLastAuto74Time = Now();
  if (OnRealtimeAcctChanged) OnRealtimeAcctChanged(acct, gubun);
}

void TYuantaLib::ProcessAuto78() {
  const TBlockReader r{FApi, "78"};
  const int64_t fill1 = r.I("fill1");
  const uint16_t id = r.W("id");
  const std::string type = r.S("type");
  const std::string msg = TrimU8(r.S("msg"));
  const std::string date = std::to_string(r.I("date"));
  const std::string time = std::to_string(r.I("time"));
  const std::string fill2 = r.S("fill2");
  // Only id 6 with one of these two types counts as a market-status notice. Such a record always
  // returns here and is never treated as news.
  if (id == 6 && (type == "100000000000" || type == "200000000000")) {
    const TMarketStatus status = MarketStatusOfNotice(msg);
    TMyDebug::Instance().DebugOutput(
        "유안타|장운영상태|Date:%s, Time:%s, Id:%d, Type:%s, Msg:%s",
        {LogSafeText(date), time, id, LogSafeText(type), LogSafeText(msg)}, false, true, "장상태");
    // The status is applied only when it is recognised (not msNone) and differs from the current
    // one. Setting the received flag stops the local-clock updates from then on.
    if (status != TMarketStatus::msNone && status != FMarketStatus) {
      TMyDebug::Instance().DebugOutput(
          "유안타|장운영상태|서버수신후변경|신규상태=%d|이전상태=%d Date:%s, Time:%s, Id:%d, "
          "Type:%s, Msg:%s",
          {static_cast<int32_t>(status), static_cast<int32_t>(FMarketStatus), LogSafeText(date),
           time, id, LogSafeText(type), LogSafeText(msg)},
          false, true, "장상태");
      MarketStatusFromServerReceived = true;
      SetMarketStatus(status);
    }
    return;
  }
  // A news record: "000000" followed by the stock code in the type.
  if (!OnNewsEvent || fill1 != 1 || type.rfind("000000", 0) != 0) return;
  // For example, a type of "000000005930" yields the code "005930".
  const std::string code = type.substr(6);
  const auto item =
      TNewsData::Instance().Add(true, date, time, code, GetStockName(code), msg, fill2, id);
  OnNewsEvent(code, item);
  // The all-news callback also needs IsNewsAllEnabled; it receives the same item as OnNewsEvent.
  if (IsNewsAllEnabled && OnNewsAll) OnNewsAll(code, item);
}

}  // namespace vantora::oalib

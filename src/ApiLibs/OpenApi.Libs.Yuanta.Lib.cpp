#include "OpenApi.Libs.Yuanta.Lib.h"

#include <iconv.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "Platform.DateTime.h"
#include "Utils.MyDebug.h"

namespace vantora::oalib {

namespace {

std::string Trim(std::string_view AText) {
  size_t b = 0;
  size_t e = AText.size();
  while (b < e && static_cast<unsigned char>(AText[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(AText[e - 1]) <= ' ') --e;
  return std::string(AText.substr(b, e - b));
}

std::string Cp949ToUtf8(std::string_view AText) {
  if (AText.empty()) return {};
  iconv_t cd = iconv_open("UTF-8", "CP949");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(AText);
  std::string out(AText.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(AText.data());
  size_t inLeft = AText.size();
  char* o = out.data();
  size_t oLeft = out.size();
  iconv(cd, &in, &inLeft, &o, &oLeft);
  iconv_close(cd);
  out.resize(out.size() - oLeft);
  return out;
}

// Bytes [AFrom, ATo) of the line buffer, up to the first zero byte, trimmed, as UTF-8.
std::string Field(const char* ABuf, size_t AFrom, size_t ATo) {
  const char* b = ABuf + AFrom;
  const size_t n = strnlen(b, ATo - AFrom);
  return Trim(Cp949ToUtf8(std::string_view(b, n)));
}

}  // namespace

TYuantaLib::TYuantaLib() : TYuantaLibBase(oalib::TYuantaApi::Instance()) {
  FMarketStatus = GetMarketStatusByLocalTime();
  FAutoRegTimer->start();
}

bool TYuantaLib::Login(const std::string& AUserId, const std::string& AUserPwd,
                       const std::string& ACertiPwd, bool AIsSimul, bool ACertLoginEnabled) {
  return DoLogin(AUserId, AUserPwd, ACertiPwd, AIsSimul, ACertLoginEnabled);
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
  if (OnClearRequests) OnClearRequests();
}

void TYuantaLib::LoadAccounts(const TYuantaLibIterateAccounts& AIter) {
  if (!AIter) return;
  const int32_t count = FApi.GetAccountCount();
  for (int32_t i = 0; i < count; ++i) {
    std::string acct, name, nick;
    if (FApi.GetAccount(i, acct, 64) != yuanta::YOA_OK) continue;
    if (FApi.GetAccountInfo(1, acct, name, 1024) != yuanta::YOA_OK) continue;
    FApi.GetAccountInfo(2, acct, nick, 1024);
    acct = Trim(acct);
    name = Trim(name);
    nick = Trim(nick);
    TMyDebug::Instance().DebugOutput("UpdateAdccounts|AccId:%s|AccName:%s|AccNickName:%s",
                                     {acct, name, nick}, false, true, "");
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
      if (jang == "1")
        jangCode = 1;
      else if (jang == "11")
        jangCode = 2;
      else if (jang == "16")
        jangCode = 11;
      else
        continue;
      FApi.GetCodeInfoByIndex(market, 1, i, stdCode, 64);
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
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::filesystem::path file = folder + "table/master.tbl";
  std::ifstream in(file, std::ios::binary);
  if (!in) return;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("421", 0) != 0) continue;
    char buf[121] = {};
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
  return it == FJangGubunCodeDic.end() ? 0 : it->second;
}

bool TYuantaLib::IsETF(const std::string& AItemCode) {
  return static_cast<oalib::TYuantaApi&>(FApi).GetCodeInfo(3, 5, AItemCode) == "1";
}

TMarketStatus TYuantaLib::GetMarketStatusByLocalTime() {
  const TDateTime t = Time();
  if (t < EncodeTime(9, 0, 0, 0)) return TMarketStatus::msNone;
  if (t < EncodeTime(15, 20, 0, 0)) return TMarketStatus::msOpened;
  if (t < EncodeTime(15, 30, 0, 0)) return TMarketStatus::msSHogaTime;
  return TMarketStatus::msClosed;
}

void TYuantaLib::SetMarketStatus(TMarketStatus AValue) {
  if (AValue == FMarketStatus) return;
  const TMarketStatus old = FMarketStatus;
  TMyDebug::Instance().DebugOutput(">>>>>>>>>>>>> 현재 장운영상태=%d|이전 장운영상태=%d",
                                   {static_cast<int32_t>(AValue), static_cast<int32_t>(old)}, false,
                                   true, "");
  FMarketStatus = AValue;
  if (OnMarketStatusChanged) OnMarketStatusChanged(AValue, old);
  if (AValue == TMarketStatus::msNone || AValue == TMarketStatus::msClosed)
    TradeDisabled = true;
  else if (AValue == TMarketStatus::msOpened)
    TradeDisabled = false;
}

void TYuantaLib::CheckUpdateMarketStatusByLocalTime() {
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

}  // namespace vantora::oalib

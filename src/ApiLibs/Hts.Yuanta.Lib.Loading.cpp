// The HTS core's loading after a login: the account list, the HTS user id and the stock
// store from the library's code tables and the broker's master table; plus the small code
// lookups and the date and time texts the request classes read answers with.

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Hts.Stocks.h"
#include "Hts.Yuanta.Accounts.h"
#include "Hts.Yuanta.Lib.h"
#include "Hts.Yuanta.MasterFile.h"
#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Platform.Text.h"
#include "Utils.MyDebug.h"

namespace vantora::hts {

namespace {

// Market number passed to every code-table query in this file.
constexpr int32_t StockMarket = 3;

// Fund brands the program does not trade (each with its trailing blank).
constexpr const char* ExcludedPrefixes[] = {
    "1Q ",   "ACE ",  "DAISHIN343 ", "DB마이티 ",  "BNK ",      "FOCUS ",  "HANARO ",  "HK ",
    "IBK ",  "KB ",   "KCGI ",       "KIWOOM ",    "KoAct ",    "KODEX ",  "KOSEF ",   "PLUS ",
    "RISE ", "SOL ",  "TIGER ",      "TIMEFOLIO ", "TREX ",     "TRUE ",   "TRUSTON ", "UNICORN ",
    "N2 ",   "VITA ", "WON ",        "대신 ",      "마이다스 ", "마이티 ", "메리츠 ",  "미래에셋 ",
    "삼성 ", "신한 ", "에셋플러스 ", "키움 ",      "파워 ",     "하나 ",   "한투 ",    "흥국 "};

// Code page 949 bytes as UTF-8; false when they are not code page 949.
bool Cp949ToUtf8(std::string_view AText, std::string& AOut) {
  // The output is reset first, so a failed conversion leaves it empty. Empty input succeeds
  // without opening a converter.
  AOut.clear();
  if (AText.empty()) return true;
  iconv_t cd = iconv_open("UTF-8", "CP949");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Three output bytes per input byte plus slack is enough: a CP949 byte pair becomes at most
  // three UTF-8 bytes, and a single byte becomes one.
  std::string out(AText.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(AText.data());
  size_t inLeft = AText.size();
  char* o = out.data();
  size_t oLeft = out.size();
  const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
  iconv_close(cd);
  // A conversion error counts as failure, and so does input left unconverted, such as a lead byte
  // cut off at the end of the field.
  if (r == static_cast<size_t>(-1) || inLeft != 0) return false;
  out.resize(out.size() - oLeft);
  AOut = std::move(out);
  return true;
}

// Bytes [AFrom, ATo) of the zero-padded line buffer up to the first zero byte.
std::string_view Bytes(const char* ABuf, size_t AFrom, size_t ATo) {
  // strnlen stops at the first zero byte or after ATo - AFrom bytes. A zero-filled short line
  // therefore gives a shorter view, and the read never goes past the field.
  const char* b = ABuf + AFrom;
  return std::string_view(b, strnlen(b, ATo - AFrom));
}

bool IsYes(char C) { return C == 'Y' || C == 'y'; }

}  // namespace

// Maps the library's market text to the internal code: "1" gives 1, "11" gives 2 and "16" gives
// 11. Any other text, including empty text, gives 0.
uint8_t TYuantaLib::JangGubunToCode(const std::string& AJangGubun) {
  if (AJangGubun == "1") return 1;
  if (AJangGubun == "11") return 2;
  if (AJangGubun == "16") return 11;
  return 0;
}

// Returns the trimmed answer, or empty text when the library call fails, so callers cannot tell a
// failure from an empty answer.
std::string TYuantaLib::GetCodeInfoText(int32_t AInfoType, const std::string& AStockCode,
                                        int32_t ASize) {
  std::string text;
  if (FApi.GetCodeInfo(StockMarket, AInfoType, AStockCode, text, ASize) != yuanta::YOA_OK)
    return {};
  return text::Trim(text);
}

std::string TYuantaLib::GetJang(const std::string& AStockCode) {
  return GetCodeInfoText(4, AStockCode, 101);
}

// Codes that UpdateStocks never stored fall back to 1, the same code that "1" maps to.
uint8_t TYuantaLib::GetJangCode(const std::string& AStockCode) const {
  const auto it = FJangGubunCodeDic.find(AStockCode);
  return it == FJangGubunCodeDic.end() ? 1 : it->second;
}

bool TYuantaLib::IsETF(const std::string& AStockCode) {
  const std::string answer = GetCodeInfoText(5, AStockCode, 255);
  // No answer counts as "0": the master table decides.
  if (!answer.empty() && answer != "0") return true;
  return TYuanataMaster::Instance().IsETF(AStockCode);
}

bool TYuantaLib::IsETN(const std::string& AStockCode) {
  return TYuanataMaster::Instance().IsETN(AStockCode);
}

bool TYuantaLib::IsETP(const std::string& AStockCode) {
  return TYuanataMaster::Instance().IsETP(AStockCode);
}

bool TYuantaLib::IsPriorStock(const std::string& AStockCode) {
  return TYuanataMaster::Instance().IsPriorStock(AStockCode);
}

// A stock is excluded when it is an ETF, when its name starts with a listed prefix, or when its
// name contains the marker text anywhere. Because each prefix keeps its trailing blank, a name
// that equals the bare word does not match.
bool TYuantaLib::IsExcludedStock(const std::string& AStockCode, const std::string& AStockName) {
  if (IsETF(AStockCode)) return true;
  for (const char* prefix : ExcludedPrefixes)
    if (AStockName.starts_with(prefix)) return true;
  return AStockName.find("스팩") != std::string::npos;
}

// Seeds the stock store from master.tbl in the library folder. A missing file is skipped silently;
// a read error is logged and stops the pass.
void TYuantaLib::ExtractTest() {
  const std::string fileName = FInitInfo.DllPath + "table/master.tbl";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) return;
  std::ifstream in(fileName, std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && in.fail()) {
    LogFileFailure("TYuantaLib.ExtractTest", fileName);
    return;
  }
  // Fixed record width; each field is read by its byte offset within it.
  constexpr size_t LineSize = 119;
  int32_t lineNo = 0;
  // A byte-order mark turns the file into code page 949 first.
  for (const std::string& raw : TYuanataMaster::ReadAnsiLines(content)) {
    ++lineNo;
    const std::string line = text::Trim(raw);
    // Only lines whose first two characters are "01" or "11" are records; every other line is
    // skipped.
    if (!line.starts_with("01") && !line.starts_with("11")) continue;
    // A short line is still used. It is logged, then zero-padded into buf, so its missing fields
    // read as empty and its flags as not set.
    if (line.size() < LineSize)
      TMyDebug::Instance().DebugOutput("ExtractTest|짧은줄|Line:%d|Length:%d",
                                       {lineNo, static_cast<int32_t>(line.size())}, false, true,
                                       "Warning");
    char buf[LineSize] = {};
    // Longer lines are cut to 119 bytes, so nothing past the last flag byte is read.
    std::memcpy(buf, line.data(), std::min(line.size(), LineSize));
    // The code is bytes 8..13; the name is bytes 26..52 and is still CP949 in the file.
    const std::string code = text::Trim(std::string(Bytes(buf, 8, 14)));
    std::string name;
    if (!Cp949ToUtf8(Bytes(buf, 26, 53), name)) {
      TMyDebug::Instance().DebugOutput("ExtractTest|코드페이지오류|Line:%d|Code:%s",
                                       {lineNo, LogSafeText(code)}, false, true, "Warning");
      continue;
    }
    name = text::Trim(name);
    if (code.empty()) {
      TMyDebug::Instance().DebugOutput("ExtractTest|종목코드없음|Line:%d", {lineNo}, false, true,
                                       "Warning");
      continue;
    }
    if (IsExcludedStock(code, name)) continue;
    const auto stock = TStocks::Instance().Stock(code, name);
    // Bytes 117 and 118 are single flags; any byte other than 'Y' or 'y' reads as false.
    stock->IsManaged = IsYes(buf[117]);
    stock->IsStopped = IsYes(buf[118]);
    // A code whose last character is not '0' is marked as a prior stock.
    stock->IsPriorStock = !code.ends_with('0');
  }
}

// Rebuilds the account list. The list is cleared first, then an account is added only when both
// its number and its info-1 text read; a failed call skips that index. Only accounts that
// NewAccount accepts are logged.
void TYuantaLib::UpdateAccounts() {
  auto& accounts = TMyAccounts::Instance();
  accounts.Clear();
  const int32_t count = FApi.GetAccountCount();
  for (int32_t i = 0; i < count; ++i) {
    std::string acct, name;
    if (FApi.GetAccount(i, acct, 64) != yuanta::YOA_OK) continue;
    acct = text::Trim(acct);
    if (FApi.GetAccountInfo(1, acct, name, 1024) != yuanta::YOA_OK) continue;
    name = text::Trim(name);
    if (accounts.NewAccount(acct, name))
      TMyDebug::Instance().DebugOutput("UpdateAccounts|AccId:%s|AccName:%s",
                                       {LogSafeText(acct), LogSafeText(name)}, false, true, "");
  }
}

// Needs at least one account, because the id is read with info type 4 from the default account. On
// any failure FHtsUserId keeps its previous value.
void TYuantaLib::UpdateHtsUserId() {
  auto& accounts = TMyAccounts::Instance();
  if (accounts.Count() == 0) return;
  std::string userId;
  if (FApi.GetAccountInfo(4, accounts.DefaultAccId(), userId, 256) != yuanta::YOA_OK) return;
  FHtsUserId = text::Trim(userId);
}

// Order matters. The store is cleared and then seeded from the master file. The master table is
// loaded next, so that each code-table stock can copy MasterData and take its prices and flags
// from it.
void TYuantaLib::UpdateStocks() {
  auto& stocks = TStocks::Instance();
  stocks.Clear();
  ExtractTest();
  auto& master = TYuanataMaster::Instance();
  master.Load(FInitInfo.DllPath);
  const int32_t count = FApi.GetCodeCount(StockMarket);
  for (int32_t i = 0; i < count; ++i) {
    const auto info = [&](int32_t AType) {
      std::string t;
      FApi.GetCodeInfoByIndex(StockMarket, AType, i, t, 1024);
      return text::Trim(t);
    };
    const std::string code = info(0);
    const std::string name = info(2);
    const std::string jang = info(4);
    const uint8_t jangCode = JangGubunToCode(jang);
    // Only codes whose market maps to 1 or 2 are kept; an empty code or any other market skips the
    // row.
    if (code.empty() || (jangCode != 1 && jangCode != 2)) continue;
    if (IsExcludedStock(code, name)) continue;
    const auto stock = stocks.Stock(code, name);
    stock->SetStockStdCode(info(1));
    stock->SetStockJangGubunText(jang);
    stock->MasterData = master.MasterData(code);
    stock->StdPrice = stock->MasterData.StdPrice;
    stock->UPrice = stock->MasterData.ULPrice;
    stock->DPrice = stock->MasterData.DLPrice;
    // These flags from the master table overwrite the ones the master-file pass set for the same
    // stock.
    stock->IsManaged = stock->MasterData.IsManaged;
    stock->IsStopped = stock->MasterData.IsSuspended;
    // Only kept stocks get a market code here; GetJangCode returns 1 for all others.
    FJangGubunCodeDic[code] = jangCode;
    if (stock->IsManaged)
      TMyDebug::Instance().DebugOutput("관리종목|%s|%s", {LogSafeText(name), LogSafeText(code)},
                                       false, true, "이상종목_관리종목");
    if (stock->IsStopped)
      TMyDebug::Instance().DebugOutput("거래정지|%s|%s", {LogSafeText(name), LogSafeText(code)},
                                       false, true, "이상종목_거래정지");
  }
  stocks.DebugStocks();
}

// Text of the wrong length is logged and gives 0. Non-digit text gives 0 without a log, and an
// impossible date such as month 13 fails TryEncodeDate and also gives 0.
TDateTime TYuantaLib::GetChartDayDate(const std::string& ADateText) {
  if (ADateText.size() != 8) {
    TMyDebug::Instance().DebugOutput("차트 데이터 날짜 오류|%s", {LogSafeText(ADateText)}, false,
                                     true, "차트 데이터 날짜 오류");
    return 0;
  }
  // This digit check also keeps the stoi calls below from throwing.
  if (ADateText.find_first_not_of("0123456789") != std::string::npos) return 0;
  TDateTime v = 0;
  return TryEncodeDate(std::stoi(ADateText.substr(0, 4)), std::stoi(ADateText.substr(4, 2)),
                       std::stoi(ADateText.substr(6, 2)), v)
             ? v
             : 0;
}

}  // namespace vantora::hts

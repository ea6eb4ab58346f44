/*
 * Fills the in-blocks of cash, credit, cancel, modify and orderable-amount (215001) requests
 * through TInBlock's chained setters, each field at occurrence 0 in the order written, and reads a
 * reply's row count and message. JumunCondition and RealMemeGubun together split one order-type
 * text into two fields: "I2" becomes the condition "01" plus the plain type "05". The helpers keep
 * no state, and every call goes straight to the given TYuantaApi.
 */
#include "Yuanta.Requests.Orders.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "Platform.Format.h"
#include "Utils.MyDebug.h"
#include "Yuanta.Utils.Str.h"

namespace vantora::yuanta {

// Only the first character decides, and only in upper case: "I1" gives "01" and "F2" gives "02",
// while "i1" or a lone "I" gives "00".
std::string JumunCondition(std::string_view AMemeGubun) {
  if (AMemeGubun.size() >= 2) {
    if (AMemeGubun[0] == 'I') return "01";
    if (AMemeGubun[0] == 'F') return "02";
  }
  return "00";
}

std::string RealMemeGubun(std::string_view AMemeGubun) {
  std::string u(AMemeGubun);
  // The upper-case copy is only for matching, so "i2" and "I2" both give "05". An unmatched text
  // such as "f3" comes back in its original case.
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (u == "01" || u == "I1" || u == "F1") return "01";
  if (u == "05" || u == "I2" || u == "F2") return "05";
  if (u == "12" || u == "I3") return "12";
  return std::string(AMemeGubun);
}

int32_t JangCodeOf(std::string_view AJangText) {
  const std::string t = TrimU8(AJangText);
  int32_t v = 0;
  const char* b = t.data();
  const char* e = b + t.size();
  // A leading '+' is skipped by hand because from_chars does not accept it. A '-' is parsed, so
  // "-3" gives -3.
  if (b != e && *b == '+') ++b;
  const auto [end, ec] = std::from_chars(b, e, v);
  // Empty text, a lone "+", an overflow or trailing characters all give 0: "+11" gives 11, but
  // "11a" gives 0.
  return b == e || ec != std::errc() || end != e ? 0 : v;
}

void WriteOrderInBlock(TYuantaApi& AApi, const std::string& ADSOId, const TOrderInBlock& AOrder) {
  // The cash in-block always sends market "0", while cancel and modify send the caller's market
  // code as a long.
  TInBlock(AApi, ADSOId)
      .S("acnt_aid", AOrder.AccId)
      .S("gds_acnt_tp", GdsAcntTp)
      .S("passwd", AOrder.AccPwd)
      .S("meme_gubun", AOrder.MemeGubun)
      .S("jong_code", AOrder.StockCode)
      .S("jang_gubun", "0")
      .L("order_cnt", AOrder.Qty)
      .L("order_price", AOrder.Price)
      .S("jumun_condition", AOrder.JumunCond);
}

void WriteCreditOrderInBlock(TYuantaApi& AApi, const std::string& ADSOId,
                             const TOrderInBlock& AOrder, const std::string& ACreditGubun,
                             const std::string* ALoanDateText) {
  // The block is held in a named object because the loan-date fields are written on only one
  // branch, between the price and jumun_condition.
  TInBlock b(AApi, ADSOId);
  b.S("acnt_aid", AOrder.AccId)
      .S("passwd", AOrder.AccPwd)
      .S("meme_gubun", AOrder.MemeGubun)
      .S("credit_gubun", ACreditGubun)
      .S("jong_code", AOrder.StockCode)
      .S("jang_gubun", "0")
      .L("order_cnt", AOrder.Qty)
      .L("order_price", AOrder.Price);
  // A null ALoanDateText leaves out both loan_date and onoff_gubun. Unlike the cash order,
  // gds_acnt_tp is never written here.
  if (ALoanDateText) b.S("loan_date", *ALoanDateText).B("onoff_gubun", 0);
  b.S("jumun_condition", AOrder.JumunCond);
}

void WriteCancelInBlock(TYuantaApi& AApi, const std::string& ADSOId, const std::string& AAccId,
                        const std::string& AAccPwd, const std::string& AOrgOrderNo,
                        const std::string& AStockCode, int32_t AJangGubun) {
  TInBlock(AApi, ADSOId)
      .S("acnt_aid", AAccId)
      .S("gds_acnt_tp", GdsAcntTp)
      .S("passwd", AAccPwd)
      .S("org_order_no", AOrgOrderNo)
      .S("time_gubun", "1")
      .S("mod_can_gubun", "4")
      .S("jong_code", AStockCode)
      .L("jang_gubun", AJangGubun);
}

void WriteModifyInBlock(TYuantaApi& AApi, const std::string& ADSOId, const TOrderInBlock& AOrder,
                        const std::string& AOrgOrderNo, int32_t AJangGubun) {
  TInBlock(AApi, ADSOId)
      .S("acnt_aid", AOrder.AccId)
      .S("gds_acnt_tp", GdsAcntTp)
      .S("passwd", AOrder.AccPwd)
      .S("meme_gubun", AOrder.MemeGubun)
      .S("org_order_no", AOrgOrderNo)
      .L("order_cnt", AOrder.Qty)
      .L("order_price", AOrder.Price)
      .S("time_gubun", "1")
      .S("mod_can_gubun", "2")
      .S("jong_code", AOrder.StockCode)
      .L("jang_gubun", AJangGubun)
      .S("jumun_condition", AOrder.JumunCond);
}

void Write215001InBlock(TYuantaApi& AApi, const std::string& ADSOId, const std::string& AAcntAid,
                        const std::string& APasswd, const std::string& AJongCode,
                        const std::string& ACdtTp, uint8_t AJangGubun, uint8_t ASawonGubun) {
  TInBlock(AApi, ADSOId)
      .S("acnt_aid", AAcntAid)
      .S("passwd", APasswd)
      .S("jong_code", AJongCode)
      .S("cdt_tp", ACdtTp)
      .B("jang_gubun", AJangGubun)
      .B("sawon_gubun", ASawonGubun);
}

int32_t RowCount(TYuantaApi& AApi, const std::string& ADSOId, const char* ABlock) {
  // A negative library result counts as no rows, so callers can compare against 0 or loop over the
  // count directly.
  return std::max(0, AApi.GetRowCount(ADSOId, ABlock));
}

bool HasReplyBlock(TYuantaApi& AApi, const std::string& ADSOId, const char* ABlock,
                   const std::string& ATag) {
  if (RowCount(AApi, ADSOId, ABlock) > 0) return true;
  TMyDebug::Instance().DebugOutput("%s|응답 블록 없음|Block=%s", {ADSOId, ABlock}, false, true,
                                   ATag);
  return false;
}

std::string ReadReplyMsg(TYuantaApi& AApi, const std::string& ADSOId, const std::string& ATag) {
  // The row check comes first so "msg" is never read from an empty block. Row 0 is read with a
  // 1024-character buffer.
  if (!HasReplyBlock(AApi, ADSOId, "OutBlock1", ATag)) return {};
  return AApi.GetTRFieldStringEx(ADSOId, "OutBlock1", "msg", 1024, 0);
}

bool IsPasswordMember(std::string_view AName) {
  std::string k(AName);
  for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Lower-casing followed by substring matching means "PassWord", "userPwd" and "passwordHint" all
  // count as password members.
  return k.find("passw") != std::string::npos || k.find("pwd") != std::string::npos;
}

}  // namespace vantora::yuanta

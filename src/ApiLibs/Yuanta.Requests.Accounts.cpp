/*
 * Builds the in-blocks of the account queries and turns their replies into JSON. A request's
 * PrepareRequest writes its in-block through one of the Write…InBlock functions. After the reply,
 * the flavour reads the header with ReadHeader and a Header… list, then calls a Decode…Rows
 * function that appends one object per row to the array "+". Every value is fetched with the
 * library's typed field getters, driven by a TFieldSpec list. Fixed lists are built once as
 * function statics; lists that depend on the flavour are rebuilt on each call.
 */
#include "Yuanta.Requests.Accounts.h"

#include <algorithm>
#include <charconv>

#include "Platform.DateTime.h"
#include "Utils.MyDebug.h"
#include "Yuanta.Requests.Orders.h"
#include "Yuanta.Utils.Str.h"

namespace vantora::yuanta {
namespace {

using K = TFieldKind;
// The library's longest field text.
constexpr int32_t TextBufSize = 1024;

// The spec's kind picks the getter: text is read with a 1024-byte buffer, the others as long or
// double. The value is stored under the field name, so two specs with the same name in one list
// leave only the later value.
void ReadField(TYuantaApi& AApi, const std::string& ADSOId, const TFieldSpec& ASpec, int32_t ARow,
               boost::json::object& AJO) {
  switch (ASpec.Kind) {
    case K::S:
      AJO[ASpec.Name] = AApi.GetTRFieldStringEx(ADSOId, ASpec.Block, ASpec.Name, TextBufSize, ARow);
      break;
    case K::I:
      AJO[ASpec.Name] = AApi.GetTRFieldLongEx(ADSOId, ASpec.Block, ASpec.Name, ARow);
      break;
    case K::D:
      AJO[ASpec.Name] = AApi.GetTRFieldDoubleEx(ADSOId, ASpec.Block, ASpec.Name, ARow);
      break;
  }
}

// Any non-string value gives an empty view, for example the null that operator[] inserts for a
// missing key. The view points into AValue's storage and is valid only while that value is left
// unchanged.
std::string_view Text(const boost::json::value& AValue) {
  return AValue.is_string() ? std::string_view(AValue.get_string().data(), AValue.get_string().size())
                            : std::string_view();
}

// Copies the list and points every entry at OutBlock1, so the header lists can leave out the
// block, which otherwise defaults to OutBlock2.
TFieldSpecs Header(std::initializer_list<TFieldSpec> ASpecs) {
  TFieldSpecs s(ASpecs);
  for (auto& f : s) f.Block = "OutBlock1";
  return s;
}

}  // namespace

// Every spec is read at the same row index ARow, even when the specs name different blocks.
void ReadFields(TYuantaApi& AApi, const std::string& ADSOId, const TFieldSpecs& ASpecs,
                int32_t ARow, boost::json::object& AJO) {
  for (const auto& f : ASpecs) ReadField(AApi, ADSOId, f, ARow, AJO);
}

// The block is checked before anything is read, so a reply without OutBlock1 leaves ARespJO
// untouched.
bool ReadHeader(TYuantaApi& AApi, const std::string& ADSOId, const TFieldSpecs& ASpecs,
                boost::json::object& ARespJO, const std::string& ATag) {
  if (!HasReplyBlock(AApi, ADSOId, "OutBlock1", ATag)) return false;
  ReadFields(AApi, ADSOId, ASpecs, 0, ARespJO);
  return true;
}

// operator[] inserts a null "+" when it is missing, and any value that is not an array is
// replaced. Without AFresh, a second decode into the same object appends after the rows already
// there.
boost::json::array& RowArray(boost::json::object& ARespJO, bool AFresh) {
  auto& v = ARespJO["+"];
  if (AFresh || !v.is_array()) v = boost::json::array();
  return v.as_array();
}

// The values fill the format's placeholders in order: the DSO id and block name for the two %s,
// then the row counts for the two %d.
void LogShortBlock(const std::string& ADSOId, const char* ABlock, int32_t ARows, int32_t AExpected,
                   const std::string& ATag) {
  TMyDebug::Instance().DebugOutput("%s|응답 행 부족|Block=%s|Rows=%d|Expected=%d",
                                   {ADSOId, ABlock, ARows, AExpected}, false, true, ATag);
}

std::string DateText(TDateTime ADate) { return FormatDateTime("yyyymmdd", ADate); }

// The whole trimmed text must parse as a number. " 12 " gives 12, while "12a", "" and "+5" give 0
// (from_chars takes a leading '-' but no '+'). A value outside the int32 range also gives 0,
// because of result_out_of_range.
int32_t TextToIntDef0(std::string_view AText) {
  const std::string t = TrimU8(AText);
  int32_t v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return t.empty() || ec != std::errc() || end != t.data() + t.size() ? 0 : v;
}

// ---- in-blocks ---------------------------------------------------------------------------------

void Write201001InBlock(TYuantaApi& AApi, const std::string& ADSOId, const std::string& AAccId,
                        const std::string& AAccPwd, uint8_t AOrderGubun, uint8_t ASearchGubun,
                        const std::string& AStockCode, TDateTime AQDate) {
  // The DSO id comes from the caller, so 201001 and 210016 write the same fields into their own
  // in-blocks. The two gubun values are written as bytes, the date as "yyyymmdd".
  TInBlock(AApi, ADSOId)
      .S("acnt_aid", AAccId)
      .S("passwd", AAccPwd)
      .B("order_gubun", AOrderGubun)
      .B("search_gubun", ASearchGubun)
      .S("jong_code", AStockCode)
      .S("date", DateText(AQDate));
}

// Unlike the other account queries, 201007 writes no password.
void Write201007InBlock(TYuantaApi& AApi, const std::string& AAccId, TDateTime ADestDate,
                        const std::string& AQryTp, const std::string& AStockCode) {
  TInBlock(AApi, "201007")
      .S("acnt_aid", AAccId)
      .S("date", DateText(ADestDate))
      .S("qry_tp", AQryTp)
      .S("jong_code", AStockCode);
}

// The account id is written twice, under "kyejwa" and "acnt_aid". The caller's fee flags arrive as
// an opposite pair: TRequest202021Of passes 0/1 without fees and 1/0 with fees.
void Write202021InBlock(TYuantaApi& AApi, const std::string& AAccId, uint8_t AEntryFee,
                        uint8_t AEvalFee) {
  // The balance query takes no password.
  TInBlock(AApi, "202021")
      .S("kyejwa", AAccId)
      .S("acnt_aid", AAccId)
      .B("gubun", 0)
      .B("sise_tp", 0)
      .B("entry_fee", AEntryFee)
      .B("eval_fee", AEvalFee)
      .B("add_loan", 0)
      .B("unlist_tp", 0)
      .B("tot_qty_tp", 1);
}

void Write204006InBlock(TYuantaApi& AApi, const std::string& AAccId, const std::string& AAccPwd) {
  TInBlock(AApi, "204006").S("kyejwa", AAccId).S("passwd", AAccPwd);
}

void Write205020InBlock(TYuantaApi& AApi, const std::string& AAccId, const std::string& AAccPwd,
                        TDateTime AStartDate, TDateTime AEndDate) {
  TInBlock(AApi, "205020")
      .S("acnt_aid", AAccId)
      .S("passwd", AAccPwd)
      .S("start_date", DateText(AStartDate))
      .S("end_date", DateText(AEndDate));
}

// order_gubun is always written as the text "1".
void Write210006InBlock(TYuantaApi& AApi, const std::string& AAccId, const std::string& AAccPwd) {
  TInBlock(AApi, "210006").S("acnt_aid", AAccId).S("passwd", AAccPwd).S("order_gubun", "1");
}

// ---- reply fields ------------------------------------------------------------------------------

const TFieldSpecs& Header201001() {
  // Built on the first call and shared by every later caller. Header moves all four fields to
  // OutBlock1.
  static const TFieldSpecs s = Header({{"mesu_yakjeong_amt", K::D},
                                       {"medo_yakjeong_amt", K::D},
                                       {"buy_qty_cnt", K::I},
                                       {"sell_qty_cnt", K::I}});
  return s;
}

const TFieldSpecs& Rows201001() {
  static const TFieldSpecs s{{"ord_no", K::S},         {"stk_code", K::S},
                             {"trde_tp_gubun", K::S},  {"ord_qty_cnt", K::S},
                             {"cntr_qty_cnt", K::S},   {"cntr_qsum_cnt", K::S},
                             {"mdfy_qtyt_cnt", K::S},  {"mdfy_tp_gubun", K::S},
                             {"proc_yn_gubun", K::S},  {"mdm_tp", K::S},
                             {"ord_v_no", K::S},       {"stk_v_code", K::S},
                             {"non_deal_qty_cnt", K::I}};
  return s;
}

// Rebuilt on each call because it depends on the flavour. With ATrading the four amounts are read
// as doubles and crd_tp_gubun is added before "date", so the rows' key order differs between the
// flavours.
TFieldSpecs Rows201007(bool ATrading) {
  const K amount = ATrading ? K::D : K::I;
  TFieldSpecs s{{"stk_name", K::S},     {"trde_tp_gubun", K::S}, {"cntr_qty_cnt", K::I},
                {"cntr_uv_price", K::I}, {"contract_amt", amount}, {"deal_fee_amt", amount},
                {"tax", amount},         {"settle_amt", amount}};
  if (ATrading) s.push_back({"crd_tp_gubun", K::S});
  s.push_back({"date", K::I});
  s.push_back({"date1", K::S});
  return s;
}

const TFieldSpecs& Header202021() {
  static const TFieldSpecs s = Header(
      {{"d1_dt", K::S},        {"d2_dt", K::S},          {"dpo", K::D},
       {"d1_dpo", K::D},       {"d2_dpo", K::D},         {"dfr_amt", K::D},
       {"tot_book_amt", K::D}, {"tot_eval_amt", K::D},   {"ops_amt", K::D},
       {"tot_eval_sb_pl", K::D}, {"tot_cdt_amt", K::D},  {"tot_sb_pl", K::D},
       {"tot_sb_rt", K::D}});
  return s;
}

// Code and name are read from OutBlock4, the rest from OutBlock2, all at the same row index. The
// trading flavour adds loan_date at the end.
TFieldSpecs Rows202021(bool ATrading) {
  TFieldSpecs s{{"stk_code", K::S, "OutBlock4"}, {"stk_name", K::S, "OutBlock4"},
                {"jangbu_price", K::D},          {"curju_price", K::D},
                {"debi", K::I},                  {"debirate", K::D},
                {"cur_qty_cnt", K::D},           {"medo_cnt", K::D},
                {"cur_book_amt", K::D},          {"curprice_amt", K::D},
                {"evalprofit_amt", K::D},        {"profit_rate", K::D},
                {"m_gubun", K::S},               {"fee_amt", K::D},
                {"tax_amt", K::D},               {"jgo_ratio", K::D},
                {"fee_rate", K::D},              {"tax_rate1", K::D},
                {"tax_rate2", K::D}};
  if (ATrading) s.push_back({"loan_date", K::S});
  return s;
}

const TFieldSpecs& Header205020() {
  static const TFieldSpecs s =
      Header({{"totdaegeum", K::D}, {"totsusu", K::D}, {"tottax", K::D}, {"totsusu_tax", K::D},
              {"totprofit", K::D}, {"totbookamt", K::D}, {"totpf_rate", K::D}});
  return s;
}

const TFieldSpecs& Rows205020() {
  static const TFieldSpecs s{{"date", K::S},     {"daegeum", K::D},   {"susu_tax", K::D},
                             {"tradeprofit", K::D}, {"book_amt", K::D}, {"eval_plrt", K::D},
                             {"susu", K::D},     {"tax", K::D},       {"sum_tradeprofit", K::D}};
  return s;
}

const TFieldSpecs& Rows210006() {
  static const TFieldSpecs s{{"order_no", K::S},       {"jong_code", K::S},
                             {"order_gubun", K::S},    {"order_price", K::I},
                             {"order_cnt", K::I},      {"non_contract_cnt", K::I},
                             {"jong_code_hide", K::S}, {"jang_gubun", K::I},
                             {"trade_gubun", K::S},    {"credit_gubun", K::S},
                             {"meme_gubun", K::S}};
  return s;
}

const TFieldSpecs& Header210016() {
  static const TFieldSpecs s =
      Header({{"mesu_yakjeong_amt", K::D}, {"medo_yakjeong_amt", K::D}});
  return s;
}

const TFieldSpecs& Rows210016() {
  static const TFieldSpecs s{
      {"org_order_no", K::S},     {"order_no", K::S},        {"jong_code", K::S},
      {"meme_gubun", K::S},       {"order_gubun", K::S},     {"order_cnt", K::I},
      {"order_price", K::I},      {"contract_cnt", K::S},    {"contract_price", K::I},
      {"sum_contract_cnt", K::S}, {"mod_can_gubun", K::S},   {"order_proc_gubun", K::S},
      {"non_contract_cnt", K::I}, {"mod_can_cnt", K::S},     {"credit_gubun", K::S},
      {"jong_code_hide", K::S},   {"contract_cnt_hide", K::I}, {"trade_gubun", K::S}};
  return s;
}

// ---- row decoders ------------------------------------------------------------------------------

int32_t DecodeRows(TYuantaApi& AApi, const std::string& ADSOId, const TFieldSpecs& ASpecs,
                   int32_t ARows, boost::json::array& ARowsJA, const TRowHook& AOnRow) {
  // The count includes the row on which the hook answered false. For example, with ARows 5 and a
  // hook that answers false at i = 2, three rows are appended and 3 is returned. The hook may edit
  // the appended row in place.
  int32_t n = 0;
  for (int32_t i = 0; i < ARows; ++i) {
    boost::json::object row;
    ReadFields(AApi, ADSOId, ASpecs, i, row);
    ARowsJA.push_back(std::move(row));
    ++n;
    if (AOnRow && !AOnRow(ARowsJA.back().as_object(), i)) break;
  }
  return n;
}

int32_t Decode201007Rows(TYuantaApi& AApi, bool ATrading, boost::json::object& ARespJO,
                         const std::string& ATag, const TRowHook& AOnRow) {
  const std::string dso = "201007";
  const int32_t rows = RowCount(AApi, dso);
  const int32_t rows3 = RowCount(AApi, dso, "OutBlock3");
  // A short OutBlock3 is only logged, and every row is still decoded. With 4 rows and rows3 = 2,
  // rows 2 and 3 get an empty "eja_amt".
  if (rows3 < rows) LogShortBlock(dso, "OutBlock3", rows3, rows, ATag);
  const TFieldSpecs specs = Rows201007(ATrading);
  auto& ja = RowArray(ARespJO);
  return DecodeRows(AApi, dso, specs, rows, ja, [&](boost::json::object& ARow, int32_t AIndex) {
    // The amount of a row the library did not deliver stays empty.
    ARow["eja_amt"] = AIndex < rows3 ? AApi.GetTRFieldStringEx(dso, "OutBlock3", "eja_amt",
                                                                TextBufSize, AIndex)
                                     : std::string();
    // "#" is the code part of the "code / name" text just read into stk_name. The caller's hook
    // then sees the completed row.
    ARow["#"] = TYuantaApi::MyStkNameToStocCode(Text(ARow["stk_name"]));
    return AOnRow ? AOnRow(ARow, AIndex) : true;
  });
}

int32_t Decode202021Rows(TYuantaApi& AApi, bool ATrading, boost::json::object& ARespJO,
                         const std::string& ATag) {
  const std::string dso = "202021";
  int32_t rows = RowCount(AApi, dso);
  const int32_t rows4 = RowCount(AApi, dso, "OutBlock4");
  // Unlike 201007, the row count is cut to OutBlock4's. With 5 rows and rows4 = 3, only 3 rows are
  // decoded.
  if (rows4 < rows) {
    // A holding without its code and name cannot be told from another: left out.
    LogShortBlock(dso, "OutBlock4", rows4, rows, ATag);
    rows = rows4;
  }
  auto& ja = RowArray(ARespJO);
  return DecodeRows(AApi, dso, Rows202021(ATrading), rows, ja,
                    [](boost::json::object& ARow, int32_t) {
                      boost::json::value code = ARow["stk_code"];  // a copy: inserting moves
                      ARow["#"] = std::move(code);
                      // "@" is the name part of the same stk_name text. "signal" starts as an
                      // empty object for the flavour to fill.
                      ARow["@"] = TYuantaApi::MyStkNameToStockName(Text(ARow["stk_name"]));
                      ARow["signal"] = boost::json::object();
                      return true;
                    });
}

// This decoder does not use DecodeRows, so that "#" is inserted before the fields and comes first
// in each object. The code is read straight from OutBlock2 jong_code, which ReadFields then reads
// again. It follows the same stop rule and count as DecodeRows.
int32_t Decode210006Rows(TYuantaApi& AApi, boost::json::object& ARespJO, const TRowHook& AOnRow) {
  const std::string dso = "210006";
  const int32_t rows = RowCount(AApi, dso);
  auto& ja = RowArray(ARespJO);
  int32_t n = 0;
  for (int32_t i = 0; i < rows; ++i) {
    boost::json::object row;
    row["#"] = TYuantaApi::MyStkNameToStocCode(
        AApi.GetTRFieldStringEx(dso, "OutBlock2", "jong_code", TextBufSize, i));
    ReadFields(AApi, dso, Rows210006(), i, row);
    ja.push_back(std::move(row));
    ++n;
    if (AOnRow && !AOnRow(ja.back().as_object(), i)) break;
  }
  return n;
}

int32_t Decode210016Rows(TYuantaApi& AApi, boost::json::object& ARespJO, const TRowHook& AOnRow) {
  const std::string dso = "210016";
  auto& ja = RowArray(ARespJO);
  return DecodeRows(AApi, dso, Rows210016(), RowCount(AApi, dso), ja,
                    [&](boost::json::object& ARow, int32_t AIndex) {
                      // "#" is derived from the jong_code value already read into the row, so it
                      // comes after all the fields.
                      ARow["#"] = TYuantaApi::MyStkNameToStocCode(Text(ARow["jong_code"]));
                      return AOnRow ? AOnRow(ARow, AIndex) : true;
                    });
}

}  // namespace vantora::yuanta

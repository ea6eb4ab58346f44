/*
 * Turns TInFields lists into in-block writes and decodes the reply rows that both bridge flavours
 * read the same way, through TBlockReader. The InBlockNNNN builders return field lists, and
 * WriteInBlock writes them in list order, picking each setter by the field's kind.
 * MarketTextNumber and TimeOfDayText turn texts into a market number or a time of day, with a
 * fallback value when the text does not fit.
 */
#include "Yuanta.Requests.Quotes.h"

#include <charconv>

#include "Platform.DateTime.h"
#include "Yuanta.Lib.BlockReader.h"
#include "Yuanta.Requests.Orders.h"  // TInBlock

namespace vantora::yuanta {

void WriteInBlock(TYuantaApi& AApi, const std::string& ADSOId, const TInFields& AFields,
                  const std::string& ABlock) {
  TInBlock block(AApi, ADSOId, ABlock);
  for (const auto& f : AFields) {
    // Byte fields are cut to 8 bits, so a hand-built field with Value 300 sends 44. Fields made by
    // TInField::Byte always fit.
    switch (f.Kind) {
      case TInField::TKind::fkString:
        block.S(f.Name.c_str(), f.Text);
        break;
      case TInField::TKind::fkLong:
        block.L(f.Name.c_str(), f.Value);
        break;
      case TInField::TKind::fkByte:
        block.B(f.Name.c_str(), static_cast<uint8_t>(f.Value));
        break;
    }
  }
}

uint8_t MarketTextNumber(const std::string& AText, uint8_t ADefault) {
  int v = 0;
  const auto [end, ec] = std::from_chars(AText.data(), AText.data() + AText.size(), v);
  // Trailing characters and anything outside 0..255 are rejected: "11" gives 11, while "256", "-1"
  // and "1x" give ADefault.
  if (AText.empty() || ec != std::errc() || end != AText.data() + AText.size() || v < 0 ||
      v > 255)
    return ADefault;
  return static_cast<uint8_t>(v);
}

TDateTime TimeOfDayText(const std::string& AText) {
  std::string t;
  // All colons are dropped and their positions are not checked, so "09:30:00" and "093000" both
  // become "093000".
  for (char c : AText)
    if (c != ':') t += c;
  if (t.size() != 6 || t.find_first_not_of("0123456789") != std::string::npos) return 0;
  TDateTime v = 0;
  // stoi cannot throw here because t is exactly six digits. When TryEncodeTime fails, 0 is
  // returned, just as for bad text.
  return TryEncodeTime(std::stoi(t.substr(0, 2)), std::stoi(t.substr(2, 2)),
                       std::stoi(t.substr(4, 2)), 0, v)
             ? v
             : 0;
}

TInFields InBlock300001(const TInField& AJang, const std::string& AStockCode,
                       const std::string& AOutFlag, const std::string& ATSFlag) {
  // The caller's field keeps its kind (text or byte) and its value; only its name is forced to
  // "jang".
  TInField jang = AJang;
  jang.Name = "jang";
  return {jang, TInField::Str("jongcode", AStockCode), TInField::Str("outflag", AOutFlag),
          TInField::Str("tsflag", ATSFlag)};
}

TInFields InBlock300008(const TInField& AJang, const std::string& AStockCode) {
  TInField jang = AJang;
  jang.Name = "jang";
  return {jang, TInField::Str("jongcode", AStockCode), TInField::Str("outflag", "N")};
}

TInFields InBlock309002(const std::string& AJongcodelist) {
  return {TInField::Str("jongcodelist", AJongcodelist)};
}

TInFields InBlock313001(uint8_t AJang, const std::string& AStockCode) {
  return {TInField::Byte("jang", AJang), TInField::Str("jongcode", AStockCode)};
}

THogaRow ReadHogaRow(TYuantaApi& AApi, const std::string& ADSOId, int32_t ARow) {
  const TBlockReader r{AApi, ADSOId, "OutBlock1", ARow};
  THogaRow h;
  h.SellPrice = static_cast<int32_t>(r.I("medohoka"));
  h.SellAttr = r.A("medohoka");
  h.SellVol = static_cast<int32_t>(r.I("medovol"));
  h.BuyPrice = static_cast<int32_t>(r.I("mesuhoka"));
  h.BuyAttr = r.A("mesuhoka");
  h.BuyVol = static_cast<int32_t>(r.I("mesuvol"));
  return h;
}

TTickRow ReadTickRow(TYuantaApi& AApi, const std::string& ADSOId, int32_t ARow) {
  const TBlockReader r{AApi, ADSOId, "OutBlock5", ARow};
  return {r.S("time"), static_cast<int32_t>(r.I("curjuka")), static_cast<int32_t>(r.I("debi")),
          static_cast<int32_t>(r.I("nowvol"))};
}

boost::json::array Read309002Rows(TYuantaApi& AApi, const std::string& ADSOId) {
  boost::json::array rows;
  // A negative row count from the library leaves the loop empty and gives an empty array.
  const int32_t n = AApi.GetRowCount(ADSOId, "OutBlock1");
  for (int32_t i = 0; i < n; ++i) {
    const TBlockReader r{AApi, ADSOId, "OutBlock1", i};
    boost::json::object o;
    o["jongcode"] = r.S("jongcode");
    o["jongname"] = r.S("jongname");
    o["curjuka"] = r.I("curjuka");
    o["debi"] = r.I("debi");
    o["debirate"] = r.D("debirate");
    o["volume"] = r.I("volume");
    // Adds 40 order-book members, medohoka1..medohoka10, mesuhoka1..10, medovol1..10 and
    // mesuvol1..10, each read as an integer.
    for (const char* side : {"medohoka", "mesuhoka", "medovol", "mesuvol"})
      for (int k = 1; k <= 10; ++k) {
        const std::string name = side + std::to_string(k);
        o[name] = r.I(name.c_str());
      }
    rows.push_back(std::move(o));
  }
  return rows;
}

}  // namespace vantora::yuanta

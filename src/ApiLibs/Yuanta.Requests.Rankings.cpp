/*
 * Holds the reply column tables of the 336200 and 336203 condition searches, plus the shared code
 * that moves their fields between the caller's JSON, the in-block and the reply arrays. Each
 * fields struct's Each visits the selectors and then the filters in one fixed order. Because of
 * this, reading from JSON, writing to JSON and writing the in-block all agree on field names and
 * order. ReadBlock turns each reply row into one JSON object whose members follow a column table.
 * The templates are defined here and instantiated at the end for the two fields structs only.
 */
#include "Yuanta.Requests.Rankings.h"

#include <boost/json/array.hpp>

#include "Platform.Format.h"
#include "Platform.JsonRead.h"
#include "Utils.MyDebug.h"

namespace vantora::yuanta {
namespace {

// The column order becomes the member order of each reply object. "next" is read as a number and
// simply left in the reply.
constexpr TReplyColumn C336200Out1[] = {
    {"next", 'L'}, {"accymn1", 'S'}, {"accymn2", 'S'}, {"querytime", 'S'}};
constexpr TReplyColumn C336200Out2[] = {{"jongname", 'S'},
                                        {"curjuka", 'L'},
                                        {"rate", 'F'},
                                        {"volume", 'F'},
                                        {"saleN", 'L'},
                                        {"saleY", 'L'},
                                        {"saleR", 'F'},
                                        {"profite3", 'L'},
                                        {"profite1", 'L'},
                                        {"profitrate", 'F'},
                                        {"profitn1", 'F'},
                                        {"profitn2", 'F'},
                                        {"ki", 'L'},
                                        {"fore", 'L'},
                                        {"tu", 'L'},
                                        {"kigem", 'L'},
                                        {"ki2", 'F'},
                                        {"fore2", 'F'},
                                        {"tu2", 'F'},
                                        {"kigem2", 'F'},
                                        {"loanratedec5", 'F'},
                                        {"loanratedec20", 'F'},
                                        {"shellshortrate", 'F'},
                                        {"trend", 'S'},
                                        {"techvalue", 'L'},
                                        {"start", 'L'},
                                        {"high", 'L'},
                                        {"low", 'L'},
                                        {"std", 'L'}};

constexpr TReplyColumn C336203Out1[] = {{"next", 'L'}, {"querytime", 'S'}};
constexpr TReplyColumn C336203Out2[] = {{"jongname", 'S'},
                                        {"curjuka", 'L'},
                                        {"rate", 'F'},
                                        {"volume", 'F'},
                                        {"sichong", 'F'},
                                        {"per", 'F'},
                                        {"pbr", 'F'},
                                        {"salesaddrate", 'F'},
                                        {"sprofitaddrate", 'F'},
                                        {"epsaddrate", 'F'},
                                        {"sprofitrate", 'F'},
                                        {"roe", 'F'},
                                        {"roa", 'F'},
                                        {"dividendrate", 'F'},
                                        {"currentratio", 'F'},
                                        {"debtrate", 'F'},
                                        {"sprofitsurplus", 'F'},
                                        {"pprofitsurplus", 'F'},
                                        {"puredeptrate", 'F'},
                                        {"interestrate", 'F'},
                                        {"start", 'L'},
                                        {"high", 'L'},
                                        {"low", 'L'},
                                        {"std", 'L'}};

// Text fields are read with a 1024-character buffer, as the bridge core's text reader does.
constexpr int32_t TextBufSize = 1024;

void ReadBlock(TYuantaApi& AApi, const std::string& ADSOId, const char* ABlock,
               std::span<const TReplyColumn> AColumns, boost::json::array& AOut) {
  // Each row becomes one object whose members follow AColumns in order.
  const int32_t rows = AApi.GetRowCount(ADSOId, ABlock);  // negative (a library error) = none
  for (int32_t row = 0; row < rows; ++row) {
    boost::json::object o;
    for (const auto& c : AColumns) {
      switch (c.Kind) {
        case 'S':
          o[c.Name] = AApi.GetTRFieldStringEx(ADSOId, ABlock, c.Name, TextBufSize, row);
          break;
        case 'L':
          o[c.Name] = AApi.GetTRFieldLongEx(ADSOId, ABlock, c.Name, row);
          break;
        // Any kind other than 'S' or 'L' is read as a float, and the float is widened to double
        // because boost::json stores doubles.
        default:
          o[c.Name] = static_cast<double>(AApi.GetTRFieldFloatEx(ADSOId, ABlock, c.Name, row));
          break;
      }
    }
    AOut.push_back(std::move(o));
  }
}

// The block's array in the reply object, created when missing, replaced when another kind.
boost::json::array& BlockArray(boost::json::object& ARespJO, const char* ABlock) {
  // operator[] inserts a null member when the key is absent, and that null is then replaced by an
  // empty array. An existing array is kept, so a second ReadBlock into it appends rows rather than
  // replacing them.
  auto& v = ARespJO[ABlock];
  if (!v.is_array()) v = boost::json::array();
  return v.as_array();
}

}  // namespace

int32_t RequestJsonInt(const boost::json::object& AReqJO, const char* AKey,
                       const char* AClassName) {
  try {
    // Any std::exception ends here: its text passes through LogSafeText before logging, and the
    // caller still gets a number.
    return ReadInt(AReqJO, AKey, 0);
  } catch (const std::exception& E) {
    TMyDebug::Instance().DebugOutput("%s.Create|정수가 아닌 값|Key=%s|Error=%s",
                                     {AClassName, AKey, LogSafeText(E.what())}, false, true,
                                     "DSO_WARN");
    return 0;
  }
}

// Each span covers the whole constexpr table, with its size taken from the array bound.
std::span<const TReplyColumn> TCondSearch336200Fields::OutBlock1() { return C336200Out1; }
std::span<const TReplyColumn> TCondSearch336200Fields::OutBlock2() { return C336200Out2; }
std::span<const TReplyColumn> TCondSearch336203Fields::OutBlock1() { return C336203Out1; }
std::span<const TReplyColumn> TCondSearch336203Fields::OutBlock2() { return C336203Out2; }

template <class TFields>
TFields CondSearchFieldsFromJO(const boost::json::object& AReqJO) {
  TFields f;
  // Condnum and conds are read first. Each then fills every selector and filter member from the
  // key of the same in-block name, and a failed read leaves that member 0.
  f.Condnum = RequestJsonInt(AReqJO, "condnum", TFields::ClassName);
  try {
    f.Conds = ReadStr(AReqJO, "conds");
  } catch (const std::exception& E) {
    // A non-text "conds" leaves Conds empty and is logged, and the integer fields are still read
    // after it.
    TMyDebug::Instance().DebugOutput("%s.Create|문자가 아닌 값|Key=conds|Error=%s",
                                     {TFields::ClassName, LogSafeText(E.what())}, false, true,
                                     "DSO_WARN");
  }
  TFields::Each(f, [&](const char* AField, int32_t& AValue) {
    AValue = RequestJsonInt(AReqJO, AField, TFields::ClassName);
  });
  return f;
}

template <class TFields>
void CondSearchFieldsToJO(const TFields& AFields, boost::json::object& AReqJO) {
  // Uses the same key names that CondSearchFieldsFromJO reads, with the selectors and filters in
  // Each's order.
  AReqJO["condnum"] = AFields.Condnum;
  AReqJO["conds"] = AFields.Conds;
  TFields::Each(AFields, [&](const char* AField, int32_t AValue) { AReqJO[AField] = AValue; });
}

template <class TFields>
void WriteCondSearchInBlock(TYuantaApi& AApi, const TFields& AFields) {
  // The in-block order is condnum, conds, then the selectors and filters as Each visits them. The
  // DSO id is turned into a std::string once for all calls.
  const std::string dso = TFields::DSOId;
  AApi.SetTRFieldLong(dso, "InBlock1", "condnum", AFields.Condnum, 0);
  AApi.SetTRFieldString(dso, "InBlock1", "conds", AFields.Conds, 0);
  TFields::Each(AFields, [&](const char* AField, int32_t AValue) {
    AApi.SetTRFieldLong(dso, "InBlock1", AField, AValue, 0);
  });
}

void ReadCondSearchReply(TYuantaApi& AApi, const std::string& ADSOId,
                         std::span<const TReplyColumn> AOutBlock1,
                         std::span<const TReplyColumn> AOutBlock2, boost::json::object& ARespJO) {
  // Both arrays are created even when the reply has no rows, so a receiver always finds OutBlock1
  // and OutBlock2 in ARespJO.
  ReadBlock(AApi, ADSOId, "OutBlock1", AOutBlock1, BlockArray(ARespJO, "OutBlock1"));
  ReadBlock(AApi, ADSOId, "OutBlock2", AOutBlock2, BlockArray(ARespJO, "OutBlock2"));
}

// The templates are defined only in this file, so these instantiations are the only forms that
// other files can link against.
template TCondSearch336200Fields CondSearchFieldsFromJO(const boost::json::object&);
template TCondSearch336203Fields CondSearchFieldsFromJO(const boost::json::object&);
template void CondSearchFieldsToJO(const TCondSearch336200Fields&, boost::json::object&);
template void CondSearchFieldsToJO(const TCondSearch336203Fields&, boost::json::object&);
template void WriteCondSearchInBlock(TYuantaApi&, const TCondSearch336200Fields&);
template void WriteCondSearchInBlock(TYuantaApi&, const TCondSearch336203Fields&);

}  // namespace vantora::yuanta

/*
 * Checks the account record types in several ways: their JSON text with enums written by value
 * name, reading with defaults for absent keys, the helper tables for user levels and point
 * captions, and the positional array form of the point records. The point tests feed short, null
 * and malformed arrays to FromJA and FromJO to pin down which fields are reset, which are kept and
 * which are read. The last test sends a login message and reads both records back in the
 * subscriber.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "JO.Custom.Protocols.Data.h"
#include "JO.Custom.Protocols.h"
#include "Platform.DateTime.h"
#include "Shared.Custom.Protocols.h"
#include "Shared.Messenger.Messages.h"
#include "TestSupport.h"
#include "Utils.JsonHelper.h"

using namespace vantora;

TEST(AccountRecords, LoginReqTextUsesValueNames) {
  const auto req = TLoginReq::Create("kim", "pw", true, TOpenApiType::oatNone);
  const std::string text = ToJson(req);
  // Enum fields are written by name, such as "oatNone", not as numbers.
  EXPECT_EQ(text, R"({"UserId":"kim","UserPwd":"pw","ForceLogin":true,"OpenApiType":"oatNone"})");
  const auto back = FromJson(TLoginReq{}, text);
  EXPECT_EQ(back.UserId, "kim");
  EXPECT_TRUE(back.ForceLogin);
}

TEST(AccountRecords, LoginRespReadsFromZeroRecord) {
  // Absent keys keep their defaults, so LoginResult stays lrNone. The unknown "Extra" key is
  // skipped, and the nested LoginRequest is read as a record.
  const auto r = FromJson(TLoginResp{}, R"({"UserId":"kim","UserLevel":"ulAdmin","Extra":1,
      "LoginRequest":{"UserId":"kim","OpenApiType":"oatKiwoom"},"CpName":"회사"})");
  EXPECT_EQ(r.LoginResult, TLoginResult::lrNone);
  EXPECT_FALSE(r.IsLgoinSuccess());
  EXPECT_FALSE(r.IsAlreadyExists());
  EXPECT_EQ(r.UserLevel, TUserLevel::ulAdmin);
  EXPECT_EQ(r.LoginRequest.OpenApiType, TOpenApiType::oatKiwoom);
  EXPECT_EQ(r.CpName, "회사");
  EXPECT_TRUE(FromJson(TLoginResp{}, R"({"LoginResult":"lrAlreadyExists"})").IsAlreadyExists());
  EXPECT_TRUE(FromJson(TLoginResp{}, R"({"LoginResult":"lrSuccess"})").IsLgoinSuccess());
  // Text that is not JSON throws EJsonException instead of returning a default record.
  try {
    FromJson(TLoginResp{}, "not json");
    FAIL();
  } catch (const EJsonException& e) {
    EXPECT_STREQ(e.what(), "Error parsing JSON string");
  }
}

TEST(AccountRecords, UserLevelHelper) {
  // Each row gives a level, its numeric id and its three group tests. Only ulAdmin and ulMaster
  // are in the admin group, and each of them passes only its own single test.
  struct Case {
    TUserLevel Level;
    int Id;
    bool Admin, Master, Group;
  } cases[] = {{TUserLevel::ulNone, 0, false, false, false},
               {TUserLevel::ulExpert, 2, false, false, false},
               {TUserLevel::ulAdmin, 3, true, false, true},
               {TUserLevel::ulMaster, 7, false, true, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(TUserLevelHelper::ToUserLevelId(c.Level), c.Id);
    EXPECT_EQ(TUserLevelHelper::IsAdmin(c.Level), c.Admin);
    EXPECT_EQ(TUserLevelHelper::IsMaster(c.Level), c.Master);
    EXPECT_EQ(TUserLevelHelper::IsAdminGroup(c.Level), c.Group);
  }
}

TEST(AccountRecords, OperationRecordText) {
  TIDCheckResp r;
  r.IDCheckRequest.UserId = "lee";
  r.IDCheckResult = TIDCheckResult::crAlreadyExists;
  EXPECT_EQ(ToJson(r), R"({"IDCheckRequest":{"UserId":"lee"},"IDCheckResult":"crAlreadyExists"})");
  EXPECT_TRUE(FromJson(TIDCheckResp{}, ToJson(r)).IsIDAlreadyExists());

  const auto s = FromJson(TSignupResp{}, R"({"SignupResult":"srEmailExists"})");
  EXPECT_TRUE(s.IsEmailExists());
  EXPECT_FALSE(s.IsSignupError());

  TAddTopStockReq top;
  top.TraderID = "T1";
  top.LossPrice = 12500;
  // String fields that were never set are still written, as "".
  EXPECT_EQ(ToJson(top), R"({"TraderID":"T1","StockCode":"","StockName":"","LossPrice":12500})");

  const auto pw = FromJson(TSearchPWResp{}, R"({"SearchPWResult":"swError","UserPw":"x"})");
  EXPECT_TRUE(pw.IsSearchPWError());
  EXPECT_EQ(pw.UserPw, "x");

  TSearchStockResp ss;
  ss.Req.SearchText = "삼성";
  ss.StockCodes = {"005930", "005935"};
  const auto back = FromJson(TSearchStockResp{}, ToJson(ss));
  EXPECT_EQ(back.StockCodes, ss.StockCodes);
  EXPECT_NE(ToJson(ss).find("삼성"), std::string::npos);  // written as itself
}

TEST(AccountRecords, ResultTestsFollowTheirValues) {
  TDeleteThemeResp r;
  r.DeleteThemeResult = TDeleteThemeResult::dtNotExist;
  EXPECT_TRUE(r.IsDeleteThemeNotExist());
  EXPECT_FALSE(r.IsDeleteThemeSuccess());
  TAddGroupUserResp g;
  // A default-constructed response already reports success.
  EXPECT_TRUE(g.IsAddGroupUserSuccess());
  g.AddGroupUserResult = TAddGroupUserResult::aguError;
  EXPECT_TRUE(g.IsAddGroupUserError());
}

TEST(AccountRecords, Captions) {
  // The None value of each enum has an empty caption, and prtNone fails IsValid while prtPay
  // passes.
  EXPECT_EQ(TPointOpTypeHelper::ToText(TPointOpType::poNone), "");
  EXPECT_EQ(TPointOpTypeHelper::ToText(TPointOpType::poDeposit), "적립");
  EXPECT_EQ(TPointReqTypeHelper::ToText(TPointReqType::prtNone), "");
  EXPECT_EQ(TPointReqTypeHelper::ToText(TPointReqType::prtWithdraw), "출금");
  EXPECT_TRUE(TPointReqTypeHelper::IsValid(TPointReqType::prtPay));
  EXPECT_FALSE(TPointReqTypeHelper::IsValid(TPointReqType::prtNone));
}

namespace {
json::array Arr(const char* AText) { return json::parse(AText).as_array(); }
}  // namespace

TEST(PointRecords, ShortArrays) {
  TPointUpdateReqData u;
  u.UserId = "old";
  u.NewPoint = 5;
  const auto seven = Arr(R"(["a",1,2,3,"op",1,"d"])");
  u.FromJA(&seven);
  // Seven elements are too few for this record, so it is reset to defaults and nothing from the
  // array is read.
  EXPECT_EQ(u.UserId, "");  // emptied, nothing read
  EXPECT_EQ(u.NewPoint, 0);

  TPointUseReqData r;
  r.UserId = "old";
  const auto three = Arr(R"(["a",1,2])");
  r.FromJA(&three);
  // For this record a too-short array leaves every field as it was.
  EXPECT_EQ(r.UserId, "old");  // kept as it was
  const auto four = Arr(R"(["a","2","30",40])");
  // Numbers given as strings are converted, so "2" reads as prtWithdraw and "30" as 30.
  r.FromJA(&four);
  EXPECT_EQ(r.UserId, "a");
  EXPECT_EQ(r.ReqType, TPointReqType::prtWithdraw);
  EXPECT_EQ(r.ReqPoint, 30);
  EXPECT_EQ(r.TotalPoint, 40);
  // A null array is ignored, like a short one.
  r.FromJA(nullptr);
  EXPECT_EQ(r.UserId, "a");
}

TEST(PointRecords, RoundTripKeepsLargeAmountsAndTimes) {
  TPointHistoryRespData h;
  h.Req = {"kim", 10, 20};
  h.Items.PointData = {"kim", "김", 5000000000LL, EncodeDateTime(2026, 3, 4, 9, 30, 0, 5)};
  TPointHistoryItemData item;
  item.No = 1;
  item.OpType = TPointOpType::poPay;
  item.Point = 3000000000LL;
  item.OpName = "결제";
  item.OpTime = EncodeDateTime(2026, 3, 4, 10, 0, 0, 0);
  h.Items.AddItem(item);

  const auto ja = h.ToJA();
  // Element 1 is the items part, and its first entry is the point data. The time 09:30:00.005
  // comes out as 00:30:00.005Z, nine hours earlier, so this expectation holds only where
  // conversion to UTC subtracts nine hours.
  EXPECT_EQ(JsonWrite(ReadArray((*ja)[1]).at(0), false),
            R"(["kim","김",5000000000,"2026-03-04T00:30:00.005Z"])");
  TPointHistoryRespData back;
  back.FromJA(ja.get());
  EXPECT_EQ(back.Req.Count, 20);
  EXPECT_EQ(back.Items.PointData.Point, 5000000000LL);
  // The timestamp is a floating-point value, so it is compared within a tolerance.
  EXPECT_NEAR(back.Items.PointData.TimeStamp, h.Items.PointData.TimeStamp, 1e-9);
  ASSERT_EQ(back.Items.Count(), 1);
  EXPECT_EQ(back.Items.Items[0].Point, 3000000000LL);
  EXPECT_EQ(back.Items.Items[0].OpName, "결제");
  // Passing true selects one-line text, as PrettyAndCompactText shows, so the whole record must
  // survive the round trip unchanged.
  EXPECT_EQ(back.ToJson(true), h.ToJson(true));
}

TEST(PointRecords, HistoryItemsEachStartEmpty) {
  TPointHistoryItemsData d;
  // The cast binds the parsed temporary to a const reference so its address can be passed. The
  // temporary lives until the end of the statement, which covers the call.
  d.FromJA(&static_cast<const json::array&>(Arr(R"([["u","n",7,"2026-01-02T03:04:05.6Z"],[]])")));
  EXPECT_EQ(d.PointData.Point, 7);
  EXPECT_EQ(d.Count(), 0);
  EXPECT_EQ(MilliSecondsBetween(d.PointData.TimeStamp, EncodeDateTime(2026, 1, 2, 12, 4, 5, 6)), 0);

  // The second element is short: it must not inherit the first element's values.
  const auto a = Arr(R"([["u","n",7,0],[[1,4,100,0,0,"op","결제","d",46000],[2,1]]])");
  d.FromJA(&a);
  ASSERT_EQ(d.Count(), 2);
  EXPECT_EQ(d.Items[0].OpName, "결제");
  EXPECT_EQ(d.Items[1].No, 0);
  EXPECT_EQ(d.Items[1].OpName, "");
  EXPECT_EQ(d.Items[1].Point, 0);

  // A one-element array whose only entry is a number leaves both the point data and the item list
  // empty.
  d.FromJA(&static_cast<const json::array&>(Arr("[1]")));
  EXPECT_EQ(d.Count(), 0);
  EXPECT_EQ(d.PointData.UserId, "");
}

TEST(PointRecords, FromJOReadsThePlusMember) {
  // FromJO reads the array under "+". The request element is ordered UserId, ReqType, ReqPoint,
  // TotalPoint, so TotalPoint is 900.
  auto o = json::parse(R"({"+":[["kim",1,500,900],true,""]})").as_object();
  TPointUseRespData r;
  r.FromJO(&o);
  EXPECT_TRUE(r.ExecResult);
  EXPECT_EQ(r.Req.TotalPoint, 900);

  TPointUpdateRespData u;
  u.ErrText = "kept";
  json::object empty;
  // An object without "+" and a null pointer both leave the record as it was.
  u.FromJO(&empty);
  EXPECT_EQ(u.ErrText, "kept");
  u.FromJO(nullptr);
  EXPECT_EQ(u.ErrText, "kept");
}

TEST(PointRecords, PrettyAndCompactText) {
  TPointHistoryReqData r{"kim", 1, 2};
  // ToJson(true) gives one-line text, and ToJson(false) gives text with line breaks.
  EXPECT_EQ(r.ToJson(true), R"(["kim",1,2])");
  EXPECT_NE(r.ToJson(false).find('\n'), std::string::npos);
}

TEST(AccountRecords, LoginMessageCarriesBothRecords) {
  TLoginResp resp;
  resp.LoginResult = TLoginResult::lrSuccess;
  resp.UserId = "kim";
  std::string seen;
  // The subscription is held in sub for the rest of the test. The check right after SendMessage
  // relies on delivery happening before the call returns.
  auto sub = SubscribeScoped<TMsgLogin>(TMessageManager::DefaultManager(), [&](const TMsgLogin& m) {
    seen = m.Value1().UserId + "|" + m.Value2().UserId + "|" +
           (m.Value2().IsLgoinSuccess() ? "ok" : "no");
  });
  // The message carries the request as Value1 and the response as Value2.
  TMessageManager::DefaultManager().SendMessage(
      TMsgLogin(TLoginReq::Create("kim", "pw", false, TOpenApiType::oatNone), resp));
  EXPECT_EQ(seen, "kim|kim|ok");
}

// Reply-to-rows models of the notice history and the point history, the amount checks and
// the separator edit's caret rule.

#include <QAbstractItemModelTester>
#include <boost/json.hpp>

#include "Client.MyPage.Rules.h"
#include "Client.VST.PushList.h"
#include "Client.WebLinks.h"
#include "Module.VST.PointHistory.h"
#include "Platform.DateTime.h"
#include "Platform.Types.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

namespace json = boost::json;

// One case pairs a reply text with the rows expected after loading and whether loading throws.
struct TPushCase {
  const char* Name;
  const char* Reply;
  std::vector<std::vector<std::string>> Rows;
  bool Raises;
};

// Each case first loads a one-row list. So the empty results for a missing "+" key or a non-array
// value also show that the old row was dropped. The Fatal tester aborts on any inconsistent model
// signal during the reload.
TEST(PushListVST, ReplyToRowsTable) {
  const TPushCase cases[] = {
      {"empty array", R"({"+":[]})", {}, false},
      {"no key", R"({})", {}, false},
      {"key not an array", R"({"+":5})", {}, false},
      {"two rows in order",
       R"({"+":[{"pti":"a","pt":"10:00","ptx":"x"},{"pti":"b","pt":"11:00","ptx":"y"}]})",
       {{"a", "10:00", "x"}, {"b", "11:00", "y"}},
       false},
      {"null skipped", R"({"+":[null,{"pti":"a","pt":"1","ptx":"x"}]})", {{"a", "1", "x"}}, false},
      {"missing members empty", R"({"+":[{"pti":"a"}]})", {{"a", "", ""}}, false},
      {"member of another type empty",
       R"({"+":[{"pti":5,"pt":null,"ptx":[1]}]})",
       {{"", "", ""}},
       false},
      {"text element stops the filling",
       R"({"+":[{"pti":"a","pt":"1","ptx":"x"},"bad",{"pti":"c","pt":"3","ptx":"z"}]})",
       {{"a", "1", "x"}},
       true},
      {"number element stops", R"({"+":[7]})", {}, true},
      {"array element stops", R"({"+":[[1,2,3]]})", {}, true},
  };
  for (const auto& c : cases) {
    TPushListVST vst;
    QAbstractItemModelTester tester(&vst, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A previous list is replaced whatever the reply holds.
    json::object old = json::parse(R"({"+":[{"pti":"old","pt":"0","ptx":""}]})").as_object();
    vst.LoadFromJO(old);
    json::object jo = json::parse(c.Reply).as_object();
    bool raised = false;
    try {
      vst.LoadFromJO(jo);
    } catch (const EJsonException&) {
      raised = true;
    }
    EXPECT_EQ(raised, c.Raises) << c.Name;
    // The update bracket is closed even when loading threw part-way.
    EXPECT_FALSE(vst.IsUpdating()) << c.Name;  // the update bracket ended
    ASSERT_EQ(vst.NodeCount(), static_cast<int>(c.Rows.size())) << c.Name;
    for (int i = 0; i < vst.NodeCount(); ++i) {
      EXPECT_EQ(vst.Row(i), c.Rows[static_cast<size_t>(i)]) << c.Name;
      EXPECT_EQ(vst.data(vst.index(i, 0)).toString().toStdString(),
                c.Rows[static_cast<size_t>(i)][0]);
    }
    // Loading reads the reply but never removes "+" from it.
    EXPECT_TRUE(jo.contains("+")) << c.Name;
  }
}

// A click fires only when a handler is set, the row exists and its time is not blank after
// trimming. Of the five calls, only row 0 with the handler set passes.
TEST(PushListVST, ClickFiresOnlyForRowsWithATimeAndHeaderKeepsOrder) {
  TPushListVST vst;
  json::object jo =
      json::parse(
          R"({"+":[{"pti":"T1","pt":" 10:00 ","ptx":"body1"},{"pti":"T2","pt":"  ","ptx":"body2"},
               {"pti":"B","pt":"09:00","ptx":"a"}]})")
          .as_object();
  vst.LoadFromJO(jo);
  std::vector<std::pair<std::string, std::string>> clicks;
  vst.DoVSTClick(0);  // no handler yet: nothing
  vst.FOnItemClick = [&](const std::string& A, const std::string& B) { clicks.emplace_back(A, B); };
  vst.DoVSTClick(0);
  vst.DoVSTClick(1);   // blank time
  vst.DoVSTClick(-1);  // no focused row
  vst.DoVSTClick(7);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], std::make_pair(std::string("T1"), std::string("body1")));
  // Sorting by the title keeps the reply's order: "B" would come first if rows were really
  // reordered.
  vst.sort(0, Qt::AscendingOrder);
  EXPECT_EQ(vst.Row(0)[0], "T1");
  EXPECT_EQ(vst.Row(2)[0], "B");
  EXPECT_EQ(TPushListVST::ColumnWidth(0), 400);
  EXPECT_FALSE(TPushListVST::ColumnVisible(2));
}

// Operator and time are fixed, so the rows differ only in their number fields.
TPointHistoryItemData PointItem(int ANo, TPointOpType AType, int64_t AReq, int64_t ADelta,
                                int64_t APoint) {
  TPointHistoryItemData d;
  d.No = ANo;
  d.OpType = AType;
  d.ReqPoint = AReq;
  d.DeltaPoint = ADelta;
  d.Point = APoint;
  d.OpId = "op1";
  d.OpName = "관리자";
  d.OpTime = EncodeDateTime(2026, 3, 4, 5, 6, 7, 0);
  return d;
}

// Numbers get thousands separators, and point columns end in " P". The title comes from the
// operation type and is empty for poNone; the operator reads "id(name)".
TEST(PointHistoryVST, RowsTextsAndSignColours) {
  TPointHistoryVST vst;
  QAbstractItemModelTester tester(&vst, QAbstractItemModelTester::FailureReportingMode::Fatal);
  TPointHistoryItemsData data;
  data.Items = {PointItem(1234, TPointOpType::poWithdraw, 0, -100000, 150000),
                PointItem(2, TPointOpType::poDeposit, 5000, 5000, 250000),
                PointItem(3, TPointOpType::poNone, 0, 0, 0)};
  vst.LoadData(data);
  ASSERT_EQ(vst.NodeCount(), 3);
  EXPECT_EQ(vst.CellText(0, TPointHistoryVST::ColNo), "1,234");
  EXPECT_EQ(vst.CellText(0, TPointHistoryVST::ColTitle), "출금");
  EXPECT_EQ(vst.CellText(0, TPointHistoryVST::ColReqPoint), "0 P");
  EXPECT_EQ(vst.CellText(0, TPointHistoryVST::ColDeltaPoint), "-100,000 P");
  EXPECT_EQ(vst.CellText(0, TPointHistoryVST::ColPoint), "150,000 P");
  EXPECT_EQ(vst.CellText(0, TPointHistoryVST::ColOperator), "op1(관리자)");
  EXPECT_EQ(vst.CellText(0, TPointHistoryVST::ColOpTime), "2026-03-04 05:06:07");
  EXPECT_EQ(vst.CellText(2, TPointHistoryVST::ColTitle), "");
  auto colour = [&](int ARow, int ACol) {
    return vst.data(vst.index(ARow, ACol), TVSTRole::TextColor);
  };
  // Only the low 24 bits are compared, so alpha is ignored. Negative and positive amounts get
  // different colours; zero gets none.
  EXPECT_EQ(colour(0, TPointHistoryVST::ColDeltaPoint).toUInt() & 0xFFFFFFu, 0x187CFFu);
  EXPECT_FALSE(colour(0, TPointHistoryVST::ColReqPoint).isValid());  // zero: unchanged
  EXPECT_EQ(colour(1, TPointHistoryVST::ColReqPoint).toUInt() & 0xFFFFFFu, 0xFF4A4Au);
  EXPECT_FALSE(colour(1, TPointHistoryVST::ColPoint).isValid());  // only columns 2 and 3
  // A header click keeps the reply's order; an empty reply empties the grid.
  vst.sort(TPointHistoryVST::ColPoint, Qt::DescendingOrder);
  EXPECT_EQ(vst.Item(0).No, 1234);
  EXPECT_EQ(vst.Item(2).No, 3);
  vst.LoadData(TPointHistoryItemsData{});
  EXPECT_EQ(vst.NodeCount(), 0);
}

// Both withdrawals and payments need at least 100,000. An amount of zero or less gives the "not
// specified" message with the verb of its type, and more than the balance is rejected. Type none
// fails with an empty message.
TEST(MyPageRules, AmountChecksTable) {
  struct TCase {
    TPointReqType Type;
    int64_t Amount, Balance;
    bool Ok;
    std::string Message;
  };
  const TCase cases[] = {
      {TPointReqType::prtWithdraw, 50000, 250000, false,
       "포인트 약관상 10만 포인트 이상부터 사용가능합니다."},
      {TPointReqType::prtWithdraw, 0, 250000, false, "출금할 포인트를 지정하지 않았습니다."},
      {TPointReqType::prtPay, 0, 250000, false, "결제할 포인트를 지정하지 않았습니다."},
      {TPointReqType::prtPay, -5, 250000, false, "결제할 포인트를 지정하지 않았습니다."},
      {TPointReqType::prtWithdraw, 250001, 250000, false,
       "출금할 포인트가 잔여 포인트보다 많습니다."},
      {TPointReqType::prtWithdraw, 120000, 250000, true, ""},
      {TPointReqType::prtPay, 100000, 100000, true, ""},
      {TPointReqType::prtPay, 99999, 100000, false,
       "포인트 약관상 10만 포인트 이상부터 사용가능합니다."},
      {TPointReqType::prtNone, 120000, 250000, false, ""},  // fails silently
  };
  for (const auto& c : cases) {
    const auto r = CheckPointAmount(c.Type, c.Amount, c.Balance);
    EXPECT_EQ(r.Ok, c.Ok) << c.Amount;
    EXPECT_EQ(r.Message, c.Message) << c.Amount;
  }
  EXPECT_FALSE(PointsUsable(99999));
  EXPECT_TRUE(PointsUsable(100000));
}

// In every case the new caret is the old one plus the change in the number of separators. For
// example, "1234" with the caret at 1 becomes "1,234" with the caret at 2, and "1,2345" at 6 keeps
// 6 because a separator only moved.
TEST(MyPageRules, CaretRuleTable) {
  struct TCase {
    std::string Text;
    int Caret;
    double Value;
    bool Changed;
    std::string NewText;
    int NewCaret;
  };
  const TCase cases[] = {
      {"1", 1, 1, true, "1", 1},
      {"1234", 4, 1234, true, "1,234", 5},      // a separator appeared before the caret
      {"1,2345", 6, 12345, true, "12,345", 6},  // moved, not added
      {"12,3456", 7, 123456, true, "123,456", 7},
      {"123,4567", 8, 1234567, true, "1,234,567", 9},
      {"1234", 1, 1234, true, "1,234", 2},  // the new separator counts before it
      {"0", 1, 0, false, "", 0},            // a "0" text is left alone
      {"05", 2, 0, false, "", 0},
      {"", 0, 0, true, "0", 0},
      {"1,234", 2, 1234, true, "1,234", 2},
  };
  for (const auto& c : cases) {
    const auto u = UpDownIntegerText(c.Text, c.Caret, c.Value);
    EXPECT_EQ(u.Changed, c.Changed) << c.Text;
    // When nothing changed, the returned text and caret are not checked.
    if (!c.Changed) continue;
    EXPECT_EQ(u.Text, c.NewText) << c.Text;
    EXPECT_EQ(u.Caret, c.NewCaret) << c.Text;
  }
  EXPECT_EQ(StripCommas("1,234,567"), "1234567");
}

TEST(WebLinks, OnlyHttpAndHttpsOpen) {
  struct TCase {
    const char* Text;
    bool Web;
  };
  const TCase cases[] = {{"http://example.com/a", true},
                         {" https://example.com ", true},
                         {"HTTPS://EXAMPLE.COM", true},
                         {"file:///etc/passwd", false},
                         {"javascript:alert(1)", false},
                         {"/usr/bin/xterm", false},
                         {"ftp://example.com", false},
                         {"", false},
                         {"http://", false},
                         {"smb://host/share", false}};
  std::vector<std::string> opened;
  const auto old = SetWebLinkOpener([&](const std::string& A) { opened.push_back(A); });
  for (const auto& c : cases) {
    EXPECT_EQ(IsWebLink(c.Text), c.Web) << c.Text;
    EXPECT_EQ(OpenWebLink(c.Text), c.Web) << c.Text;
  }
  SetWebLinkOpener(old);
  // Three cases reach the opener, and the second arrives trimmed.
  EXPECT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[1], "https://example.com");
}

TEST(WebLinks, BodyTextBecomesEscapedHtmlWithLinks) {
  const std::string html =
      LinkifyPlainText("<b>공지</b> see https://a.example/x?y=1&z=2 or www.b.example");
  EXPECT_NE(html.find("&lt;b&gt;"), std::string::npos);
  EXPECT_NE(html.find(R"(<a href="https://a.example/x?y=1&amp;z=2">)"), std::string::npos);
  EXPECT_NE(html.find(R"(<a href="http://www.b.example">)"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
}

}  // namespace
}  // namespace vantora::test

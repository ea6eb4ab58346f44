/*
 * Tests the logic-item senders of TCmdSenderFamily without a network. A subclass records each
 * frame as JSON text and reports a connection flag the test can change. The test loads two
 * process-wide rank collections, checks the whole-list and single-change frames, then clears the
 * flag to show whole lists are not sent.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "Data.Items.Market.h"
#include "Data.Items.Rank.h"
#include "Data.SPLogicItems.h"
#include "Data.VPLogicItems.h"
#include "Platform.JsonWriter.h"
#include "Protocols.CmdSender.h"
#include "TestSupport.h"

using namespace vantora;

namespace {

// Records the frames the family builds.
class TRecordingSender : public TCmdSenderFamily {
 public:
  // FamilyConnected returns this field, so the test can turn the connection off.
  bool Connected = true;
  std::vector<std::string> Frames;

  using TCmdSenderFamily::SendCRRankLogicItemChange;
  using TCmdSenderFamily::SendCRRankLogicItems;
  using TCmdSenderFamily::SendSPLogicItemChange;
  using TCmdSenderFamily::SendSPLogicItems;
  using TCmdSenderFamily::SendVolRankLogicItemChange;
  using TCmdSenderFamily::SendVolRankLogicItems;
  using TCmdSenderFamily::SendVPLogicItems;

 protected:
  // Frames stores the JsonWrite text in call order, so the test compares exact strings.
  void SendFrame(const json::array& AFrame) override { Frames.push_back(JsonWrite(AFrame)); }
  bool FamilyConnected() const override { return Connected; }
};

class LogicSenders : public test::TVantoraTest {};

}  // namespace

TEST_F(LogicSenders, WholeListsAndSingleItemsFromTheProcessWideCollections) {
  TCRRankLogicItems::Instance().FromJA(json::parse(R"([["005930"],["000660"]])").as_array());
  TVolRankLogicItems::Instance().FromJA(json::parse(R"([["035720"]])").as_array());
  TRecordingSender s;
  s.SendCRRankLogicItems();
  s.SendVolRankLogicItems();
  s.SendSPLogicItems();  // empty collections give an empty list
  s.SendVPLogicItems();
  TCRRankLogicData cr;
  cr.FStockCode = "005930";
  s.SendCRRankLogicItemChange("005930", TItemChangeType::icAdd, &cr);
  TVolRankLogicData vol;
  vol.FStockCode = "035720";
  s.SendVolRankLogicItemChange("035720", TItemChangeType::icRemove, &vol);
  s.SendSPLogicItemChange("005930", TItemChangeType::icAdd, nullptr);  // no item: nothing
  // In these expectations a change frame carries the code, the change type as a number (icAdd 0,
  // icRemove 2) and the item's array. The SP change with a null item adds no frame.
  EXPECT_EQ(s.Frames,
            (std::vector<std::string>{R"([212,[["005930"],["000660"]]])", R"([216,[["035720"]]])",
                                      "[152,[]]", "[162,[]]", R"([214,["005930",0,["005930"]]])",
                                      R"([217,["035720",2,["035720"]]])"}));
  s.Frames.clear();
  // With the flag off, neither whole-list call records a frame.
  s.Connected = false;  // whole lists are sent only while connected
  s.SendCRRankLogicItems();
  s.SendSPLogicItems();
  EXPECT_TRUE(s.Frames.empty());
}

// The shared unpackers of the generic data-item frames and their typed hooks.
#include <gtest/gtest.h>

#include "Client.Core.Shared.h"
#include "ClientCoreTestSupport.h"

namespace vantora::test {
namespace {

// Records each typed hook call as text. The using-declarations bring back the base's frame-taking
// overloads, which the overrides would otherwise hide.
class TRecordingShared : public TClientCoreShared {
 public:
  std::vector<std::string> Calls;
  void ProcessDataItems(int32_t ADataId, const json::array& ADataJA, const std::string& ATo,
                        const std::string& AFrom) override {
    Calls.push_back("items " + std::to_string(ADataId) + " " + std::to_string(ADataJA.size()) +
                    " " + ATo + "/" + AFrom);
  }
  void ProcessDataItemChange(int32_t ADataId, const std::string& AItemId,
                             TItemChangeType AChangeType, const json::array& ADataJA,
                             const std::string& ATo, const std::string& AFrom) override {
    Calls.push_back("change " + std::to_string(ADataId) + " " + AItemId + " " +
                    std::to_string(static_cast<int>(AChangeType)) + " " +
                    std::to_string(ADataJA.size()) + " " + ATo + "/" + AFrom);
  }
  void ProcessDataItem(int32_t ADataId, const std::string& AItemId, const json::array& ADataJA,
                       int32_t AExtraI, const std::string& ATo, const std::string& AFrom) override {
    Calls.push_back("item " + std::to_string(ADataId) + " " + AItemId + " " +
                    std::to_string(ADataJA.size()) + " " + std::to_string(AExtraI) + " " + ATo +
                    "/" + AFrom);
  }
  using TClientCoreShared::ProcessDataItem;
  using TClientCoreShared::ProcessDataItemChange;
  using TClientCoreShared::ProcessDataItems;
};

using SharedUnpackTest = TClientCoreTest;

TEST_F(SharedUnpackTest, UnpacksTheThreeFramesIntoTheTypedHooks) {
  TRecordingShared shared;
  TLogCapture log;
  const json::array one{60};
  // A frame holding only a data id and a null frame call no hook and log nothing.
  shared.ProcessDataItems(&one, "to", "from");
  shared.ProcessDataItems(nullptr, "to", "from");
  EXPECT_TRUE(shared.Calls.empty());
  EXPECT_TRUE(log.Lines.empty());
  const json::array items{777, json::array{json::array{1}, json::array{2}}};
  // Data id 777 with two elements reaches the items hook with count 2 and logs one line with the
  // count.
  shared.ProcessDataItems(&items, "to", "from");
  EXPECT_TRUE(log.Has("======> 데이터 수신|DataName=|DataId=777|Data.Count=2|Count=0", "범용데이터"));
  const json::array change{777, "k", 258, json::array{1, 2, 3}};
  const json::array shortChange{777, "k", 0};
  // A change frame is id, key, kind and array. The kind 258 reaches the hook as 2, and a frame
  // without the array makes no call.
  shared.ProcessDataItemChange(&change, "to", "from");
  shared.ProcessDataItemChange(&shortChange, "to", "from");
  const json::array item{777, "k", json::array{1}, 9};
  const json::array shortItem{777, "k", json::array{1}};
  // An item frame is id, key, array and an extra number, passed on as 9. Without the extra number
  // no call is made.
  shared.ProcessDataItem(&item, "to", "from");
  shared.ProcessDataItem(&shortItem, "to", "from");
  EXPECT_EQ(shared.Calls, (std::vector<std::string>{"items 777 2 to/from", "change 777 k 2 3 to/from",
                                                    "item 777 k 1 9 to/from"}));
  // Wrong element kinds raise to the caller (the transport's frame guard).
  const json::array bad{777, "k", 0, "no array"};
  // The fourth element is text where an array is expected, so the unpacker throws instead of
  // skipping the frame.
  EXPECT_ANY_THROW(shared.ProcessDataItemChange(&bad, "", ""));
}

}  // namespace
}  // namespace vantora::test

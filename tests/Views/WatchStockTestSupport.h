/*
 * Stands in for the account service in tests. While an instance lives it is the current request
 * sink, and each watch-list request becomes one pipe-separated text, led by a code per request
 * kind, appended to Sent. Nothing else happens, so tests can compare the exact requests and check
 * that an edit changed nothing before its answer.
 */
#pragma once
// A recorder in place of the account service for the watch-list requests.

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "Client.VST.WatchStock.h"
#include "Platform.Format.h"

namespace vantora::test {

// Records the watch-list requests instead of sending them.
class TRecordingWatchRequests : public TWatchStockRequests {
 public:
  // Registers itself through SetCurrent on construction and clears it on destruction, so it
  // records only while it lives.
  TRecordingWatchRequests() { SetCurrent(this); }
  ~TRecordingWatchRequests() override { SetCurrent(nullptr); }
  void Items(int32_t ADataId) override { Sent.push_back(Format("2001|%d", {ADataId})); }
  void Insert(int32_t ADataId, const TWatchStockData& ARow) override {
    Sent.push_back(Format("2002|%d|", {ADataId}) + Row(ARow));
  }
  void Replace(int32_t ADataId, const TWatchStockData& ARow) override {
    Sent.push_back(Format("2003|%d|", {ADataId}) + Row(ARow));
  }
  void Remove(int32_t ADataId, const TWatchStockData& ARow) override {
    Sent.push_back(Format("2004|%d|", {ADataId}) + Row(ARow));
  }
  void Move(int32_t ADataId, int32_t ASourceIdx, int32_t ATargetIdx) override {
    Sent.push_back(Format("2005|%d|%d|%d", {ADataId, ASourceIdx, ATargetIdx}));
  }
  void Highlighted(int32_t ADataId, int32_t AIdx, bool AIsHighlighted,
                   const std::string& AStockCode) override {
    // The flag is written as 1 or 0: highlighting row 2 of list 5100 with code 000660 gives
    // 2006|5100|2|1|000660.
    Sent.push_back(Format("2006|%d|%d|%d|%s", {ADataId, AIdx, AIsHighlighted ? 1 : 0, AStockCode}));
  }
  void AvgPrice(int32_t ADataId, int32_t AIdx, int32_t AAvgPrice,
                const std::string& AStockCode) override {
    Sent.push_back(Format("2007|%d|%d|%d|%s", {ADataId, AIdx, AAvgPrice, AStockCode}));
  }
  // Uses the same ToJA array the list's answers use, so a test can build the expected text from a
  // TWatchStockData.
  static std::string Row(const TWatchStockData& ARow) {
    boost::json::array a;
    ARow.ToJA(&a);
    return boost::json::serialize(a);
  }
  // Holds requests in call order; tests clear it between steps.
  std::vector<std::string> Sent;
};

}  // namespace vantora::test

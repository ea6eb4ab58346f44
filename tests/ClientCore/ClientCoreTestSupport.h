/*
 * Gives the client-core tests a gtest fixture and builders for stock records in array form. SetUp
 * installs a recording dialog service and swaps the core's application-terminate hook for a
 * counter. Tests call Core() to create the core singleton, AddStock to seed the master list, and
 * Cmd or Pub to push a command, or a publication on channel "CS", straight into the core's
 * dispatch without frame parsing. TearDown destroys every registered singleton, so the next test
 * starts with fresh stores.
 */
#pragma once
// Shared pieces of the client-core tests: a fixture with the core created, a dialog
// recorder and a terminate counter, and sample record arrays.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <memory>
#include <string>

#include "Client.Core.Realtime.h"
#include "Client.Core.h"
#include "Data.StockItems.h"
#include "DataTestHelpers.h"
#include "Platform.Singletons.h"
#include "TestSupport.h"

namespace vantora::test {

namespace json = boost::json;

// The 13-element stock data form.
inline json::array StockDataJA(const std::string& ACode, const std::string& AName, int32_t ASP,
                               int32_t AClose = 0) {
  // The six-slot price array holds AClose in four slots, and ASP fills indexes 4 and 5. Seven
  // trailing zeros bring the total to 6 + 7 = 13 elements.
  return json::array{ACode, AName, json::array{0, AClose, AClose, AClose, AClose, 0}, 1, ASP, ASP,
                     0,     0,     0,  0, 0, 0, 0};
}

// The 21-element full form.
inline json::array FullJA(const std::string& ACode, const std::string& AName, int32_t ASP) {
  // Eight arrays are appended to the 13-element form, giving 13 + 8 = 21 elements.
  json::array a = StockDataJA(ACode, AName, ASP);
  json::array newHigh;
  // Each of the 18 slots gets a distinct nonzero value, 1 through 18.
  for (int i = 0; i < 18; ++i) newHigh.emplace_back(i + 1);
  a.push_back(newHigh);
  a.push_back(json::array{100, 1, "", 2, 0.5, 0.25, 0.125, 3, 0});
  a.push_back(json::array{});
  a.push_back(json::array{});
  a.push_back(json::array{1700000000, 5000});
  a.push_back(json::array{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  a.push_back(json::array{1690000000, 4000});
  a.push_back(json::array{50, 60, 45000, 70, 45000, 5});
  return a;
}

// A default record of the collection in its array form.
template <class C>
json::array SampleItem(C& AItems) {
  // Reads a record from an empty array and writes it back. The sample is the collection's default
  // record in the array form that the same collection accepts as a payload.
  return AItems.ItemToJA(AItems.ItemFromJA(json::array{}));
}

class TClientCoreTest : public TVantoraTest {
 public:
  int TerminatedCount() const { return Terminated; }

 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    SimpleChannelMode = true;
    Dialogs = std::make_shared<TRecordingDialogService>();
    SetDialogService(Dialogs);
    Terminated = 0;
    // The hook captures this. TearDown puts back an empty lambda so that no later call touches a
    // finished fixture's counter.
    TClientCore::ApplicationTerminate() = [this] { ++Terminated; };
  }
  void TearDown() override {
    // Singletons are destroyed before the hook and the dialog service are reset, so no store
    // survives into the next test.
    TSingletonRegistry::DestroyAll();
    TClientCore::ApplicationTerminate() = [] {};
    SimpleChannelMode = true;
    SetDialogService(nullptr);
    TVantoraTest::TearDown();
  }
  TClientCore& Core() { return TClientCore::Instance(); }
  TStockItems& Master() { return TStockItems::Instance(); }
  void AddStock(const std::string& ACode, const std::string& AName, int32_t ASP = 1000) {
    const json::array full = FullJA(ACode, AName, ASP);
    Master().StockItem(ACode, true, &full);
  }
  // Cmd and Pub pass only the command number and data. The other ProcessCmd and
  // ProcessChannelPublish arguments stay default-constructed.
  void Cmd(int32_t ACmd, const json::array& AData) { Core().ProcessCmd({}, {}, ACmd, &AData, {}, {}); }
  void Pub(int32_t ACmd, const json::array& AData) {
    Core().ProcessChannelPublish({}, {}, "CS", ACmd, &AData);
  }

  std::shared_ptr<TRecordingDialogService> Dialogs;
  int Terminated = 0;
};

}  // namespace vantora::test

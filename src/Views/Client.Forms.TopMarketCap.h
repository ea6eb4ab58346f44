#pragma once
// The top market-cap window "시가총액 상위": the list-window pattern over the three market-cap
// lists (all markets, KOSPI, KOSDAQ) on three tabs.

#include "Client.VST.TopMarketCap.h"
#include "Module.ListForm.h"

namespace vantora {

class TTopMarketCapForm : public TSingleListForm<TTopMarketCapForm> {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "TopMarketCapForm";
  static constexpr const char* Caption = "시가총액 상위";

  // Tabs: 0 all markets, 1 KOSPI, 2 KOSDAQ.
  TTopMarketCapVST* AllVST() const { return FTopMarketCapAllVST; }
  TTopMarketCapVST* KospiVST() const { return FTopMarketCapKospiVST; }
  TTopMarketCapVST* KosdaqVST() const { return FTopMarketCapKosdaqVST; }

  void acTestExecute();
  void acToggleVSTHeaderExecute();

 private:
  friend TSingleBase;
  TTopMarketCapForm();
  TTopMarketCapVST* ActiveVST() const;

  TTopMarketCapVST* FTopMarketCapAllVST = nullptr;
  TTopMarketCapVST* FTopMarketCapKospiVST = nullptr;
  TTopMarketCapVST* FTopMarketCapKosdaqVST = nullptr;
};

}  // namespace vantora

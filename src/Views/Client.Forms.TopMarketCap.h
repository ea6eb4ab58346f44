#pragma once
// The top market-cap window "시가총액 상위": the list-window pattern over the three market-cap
// lists (all markets, KOSPI, KOSDAQ) on three tabs.

#include "Client.VST.TopMarketCap.h"
#include "Module.ListForm.h"

namespace vantora {

class TViewRegistry;

class TTopMarketCapForm : public TListFormBase {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "TopMarketCapForm";

  // The one window, created (and shown) on first use.
  static TTopMarketCapForm* Instance();
  static bool Assigned();
  // Shows the window, or brings it to the front when it is showing.
  static TTopMarketCapForm* ShowForm();
  static void Register(TViewRegistry& ARegistry);

  ~TTopMarketCapForm() override;

  // Tabs: 0 all markets, 1 KOSPI, 2 KOSDAQ.
  TTopMarketCapVST* AllVST() const { return FTopMarketCapAllVST; }
  TTopMarketCapVST* KospiVST() const { return FTopMarketCapKospiVST; }
  TTopMarketCapVST* KosdaqVST() const { return FTopMarketCapKosdaqVST; }

  void acTestExecute();
  void acToggleVSTHeaderExecute();

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  TTopMarketCapForm();
  TTopMarketCapVST* ActiveVST() const;

  TTopMarketCapVST* FTopMarketCapAllVST = nullptr;
  TTopMarketCapVST* FTopMarketCapKospiVST = nullptr;
  TTopMarketCapVST* FTopMarketCapKosdaqVST = nullptr;
};

}  // namespace vantora

#pragma once
// The new-high window "신고가 리스트": the list-window pattern over the new-high lists on three
// tabs (5 years, 52 weeks, 26 weeks), each a two-level tree of "신고가" and "임박" stocks. The
// check box "중복" lets the 52- and 26-week tabs show the stocks the 5-year list also holds;
// its state is kept in the settings. The first time the window shows in a run it asks the
// server for the six lists.

#include "Client.VST.HPrice.h"
#include "Module.ListForm.h"

class QCheckBox;

namespace vantora {

class TViewRegistry;

class THPriceForm : public TListFormBase {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "HPriceForm";

  // The one window, created on first use (ShowForm shows it).
  static THPriceForm* Instance();
  static bool Assigned();
  // Shows the window, or brings it to the front when it is showing.
  static THPriceForm* ShowForm();
  static void Register(TViewRegistry& ARegistry);
  // Whether the next show is the first of this run (it asks for the lists).
  static bool FirstShowPending();

  ~THPriceForm() override;

  // Tabs: 0 five years, 1 52 weeks, 2 26 weeks.
  THPriceVST* HPrice260VST() const { return FHPrice260VST; }
  THPriceVST* HPrice52VST() const { return FHPrice52VST; }
  THPriceVST* HPrice26VST() const { return FHPrice26VST; }
  THPriceVST* ActiveVST() const;
  QCheckBox* DupAllowedCheckBox() const { return FDupAllowedCheckBox; }

  void DupAllowedCheckBoxClick();
  void acToggleVSTHeaderExecute();

 protected:
  std::vector<TVSTView*> SearchTargets() const override;
  void showEvent(QShowEvent* AEvent) override;

 private:
  THPriceForm();
  void PageControlChange();

  THPriceVST* FHPrice260VST = nullptr;
  THPriceVST* FHPrice52VST = nullptr;
  THPriceVST* FHPrice26VST = nullptr;
  QCheckBox* FDupAllowedCheckBox = nullptr;
  bool FDisableEvent = false;
};

}  // namespace vantora

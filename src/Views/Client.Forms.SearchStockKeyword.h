#pragma once
// The keyword search window "종목 키워드 검색": searches stocks by keywords on the account
// service under its own form id and shows the answer live; the left pane lists the shared
// history of searches with results, whose click shows that search's stocks again without a
// request. Up to five windows at once; each loads only the answers to its own form id.

#include <QComboBox>
#include <string>

#include "Client.VST.SearchStock.h"
#include "JO.Custom.Protocols.h"
#include "Module.Events.h"
#include "Module.ListForm.h"

class QCheckBox;
class QSplitter;

namespace vantora {

class TViewRegistry;

class TSearchStockKeywordForm : public TListFormBase, public IEventSubscriber {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "SearchStockKeywordForm";
  static constexpr int MaxFormCount = 5;

  // A new window while fewer than five exist; else the user is told and nullptr returned.
  static TSearchStockKeywordForm* NewForm();
  // NewForm, then shown.
  static TSearchStockKeywordForm* ShowNewForm();
  static int FormCount();
  static void Register(TViewRegistry& ARegistry);

  ~TSearchStockKeywordForm() override;

  void ShowForm();
  // The search of the combo's text (Enter, the button, a pick from the list).
  void Search();

  const std::string& FormId() const { return FFormId; }
  const std::string& LastSearchText() const { return FLastSearchText; }
  QComboBox* SearchComboBox() const { return FSearchComboBox; }
  QPushButton* SearchButton() const { return FSearchButton; }
  QPushButton* NewFormButton() const { return FNewFormButton; }
  TSearchStockVST* VST() const { return FVST; }
  TSearchKeywordHistoryVST* SearchKeywordHistoryVST() const { return FHistoryVST; }
  QWidget* HistoryPanel() const { return FHistoryPanel; }

  void OnSearchStockRespEvent(const TEventBusEx<TSearchStockResp>& AEvent);
  void OnSelectStockDetailsRespEvent(const TEventBusEx<TSelectStockDetailsResp>& AEvent);
  void GetSubscriptions(TEventSubscriptions& AList) override;

  void acToogleUserIdColumnExecute();

 protected:
  TVSTView* ActiveView() const override;
  int64_t ActiveCollectionCount() const override;

 private:
  explicit TSearchStockKeywordForm(const QString& AName);
  void SavePlacement();
  void HistoryClick(const TSearchKeywordHistoryData& AData);

  std::string FFormId;
  std::string FLastSearchText;
  bool FDisableEvent = false;
  TSearchStockVST* FVST = nullptr;
  TSearchKeywordHistoryVST* FHistoryVST = nullptr;
  TVSTView* FResultView = nullptr;
  QWidget* FHistoryPanel = nullptr;
  QSplitter* FMainSplitter = nullptr;
  QComboBox* FSearchComboBox = nullptr;
  QPushButton* FSearchButton = nullptr;
  QPushButton* FNewFormButton = nullptr;
  QCheckBox* FDupAllowedCheckBox = nullptr;
};

}  // namespace vantora

/*
 * Builds the new-high list window as a single instance with three period tabs, each a THPriceVST
 * with its own count and click handling. A duplicates check box writes the setting to file and
 * reapplies the filter to the two shorter periods. On the first show of a run the window sends a
 * data-items request for every new-high list through the protocol client. A tab change carries the
 * search text over and stops chart cycling.
 */
#include "Client.Forms.HPrice.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QTabWidget>

#include "App.SingleInstanceForm.h"
#include "App.ViewRegistry.h"
#include "Client.MySettings.h"
#include "Platform.Guard.h"
#include "Platform.Singletons.h"
#include "Protocols.Client.h"

namespace vantora {

using TSingle = TSingleInstanceForm<THPriceForm>;

namespace {

TListWindowSpec WindowSpec() {
  TListWindowSpec s;
  s.Name = QString::fromLatin1(THPriceForm::FormName);
  s.Caption = QString::fromUtf8("신고가 리스트");
  s.PlacementKey = THPriceForm::FormName;
  s.Size = QSize(600, 661);
  s.MaxWidth = 600;
  s.CountIntervalMs = 500;
  s.TabWidth = 80;
  s.TabHeight = 24;
  return s;
}

// Set until the window first shows in this run; the singleton teardown sets it again.
bool GFirstShow = true;

void FirstShowDone() {
  GFirstShow = false;
  // The registered reset lets a run that follows singleton teardown send the data requests again.
  TSingletonRegistry::Add(&GFirstShow, [] { GFirstShow = true; });
}

}  // namespace

THPriceForm* THPriceForm::Instance() {
  // The dependencies are created before the form, so its constructor can read the settings and the
  // item lists.
  return TSingle::Instance([] {
    TMySettings::Instance();
    TProtoClient::Instance();
    THPriceItemsCore::Instance();
    return new THPriceForm();
  });
}

bool THPriceForm::Assigned() { return TSingle::Assigned(); }

THPriceForm* THPriceForm::ShowForm() { return TSingle::ShowForm(); }

void THPriceForm::Register(TViewRegistry& ARegistry) {
  TSingle::Register(ARegistry, FormName, "신고가 리스트");
}

bool THPriceForm::FirstShowPending() { return GFirstShow; }

THPriceForm::THPriceForm() : TListFormBase(WindowSpec()) {
  // While set, DupAllowedCheckBoxClick returns at once, so nothing is written to the settings
  // during construction.
  FDisableEvent = true;
  const bool filterDup = TMySettings::Instance().HPriceFilterDup();
  struct TTab {
    const char* Caption;
    const char* Tree;
    THPricePeriodType Period;
    THPriceVST** View;
  };
  const TTab tabs[] = {
      {"5년", "HPrice260VST", THPricePeriodType::hpW260, &FHPrice260VST},
      {"52주", "HPrice52VST", THPricePeriodType::hpW52, &FHPrice52VST},
      {"26주", "HPrice26VST", THPricePeriodType::hpW26, &FHPrice26VST},
  };
  for (const TTab& t : tabs) {
    THPriceVST* v = new THPriceVST(t.Period, this);
    *t.View = v;
    TGridSpec g;
    g.Caption = QString::fromUtf8(t.Caption);
    g.TreeName = QString::fromLatin1(t.Tree);
    g.Model = v;
    // Duplicates hidden on the tab are not counted; the search text does not reduce it.
    g.Count = [v] { return int64_t{v->NormalVisibleCount()}; };
    // A person's click stops the cycling; a focus move opens the row's chart.
    g.OnNodeClick = [this](TVSTRow* ARow, bool AIsManual) {
      if (AIsManual)
        SetChartCycling(false);
      else if (ARow && ARow->Stock)
        DoViewClick(ARow->Stock, false);
    };
    AddGrid(std::move(g));
    // The 5-year list has nothing to be a duplicate of.
    v->SetFilterDup(t.Period != THPricePeriodType::hpW260 && filterDup);
    v->LoadData();
  }
  PageControl()->setCurrentIndex(0);
  connect(PageControl(), &QTabWidget::currentChanged, this,
          [this] { Guarded("THPriceForm.PageControlChange", [&] { PageControlChange(); }); });

  FDupAllowedCheckBox = new QCheckBox(QString::fromUtf8("중복"), TopBar());
  FDupAllowedCheckBox->setObjectName(QStringLiteral("DupAllowedCheckBox"));
  FDupAllowedCheckBox->setToolTip(QString::fromUtf8("신고가 리스트에 종목 중복을  허용합니다."));
  // Checked means duplicates are shown, the inverse of the stored filter setting.
  FDupAllowedCheckBox->setChecked(!filterDup);
  if (auto* top = qobject_cast<QHBoxLayout*>(TopBar()->layout()))
    top->addWidget(FDupAllowedCheckBox);
  connect(FDupAllowedCheckBox, &QCheckBox::toggled, this, [this] {
    Guarded("THPriceForm.DupAllowedCheckBoxClick", [&] { DupAllowedCheckBoxClick(); });
  });
  UpdateCount();
  TListWindowActions actions;
  actions.ToggleHeader = [this] { acToggleVSTHeaderExecute(); };
  // Showing filtered rows is not offered here: the action takes its shortcut only.
  AddStandardActions(actions);
  FDisableEvent = false;
}

THPriceForm::~THPriceForm() {
  SaveBounds();
  FHPrice260VST = FHPrice52VST = FHPrice26VST = nullptr;
  // Forget clears the single-instance slot, so the next Instance call builds a new form.
  TSingle::Forget();
}

THPriceVST* THPriceForm::ActiveVST() const {
  switch (PageControl()->currentIndex()) {
    case 1:
      return FHPrice52VST;
    case 2:
      return FHPrice26VST;
    default:
      // Index 0, and any index other than 1 or 2, maps to the 5-year view.
      return FHPrice260VST;
  }
}

std::vector<TVSTView*> THPriceForm::SearchTargets() const {
  // The search text goes to the active tab only; a tab change hands it on.
  if (TVSTView* v = ActiveView()) return {v};
  return {};
}

void THPriceForm::PageControlChange() {
  SetChartCycling(false);
  // SearchTargets sends text only to the active tab, so the current text is applied to the newly
  // active one here.
  if (THPriceVST* v = ActiveVST()) v->Filter(SearchBox()->text().toStdString());
  UpdateCount();
}

void THPriceForm::showEvent(QShowEvent* AEvent) {
  TListFormBase::showEvent(AEvent);
  // Only the first show in a run sends requests; later shows just display the form.
  if (!GFirstShow) return;
  FirstShowDone();
  Guarded("THPriceForm.FormShow", [&] {
    THPriceItemsCore::Instance().Iterate([](THPriceItems& AItems) {
      // One request per list in THPriceItemsCore, keyed by that list's data id.
      TProtoClient::Instance().SendReqDataItems(AItems.DataId(), 0);
    });
  });
}

void THPriceForm::DupAllowedCheckBoxClick() {
  if (FDisableEvent) return;
  auto& s = TMySettings::Instance();
  s.SetHPriceFilterDup(!FDupAllowedCheckBox->isChecked());
  s.SaveToFile();
  // The 5-year tab is always left unfiltered, whatever the setting.
  FHPrice260VST->SetFilterDup(false);
  FHPrice52VST->SetFilterDup(s.HPriceFilterDup());
  FHPrice26VST->SetFilterDup(s.HPriceFilterDup());
  UpdateCount();
}

void THPriceForm::acToggleVSTHeaderExecute() {
  if (THPriceVST* v = ActiveVST()) v->ToggleDebugHeaderVisible();
  // Removes the width cap, so the window can be widened for the debug columns.
  setMaximumWidth(QWIDGETSIZE_MAX);
}

}  // namespace vantora

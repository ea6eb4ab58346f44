#include "Client.Forms.TopMarketCap.h"

#include <QEvent>
#include <QTabWidget>

#include "App.SingleInstanceForm.h"
#include "App.ViewRegistry.h"
#include "Client.MySettings.h"
#include "Module.ListDebug.h"
#include "Platform.Guard.h"
#include "Protocols.Client.h"

namespace vantora {

using TSingle = TSingleInstanceForm<TTopMarketCapForm>;

namespace {

TListWindowSpec WindowSpec() {
  TListWindowSpec s;
  s.Name = QString::fromLatin1(TTopMarketCapForm::FormName);
  s.Caption = QString::fromUtf8("시가총액 상위");
  s.PlacementKey = TTopMarketCapForm::FormName;
  s.Size = QSize(702, 661);
  s.MaxWidth = 720;
  return s;
}

}  // namespace

TTopMarketCapForm* TTopMarketCapForm::Instance() {
  return TSingle::Instance(
      [] {
        TMySettings::Instance();
        TProtoClient::Instance();
        return new TTopMarketCapForm();
      },
      true);
}

bool TTopMarketCapForm::Assigned() { return TSingle::Assigned(); }

TTopMarketCapForm* TTopMarketCapForm::ShowForm() { return TSingle::ShowForm(); }

void TTopMarketCapForm::Register(TViewRegistry& ARegistry) {
  TSingle::Register(ARegistry, FormName, "시가총액 상위");
}

TTopMarketCapForm::TTopMarketCapForm() : TListFormBase(WindowSpec()) {
  struct TTab {
    const char* Caption;
    const char* Tree;
    TTopMarketCapType Type;
    TTopMarketCapVST** View;
  };
  const TTab tabs[] = {
      {"종합", "TopMarketCapAllVST", TTopMarketCapType::tmcAll, &FTopMarketCapAllVST},
      {"코스피", "TopMarketCapKospiVST", TTopMarketCapType::tmcKospi, &FTopMarketCapKospiVST},
      {"코스닥", "TopMarketCapKosdaqVST", TTopMarketCapType::tmcKosdaq, &FTopMarketCapKosdaqVST},
  };
  for (const TTab& t : tabs) {
    *t.View = new TTopMarketCapVST(t.Type, this);
    // The count label shows the list's size, also of stocks without a row.
    AddGrid(QString::fromUtf8(t.Caption), QString::fromLatin1(t.Tree), *t.View, [type = t.Type] {
      const TTopMarketCapItems* items = TTopMarketCapItems::GetTopMarketCapItems(type);
      return items ? static_cast<int64_t>(items->Count()) : int64_t{0};
    });
    (*t.View)->LoadData();
  }
  UpdateCount();
  PageControl()->setCurrentIndex(0);
  TListWindowActions actions;
  actions.Test = [this] { acTestExecute(); };
  actions.ToggleHeader = [this] { acToggleVSTHeaderExecute(); };
  AddStandardActions(actions);
  TopBar()->installEventFilter(this);
}

TTopMarketCapForm::~TTopMarketCapForm() {
  SaveBounds();
  FTopMarketCapAllVST = FTopMarketCapKospiVST = FTopMarketCapKosdaqVST = nullptr;
  TSingle::Forget();
}

TTopMarketCapVST* TTopMarketCapForm::ActiveVST() const {
  switch (PageControl()->currentIndex()) {
    case 1:
      return FTopMarketCapKospiVST;
    case 2:
      return FTopMarketCapKosdaqVST;
    default:
      return FTopMarketCapAllVST;
  }
}

bool TTopMarketCapForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // A click on the top bar re-sorts the KOSPI list.
  if (AWatched == TopBar() && AEvent->type() == QEvent::MouseButtonRelease &&
      FTopMarketCapKospiVST) {
    Guarded("TTopMarketCapForm.RzPanel1Click", [&] { FTopMarketCapKospiVST->SortVST(false); });
    return false;
  }
  return TListFormBase::eventFilter(AWatched, AEvent);
}

void TTopMarketCapForm::acTestExecute() { FeedTestTick("005930"); }

void TTopMarketCapForm::acToggleVSTHeaderExecute() {
  if (TTopMarketCapVST* v = ActiveVST()) v->ToggleDebugHeaderVisible();
  setMaximumWidth(QWIDGETSIZE_MAX);
}

}  // namespace vantora

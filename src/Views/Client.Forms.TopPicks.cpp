#include "Client.Forms.TopPicks.h"

#include "App.SingleInstanceForm.h"
#include "App.ViewRegistry.h"
#include "Client.MySettings.h"
#include "Data.Extra.h"
#include "Protocols.Client.h"

namespace vantora {

using TSingle = TSingleInstanceForm<TTopPicksForm>;

namespace {

TListWindowSpec WindowSpec() {
  TListWindowSpec s;
  s.Name = QString::fromLatin1(TTopPicksForm::FormName);
  s.Caption = QString::fromUtf8("TOP공략주");
  s.PlacementKey = TTopPicksForm::FormName;
  s.Size = QSize(632, 661);
  s.CountIntervalMs = 1000;
  s.Tabs = false;
  return s;
}

}  // namespace

TTopPicksForm* TTopPicksForm::Instance() {
  return TSingle::Instance([] {
    TMySettings::Instance();
    TProtoClient::Instance();
    return new TTopPicksForm();
  });
}

bool TTopPicksForm::Assigned() { return TSingle::Assigned(); }

TTopPicksForm* TTopPicksForm::ShowForm() { return TSingle::ShowForm(); }

void TTopPicksForm::Register(TViewRegistry& ARegistry) {
  TSingle::Register(ARegistry, FormName, "TOP공략주");
}

TTopPicksForm::TTopPicksForm() : TListFormBase(WindowSpec()) {
  FTopPickVST = new TTopPicksVST(this);
  // The count label shows the rows the search leaves visible.
  AddGrid(QString(), QStringLiteral("TopPicksVST"), FTopPickVST,
          [this] { return FTopPickVST ? int64_t{FTopPickVST->NormalVisibleCount()} : 0; });
  IntervalEdit()->setRange(1, 1800);
  const TUserInfoData& user = TExtraDataCore::Instance().UserInfoData();
  setWindowTitle(
      QString::fromUtf8("TOP공략주-%1 전문가").arg(QString::fromStdString(user.ExpName)));
  FTopPickVST->LoadData(user.ExpId);
  UpdateCount();
  // Its actions take their shortcuts and do nothing.
  AddStandardActions({});
}

TTopPicksForm::~TTopPicksForm() {
  SaveBounds();
  FTopPickVST = nullptr;
  TSingle::Forget();
}

}  // namespace vantora

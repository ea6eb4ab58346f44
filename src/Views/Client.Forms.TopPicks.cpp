#include "Client.Forms.TopPicks.h"

#include "Data.Extra.h"

namespace vantora {

namespace {

TListWindowSpec WindowSpec() {
  TListWindowSpec s;
  s.Name = QString::fromLatin1(TTopPicksForm::FormName);
  s.Caption = QString::fromUtf8(TTopPicksForm::Caption);
  s.PlacementKey = TTopPicksForm::FormName;
  s.Size = QSize(632, 661);
  s.CountIntervalMs = 1000;
  s.ChartIntervalMax = 1800;
  s.Tabs = false;
  return s;
}

}  // namespace

TTopPicksForm::TTopPicksForm() : TSingleBase(WindowSpec()) {
  FTopPickVST = new TTopPicksVST(this);
  // The count label shows the rows the search leaves visible.
  AddGrid(QString(), QStringLiteral("TopPicksVST"), FTopPickVST,
          [this] { return FTopPickVST ? int64_t{FTopPickVST->NormalVisibleCount()} : 0; });
  const TUserInfoData& user = TExtraDataCore::Instance().UserInfoData();
  setWindowTitle(
      QString::fromUtf8("TOP공략주-%1 전문가").arg(QString::fromStdString(user.ExpName)));
  FTopPickVST->LoadData(user.ExpId);
  UpdateCount();
  // Its actions take their shortcuts and do nothing.
  AddStandardActions({});
}

// The count label asks for the list, which the base frees after this.
TTopPicksForm::~TTopPicksForm() { FTopPickVST = nullptr; }

}  // namespace vantora

#include "Client.Forms.StockComp.h"

#include "Data.Extra.h"

namespace vantora {

namespace {

TListWindowSpec WindowSpec() {
  TListWindowSpec s;
  s.Name = QString::fromLatin1(TStockCompForm::FormName);
  s.Caption = QString::fromUtf8(TStockCompForm::Caption);
  s.PlacementKey = TStockCompForm::FormName;
  s.Size = QSize(632, 661);
  s.MaxWidth = 632;
  s.StatusNote = QString::fromUtf8("3주가 지난 목록은 삭제됩니다.");
  s.StatusNoteWidth = 999;
  s.CountIntervalMs = 1000;
  s.ChartIntervalMax = 1800;
  s.Tabs = false;
  return s;
}

}  // namespace

TStockCompForm::TStockCompForm() : TSingleBase(WindowSpec()) {
  FStockCompVST = new TStockCompVST(this);
  // The count shows every stock row of every day, whatever the search hides.
  AddGrid(QString(), QStringLiteral("StockCompVST"), FStockCompVST,
          [this] { return FStockCompVST ? int64_t{FStockCompVST->StockCount()} : 0; });
  const TUserInfoData& user = TExtraDataCore::Instance().UserInfoData();
  setWindowTitle(QString::fromUtf8("%1-%2 전문가")
                     .arg(QString::fromUtf8("상위1%"), QString::fromStdString(user.ExpName)));
  FStockCompVST->LoadData(user.ExpId);
  UpdateCount();
  // Only expand-all and collapse-all act; the other actions take their shortcuts.
  AddStandardActions({});
}

// The count label asks for the list, which the base frees after this.
TStockCompForm::~TStockCompForm() { FStockCompVST = nullptr; }

}  // namespace vantora

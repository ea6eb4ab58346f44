#include "Client.Forms.TotalPickups.h"

#include "Module.ListDebug.h"

namespace vantora {

namespace {

TListWindowSpec WindowSpec() {
  TListWindowSpec s;
  s.Name = QString::fromLatin1(TTotalPickupsForm::FormName);
  s.Caption = QString::fromUtf8(TTotalPickupsForm::Caption);
  s.PlacementKey = std::string(TTotalPickupsForm::FormName) + "_02";
  s.Size = QSize(792, 661);
  s.MaxWidth = 810;
  s.Tabs = false;
  s.MinGridHeight = 150;
  return s;
}

}  // namespace

TTotalPickupsForm::TTotalPickupsForm() : TSingleBase(WindowSpec()) {
  FVST = new TTotalPickUpVST(this);
  // The count label shows the collection's size, not the rows.
  AddGrid(QString(), QStringLiteral("VST"), FVST,
          [] { return static_cast<int64_t>(TTotalPickUpItems::Instance().Count()); });
  FVST->LoadData();
  UpdateCount();
  TListWindowActions actions;
  actions.Test = [this] { acTestExecute(); };
  actions.ToggleHeader = [this] { acToggleVSTHeaderExecute(); };
  AddStandardActions(actions);
  SortOnTopBarClick({FVST});
}

void TTotalPickupsForm::acTestExecute() { FeedTestTick("005930"); }

void TTotalPickupsForm::acToggleVSTHeaderExecute() {
  // The list has no debug columns: only the width limit goes.
  ToggleDebugHeaders({FVST});
}

}  // namespace vantora

#include "Client.Forms.TotalPickups.h"

#include <QEvent>

#include "App.SingleInstanceForm.h"
#include "App.ViewRegistry.h"
#include "Client.MySettings.h"
#include "Module.ListDebug.h"
#include "Platform.Guard.h"
#include "Protocols.Client.h"

namespace vantora {

using TSingle = TSingleInstanceForm<TTotalPickupsForm>;

namespace {

TListWindowSpec WindowSpec() {
  TListWindowSpec s;
  s.Name = QString::fromLatin1(TTotalPickupsForm::FormName);
  s.Caption = QString::fromUtf8("세박자");
  s.PlacementKey = std::string(TTotalPickupsForm::FormName) + "_02";
  s.Size = QSize(792, 661);
  s.MaxWidth = 810;
  s.Tabs = false;
  s.MinGridHeight = 150;
  return s;
}

}  // namespace

TTotalPickupsForm* TTotalPickupsForm::Instance() {
  return TSingle::Instance(
      [] {
        TMySettings::Instance();
        TProtoClient::Instance();
        return new TTotalPickupsForm();
      },
      true);
}

bool TTotalPickupsForm::Assigned() { return TSingle::Assigned(); }

TTotalPickupsForm* TTotalPickupsForm::ShowForm() { return TSingle::ShowForm(); }

void TTotalPickupsForm::Register(TViewRegistry& ARegistry) {
  TSingle::Register(ARegistry, FormName, "세박자");
}

TTotalPickupsForm::TTotalPickupsForm() : TListFormBase(WindowSpec()) {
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
  TopBar()->installEventFilter(this);
}

TTotalPickupsForm::~TTotalPickupsForm() {
  SaveBounds();
  FVST = nullptr;
  TSingle::Forget();
}

bool TTotalPickupsForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // A click on the top bar re-sorts the list.
  if (AWatched == TopBar() && AEvent->type() == QEvent::MouseButtonRelease && FVST) {
    Guarded("TTotalPickupsForm.RzPanel1Click", [&] { FVST->SortVST(false); });
    return false;
  }
  return TListFormBase::eventFilter(AWatched, AEvent);
}

void TTotalPickupsForm::acTestExecute() { FeedTestTick("005930"); }

void TTotalPickupsForm::acToggleVSTHeaderExecute() {
  // The list has no debug columns: only the width limit goes.
  if (FVST) FVST->ToggleDebugHeaderVisible();
  setMaximumWidth(QWIDGETSIZE_MAX);
}

}  // namespace vantora

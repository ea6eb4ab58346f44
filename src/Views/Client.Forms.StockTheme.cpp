/*
 * Builds one list window per theme group and keeps them in a registry. A window's name, and so its
 * saved placement, is "StockThemeForm_" plus the group id; its tree spans each top-level row
 * across all columns whenever rows arrive, the layout changes or the model resets, and its caption
 * follows the theme model through a loaded-message subscription. TStockThemeFormCore::ShowForm
 * finds or creates the group's window and keeps a guarded pointer to it, and each window removes
 * itself from the registry in its destructor when the registry exists.
 */
#include "Client.Forms.StockTheme.h"

#include <QTreeView>
#include <algorithm>

#include "App.MainForm.Rules.h"
#include "App.SingleInstanceForm.h"
#include "App.ViewRegistry.h"
#include "Client.MySettings.h"
#include "Data.StockItems.h"
#include "Platform.Guard.h"
#include "Protocols.Client.h"
#include "Protocols.Messages.h"

namespace vantora {

namespace {

TListWindowSpec WindowSpec(const std::string& AStockThemesId) {
  TListWindowSpec s;
  // Group id "bc" gives "StockThemeForm_bc"; the same string is the placement key, so each group
  // keeps its own bounds.
  s.Name = QString::fromLatin1(TStockThemeForm::FormName) + QLatin1Char('_') +
           QString::fromStdString(AStockThemesId);
  s.Caption = QString::fromUtf8("테마");
  s.PlacementKey = s.Name.toStdString();
  s.Size = QSize(572, 661);
  s.MaxWidth = 590;
  s.CountIntervalMs = 500;
  s.ChartIntervalMax = 1800;
  s.FontName = QString::fromUtf8("굴림체");
  s.Tabs = false;
  return s;
}

}  // namespace

TStockThemeForm::TStockThemeForm(const std::string& AStockThemesId)
    : TListFormBase(WindowSpec(AStockThemesId)), FStockThemesId(AStockThemesId) {
  FVST = new TStockThemeVST(FStockThemesId, this);
  // The count is the list's stock count, not its rows, and 0 once the destructor has cleared FVST.
  TVSTView* view = AddGrid(QString(), QStringLiteral("VST"), FVST,
                           [this]() -> int64_t { return FVST ? FVST->StockCount() : 0; });
  // A theme row's caption spans the tree (every top-level row is a theme row).
  QTreeView* tree = view->VST();
  // Spans every top-level row each time, not just the inserted ones; child rows are not touched.
  auto span = [tree] {
    Guarded("TStockThemeForm.SpanThemeRows", [&] {
      for (int r = 0; r < tree->model()->rowCount(); ++r)
        tree->setFirstColumnSpanned(r, QModelIndex(), true);
    });
  };
  // The tree is the connection context, so the lambda stops running once the tree goes.
  connect(FVST, &QAbstractItemModel::rowsInserted, tree, span);
  connect(FVST, &QAbstractItemModel::layoutChanged, tree, span);
  connect(FVST, &QAbstractItemModel::modelReset, tree, span);
  TListWindowActions actions;
  actions.Refresh = [this] { acRefreshExecute(); };
  actions.RefreshKey = QKeySequence(Qt::Key_F5);
  AddStandardActions(actions);
  AddAction(QStringLiteral("acToggleShowPercnt"), QKeySequence(Qt::CTRL | Qt::Key_F1),
            [this] { acToggleShowPercntExecute(); });
  AddAction(QStringLiteral("acClearStockItems"), QKeySequence(Qt::ALT | Qt::Key_F1),
            [this] { acClearStockItemsExecute(); });
  AddAction(QStringLiteral("acReqStockItems"), QKeySequence(Qt::ALT | Qt::Key_F2),
            [this] { acReqStockItemsExecute(); });
  // Each loaded message retitles the window, since the group and its name may only now exist.
  FLoadedSubscription = SubscribeScoped<TMsgStockThemesLoaded>(
      TMessageManager::DefaultManager(), [this](const TMsgStockThemesLoaded&) { UpdateCaption(); });
  FVST->LoadData();
  UpdateCaption();
  UpdateCount();
}

TStockThemeForm::~TStockThemeForm() {
  // The subscription ends first so no message reaches a window being destroyed; FVST is cleared so
  // the count lambda returns 0 from here on.
  FLoadedSubscription = {};
  SaveBounds();
  FVST = nullptr;
  // Assigned is asked first so removal never creates the registry.
  if (TSingleton<TStockThemeFormCore>::Assigned()) TStockThemeFormCore::Instance().Remove(this);
}

void TStockThemeForm::ShowForm(const std::string& AFocusThemeName) {
  UpdateCaption();
  ShowOrRaiseForm(this, isVisible());
  // The focus theme is applied after showing; an empty name focuses none.
  if (FVST) FVST->SetFocusThemeName(AFocusThemeName);
}

void TStockThemeForm::UpdateCaption() {
  const TStockThemesPtr group = TStockThemesCore::Instance().Item(FStockThemesId);
  setWindowTitle(group ? QString::fromStdString(group->Name()) : QString::fromUtf8("테마"));
}

void TStockThemeForm::acRefreshExecute() { TProtoClient::Instance().SendReqStockThemes(); }

void TStockThemeForm::acToggleShowPercntExecute() {
  if (FVST) FVST->ToggleShowPercent();
}

void TStockThemeForm::acClearStockItemsExecute() { TStockItems::Instance().Clear(); }

void TStockThemeForm::acReqStockItemsExecute() { TProtoClient::Instance().SendReqStockItems(); }

// ---- registry ----

TStockThemeFormCore::~TStockThemeFormCore() {
  // Windows still open at exit go before the registry.
  std::vector<QPointer<TStockThemeForm>> forms;
  // Swapped out first so each window's Remove, run while it is deleted, works on the empty list
  // rather than the one being walked.
  forms.swap(FList);
  // data() is null for windows already gone, and deleting null does nothing.
  for (auto& f : forms) delete f.data();
}

TStockThemeForm* TStockThemeFormCore::Form(const std::string& AThemesId) const {
  for (const auto& f : FList)
    if (f && f->StockThemesId() == AThemesId) return f;
  return nullptr;
}

TStockThemeForm* TStockThemeFormCore::ShowForm(const std::string& AThemesId,
                                               const std::string& AThemeName) {
  TStockThemeForm* form = Form(AThemesId);
  if (!form) {
    // The settings and protocol client singletons are reached before the window is built.
    TMySettings::Instance();
    TProtoClient::Instance();
    form = new TStockThemeForm(AThemesId);
    FList.emplace_back(form);
  }
  form->ShowForm(AThemeName);
  return form;
}

bool TStockThemeFormCore::IsShowingForm(const std::string& AThemesId) const {
  const TStockThemeForm* f = Form(AThemesId);
  return f && f->isVisible();
}

void TStockThemeFormCore::Remove(TStockThemeForm* AForm) {
  // Also drops entries whose windows are already gone.
  FList.erase(std::remove_if(FList.begin(), FList.end(),
                             [&](const QPointer<TStockThemeForm>& F) {
                               return F.isNull() || F.data() == AForm;
                             }),
              FList.end());
}

void TStockThemeFormCore::Register(TViewRegistry& ARegistry) {
  // The target passes only a group id, so no theme is focused.
  ARegistry.RegisterStockTarget(targetid::ThemeShowForm, [](const std::string& AThemesId) {
    TStockThemeFormCore::Instance().ShowForm(AThemesId, {});
  });
}

}  // namespace vantora

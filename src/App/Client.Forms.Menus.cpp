/*
 * Builds the all-menus window: six titled sections of buttons bound by name to actions of the main
 * form, then one wide my-page button, stacked in a fixed-size vertical layout. The window is a
 * single instance held by TSingleInstanceForm. The constructor loads its saved size and position
 * and adds it to the window registry; the destructor forgets the instance and saves the size and
 * position back. Each show raised by the application decides which sections are visible.
 */
#include "Client.Forms.Menus.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "App.SingleInstanceForm.h"
#include "App.ViewRegistry.h"
#include "App.WindowRegistry.h"
#include "Client.Forms.Main.h"
#include "Client.MySettings.h"
#include "Data.Extra.h"
#include "Platform.Guard.h"
#include "Platform.Singletons.h"
#include "Utils.FormSizePosUi.h"

namespace vantora {

using TSingle = TSingleInstanceForm<TMenusForm>;

namespace {

// Vertical spacing between the sections in the form's layout.
constexpr int kSectionGap = 10;

}  // namespace

TMenusForm* TMenusForm::Instance() {
  // The factory runs only when no instance is held; later calls return the same window until the
  // destructor calls Forget.
  return TSingle::Instance([] { return new TMenusForm(); });
}

bool TMenusForm::Assigned() { return TSingle::Assigned(); }

TMenusForm* TMenusForm::ShowForm() { return TSingle::ShowForm(); }

void TMenusForm::Register(TViewRegistry& ARegistry) {
  TSingle::Register(ARegistry, FormName, "종합메뉴");
}

TMenusForm::TMenusForm() : QWidget(nullptr) {
  setObjectName(FormName);
  setWindowTitle(QString::fromUtf8("종합메뉴"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setStyleSheet(QString::fromUtf8(
      "QLabel#SectionTitle { background: #808080; color: white; padding-left: 8px; }"
      "QToolButton { background: white; color: rgb(68,68,68); border: 1px solid #d0d0d0; }"
      "QToolButton:disabled { color: #a0a0a0; }"
      "QToolButton#MyPageButton { background: rgb(24,124,254); color: white; font-weight: bold;"
      " border: none; }"));
  setMaximumWidth(386);
  FLayout = new QVBoxLayout(this);
  FLayout->setContentsMargins(10, 10, 10, 10);
  FLayout->setSpacing(kSectionGap);
  // The window takes exactly the layout's size hint and cannot be resized by the user.
  FLayout->setSizeConstraint(QLayout::SetFixedSize);
  AddSection(QString::fromUtf8("증시전광판"), "TreeMapPanel",
             {"acShowTreeMapChartA", "acShowTreeMapChartB"});
  FTradingPanel = AddSection(QString::fromUtf8("트레이딩"), "TradingPanel",
                             {"acShowOrvaneForm", "acShowSimplorOrder"});
  AddSection(QString::fromUtf8("종목포착"), "PickupPanel",
             {"acShowTotalPickups", "acShowSPLogicForm", "acShowVPLogicForm",
              "acShowPerfGoldLogicForm", "acShowStockScore"});
  AddSection(QString::fromUtf8("시장분석 리스트"), "MarketPanel",
             {"acMCBriefing", "acShowStockTheme2", "acShowStockTheme3", "acShowCRRank",
              "acShowHPriceForm", "acShowRealtimeVI", "acShowStockTheme4", "acShowSearchStock"});
  AddSection(QString::fromUtf8("지수분석 리스트"), "IndexPanel",
             {"acIndexChartKospi", "acIndexChartKosdaq", "acIndexMChart", "acShowTopMarketCapForm",
              "acShowWatchStocksForm"});
  FExpertPanel = AddSection(QString::fromUtf8("전문가 메뉴"), "ExpertPanel",
                            {"acShowExpert", "acShowStockComp", "acXPBriefing"});
  auto* my = new QToolButton(this);
  my->setObjectName("MyPageButton");
  my->setFixedSize(368, 32);
  // Without a main form the button is left with no action.
  if (TMainForm* m = TMainForm::Instance()) my->setDefaultAction(m->Action("acMyPage"));
  FLayout->addWidget(my);
  TFormSizePos::LoadFormSizePos(this, FormName, &TMySettings::Instance().FormsJO(), true, false);
  TWindowRegistry::Instance().Add(this);
}

TMenusForm::~TMenusForm() {
  // Forget runs first so Instance stops returning this window while it is torn down; the saved
  // size and position are read from the still-live widget.
  Guarded("TMenusForm.FormDestroy", [&] {
    TSingle::Forget();
    TFormSizePos::SaveFormSizePos(this, FormName, &TMySettings::Instance().FormsJO());
  });
}

// Adds a titled panel whose buttons take their default action from the main form by name, two per
// row: the i-th name goes to row i/2, column i%2, so five names fill rows 0 and 1 and put the
// fifth alone at (2,0). A name the main form returns no action for leaves its button without one.
// Returns the panel so the caller can keep it for showing or hiding later.
QWidget* TMenusForm::AddSection(const QString& ATitle, const char* AName,
                                std::initializer_list<const char*> AActions) {
  auto* panel = new QWidget(this);
  panel->setObjectName(AName);
  auto* v = new QVBoxLayout(panel);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* title = new QLabel(ATitle, panel);
  title->setObjectName("SectionTitle");
  title->setFixedHeight(30);
  v->addWidget(title);
  auto* grid = new QGridLayout();
  grid->setSpacing(0);
  v->addLayout(grid);
  TMainForm* m = TMainForm::Instance();
  int i = 0;
  for (const char* name : AActions) {
    auto* b = new QToolButton(panel);
    b->setObjectName(QStringLiteral("btn_") + QLatin1String(name));
    b->setFixedSize(184, 32);
    if (m && m->Action(name)) b->setDefaultAction(m->Action(name));
    grid->addWidget(b, i / 2, i % 2);
    ++i;
  }
  FLayout->addWidget(panel);
  return panel;
}

void TMenusForm::showEvent(QShowEvent* AEvent) {
  QWidget::showEvent(AEvent);
  // Only shows raised by the application itself run the section checks; spontaneous show events
  // from the window system return here.
  if (AEvent->spontaneous()) return;
  Guarded("TMenusForm.FormShow", [&] {
    // The expert section is visible only when the user info carries a non-empty ExpId.
    FExpertPanel->setVisible(!TExtraDataCore::Instance().UserInfoData().ExpId.empty());
    ApplyProdTypeUI();
  });
}

// Runs on every non-spontaneous show; hiding a panel that is already hidden changes nothing.
void TMenusForm::ApplyProdTypeUI() {
  // This product has no trading section; the fixed-size layout shrinks the window.
  FTradingPanel->hide();
}

void TMenusForm::keyPressEvent(QKeyEvent* AEvent) {
  if (!CloseOnEscape(this, AEvent)) QWidget::keyPressEvent(AEvent);
}

}  // namespace vantora

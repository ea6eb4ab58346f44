#include "Client.Forms.SPLogic.h"

#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <random>

#include "App.SingleInstanceForm.h"
#include "App.ViewRegistry.h"
#include "Client.MySettings.h"
#include "Platform.Guard.h"
#include "Platform.Singletons.h"
#include "Protocols.Client.h"
#include "Utils.MyDebug.h"

namespace vantora {

using TSingle = TSingleInstanceForm<TSPLogicForm>;

namespace {

const char* const DebugTag = "디버그_01";

}  // namespace

TSPLogicForm* TSPLogicForm::Instance() {
  return TSingle::Instance(
      [] {
        // The services the window saves into in its destructor exist before it, so the
        // singleton teardown frees the window first.
        TMySettings::Instance();
        TProtoClient::Instance();
        return new TSPLogicForm();
      },
      true);
}

bool TSPLogicForm::Assigned() { return TSingle::Assigned(); }

TSPLogicForm* TSPLogicForm::ShowForm() { return TSingle::ShowForm(); }

void TSPLogicForm::Register(TViewRegistry& ARegistry) {
  TSingle::Register(ARegistry, FormName, "수급포착");
}

TSPLogicForm::TSPLogicForm()
    : TListFormBase(QString::fromLatin1(FormName), QString::fromUtf8("수급포착"),
                    std::string(FormName) + "_02", 250) {
  QFont f(QString::fromUtf8("굴림"));
  f.setPixelSize(12);
  setFont(f);
  resize(602, 661);
  setMaximumWidth(620);
  setWindowFlags((windowFlags() & ~Qt::WindowMinimizeButtonHint) | Qt::WindowMaximizeButtonHint);

  auto* mainLayout = new QVBoxLayout(MainPanel());
  mainLayout->setContentsMargins(0, 0, 0, 0);
  auto* spItems = new QWidget(MainPanel());
  spItems->setObjectName("SPItemsPanel");
  spItems->setMinimumHeight(200);
  auto* spLayout = new QVBoxLayout(spItems);
  spLayout->setContentsMargins(0, 0, 0, 0);
  FPageControl = new QTabWidget(spItems);
  FPageControl->setObjectName("PageControl");
  FPageControl->setStyleSheet(QStringLiteral("QTabBar::tab { height: 24px; width: 100px; }"));
  spLayout->addWidget(FPageControl);
  mainLayout->addWidget(spItems);
  SetStatusNote(QString::fromUtf8("※해당 데이터는 추정 데이터로 기관 수급은 10시부터 집계됩니다. "),
                600);

  // Restore the bounds once the layout stands.
  RestoreBounds();

  FVST = new TSPLogicVST(this);
  FTopSPFKVST = new TTopSPVST(TTopSPType::tsFK, this);
  FTopSPFVST = new TTopSPVST(TTopSPType::tsF, this);
  FTopSPKVST = new TTopSPVST(TTopSPType::tsK, this);
  FViews.push_back(MakeGrid(QString::fromUtf8("수급포착"), QStringLiteral("SPLogicVST"), FVST));
  FViews.push_back(
      MakeGrid(QString::fromUtf8("외국인 매집"), QStringLiteral("TopSPFVST"), FTopSPFVST));
  FViews.push_back(
      MakeGrid(QString::fromUtf8("양매수"), QStringLiteral("TopSPFKVST"), FTopSPFKVST));
  FViews.push_back(
      MakeGrid(QString::fromUtf8("기관 매집"), QStringLiteral("TopSPKVST"), FTopSPKVST));
  FViews[0]->OnClick = [this](int ARow, bool AIsManual) { DoSPLogicVSTClick(ARow, AIsManual); };
  FViews[1]->OnClick = [this](int ARow, bool AM) { DoTopSPVSTClick(FTopSPFVST, ARow, AM); };
  FViews[2]->OnClick = [this](int ARow, bool AM) { DoTopSPVSTClick(FTopSPFKVST, ARow, AM); };
  FViews[3]->OnClick = [this](int ARow, bool AM) { DoTopSPVSTClick(FTopSPKVST, ARow, AM); };
  FVST->LoadData();
  FTopSPFKVST->LoadData();
  FTopSPFVST->LoadData();
  FTopSPKVST->LoadData();

  UpdateCount();
  FPageControl->setCurrentIndex(0);
  connect(FPageControl, &QTabWidget::currentChanged, this,
          [this] { Guarded("TSPLogicForm.PageControlChange", [&] { UpdateCount(); }); });

  AddAction(QString::fromUtf8("새로고침"), {}, nullptr);
  AddAction(QStringLiteral("acTest"), QKeySequence(Qt::CTRL | Qt::Key_F1),
            [this] { acTestExecute(); });
  AddAction({}, QKeySequence(Qt::CTRL | Qt::Key_F2), [this] { acToggleVSTHeaderExecute(); });
  AddAction(QString::fromUtf8("필터 옵션 토글"), QKeySequence(Qt::CTRL | Qt::Key_F3), nullptr);
  AddAction(QString::fromUtf8("필터 보이기"), QKeySequence(Qt::CTRL | Qt::Key_F10), nullptr);
  AddAction({}, QKeySequence(Qt::CTRL | Qt::Key_F12), [this] { acSaveDebugExecute(); });
  TopBar()->installEventFilter(this);
}

TSPLogicForm::~TSPLogicForm() {
  SaveBounds();
  // The grid views go before their models and trees.
  for (TVSTView* v : FViews) delete v;
  FViews.clear();
  delete FVST;
  delete FTopSPFKVST;
  delete FTopSPFVST;
  delete FTopSPKVST;
  FVST = nullptr;
  FTopSPFKVST = FTopSPFVST = FTopSPKVST = nullptr;
  TSingle::Forget();
}

TVSTView* TSPLogicForm::MakeGrid(const QString& ACaption, const QString& ATreeName,
                                 TKeyedListVST* AModel) {
  auto* tree = new QTreeView(FPageControl);
  tree->setObjectName(ATreeName);
  FPageControl->addTab(tree, ACaption);
  return new TVSTView(tree, AModel, this);
}

TTopSPVST* TSPLogicForm::TopSPVST(TTopSPType AType) const {
  switch (AType) {
    case TTopSPType::tsFK:
      return FTopSPFKVST;
    case TTopSPType::tsF:
      return FTopSPFVST;
    default:
      return FTopSPKVST;
  }
}

TVSTView* TSPLogicForm::TabView(int ATabIndex) const {
  if (ATabIndex < 0 || ATabIndex >= static_cast<int>(FViews.size())) return nullptr;
  return FViews[static_cast<size_t>(ATabIndex)];
}

QTreeView* TSPLogicForm::TabTree(int ATabIndex) const {
  TVSTView* v = TabView(ATabIndex);
  return v ? v->VST() : nullptr;
}

std::vector<TVSTView*> TSPLogicForm::SearchTargets() const {
  // FVST, then the joint, foreign and institutional lists.
  return {TabView(0), TabView(2), TabView(1), TabView(3)};
}

TVSTView* TSPLogicForm::ActiveView() const {
  return FPageControl ? TabView(FPageControl->currentIndex()) : nullptr;
}

int64_t TSPLogicForm::ActiveCollectionCount() const {
  switch (FPageControl->currentIndex()) {
    case 0:
      return TSPLogicItems::Instance().Count();
    case 1:
      return TTopSPItems::InstanceF().Count();
    case 2:
      return TTopSPItems::InstanceFK().Count();
    case 3:
      return TTopSPItems::InstanceK().Count();
    default:
      return 0;
  }
}

void TSPLogicForm::DoSPLogicVSTClick(int ARow, bool AIsManual) {
  if (FVST) DoViewClick(FVST->StockAt(ARow), AIsManual);
}

void TSPLogicForm::DoTopSPVSTClick(TTopSPVST* AModel, int ARow, bool AIsManual) {
  if (AModel) DoViewClick(AModel->StockAt(ARow), AIsManual);
}

bool TSPLogicForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // A click on the top bar re-sorts the capture list.
  if (AWatched == TopBar() && AEvent->type() == QEvent::MouseButtonRelease && FVST) {
    Guarded("TSPLogicForm.TopBarMouseUp", [&] { FVST->SortVST(false); });
    return false;
  }
  return TListFormBase::eventFilter(AWatched, AEvent);
}

void TSPLogicForm::acTestExecute() {
  const auto stock = TStockItems::Instance().StockItem("005930");
  if (!stock) return;
  TNetCheData che;
  che.SC = "005930";
  che.Candle = stock->Candle();
  static std::mt19937 rng{std::random_device{}()};
  che.Candle.V = std::uniform_int_distribution<uint64_t>(0, 9999999)(rng);
  TStockItems::Instance().UpdateCheData(che);
}

void TSPLogicForm::acToggleVSTHeaderExecute() {
  if (!FVST) return;
  FVST->ToggleDebugHeaderVisible();
  setMaximumWidth(QWIDGETSIZE_MAX);
}

void TSPLogicForm::acSaveDebugExecute() {
  auto& dbg = TMyDebug::Instance();
  auto& items = TSPLogicItems::Instance();
  dbg.DebugOutput("=======> SPItems Data 시작", false, true, DebugTag);
  int n = 0;
  items.Iterate([&](const TSPLogicItems::TItemPtr& AItem, bool&) {
    const std::string code = AItem->Data().FStockCode;
    dbg.DebugOutput("%.3d|%s|%s|%s",
                    {n++, LogSafeText(TStockItems::Instance().StockName(code)), LogSafeText(code),
                     items.ItemToJson(AItem->Data())},
                    false, true, DebugTag);
  });
  dbg.DebugOutput("=======> SPItems VST 시작", false, true, DebugTag);
  if (FVST) FVST->DebugLogs(DebugTag);
  dbg.DebugOutput("=======> SPItems VST에 없는 종목", false, true, DebugTag);
  n = 0;
  items.Iterate([&](const TSPLogicItems::TItemPtr& AItem, bool&) {
    const std::string code = AItem->Data().FStockCode;
    if (FVST && !FVST->Exists(code))
      dbg.DebugOutput("-----> %.3d|%s|%s|%s",
                      {n, LogSafeText(TStockItems::Instance().StockName(code)), LogSafeText(code),
                       items.ItemToJson(AItem->Data())},
                      false, true, DebugTag);
    ++n;
  });
}

}  // namespace vantora

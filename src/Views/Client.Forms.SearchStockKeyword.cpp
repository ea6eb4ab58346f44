/*
 * Implements a keyword search window that can have up to MaxFormCount instances open at once. Each
 * instance gets an object name that no open top-level widget has yet, and uses that name as its
 * form id. Search sends the trimmed combo text with that id, and the event bus hands each answer
 * to every window, but only the one whose id matches loads it. Clicking a history row reloads the
 * stored result without a request. The splitter width and window placement are saved under "_" +
 * id when the splitter moves and again on destruction.
 */
#include "Client.Forms.SearchStockKeyword.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "App.ViewRegistry.h"
#include "Client.Core.h"
#include "Client.Forms.StockList.h"
#include "Client.MySettings.h"
#include "JO.Client.Core.h"
#include "Platform.Diagnostics.h"
#include "Platform.Guard.h"
#include "Platform.Text.h"
#include "Protocols.Client.h"
#include "Utils.FormSizePosUi.h"
#include "Utils.MessageDlg.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

QString U(const char* AText) { return QString::fromUtf8(AText); }

// Live-window count: the constructor increments it, the destructor decrements it, and NewForm
// compares it with MaxFormCount.
int& Counter() {
  static int count = 0;
  return count;
}

// "SearchStockKeywordForm", or with "_N" (the first free N from 1) while that one is open.
QString FreeName() {
  // Scans every top-level widget, hidden ones included, so a window that is not yet deleted still
  // holds its name.
  auto taken = [](const QString& AName) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == AName) return true;
    return false;
  };
  const QString base = QString::fromLatin1(TSearchStockKeywordForm::FormName);
  if (!taken(base)) return base;
  // Tries _1, _2 and so on; for example, with the base name and _1 taken, _2 is returned. The loop
  // ends because only finitely many widgets exist.
  for (int n = 1;; ++n) {
    const QString name = base + QLatin1Char('_') + QString::number(n);
    if (!taken(name)) return name;
  }
}

// The placement key is "_" plus the window name, e.g. "_SearchStockKeywordForm_1", so each open
// slot keeps its own size and position.
TListWindowSpec WindowSpec(const QString& AName) {
  TListWindowSpec s;
  s.Name = AName;
  s.Caption = U("종목 키워드 검색");
  // "_" put in front of the window name; GCC's copy-size warning here is a false positive.
  VANTORA_STRING_COPY_FALSE_POSITIVE_BEGIN
  s.PlacementKey = "_" + AName.toStdString();
  VANTORA_STRING_COPY_FALSE_POSITIVE_END
  s.Size = QSize(822, 661);
  s.MaxWidth = 840;
  s.CountIntervalMs = 500;
  s.ChartIntervalMax = 1800;
  s.Tabs = false;
  return s;
}

}  // namespace

// ---- the class side

int TSearchStockKeywordForm::FormCount() { return Counter(); }

TSearchStockKeywordForm* TSearchStockKeywordForm::NewForm() {
  // The limit is checked before construction, so a sixth request shows a timed notice and creates
  // nothing.
  if (FormCount() >= MaxFormCount) {
    TMyMessageDlg::MessageDlg("최대 생성 개수를 초과하였습니다.", "알림", 2000);
    return nullptr;
  }
  // The services the window saves into in its destructor exist before it.
  TMySettings::Instance();
  TProtoClient::Instance();
  return new TSearchStockKeywordForm(FreeName());
}

TSearchStockKeywordForm* TSearchStockKeywordForm::ShowNewForm() {
  TSearchStockKeywordForm* form = NewForm();
  if (form) form->ShowForm();
  return form;
}

// Every call from the registry opens another window; when the limit is reached, the factory yields
// nullptr.
void TSearchStockKeywordForm::Register(TViewRegistry& ARegistry) {
  ARegistry.RegisterView(FormName, "종목 키워드 검색",
                         [] { return static_cast<QWidget*>(ShowNewForm()); });
}

// ---- the window

TSearchStockKeywordForm::TSearchStockKeywordForm(const QString& AName)
    : TListFormBase(WindowSpec(AName)) {
  FDisableEvent = true;
  // The object name is unique among open windows, so it serves as the request id that routes
  // answers back to this window.
  FFormId = AName.toStdString();
  ++Counter();

  // The base's filter box has no place here: the combo searches the server.
  SearchBox()->hide();
  auto* top = static_cast<QHBoxLayout*>(TopBar()->layout());
  FSearchComboBox = new QComboBox(TopBar());
  FSearchComboBox->setObjectName(QStringLiteral("SearchComboBox"));
  FSearchComboBox->setEditable(true);
  // No completer and NoInsert: Search itself maintains the item list, most recent first.
  FSearchComboBox->setCompleter(nullptr);
  FSearchComboBox->setInsertPolicy(QComboBox::NoInsert);
  FSearchComboBox->setMinimumWidth(150);
  FSearchComboBox->lineEdit()->setPlaceholderText(U("테마, 섹터, 종목 등 키워드"));
  FSearchComboBox->setToolTip(U("띄어쓰기를 하면 \"AND\" 조건 검색 가능\nex) 원통형 배터리"));
  // No ListShowing callback is set, so Enter always runs Search and the arrow keys keep the
  // combo's own behaviour.
  TBoxKeys keys;
  keys.Enter = [this] { Search(); };
  InstallBoxKeys(FSearchComboBox, std::move(keys));
  FSearchButton = new QPushButton(U("검색"), TopBar());
  FSearchButton->setObjectName(QStringLiteral("SearchButton"));
  FSearchButton->setFixedWidth(48);
  // Index 0 and 1 put the combo and the button ahead of what the base already placed in the top
  // bar; the new-window button goes last.
  top->insertWidget(0, FSearchComboBox);
  top->insertWidget(1, FSearchButton);
  FNewFormButton = new QPushButton(U("새창"), TopBar());
  FNewFormButton->setObjectName(QStringLiteral("NewtFormButton"));
  FNewFormButton->setFixedWidth(48);
  top->addWidget(FNewFormButton);

  // Left: the shared history; right: the top bar over the results.
  FMainSplitter = new QSplitter(Qt::Horizontal, MainPanel());
  FMainSplitter->setObjectName(QStringLiteral("MainSplitter"));
  FMainSplitter->setChildrenCollapsible(false);
  MainPanel()->layout()->addWidget(FMainSplitter);
  FHistoryPanel = new QWidget(FMainSplitter);
  FHistoryPanel->setObjectName(QStringLiteral("HistoryPanel"));
  auto* hl = new QVBoxLayout(FHistoryPanel);
  hl->setContentsMargins(0, 0, 0, 0);
  hl->setSpacing(0);
  auto* title = new QLabel(U("실시간 검색 키워드"), FHistoryPanel);
  title->setObjectName(QStringLiteral("HistoryTitle"));
  title->setFixedHeight(28);
  title->setAlignment(Qt::AlignCenter);
  QFont tf = title->font();
  tf.setBold(true);
  title->setFont(tf);
  hl->addWidget(title);
  auto* right = new QWidget(FMainSplitter);
  right->setObjectName(QStringLiteral("RightPanel"));
  auto* rl = new QVBoxLayout(right);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(0);
  // The top bar leaves the base layout and moves into the right pane, so the history pane runs the
  // full height beside it.
  FMainLayout->removeWidget(TopBar());
  rl->addWidget(TopBar());
  auto* contents = new QWidget(right);
  contents->setObjectName(QStringLiteral("ContentsPanel"));
  contents->setMaximumWidth(752);
  auto* cl = new QVBoxLayout(contents);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(2);
  rl->addWidget(contents, 1);
  FMainSplitter->addWidget(FHistoryPanel);
  FMainSplitter->addWidget(right);
  // Only the result side grows when the window is resized.
  FMainSplitter->setStretchFactor(1, 1);

  // The result grid (first: the count label and the chart cycling follow it), then the history.
  FVST = new TSearchStockVST(this);
  TGridSpec result;
  result.Caption = U("검색 결과");
  result.TreeName = QStringLiteral("VST");
  result.Model = FVST;
  result.Searched = false;
  // The label counts the visible result rows, not the size of a collection.
  result.Count = [this]() -> int64_t { return FVST ? FVST->NormalVisibleCount() : 0; };
  FResultView = AddGrid(std::move(result));
  cl->addWidget(FResultView->VST(), 1);
  FDupAllowedCheckBox = new QCheckBox(U("중복"), contents);
  FDupAllowedCheckBox->setObjectName(QStringLiteral("DupAllowedCheckBox"));
  FDupAllowedCheckBox->setToolTip(U("신고가 리스트에 종목 중복을  허용합니다."));
  cl->addWidget(FDupAllowedCheckBox);

  FHistoryVST = new TSearchKeywordHistoryVST(this);
  FHistoryVST->OnClick = [this](const TSearchKeywordHistoryData& AData) { HistoryClick(AData); };
  TGridSpec history;
  history.Caption = U("실시간 검색 키워드");
  history.TreeName = QStringLiteral("SearchKeywordHistoryVST");
  history.Model = FHistoryVST;
  history.Searched = false;
  // A row click goes to FHistoryVST->Click, which calls back into OnClick with that row's data,
  // which reaches HistoryClick.
  history.OnClick = [this](int ARow, bool) {
    Guarded("TSearchStockKeywordForm.HistoryClick", [&] {
      if (FHistoryVST) FHistoryVST->Click(ARow);
    });
  };
  TVSTView* historyView = AddGrid(std::move(history));
  hl->addWidget(historyView->VST(), 1);
  historyView->VST()->header()->setStretchLastSection(false);
  // Column 1 takes the spare width instead of the last column.
  historyView->VST()->header()->setSectionResizeMode(1, QHeaderView::Stretch);

  // The history pane: 240 pixels unless the user moved the splitter before.
  FHistoryPanel->resize(240, FHistoryPanel->height());
  TFormSizePos::LoadControlWidth(this, FHistoryPanel, &TMySettings::Instance().ControlsJO(),
                                 "_" + FFormId);
  // The splitter gets the loaded history width, and the rest of the window width goes to the
  // results.
  FMainSplitter->setSizes({FHistoryPanel->width(), width() - FHistoryPanel->width()});

  connect(FSearchButton, &QPushButton::clicked, this,
          [this] { Guarded("TSearchStockKeywordForm.SearchButtonClick", [&] { Search(); }); });
  connect(FNewFormButton, &QPushButton::clicked, this,
          [] { Guarded("TSearchStockKeywordForm.acNewFormExecute", [&] { ShowNewForm(); }); });
  // A pick from the list searches once the pick has been handled, and only a new text.
  connect(FSearchComboBox, qOverload<int>(&QComboBox::activated), this, [this](int) {
    // Deferred until the activation has finished. Comparing the text with FLastSearchText keeps a
    // pick of the text just searched from sending it again.
    QTimer::singleShot(0, this, [this] {
      Guarded("TSearchStockKeywordForm.SearchComboBoxCloseUp", [&] {
        if (text::Trim(FSearchComboBox->currentText().toStdString()) != FLastSearchText) Search();
      });
    });
  });
  connect(FMainSplitter, &QSplitter::splitterMoved, this, [this] {
    // Deferred so the splitter sizes are final; each move also writes the settings file.
    QTimer::singleShot(0, this, [this] {
      Guarded("TSearchStockKeywordForm.MainSplitterMoved", [&] { SavePlacement(); });
    });
  });

  AddAction(U("새창"), QKeySequence(), [] { ShowNewForm(); });
  AddAction(U("acToogleUserIdColumn"), QKeySequence(Qt::CTRL | Qt::Key_T),
            [this] { acToogleUserIdColumnExecute(); });
  TListWindowActions actions;
  // Here the header shortcut lifts the maximum width instead of toggling debug columns, and the
  // filtered-nodes shortcut does nothing.
  actions.ToggleHeader = [this] { setMaximumWidth(QWIDGETSIZE_MAX); };
  actions.ToggleFilteredNodes = [] {};
  AddStandardActions(actions);

  UpdateCount();
  // From here, GetSubscriptions' two handlers receive every answer on the bus until the destructor
  // unregisters.
  TEventBusEx<>::Instance().RegisterSubscriber(this);
  FDisableEvent = false;
}

TSearchStockKeywordForm::~TSearchStockKeywordForm() {
  // Decremented outside Guarded, so the slot is freed even when the save fails.
  --Counter();
  Guarded("TSearchStockKeywordForm.FormDestroy", [&] {
    TEventBusEx<>::Instance().Unregister(this);
    SavePlacement();
  });
  // The callback captures this window, so it is cleared before the window goes.
  if (FHistoryVST) FHistoryVST->OnClick = nullptr;
  FVST = nullptr;
  FHistoryVST = nullptr;
}

// Writes both the window geometry and the history pane width, then flushes the settings to file.
void TSearchStockKeywordForm::SavePlacement() {
  auto& s = TMySettings::Instance();
  TFormSizePos::SaveFormSizePos(this, SettingsKey(), &s.FormsJO());
  TFormSizePos::SaveControlWidth(this, FHistoryPanel, &s.ControlsJO(), "_" + FFormId);
  s.SaveToFile();
}

void TSearchStockKeywordForm::ShowForm() {
  if (isVisible()) {
    raise();
    activateWindow();
    return;
  }
  show();
}

void TSearchStockKeywordForm::GetSubscriptions(TEventSubscriptions& AList) {
  AList.Add<TSearchStockResp>(this, &TSearchStockKeywordForm::OnSearchStockRespEvent);
  AList.Add<TSelectStockDetailsResp>(this, &TSearchStockKeywordForm::OnSelectStockDetailsRespEvent);
}

// Length is counted in QString units: one Hangul syllable counts as 1, so "ab" is sent while "a"
// or a single syllable gets the notice. Empty text is ignored silently.
void TSearchStockKeywordForm::Search() {
  const std::string searchText = text::Trim(FSearchComboBox->currentText().toStdString());
  if (searchText.empty()) return;
  if (QString::fromStdString(searchText).size() < 2) {
    TMyMessageDlg::MessageDlg("검색어가 너무 짧습니다.", "알림", 2000);
    return;
  }
  FLastSearchText = searchText;
  // Blanks inside stay: the server combines blank-separated words with AND.
  TJOClientCore::Instance().SendSearchStock(TClientCore::Instance().UserId(), FFormId, searchText);
  // The most recent search on top of the list, once.
  const QString text = QString::fromStdString(searchText);
  const int at = FSearchComboBox->findText(text);
  // The blocker keeps the remove, insert and index change from emitting the combo's signals.
  // Example: items "a b c" plus a search for "b" gives "b a c".
  QSignalBlocker block(FSearchComboBox);
  if (at >= 0) FSearchComboBox->removeItem(at);
  FSearchComboBox->insertItem(0, text);
  FSearchComboBox->setCurrentIndex(0);
}

void TSearchStockKeywordForm::OnSearchStockRespEvent(const TEventBusEx<TSearchStockResp>& AEvent) {
  // Every window hears every answer; only the one that asked shows it.
  if (AEvent.Data().Req.FormId != FFormId || !FVST) return;
  // The result grid is replaced with the answer's codes and the count refreshed.
  FVST->LoadData(AEvent.Data().StockCodes);
  UpdateCount();
}

void TSearchStockKeywordForm::OnSelectStockDetailsRespEvent(
    const TEventBusEx<TSelectStockDetailsResp>& AEvent) {
  const TSelectStockDetailsResp& r = AEvent.Data();
  // A details answer for this window is only written to the debug log.
  if (r.Req.FormId != FFormId) return;
  TMyDebug::Instance().DebugOutput(
      "StockCode=%s|Html=%s|Text=%s",
      {LogSafeText(r.Req.StockCode), LogSafeText(r.Html), LogSafeText(r.Text)}, false, true,
      "종목상세조회");
}

void TSearchStockKeywordForm::HistoryClick(const TSearchKeywordHistoryData& AData) {
  // The stored answer again, without a request.
  FSearchComboBox->setEditText(QString::fromStdString(AData.Keyword));
  if (FVST) FVST->LoadData(AData.ResultArrays);
  UpdateCount();
}

void TSearchStockKeywordForm::acToogleUserIdColumnExecute() {
  if (FHistoryVST) FHistoryVST->ToggleUserIdColumn();
}

// The result grid is the active view whatever has focus.
TVSTView* TSearchStockKeywordForm::ActiveView() const { return FResultView; }

int64_t TSearchStockKeywordForm::ActiveCollectionCount() const {
  return FVST ? FVST->NormalVisibleCount() : 0;
}

}  // namespace vantora

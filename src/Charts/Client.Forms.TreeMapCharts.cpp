/*
 * Runs the market board window: two lazily created instances, A and B, each holding a 4x2 grid of
 * treemap forms with overlays for an enlarged chart and a market-open countdown. The constructor
 * builds the grid cells, overlays, timers, shortcuts and a market-time subscription. While the
 * window is shown, a 2-second timer reloads every cell and the enlarged chart. A cell's header
 * click opens the enlarged chart, using the parameters FChartTitleParamDic holds for that title.
 * DimGrid keeps the stacking order and leaves the grid dimmed while the enlarged chart or the
 * countdown shows. The window is deleted on close, and its destructor frees its slot and saves
 * size and position.
 */
#include "Client.Forms.TreeMapCharts.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "App.MainForm.Rules.h"
#include "App.ViewRegistry.h"
#include "App.WindowRegistry.h"
#include "Client.Forms.TreeMapChart.h"
#include "Client.MySettings.h"
#include "Data.Global.h"
#include "Data.StockTheme.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Protocols.Client.h"
#include "Protocols.Messages.h"
#include "Utils.FormSizePosUi.h"
#include "Utils.MyDebug.h"
#include "Utils.SysUtilsUi.h"

namespace vantora {

using namespace treemapcharts;

// Slot 0 holds instance A and slot 1 holds instance B.
TTreeMapChartsForm* TTreeMapChartsForm::FInstances[2] = {nullptr, nullptr};

namespace {

TTreeMapChartsForm*& Slot(TTreeMapChartsType AType, TTreeMapChartsForm** AInstances) {
  // Every type other than tmTypeB maps to slot 0.
  return AInstances[AType == TTreeMapChartsType::tmTypeB ? 1 : 0];
}

std::string FormKey(TTreeMapChartsType AType) {
  // The key under which this type's size and position are saved in the forms settings.
  return std::string(TTreeMapChartsForm::FormName) + ToString(AType);
}

QLabel* MakeLabel(QWidget* AParent, const QString& AText, const char* AFont, int APixels,
                  bool ABold, const char* AColor) {
  auto* l = new QLabel(AText, AParent);
  QFont f(QString::fromUtf8(AFont));
  f.setPixelSize(APixels);
  f.setBold(ABold);
  l->setFont(f);
  l->setStyleSheet(
      QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(AColor)));
  l->setAlignment(Qt::AlignCenter);
  return l;
}

void LogCountdown(const char* APattern, TMarketTimeType AType, TDateTime AServerTime,
                  const TMarketTimeData& AData) {
  const std::string data = Format("%s %s-%s", {FormatDateTime("YYYY-MM-DD", AData.Date),
                                               FormatDateTime("HH:NN:SS", AData.OpenTime),
                                               FormatDateTime("HH:NN:SS", AData.CloseTime)});
  TMyDebug::Instance().DebugOutput(APattern,
                                   {ToString(AType), static_cast<int64_t>(AType),
                                    FormatDateTime("YYYY-MM-DD HH:NN:SS", AServerTime), data},
                                   false, true, "카운트다운");
}

}  // namespace

TTreeMapChartsForm& TTreeMapChartsForm::InstanceA() {
  TTreeMapChartsForm*& f = Slot(TTreeMapChartsType::tmTypeA, FInstances);
  if (!f) {
    // The settings and protocol client are created before the form, whose constructor and
    // showEvent use them.
    TMySettings::Instance();
    TProtoClient::Instance();
    f = new TTreeMapChartsForm(TTreeMapChartsType::tmTypeA);
  }
  return *f;
}

TTreeMapChartsForm& TTreeMapChartsForm::InstanceB() {
  TTreeMapChartsForm*& f = Slot(TTreeMapChartsType::tmTypeB, FInstances);
  if (!f) {
    TMySettings::Instance();
    TProtoClient::Instance();
    f = new TTreeMapChartsForm(TTreeMapChartsType::tmTypeB);
  }
  return *f;
}

bool TTreeMapChartsForm::Exists(TTreeMapChartsType AType) {
  return Slot(AType, FInstances) != nullptr;
}

void TTreeMapChartsForm::Register(TViewRegistry& ARegistry) {
  // Each factory creates or reuses its instance and shows it.
  ARegistry.RegisterView(viewid::TreeMapA, "증시전광판A", []() -> QWidget* {
    TTreeMapChartsForm& f = InstanceA();
    f.ShowForm();
    return &f;
  });
  ARegistry.RegisterView(viewid::TreeMapB, "증시전광판B", []() -> QWidget* {
    TTreeMapChartsForm& f = InstanceB();
    f.ShowForm();
    return &f;
  });
}

TTreeMapChartsForm::TTreeMapChartsForm(TTreeMapChartsType AType)
    : QWidget(nullptr), FTreeMapChartsType(AType) {
  // The main window saves and reopens open windows by their view id.
  setObjectName(
      QLatin1String(AType == TTreeMapChartsType::tmTypeB ? viewid::TreeMapB : viewid::TreeMapA));
  setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // Closing deletes the form. The destructor then clears its slot, so the next Instance call
  // builds a fresh one.
  setAttribute(Qt::WA_DeleteOnClose, true);
  setAutoFillBackground(true);
  setStyleSheet(QStringLiteral("#%1 { background: #282D34; }").arg(objectName()));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0x28, 0x2D, 0x34));
  setPalette(pal);
  resize(1249, 836);
  TWindowRegistry::Instance().Add(this);
  // Saved geometry, when present, overrides the 1249x836 default set above.
  TFormSizePos::LoadFormSizePos(this, FormKey(AType), &TMySettings::Instance().FormsJO());
  setWindowTitle(QString::fromStdString(Format("증시전광판%s-%s", {ToString(AType), "Vantora "})));

  FChartFormGridPanel = new QWidget(this);
  FChartFormGridPanel->setObjectName(QStringLiteral("ChartFormGridPanel"));
  FChartFormGridPanel->installEventFilter(this);
  auto* grid = new QGridLayout(FChartFormGridPanel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);
  // Four equal columns over two equal rows. AddChartForm puts cell i at row i/4, column i%4, so
  // cells 0 to 3 form the top row.
  for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, 1);
  for (int r = 0; r < 2; ++r) grid->setRowStretch(r, 1);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->addWidget(FChartFormGridPanel);

  // Over the grid while it is disabled: the grid shows through at a tenth of its strength.
  FGridDimmer = new QWidget(this);
  FGridDimmer->setObjectName(QStringLiteral("GridDimmer"));
  FGridDimmer->setAttribute(Qt::WA_StyledBackground, true);
  FGridDimmer->setStyleSheet(QStringLiteral("#GridDimmer { background: rgba(40, 45, 52, 230); }"));
  FGridDimmer->hide();

  FPopupBasePanel = new QWidget(this);
  FPopupBasePanel->setObjectName(QStringLiteral("PopupBasePanel"));
  auto* pl = new QVBoxLayout(FPopupBasePanel);
  pl->setContentsMargins(0, 0, 0, 0);
  FPopupBasePanel->hide();

  FCountDownPanel = new QWidget(this);
  FCountDownPanel->setObjectName(QStringLiteral("CountDownPanel"));
  FCountDownPanel->setAttribute(Qt::WA_StyledBackground, true);
  FCountDownPanel->setStyleSheet(QStringLiteral("#CountDownPanel { background: #1E2227; }"));
  // The fixed size lets resizeEvent centre the panel by arithmetic alone.
  FCountDownPanel->setFixedSize(649, 436);
  auto* cl = new QVBoxLayout(FCountDownPanel);
  FCountDownDateLabel =
      MakeLabel(FCountDownPanel, QStringLiteral("날짜"), "맑은 고딕", 69, false, "white");
  QFont df = FCountDownDateLabel->font();
  df.setUnderline(true);
  FCountDownDateLabel->setFont(df);
  FCountDownMsgLabel =
      MakeLabel(FCountDownPanel, QStringLiteral("장시작"), "맑은 고딕", 73, true, "red");
  cl->addWidget(FCountDownDateLabel);
  cl->addWidget(FCountDownMsgLabel);
  auto* digits = new QGridLayout();
  const char* captions[] = {"HOURS", "MINUTES", "SECONDS"};
  // Hours, minutes and seconds go in columns 0, 2 and 4 with their captions below. The colons go
  // in columns 1 and 3.
  for (int i = 0; i < 3; ++i) {
    FCountDownLabels[i] =
        MakeLabel(FCountDownPanel, QStringLiteral("00"), "Courier New", 107, true, "white");
    digits->addWidget(FCountDownLabels[i], 0, i * 2);
    digits->addWidget(
        MakeLabel(FCountDownPanel, QLatin1String(captions[i]), "맑은 고딕", 16, false, "#5C5C5C"),
        1, i * 2);
    if (i < 2)
      digits->addWidget(
          MakeLabel(FCountDownPanel, QStringLiteral(":"), "Courier New", 107, true, "white"), 0,
          i * 2 + 1);
  }
  cl->addLayout(digits);
  auto* close = new QPushButton(QStringLiteral("닫기"), FCountDownPanel);
  close->setObjectName(QStringLiteral("CountDownCloseButton"));
  cl->addWidget(close, 0, Qt::AlignRight);
  connect(close, &QPushButton::clicked, this, [this] { HideCountDown(); });
  FCountDownPanel->hide();

  FAutoChartDataLoadTimer = new QTimer(this);
  // Started by showEvent. Each tick asks every cell, and the enlarged chart, to rebuild its tree.
  FAutoChartDataLoadTimer->setInterval(2000);
  connect(FAutoChartDataLoadTimer, &QTimer::timeout, this, [this] {
    Guarded("TTreeMapChartsForm.AutoChartDataLoadTimerTimer", [&] { LoadAllCharts(); });
  });
  FCountDownTimer = new QTimer(this);
  FCountDownTimer->setInterval(1000);
  connect(FCountDownTimer, &QTimer::timeout, this, [this] {
    Guarded("TTreeMapChartsForm.CountDownTimerTimer", [&] { CountDownTimerTimer(); });
  });

  // Each action is scoped to this window, and its body runs inside Guarded.
  auto action = [this](const QString& AText, const QKeySequence& AKey, std::function<void()> AFn) {
    auto* a = new QAction(AText, this);
    a->setShortcut(AKey);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    connect(a, &QAction::triggered, this,
            [AFn = std::move(AFn)] { Guarded("TTreeMapChartsForm.Action", [&] { AFn(); }); });
    return a;
  };
  FacToggleFullScreen = action(QStringLiteral("풀스크린"), QKeySequence(Qt::Key_F11), [this] {
    // Presses that FFullScreenDebounce rejects are ignored. An accepted press flips the stored
    // setting, saves it and applies it.
    if (!FFullScreenDebounce.TryToggle(Now())) return;
    auto& s = TMySettings::Instance();
    s.SetIsTreemapChartFormFulllscreen(!s.IsTreemapChartFormFulllscreen());
    s.SaveToFile();
    ApplyFullScreen();
  });
  FacForceNormalScreen =
      action(QStringLiteral("보통 화면으로 전환"), QKeySequence(Qt::Key_F12), [this] {
        auto& s = TMySettings::Instance();
        s.SetIsTreemapChartFormFulllscreen(false);
        s.SaveToFile();
        ApplyFullScreen();
      });
  // Manual countdowns: Ctrl+Shift+F11 runs 10 seconds and Ctrl+Shift+F12 runs 120 seconds.
  action(QString(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11),
         [this] { StartCountdown("장 시작 준비", 10); });
  action(QStringLiteral("acShowCountDown60"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12),
         [this] { StartCountdown("개장 전입니다.", 120); });
  action(QString(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F10), [] {});

  // Cells 0 and 1 differ by type: B shows KOSPI and KOSDAQ market-cap leaders, A shows the
  // logic-based picks. Cells 2 and 3 are the same in both. Cells 4 to 7 are theme1 to theme4 with
  // a cap of 7, titled by their theme names.
  const bool b = AType == TTreeMapChartsType::tmTypeB;
  AddChartForm(0, TTreeMapChartType::ctStocks, b ? "코스피 시가총액 상위" : "수급포착",
               b ? "코스피 시가총액 상위" : "수급포착", 14,
               b ? MarketCapCallback(TMarketType::mtKOSPI) : SPLogicCallback());
  AddChartForm(1, TTreeMapChartType::ctStocks, b ? "코스닥 시가총액 상위" : "차트포착",
               b ? "코스닥 시가총액 상위" : "차트포착", 14,
               b ? MarketCapCallback(TMarketType::mtKOSDAQ) : VPLogicCallback());
  AddChartForm(2, TTreeMapChartType::ctStocks, "상승률 상위", "상승률 상위", 14, CRRankCallback());
  AddChartForm(3, TTreeMapChartType::ctVolume, "거래량 상위", "거래량 상위", 14, VolRankCallback());
  for (int i = 1; i <= 4; ++i) {
    const std::string id = "theme" + std::to_string(i);
    AddChartForm(3 + i, TTreeMapChartType::ctTheme, id,
                 TStockThemesCore::Instance().StockThemesName(id), 7, ThemeCallback(id));
  }
  // Sets the initial undimmed state. Nothing is logged because the panel and timer were never
  // shown or running.
  HideCountDown();
  FSubscriptions.push_back(SubscribeScoped<TMsgMarketTimeType>(
      TMessageManager::DefaultManager(), [this](const TMsgMarketTimeType& M) {
        Guarded("TTreeMapChartsForm.OnMarketTimeType",
                [&] { ProcessMarketTimeType(M.MarketTimeType, M.ServerTime, M.MarketTimeData); });
      }));
}

TTreeMapChartsForm::~TTreeMapChartsForm() {
  TTreeMapChartsForm*& slot = Slot(FTreeMapChartsType, FInstances);
  // A slot is cleared only when it still points to this form.
  if (slot == this) slot = nullptr;
  FSubscriptions.clear();
  if (FHookInstalled) qApp->removeEventFilter(this);
  FAutoChartDataLoadTimer->stop();
  FCountDownTimer->stop();
  Guarded("TTreeMapChartsForm.FormDestroy", [&] {
    TFormSizePos::SaveFormSizePos(this, FormKey(FTreeMapChartsType),
                                  &TMySettings::Instance().FormsJO());
    TMySettings::Instance().SaveToFile();
  });
}

void TTreeMapChartsForm::AddChartForm(int AIndex, TTreeMapChartType AChartType,
                                      const std::string& AChartId, const std::string& AChartTitle,
                                      int32_t AMaxCount, TTreeMapChartCallback ACallback) {
  auto* cell = new QWidget(FChartFormGridPanel);
  auto* l = new QVBoxLayout(cell);
  l->setContentsMargins(0, 0, 0, 0);
  // Fills the grid left to right and top to bottom from AIndex.
  static_cast<QGridLayout*>(FChartFormGridPanel->layout())->addWidget(cell, AIndex / 4, AIndex % 4);
  auto* form = new TTreeMapChartForm(cell);
  TTreeMapChartParams p;
  p.ChartType = AChartType;
  p.ChartId = AChartId;
  p.ChartTitle = AChartTitle;
  p.ChartGroupType = TTreeMapChartGroupType::gtSingle;
  p.MaxCount = AMaxCount;
  p.Callback = std::move(ACallback);
  form->ShowForm(
      p, [this](const std::string& ATitle) { ShowPopupChart(ATitle); }, nullptr);
  FFormList.push_back(form);
  // Titles key the enlarged-chart lookup. A repeated title replaces the earlier parameters.
  FChartTitleParamDic[AChartTitle] = p;
}

void TTreeMapChartsForm::ShowForm() {
  ShowOrRaiseForm(this, /*AExisted=*/true, /*ARestoreMinimized=*/true);
}

void TTreeMapChartsForm::showEvent(QShowEvent* AEvent) {
  QWidget::showEvent(AEvent);
  // An active timer means the form was already shown, so later show events skip setup and the
  // market-time request.
  if (FAutoChartDataLoadTimer->isActive()) return;
  Guarded("TTreeMapChartsForm.FormShow", [&] {
    FAutoChartDataLoadTimer->start();
    if (TMySettings::Instance().IsTreemapChartFormFulllscreen()) ApplyFullScreen();
    TProtoClient::Instance().SendReqMarketTimeType();
  });
}

void TTreeMapChartsForm::resizeEvent(QResizeEvent* AEvent) {
  QWidget::resizeEvent(AEvent);
  FGridDimmer->setGeometry(FChartFormGridPanel->geometry());
  // The enlarged chart is inset 50 px on each side. A 1249x836 window gives 1149x736 at (50, 50).
  FPopupBasePanel->setGeometry(rect().adjusted(50, 50, -50, -50));
  FCountDownPanel->move((width() - FCountDownPanel->width()) / 2,
                        (height() - FCountDownPanel->height()) / 2);
}

void TTreeMapChartsForm::LoadAllCharts() {
  // Cells whose page has not loaded return at once from LoadChartData.
  for (TTreeMapChartForm* f : FFormList) f->LoadChartData();
  // Only the enlarged chart's errors are swallowed here. A cell's error ends the tick inside the
  // timer's Guarded call.
  if (FPopupChartForm) try {
      FPopupChartForm->LoadChartData();
    } catch (...) {
      // The enlarged chart's reload fails quietly; the next tick tries again.
    }
}

void TTreeMapChartsForm::DimGrid(bool ADim) {
  FChartFormGridPanel->setEnabled(!ADim);
  if (ADim) {
    FGridDimmer->setGeometry(FChartFormGridPanel->geometry());
    FGridDimmer->show();
  } else if (!FPopupBasePanel->isVisible() && !FCountDownPanel->isVisible()) {
    FGridDimmer->hide();
  }
  // Whatever dims or undims the grid, the overlays stay over the dimmer: grid, dimmer,
  // enlarged chart, countdown.
  FGridDimmer->raise();
  FPopupBasePanel->raise();
  FCountDownPanel->raise();
}

void TTreeMapChartsForm::ShowPopupChart(const std::string& AChartTitle) {
  TMyDebug::Instance().DebugOutput("트리맵차트|헤더클릭|ID=%s", {LogSafeText(AChartTitle)}, false,
                                   true, "");
  const auto it = FChartTitleParamDic.find(AChartTitle);
  // Titles that AddChartForm did not register are ignored.
  if (it == FChartTitleParamDic.end()) return;
  // Clicking the open chart's own title, in the grid or in the enlarged chart, closes it.
  if (FPopupChartForm && FPopupTitle == AChartTitle) {
    ClosePopupChart();
    return;
  }
  if (!FPopupChartForm) FPopupChartForm = new TTreeMapChartForm(FPopupBasePanel);
  TTreeMapChartParams p = it->second;
  // The enlarged chart shows more tiles: 14 for themes and 24 for the other types.
  p.MaxCount = p.ChartType == TTreeMapChartType::ctTheme ? 14 : 24;
  FPopupTitle = AChartTitle;
  FPopupChartForm->ShowForm(
      p, [this](const std::string& ATitle) { ShowPopupChart(ATitle); }, [](const std::string&) {});
  // Before the enlarged page loads this call does nothing. A later timer tick sends the data.
  FPopupChartForm->LoadChartData();
  FPopupBasePanel->show();
  DimGrid(true);
  // The application-wide filter is installed once and stays only while the enlarged chart is open.
  if (!FHookInstalled) {
    qApp->installEventFilter(this);
    FHookInstalled = true;
  }
}

void TTreeMapChartsForm::ClosePopupChart() {
  FPopupBasePanel->hide();
  // The grid stays dimmed if the countdown is still showing.
  DimGrid(FCountDownPanel->isVisible());
  if (FPopupChartForm) {
    FPopupChartForm->hide();
    // Deletion is deferred because this can run from the enlarged chart's own header-click
    // handler.
    FPopupChartForm->deleteLater();
    FPopupChartForm = nullptr;
  }
  FPopupTitle.clear();
  if (FHookInstalled) {
    qApp->removeEventFilter(this);
    FHookInstalled = false;
  }
}

bool TTreeMapChartsForm::CursorOutsidePopup() const {
  // The enlarged chart's area in screen coordinates, compared with the global cursor position.
  const QRect r(FPopupBasePanel->mapToGlobal(QPoint(0, 0)), FPopupBasePanel->size());
  return !r.contains(QCursor::pos());
}

bool TTreeMapChartsForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  Guarded("TTreeMapChartsForm.ApplicationEvents", [&] {
    // The filter sits on the grid panel for the form's whole life. A press anywhere on the grid
    // closes the enlarged chart at once.
    if (AWatched == FChartFormGridPanel && AEvent->type() == QEvent::MouseButtonPress) {
      if (FPopupChartForm) ClosePopupChart();
      return;
    }
    if (!FPopupChartForm || !FPopupBasePanel->isVisible()) return;
    const bool press = AEvent->type() == QEvent::MouseButtonPress &&
                       static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton;
    const bool esc = AEvent->type() == QEvent::KeyPress &&
                     static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape;
    // A left press or Escape outside the enlarged chart closes it on the next event-loop turn, not
    // inside the filter. QPointer skips this if the form is gone.
    if ((press || esc) && CursorOutsidePopup())
      QTimer::singleShot(0, this, [self = QPointer<TTreeMapChartsForm>(this)] {
        if (self && self->FPopupChartForm) self->ClosePopupChart();
      });
  });
  // The event is always passed on and never consumed.
  return QWidget::eventFilter(AWatched, AEvent);
}

void TTreeMapChartsForm::keyPressEvent(QKeyEvent* AEvent) {
  // Escape closes the enlarged chart and the countdown only when the cursor is outside the
  // enlarged area. Otherwise the key goes to the base handler.
  if (AEvent->key() == Qt::Key_Escape && CursorOutsidePopup()) {
    if (FPopupChartForm) ClosePopupChart();
    if (FCountDownPanel->isVisible()) HideCountDown();
    return;
  }
  QWidget::keyPressEvent(AEvent);
}

void TTreeMapChartsForm::ApplyFullScreen() {
  QPointer<TTreeMapChartsForm> self(this);
  if (TMySettings::Instance().IsTreemapChartFormFulllscreen()) {
    // Qt hides a visible window when its flags change, so it has to be shown again afterwards.
    setWindowFlag(Qt::FramelessWindowHint, true);
    // showNormal and then showMaximized run on separate later event-loop turns, each skipped once
    // the form is gone.
    QTimer::singleShot(0, this, [self] {
      if (!self) return;
      self->showNormal();
      QTimer::singleShot(0, self, [self] {
        if (self) self->showMaximized();
      });
    });
  } else {
    setWindowFlag(Qt::FramelessWindowHint, false);
    QTimer::singleShot(0, this, [self] {
      if (self) self->showNormal();
    });
  }
}

void TTreeMapChartsForm::ProcessMarketTimeType(TMarketTimeType AType, TDateTime AServerTime,
                                               const TMarketTimeData& AData) {
  const auto start = CountdownForPhase(AType, AServerTime, AData.OpenTime);
  // Phases with no countdown from CountdownForPhase hide any countdown that is running.
  if (!start) {
    HideCountDown();
    return;
  }
  LogCountdown("카운트다운|TimeTypeName=%s|TimeType=%d|ServerTime=%s|TimeData=%s", AType,
               AServerTime, AData);
  StartCountdown(start->Message, start->Seconds);
}

void TTreeMapChartsForm::StartCountdown(const std::string& AMessage, uint32_t ASeconds) {
  FCountDownDateLabel->setText(QString::fromStdString(FormatDateTime("YYYY년 MM월 DD일", Now())));
  FCountDownMsgLabel->setText(QString::fromStdString(AMessage));
  FCountdown.Start(ASeconds);
  FCountDownTimer->start();
  FCountDownPanel->show();
  DimGrid(true);
  // The first tick runs at once, so the labels are correct before the 1-second timer fires.
  CountDownTimerTimer();
}

void TTreeMapChartsForm::CountDownTimerTimer() {
  const auto labels = FCountdown.Tick();
  // Tick yields no labels once the countdown has ended, and the panel then closes itself.
  if (!labels) {
    HideCountDown();
    return;
  }
  for (int i = 0; i < 3; ++i) FCountDownLabels[i]->setText(QString::fromStdString((*labels)[i]));
}

void TTreeMapChartsForm::HideCountDown() {
  // The state is captured before stopping, so only a countdown that was really shown gets logged.
  const bool wasShown = FCountDownPanel->isVisible() || FCountDownTimer->isActive();
  FCountdown.Stop();
  FCountDownTimer->stop();
  FCountDownPanel->hide();
  // The grid stays dimmed while the enlarged chart is open.
  DimGrid(FPopupBasePanel->isVisible());
  if (!wasShown) return;
  const auto& g = TGlobalData::Instance();
  LogCountdown("카운트다운|감추기|TimeTypeName=%s|TimeType=%d|ServerTime=%s|TimeData=%s",
               g.MarketTimeType(), g.MarketTimeServerTime(), g.MarketTimeData());
}

}  // namespace vantora

/*
 * Shows one user's point history in a single-instance window: a header with user and balance, a
 * refresh button, and a tree view over a TPointHistoryVST model. ShowForm stores the user, offset,
 * count and form type and positions the window; each show then sends a history request with those
 * values. Replies for the stored user load the model and the header, and successful point-use
 * replies trigger a fresh request, so the list follows points spent from other windows.
 */
#include "Client.Forms.PointHistory.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "App.SingleInstanceForm.h"
#include "App.WindowRegistry.h"
#include "Client.MyPage.Rules.h"
#include "JO.Client.Core.h"
#include "Module.VST.View.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Platform.Singletons.h"

namespace vantora {

using TSingle = TSingleInstanceForm<TPointHistoryForm>;

namespace {
// Initial window width; the user layout later subtracts the operator column's width from the
// current width.
constexpr int DesignWidth = 797;
}  // namespace

TPointHistoryForm* TPointHistoryForm::Instance() {
  // The client core is touched first so it exists before the window sends its first request.
  return TSingle::Instance([] {
    TJOClientCore::Instance();
    return new TPointHistoryForm();
  });
}

bool TPointHistoryForm::Assigned() { return TSingle::Assigned(); }

void TPointHistoryForm::CloseIfShowing() {
  // Never creates the window; it closes only an existing one that is visible.
  if (TSingle::Ptr() && TSingle::Ptr()->isVisible()) TSingle::Ptr()->close();
}

TPointHistoryForm::TPointHistoryForm() : QWidget(nullptr, Qt::Window) {
  setObjectName(QString::fromLatin1(FormName));
  setWindowTitle(QString::fromUtf8("포인트 내역"));
  setAttribute(Qt::WA_DeleteOnClose, true);
  QFont f(QString::fromUtf8("돋움체"));
  f.setPixelSize(12);
  setFont(f);
  resize(DesignWidth, 369);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* top = new QWidget(this);
  top->setFixedHeight(34);
  auto* tl = new QHBoxLayout(top);
  tl->setContentsMargins(8, 0, 8, 0);
  QFont bold = f;
  bold.setBold(true);
  tl->addWidget(new QLabel(QString::fromUtf8("아이디:"), top));
  FUserLabel = new QLabel(top);
  FUserLabel->setObjectName(QStringLiteral("UserLabel"));
  FUserLabel->setFont(bold);
  FUserLabel->setTextFormat(Qt::PlainText);
  tl->addWidget(FUserLabel);
  auto* line = new QFrame(top);
  line->setFrameShape(QFrame::VLine);
  tl->addWidget(line);
  tl->addWidget(new QLabel(QString::fromUtf8("포인트:"), top));
  FPointLabel = new QLabel(top);
  FPointLabel->setObjectName(QStringLiteral("PointLabel"));
  FPointLabel->setFont(bold);
  tl->addWidget(FPointLabel);
  auto* p = new QLabel(QStringLiteral("P"), top);
  p->setStyleSheet(QStringLiteral("color: rgb(226,30,40);"));
  tl->addWidget(p);
  tl->addStretch(1);
  FRefreshButton = new QPushButton(QString::fromUtf8("새로고침"), top);
  FRefreshButton->setObjectName(QStringLiteral("RefreshButton"));
  FRefreshButton->setFixedSize(80, 24);
  tl->addWidget(FRefreshButton);
  layout->addWidget(top);

  FTree = new QTreeView(this);
  FTree->setObjectName(QStringLiteral("PointHistoryVST"));
  FTree->setRootIsDecorated(false);
  FTree->setUniformRowHeights(true);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->setStyleSheet(QStringLiteral(
      "QTreeView { background: white; } QTreeView::item { height: 24px; "
      "border-bottom: 1px solid rgb(196,196,196); }"
      "QHeaderView::section { background: rgb(242,242,242); font-weight: bold; height: 25px; }"));
  FVST = new TPointHistoryVST(this);
  FTree->setModel(FVST);
  FTree->setItemDelegate(new TVSTCellDelegate(FTree));
  FTree->header()->setStretchLastSection(false);
  // Seven columns take their widths from the model; the title column then stretches, and
  // last-section stretching is off so only the title absorbs extra width.
  for (int c = 0; c < 7; ++c) FTree->setColumnWidth(c, TPointHistoryVST::ColumnWidth(c));
  FTree->header()->setSectionResizeMode(TPointHistoryVST::ColTitle, QHeaderView::Stretch);
  layout->addWidget(FTree, 1);

  connect(FRefreshButton, &QPushButton::clicked, this,
          [this] { Guarded("TPointHistoryForm.RefreshButtonClick", [&] { SendRequest(); }); });
  TEventBusEx<>::Instance().RegisterSubscriber(this);
  TWindowRegistry::Instance().Add(this);
}

TPointHistoryForm::~TPointHistoryForm() {
  TEventBusEx<>::Instance().Unregister(this);
  // The view is detached from the model while both still exist, before the instance is forgotten.
  FTree->setModel(nullptr);
  TSingle::Forget();
}

void TPointHistoryForm::GetSubscriptions(TEventSubscriptions& AList) {
  AList.Add<TPointHistoryRespData>(this, &TPointHistoryForm::OnPointHistoryRespData);
  AList.Add<TPointUseRespData>(this, &TPointHistoryForm::OnPointUseRespData);
}

void TPointHistoryForm::ShowForm(const std::string& AUserId, int AReqOffset, int AReqCount,
                                 QWidget* APosBaseControl, TFormType AFormType,
                                 bool APosBaseCenter) {
  FUserId = AUserId;
  FReqOffset = AReqOffset;
  FReqCount = AReqCount;
  FFormType = AFormType;
  // Without a base control the window keeps its position. With one at global (100, 500) and 120
  // wide, the left edge goes to 100 + 120 + 25 = 245, or 100 + 60 = 160 when centred, and a
  // 369-high window is centred on the control's top: 500 - 184 = 316.
  if (APosBaseControl) {
    const QPoint pt = APosBaseControl->mapToGlobal(QPoint(0, 0));
    const int left = APosBaseCenter ? pt.x() + APosBaseControl->width() / 2
                                    : pt.x() + APosBaseControl->width() + 25;
    move(left, pt.y() - height() / 2);
  }
  // Raising a window that is already visible sends no request; the newly stored values are used on
  // the next refresh or show.
  if (isVisible()) {
    raise();
    activateWindow();
  } else {
    show();
  }
}

void TPointHistoryForm::showEvent(QShowEvent* AEvent) {
  QWidget::showEvent(AEvent);
  Guarded("TPointHistoryForm.FormShow", [&] {
    const bool user = FFormType == TFormType::phUser;
    // For the user form type the operator column is hidden and its width taken off the window; the
    // flag keeps later shows of this window from shrinking it again.
    if (user && !FUserLayoutApplied) {
      FTree->setColumnHidden(TPointHistoryVST::ColOperator, true);
      resize(width() - TPointHistoryVST::ColumnWidth(TPointHistoryVST::ColOperator), height());
      FUserLayoutApplied = true;
    }
    SendRequest();
  });
}

void TPointHistoryForm::SendRequest() {
  // The test hook, when set, sees the same user, offset and count that go to the client core.
  if (OnSendRequest) OnSendRequest(FUserId, FReqOffset, FReqCount);
  TJOClientCore::Instance().SendCmdPointHistory(FUserId, FReqOffset, FReqCount);
}

void TPointHistoryForm::OnPointHistoryRespData(const TEventBusEx<TPointHistoryRespData>& AEvent) {
  const TPointHistoryRespData& r = AEvent.Data();
  // Replies for any user id other than the stored one are ignored.
  if (r.Req.UserId != FUserId) return;
  FVST->LoadData(r.Items);
  FUserLabel->setText(QString::fromStdString(
      Format("%s(%s)", {r.Items.PointData.UserId, r.Items.PointData.UserName})));
  FPointLabel->setText(
      QString::fromStdString(CommaText(static_cast<double>(r.Items.PointData.Point))));
}

void TPointHistoryForm::OnPointUseRespData(const TEventBusEx<TPointUseRespData>& AEvent) {
  // A successful point use, for any user, re-sends the stored request; failed ones change nothing.
  if (AEvent.Data().ExecResult) SendRequest();
}

// Every key goes straight to QWidget; the CloseOnEscape handling used by the other two windows is
// not applied here.
void TPointHistoryForm::keyPressEvent(QKeyEvent* AEvent) { QWidget::keyPressEvent(AEvent); }

}  // namespace vantora

// The order window's information page of the current stock, and the stock's outside pages.

#include "Client.Forms.OrvaneTrading.h"

#include <QDateTime>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QScopeGuard>

#include "App.ViewRegistry.h"
#include "Client.Forms.OrvaneTrading.Parts.h"
#include "Client.VST.Executives.h"
#include "Client.VST.StockDetail.h"
#include "Client.WebLinks.h"
#include "Module.PageBridge.h"
#include "Module.PageHost.h"
#include "Platform.Guard.h"
#include "Utils.Http.h"
#include "Utils.MyDebug.h"

namespace vantora {

using namespace orvaneform;

// Returns the three company-data grid pointers in a fixed order. A member that is still null comes
// back as a null entry.
std::array<TStockDetailVSTBase*, 3> TOrvaneTradingForm::CompanyGrids() const {
  return {FCorpPerfVST, FMajorStockHoldersVST, FExecutivesVST};
}

// Does nothing without a stock or in the simple form type. Each call bumps FInfoSeq, so replies to
// older loads, and the image fetches started for them in ShowStockInfoPage, are dropped when they
// arrive.
void TOrvaneTradingForm::LoadStockInfoPage() {
  if (!FStockItem || FOrvaneTradingFormType == TOrvaneTradingFormType::stSimple) return;
  const int seq = ++FInfoSeq;
  // The tick count keeps every cache out of the way.
  const std::string url = orvane::StockInfoPageUrl(
      ChartServerBase(), FStockCode, static_cast<int64_t>(QDateTime::currentMSecsSinceEpoch()));
  // The manager is created once and parented to the form, so Qt deletes it with the window. The
  // image fetch shares it.
  if (!FNam) FNam = new QNetworkAccessManager(this);
  QNetworkRequest req(QUrl(Q(url)));
  // A transfer stalled for ten seconds ends as an error reply and goes down the failure path.
  req.setTransferTimeout(10000);
  req.setRawHeader("Pragma", "no-cache");
  req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  // Asynchronous, so the window never waits on the server; only the newest load is shown.
  QNetworkReply* reply = FNam->get(req);
  connect(reply, &QNetworkReply::finished, this, [this, reply, seq] {
    Guarded("TOrvaneTradingForm.StockInfoPageLoaded", [&] {
      // Deletion is scheduled first so that every return below still frees the reply.
      reply->deleteLater();
      // A newer load has started since this request, so this answer is stale.
      if (seq != FInfoSeq) return;
      const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      std::string page;
      // Any status other than 200, including a redirect, is logged and leaves the page that is
      // shown untouched.
      if (reply->error() != QNetworkReply::NoError || status != 200) {
        TMyDebug::Instance().DebugOutput(
            "주문|기업정보|실패|Status=%d|Error=%d",
            {static_cast<int64_t>(status), static_cast<int64_t>(reply->error())}, false, true,
            "주문");
        return;
      }
      // The data-file server writes its pages in code page 949.
      if (!ConvertToUtf8(reply->readAll().toStdString(), "CP949", page) || page.empty()) return;
      ShowStockInfoPage(page);
    });
  });
}

// PrepareInfoPage prepends a base address and cuts out the first image tag, returning its path.
// The HTML then goes to the embedded browser, and the picture is downloaded separately into
// FStockImage or replaced by the default picture.
void TOrvaneTradingForm::ShowStockInfoPage(const std::string& APage) {
  const std::string folder = ChartServerBase() + orvane::StockInfoFolderPath;
  const orvane::TInfoPage page = orvane::PrepareInfoPage(APage, folder);
  // Empty input leaves the current page and pictures as they are.
  if (page.Html.empty()) return;
  // Hides the stock picture and raises the default one in its place.
  auto showDefault = [this] {
    FStockImage->hide();
    FATImage->show();
    FATImage->raise();
  };
  const std::string imageUrl = orvane::StockImageUrl(folder, page.ImagePath);
  if (imageUrl.empty()) {
    showDefault();
  } else {
    if (!FNam) FNam = new QNetworkAccessManager(this);
    QNetworkRequest req(QUrl(Q(imageUrl)));
    req.setTransferTimeout(10000);
    QNetworkReply* reply = FNam->get(req);
    // Takes the sequence that is current when the page is shown, so the picture of a page already
    // replaced is ignored.
    const int seq = FInfoSeq;
    connect(reply, &QNetworkReply::finished, this, [this, reply, seq, showDefault] {
      Guarded("TOrvaneTradingForm.StockImageLoaded", [&] {
        reply->deleteLater();
        if (seq != FInfoSeq) return;
        // An error reply gives an empty array, which fails the size check and shows the default
        // picture.
        const QByteArray data =
            reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        QPixmap pm;
        // Data below MinStockImageBytes counts as no picture, even when it would decode.
        if (static_cast<size_t>(data.size()) < orvane::MinStockImageBytes ||
            !pm.loadFromData(data)) {
          showDefault();
          return;
        }
        // Scaled once, to the label's size at arrival; a later resize of the label does not
        // rescale it.
        FStockImage->setPixmap(
            pm.scaled(FStockImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        FATImage->hide();
        FStockImage->show();
        FStockImage->raise();
      });
    });
  }
  // The HTML is loaded at once, without waiting for the picture. The trailing slash makes relative
  // links resolve inside the folder.
  FEmbeddedWB->LoadHtml(page.Html, folder + "/");
}

// ---- web links and the chart --------------------------------------------------------------

void TOrvaneTradingForm::OpenStockPortal(const char* APathFormat) {
  // Without a stock, no page opens.
  if (FStockCode.empty() || !FStockItem) return;
  // Only an http or https address reaches the browser, whatever the portal setting says.
  OpenWebLink(StockPortalUrl(APathFormat, FStockCode));
}

// The path format takes the stock code through its %s.
void TOrvaneTradingForm::acOpenNaverDARTExecute() { OpenStockPortal("/item/dart.naver?code=%s"); }

void TOrvaneTradingForm::acOpenNaverDebateExecute() {
  OpenStockPortal("/item/board.naver?code=%s");
}

void TOrvaneTradingForm::acOpenNaverNewsExecute() { OpenStockPortal("/item/news.naver?code=%s"); }

// FDisableStockCodeMsg is true only while OpenStock runs. The scope guard clears it on every exit
// from this method, including an exception.
void TOrvaneTradingForm::acShowChartExecute() {
  if (FStockCode.empty()) return;
  FDisableStockCodeMsg = true;
  const auto restore = qScopeGuard([this] { FDisableStockCodeMsg = false; });
  TViewRegistry::Instance().OpenStock(TViewRegistry::ChartShowForm, FStockCode);
}

}  // namespace vantora

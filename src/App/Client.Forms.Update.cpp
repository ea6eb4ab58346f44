/*
 * A modal update dialog, with one instance per process. Prepare stores the URL, size and digest
 * and starts a 1 ms single-shot timer, whose handler picks a target path and starts
 * THttpGetDownload into "<target>.part". The download reports back through OnProgress, OnFileDone
 * and OnError, all bound here in the constructor. DoFileDone checks the size and, when a digest
 * was given, the SHA-256, and only then renames the part file to its final name and calls
 * DoLaunch. A failed check deletes the part file and closes the dialog with Rejected. The cancel
 * button, Escape and the close box all end in DoCancel, which aborts the transfer.
 */
#include "Client.Forms.Update.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <climits>

#include "Client.MySettings.h"
#include "Client.Update.Download.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Utils.MessageDlg.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace fs = std::filesystem;

namespace {
// Tag under which this dialog's log lines are written.
constexpr const char* Tag = "Update";
}

// Stays on top of other windows; the downloader is created together with the dialog.
TUpdateForm::TUpdateForm()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      FHTTPGet(std::make_unique<THttpGetDownload>()) {
  setObjectName(QStringLiteral("UpdateForm"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  auto* root = new QVBoxLayout(this);
  auto* progress = new QHBoxLayout();
  Label1 = new QLabel(QString::fromUtf8("다운로드 진행:"), this);
  Label1->setTextFormat(Qt::PlainText);
  DownProgressBar = new QProgressBar(this);
  DownProgressBar->setRange(0, 100);
  DownProgressBar->setValue(0);
  progress->addWidget(Label1);
  progress->addWidget(DownProgressBar, 1);
  root->addLayout(progress);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  OkButton = new QPushButton(QString::fromUtf8("업데이트 실행"), this);
  OkButton->setDefault(true);
  OkButton->setVisible(false);
  CancelButton = new QPushButton(QString::fromUtf8("취소"), this);
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  root->addLayout(buttons);
  resize(464, 107);

  // Started from a timer, so in ShowForm the download begins only once exec() has entered the
  // dialog's event loop.
  StartTimer = new QTimer(this);
  StartTimer->setSingleShot(true);
  StartTimer->setInterval(1);
  connect(StartTimer, &QTimer::timeout, this,
          [this] { Guarded("TUpdateForm.DoStartTimer", [&] { DoStartTimer(); }); });
  connect(OkButton, &QPushButton::clicked, this,
          [this] { Guarded("TUpdateForm.OkButtonClick", [&] { DoLaunch(); }); });
  connect(CancelButton, &QPushButton::clicked, this,
          [this] { Guarded("TUpdateForm.CancelButtonClick", [&] { DoCancel(); }); });

  // The downloader queues these calls onto a QObject it created on this thread, so they run here
  // and not on the transfer thread.
  FHTTPGet->OnProgress = [this](int64_t ATotal, int64_t AReceived) {
    DoProgress(ATotal, AReceived);
  };
  FHTTPGet->OnFileDone = [this](const std::string& AFile, int64_t ASize) {
    DoFileDone(AFile, ASize);
  };
  FHTTPGet->OnError = [this](const std::string& AError) { DoError(AError); };
  OkButton->setEnabled(false);
  CancelButton->setEnabled(true);
}

// Resetting here aborts and joins the transfer thread while every member of the dialog still
// exists, because the callbacks capture this.
TUpdateForm::~TUpdateForm() { FHTTPGet.reset(); }

// True from Start until the transfer thread finishes.
bool TUpdateForm::Downloading() const { return FHTTPGet->Running(); }

void TUpdateForm::Prepare(const std::string& AProductName, const std::string& ADownURL,
                          const std::string& ANoticeURL, int32_t AUpdateFileSize,
                          const std::string& AUpdateFileSha256) {
  FDownURL = ADownURL;
  FNoticeURL = ANoticeURL;
  FUpdateFileSize = AUpdateFileSize;
  FUpdateFileSha256 = AUpdateFileSha256;
  setWindowTitle(QString::fromStdString(Format("%s 업데이트", {AProductName})));
  // With an empty URL nothing starts; ShowForm still opens the dialog, which then waits for a
  // cancel.
  if (!FDownURL.empty()) StartTimer->start();
}

void TUpdateForm::ShowForm(const std::string& AProductName, const std::string& ADownURL,
                           const std::string& ANoticeURL, int32_t AUpdateFileSize,
                           const std::string& AUpdateFileSha256) {
  Prepare(AProductName, ADownURL, ANoticeURL, AUpdateFileSize, AUpdateFileSha256);
  if (isVisible()) {
    raise();
    activateWindow();
  } else {
    // exec() blocks until done() is called by DoLaunch, DoFileDone or DoCancel.
    exec();
  }
}

void TUpdateForm::DoStartTimer() {
  StartTimer->stop();
  // Takes the file name from the URL, or uses the fallback name when that name is unfit.
  const std::string name = UpdateFileNameFromUrl(FDownURL);
  const fs::path folder = UpdateDownloadFolder();
  std::error_code ec;
  // The error_code form does not throw; a failure shows up in the is_directory check that follows.
  fs::create_directories(folder, ec);
  // On failure this only logs and returns, so the dialog stays open without a download until the
  // user cancels.
  if (!fs::is_directory(folder)) {
    TMyDebug::Instance().DebugOutput("TUpdateForm.DoStartTimer|다운로드 폴더 생성 실패", true,
                                     true, Tag);
    return;
  }
  // An empty result means neither the folder nor a temporary folder could take the file.
  FFileName = ChooseUpdateTargetPath(folder, name, fs::temp_directory_path(ec)).string();
  if (FFileName.empty()) {
    TMyDebug::Instance().DebugOutput("TUpdateForm.DoStartTimer|임시 폴더 생성 실패", true, true,
                                     Tag);
    return;
  }
  // Both flags are cleared before a new transfer, so a result from an earlier run cannot lead to a
  // launch.
  FSuccess = false;
  FDigestChecked = false;
  // The download goes to the ".part" name; only DoFileDone gives the file its final name.
  FHTTPGet->Start(FDownURL, FFileName + ".part");
}

void TUpdateForm::DoProgress(int64_t ATotal, int64_t AReceived) {
  // A bar counts in int: very large files count in KiB.
  const int shift = ATotal > INT_MAX ? 10 : 0;
  DownProgressBar->setMaximum(static_cast<int>(ATotal >> shift));
  DownProgressBar->setValue(static_cast<int>(AReceived >> shift));
}

void TUpdateForm::DoFileDone(const std::string& APartFile, int64_t ASize) {
  // With a size announced, it must match exactly; without one, the file only has to exceed a
  // minimum size.
  FSuccess = UpdateSizeAccepted(ASize, FUpdateFileSize);
  if (FSuccess && !FUpdateFileSha256.empty()) {
    FSuccess = UpdateDigestMatches(APartFile, FUpdateFileSha256);
    // True only when a digest was given and matched; DoLaunch runs the installer only in that
    // case.
    FDigestChecked = FSuccess;
    if (!FSuccess)
      TMyDebug::Instance().DebugOutput("TUpdateForm.DoFileDone|다운로드 파일 검증 실패", true,
                                       true, Tag);
  }
  std::error_code ec;
  if (FSuccess) {
    // Only a checked file ever carries the installer's name.
    fs::rename(APartFile, FFileName, ec);
    // A failed rename counts as a failed download.
    if (ec) FSuccess = false;
  }
  if (!FSuccess) fs::remove(APartFile, ec);
  OkButton->setEnabled(FSuccess);
  if (FSuccess) {
    // On success the installer is handled at once, without waiting for a click on OkButton.
    DoLaunch();
  } else {
    TMyMessageDlg::ShowMessage(FailureText, "알림");
    done(QDialog::Rejected);
  }
}

// The downloader has already deleted the part file before this error arrives.
void TUpdateForm::DoError(const std::string& AError) {
  TMyDebug::Instance().LogException("TUpdateForm.DoError", AError, Tag);
  // The window stays open until the user cancels; the line says why nothing happens.
  Label1->setStyleSheet(QStringLiteral("color: red"));
  Label1->setText(QString::fromUtf8("다운로드 실패:"));
}

// Acts only when the download succeeded and the file exists as a regular file. The configured
// command then gets the file as its one argument and the file's folder as working directory,
// provided a command is set and the digest was checked. Otherwise the user is told where the file
// was saved. The dialog closes with Accepted in every case.
void TUpdateForm::DoLaunch() {
  std::error_code ec;
  if (FSuccess && fs::is_regular_file(FFileName, ec)) {
    const std::string command = TMySettings::Instance().UpdateInstallCommand();
    const fs::path file(FFileName);
    bool started = false;
    // Nothing downloaded runs unless its digest was announced and matched.
    if (!command.empty() && FDigestChecked) {
      // The launcher returns whether the process could be started, not how the install went.
      started = UpdateLauncher()(command, {FFileName}, file.parent_path().string());
      TMyDebug::Instance().DebugOutput("TUpdateForm.DoLaunch|설치 실행|Started=%d",
                                       {started ? 1 : 0}, true, true, Tag);
    }
    if (!started)
      TMyMessageDlg::ShowMessage(
          Format("업데이트 파일을 저장하였습니다.\r\n%s\r\n프로그램을 종료한 후 설치해주시기 "
                 "바랍니다.",
                 {FFileName}),
          "알림");
  }
  done(QDialog::Accepted);
}

// Abort only raises the flag: the transfer thread then deletes its part file and posts nothing
// more. Stopping the timer covers a cancel that comes before the download has started.
void TUpdateForm::DoCancel() {
  FHTTPGet->Abort();
  StartTimer->stop();
  done(QDialog::Rejected);
}

// done(Rejected) inside DoCancel also ends a running exec().
void TUpdateForm::reject() {
  Guarded("TUpdateForm.reject", [&] { DoCancel(); });
}

}  // namespace vantora

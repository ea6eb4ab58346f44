#pragma once
// The updater window: downloads the installer of a newer client into "_update_" with a
// progress bar, checks its size (and digest, when the service gave one) and hands it to the
// configured install program, or tells the user where it was saved. One per process.

#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "Platform.Singletons.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace vantora {

class THttpGetDownload;

class TUpdateForm : public QDialog {
  friend class TSingleton<TUpdateForm>;

 public:
  static TUpdateForm& Instance() { return TSingleton<TUpdateForm>::Instance(); }
  ~TUpdateForm() override;

  // Shows the window modally with the download (returns when it closes); brings it to the
  // front when it is showing already.
  void ShowForm(const std::string& AProductName, const std::string& ADownURL,
                const std::string& ANoticeURL, int32_t AUpdateFileSize,
                const std::string& AUpdateFileSha256 = {});
  // Everything of ShowForm but showing: caption, offer, and the start of the download.
  void Prepare(const std::string& AProductName, const std::string& ADownURL,
               const std::string& ANoticeURL, int32_t AUpdateFileSize,
               const std::string& AUpdateFileSha256);

  const std::string& FileName() const { return FFileName; }
  bool Success() const { return FSuccess; }
  bool Downloading() const;

  QLabel* Label1 = nullptr;
  QProgressBar* DownProgressBar = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QTimer* StartTimer = nullptr;

  static constexpr const char* FailureText =
      "업데이트 파일을 정상적으로 다운로드하지 못하였습니다.\r\n잠시 후 프로그램을 재실행해주시기 "
      "바랍니다.";

 public:
  // Escape and the close box cancel.
  void reject() override;

 private:
  TUpdateForm();
  void DoStartTimer();
  void DoProgress(int64_t ATotal, int64_t AReceived);
  void DoFileDone(const std::string& APartFile, int64_t ASize);
  void DoError(const std::string& AError);
  void DoLaunch();
  void DoCancel();

  std::string FFileName;
  std::string FDownURL;
  std::string FNoticeURL;
  std::unique_ptr<THttpGetDownload> FHTTPGet;
  bool FSuccess = false;
  int32_t FUpdateFileSize = 0;
  std::string FUpdateFileSha256;
  bool FDigestChecked = false;
};

}  // namespace vantora

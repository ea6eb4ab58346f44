#pragma once
// The widget-free half of the updater window: the file name taken from the download URL,
// the target path, the size and digest rules, the launcher, and the download component (an
// HTTP GET on a worker thread whose events are handed to the main thread).

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QObject;

namespace vantora {

// The installer's name when the URL gives no usable one.
inline constexpr const char* UpdateFallbackFileName = "VantoraSetup.exe";
// Below this a download of unknown size is no installer.
inline constexpr int64_t UpdateMinUnknownSize = 2097152;

// The part of the URL after its last "/", query and fragment cut. Empty, ".", "..", names
// holding a separator or a control character, and names starting with "." give the fallback.
std::string UpdateFileNameFromUrl(const std::string& AUrl);

// The download folder: "_update_" under the base folder.
std::filesystem::path UpdateDownloadFolder();

// Where to save AFileName in AFolder: an old file of that name is deleted. When it cannot be,
// the file keeps its name in a folder made for it under ATempFolder (a new, unguessable
// folder that only this user can enter: nothing planted in a shared temporary folder can
// redirect the write); the folder stays, the installer runs from it. Empty when no such
// folder can be made.
std::filesystem::path ChooseUpdateTargetPath(const std::filesystem::path& AFolder,
                                             const std::string& AFileName,
                                             const std::filesystem::path& ATempFolder);

// The size rule: an announced size above 0 must match exactly; an unknown one (0 or less)
// takes any file larger than 2 MiB.
bool UpdateSizeAccepted(int64_t AReceived, int32_t AAnnounced);

// The SHA-256 of a file as lower-case hex; raises EInOutError when it cannot be read.
std::string FileSha256Hex(const std::filesystem::path& AFile);
// True when ADigest (any case) is the 64-digit hex SHA-256 of the file.
bool UpdateDigestMatches(const std::filesystem::path& AFile, const std::string& ADigest);

// Starts a program with arguments, never through a shell; whether it started.
using TUpdateLauncher = std::function<bool(const std::string& AProgram,
                                           const std::vector<std::string>& AArgs,
                                           const std::string& AWorkDir)>;
// The launcher in use (QProcess::startDetached unless a test replaced it).
TUpdateLauncher& UpdateLauncher();

// HTTP GET of one URL into a file, on its own worker thread. The body goes to APartFile; the
// events run on the main thread: progress (announced total, bytes so far), done (only when the
// transfer is complete: the bytes received equal the announced length, when one was
// announced) and error (no connection, HTTP error, truncated transfer, file error). After an
// error or an abort the part file is deleted. Destroying the component aborts and waits.
class THttpGetDownload {
 public:
  THttpGetDownload();
  ~THttpGetDownload();
  THttpGetDownload(const THttpGetDownload&) = delete;
  THttpGetDownload& operator=(const THttpGetDownload&) = delete;

  std::function<void(int64_t ATotal, int64_t AReceived)> OnProgress;
  std::function<void(const std::string& AFileName, int64_t ASize)> OnFileDone;
  std::function<void(const std::string& AError)> OnError;

  // Starts the transfer (an earlier one is aborted first). AConnectTimeoutMs bounds the
  // connection, ALowSpeedSeconds a stalled transfer.
  void Start(const std::string& AUrl, const std::filesystem::path& APartFile,
             int AConnectTimeoutMs = 15000, int ALowSpeedSeconds = 60);
  // Tells the worker to stop before the next block; no done event follows.
  void Abort();
  bool Running() const { return FRunning.load(); }

 private:
  struct TShared;
  void Join();

  std::shared_ptr<TShared> FShared;
  std::unique_ptr<QObject> FContext;  // queued events die with it
  std::thread FThread;
  std::atomic<bool> FRunning{false};
};

}  // namespace vantora

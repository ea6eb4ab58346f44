/*
 * Helpers for the update download, and the THttpGetDownload worker. The helpers derive a file name
 * from a URL, pick the target path, check the received size and the SHA-256 digest, and hold a
 * replaceable launcher for the installer. THttpGetDownload runs one libcurl transfer at a time on
 * its own thread into a part file. It hands progress, completion and errors back as queued calls
 * on a QObject it owns, so the handlers run on the thread that created the downloader. Each
 * transfer has its own TShared block, which the thread, the libcurl callbacks and the queued
 * events all share.
 */
#include "Client.Update.Download.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "Platform.BaseFolder.h"
#include "Platform.Guard.h"
#include "Platform.Types.h"

namespace vantora {

namespace fs = std::filesystem;

std::string UpdateFileNameFromUrl(const std::string& AUrl) {
  std::string url = AUrl.substr(0, AUrl.find_first_of("?#"));
  const size_t slash = url.rfind('/');
  std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
  const bool bad =
      name.empty() || name.front() == '.' || name.size() > 200 ||
      std::any_of(name.begin(), name.end(), [](unsigned char c) {
        return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':';
      });
  return bad ? UpdateFallbackFileName : name;
}

fs::path UpdateDownloadFolder() { return BaseFolder() / "_update_"; }

// Replaces an old file at the target. If something is still there after the removal, it makes a
// fresh, uniquely named folder under ATempFolder and uses that instead. Returns an empty path when
// there is no temporary folder or the new folder cannot be made.
fs::path ChooseUpdateTargetPath(const fs::path& AFolder, const std::string& AFileName,
                                const fs::path& ATempFolder) {
  fs::path target = AFolder / AFileName;
  std::error_code ec;
  fs::remove(target, ec);  // an old installer of the same name is replaced
  // Both checks are needed, because exists() follows a link and is false for a link that points
  // nowhere.
  if (!fs::exists(target, ec) && !fs::is_symlink(target, ec)) return target;
  if (ATempFolder.empty()) return {};
  QTemporaryDir dir(QString::fromStdString((ATempFolder / "vantora-update-XXXXXX").string()));
  if (!dir.isValid()) return {};
  // Kept after the QTemporaryDir goes out of scope, since the download still has to be written
  // there.
  dir.setAutoRemove(false);
  return fs::path(dir.path().toStdString()) / AFileName;
}

// For example, an announced size of 1000 requires exactly 1000 bytes; an announced 0 or a negative
// value accepts any size above UpdateMinUnknownSize.
bool UpdateSizeAccepted(int64_t AReceived, int32_t AAnnounced) {
  return AAnnounced > 0 ? AReceived == AAnnounced : AReceived > UpdateMinUnknownSize;
}

// Hashes the file in 64 KiB chunks and returns the digest as lowercase hex, 64 characters for
// SHA-256. Throws EInOutError when the file cannot be opened or read.
std::string FileSha256Hex(const fs::path& AFile) {
  std::ifstream in(AFile, std::ios::binary);
  if (!in) throw EInOutError("Cannot open file " + AFile.string());
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr);
  char buf[65536];
  // The last read stops short at end of file; gcount still adds that partial chunk.
  while (in) {
    in.read(buf, sizeof buf);
    if (in.gcount() > 0) EVP_DigestUpdate(ctx.get(), buf, static_cast<size_t>(in.gcount()));
  }
  // bad() is set by a real read error, while ending at end of file only sets eof and fail.
  if (in.bad()) throw EInOutError("Cannot read file " + AFile.string());
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_DigestFinal_ex(ctx.get(), md, &len);
  static const char* const hex = "0123456789abcdef";
  std::string out;
  // Each byte becomes two digits, high nibble first: 0xA7 gives "a7".
  for (unsigned int i = 0; i < len; ++i) {
    out += hex[md[i] >> 4];
    out += hex[md[i] & 15];
  }
  return out;
}

// Wants exactly 64 hex digits and compares without regard to case. Any other form, and any error
// while reading the file, gives false.
bool UpdateDigestMatches(const fs::path& AFile, const std::string& ADigest) {
  if (ADigest.size() != 64 ||
      !std::all_of(ADigest.begin(), ADigest.end(), [](unsigned char c) { return std::isxdigit(c); }))
    return false;
  std::string want = ADigest;
  std::transform(want.begin(), want.end(), want.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  try {
    return FileSha256Hex(AFile) == want;
  } catch (const std::exception&) {
    return false;
  }
}

// A function-local static returned by reference, so callers can assign another launcher. The
// default one starts the program detached, with the given arguments and working folder, and
// reports whether it started.
TUpdateLauncher& UpdateLauncher() {
  static TUpdateLauncher launcher = [](const std::string& AProgram,
                                       const std::vector<std::string>& AArgs,
                                       const std::string& AWorkDir) {
    QStringList args;
    for (const std::string& a : AArgs) args << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(AProgram), args,
                                   QString::fromStdString(AWorkDir));
  };
  return launcher;
}

// ---------------------------------------------------------------------------------------

struct THttpGetDownload::TShared {
  // Atomic, because the main thread sets it while libcurl's callbacks read it on the transfer
  // thread.
  std::atomic<bool> Aborted{false};
  // Opened, written and closed only on the transfer thread.
  std::FILE* File = nullptr;
  int64_t Written = 0;
  std::chrono::steady_clock::time_point LastProgress{};
  std::function<void(int64_t, int64_t)> Post;  // hands progress to the main thread
};

// Queued events run on the thread that creates FContext.
THttpGetDownload::THttpGetDownload() : FContext(std::make_unique<QObject>()) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
}

// The thread is aborted and joined, so no callback touches this object afterwards. Deleting the
// context then discards events still queued for it.
THttpGetDownload::~THttpGetDownload() {
  Abort();
  Join();
  FContext.reset();
}

// Only raises the flag; the transfer notices it at its next write or progress callback.
void THttpGetDownload::Abort() {
  if (FShared) FShared->Aborted = true;
}

void THttpGetDownload::Join() {
  if (FThread.joinable()) FThread.join();
}

// Any earlier transfer is aborted and joined first, so only one thread ever runs. The new TShared
// makes late events from the old transfer fail the identity check.
void THttpGetDownload::Start(const std::string& AUrl, const fs::path& APartFile,
                             int AConnectTimeoutMs, int ALowSpeedSeconds) {
  Abort();
  Join();
  auto shared = std::make_shared<TShared>();
  FShared = shared;
  FRunning = true;
  QObject* context = FContext.get();
  // Events reach the handlers only while this transfer is the current, unaborted one.
  auto post = [this, context, shared](std::function<void()> AEvent) {
    QMetaObject::invokeMethod(
        context,
        [this, shared, e = std::move(AEvent)] {
          // Drops events from an aborted transfer, or from one that a later Start has replaced.
          if (shared->Aborted || FShared != shared) return;
          Guarded("THttpGetDownload.Event", e);
        },
        Qt::QueuedConnection);
  };
  // Called on the transfer thread; post hands the work to the context's thread.
  shared->Post = [this, post](int64_t ATotal, int64_t AReceived) {
    post([this, ATotal, AReceived] {
      if (OnProgress) OnProgress(ATotal, AReceived);
    });
  };
  // The URL, path and timeouts are captured by value, so the thread does not depend on the
  // caller's arguments.
  FThread = std::thread([this, AUrl, APartFile, AConnectTimeoutMs, ALowSpeedSeconds, shared,
                         post] {
    std::string error;
    int64_t received = 0;
    bool complete = false;
    // "wb" truncates a part file left over from an earlier try.
    shared->File = std::fopen(APartFile.c_str(), "wb");
    if (!shared->File) {
      error = "Cannot create file " + APartFile.string();
    } else {
      CURL* c = curl_easy_init();
      char buf[CURL_ERROR_SIZE] = {};
      curl_easy_setopt(c, CURLOPT_URL, AUrl.c_str());
      // Only http and https are allowed, for the first request and for redirects alike, with at
      // most five redirects.
      curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
      curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
      curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
      curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
      // No signals, as libcurl requires for timeouts in a multithreaded program.
      curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
      // An HTTP status of 400 or above makes curl_easy_perform fail.
      curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
      curl_easy_setopt(c, CURLOPT_USERAGENT, "Vantora");
      curl_easy_setopt(c, CURLOPT_ERRORBUFFER, buf);
      curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(AConnectTimeoutMs));
      // If less than 1 byte a second arrives for ALowSpeedSeconds seconds, the transfer is ended.
      curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
      curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(ALowSpeedSeconds));
      curl_easy_setopt(
          c, CURLOPT_WRITEFUNCTION,
          +[](char* AData, size_t ASize, size_t ACount, void* AUser) -> size_t {
            auto* s = static_cast<TShared*>(AUser);
            // Returning fewer bytes than given, here 0, makes libcurl stop with a write error; a
            // short fwrite ends the transfer the same way.
            if (s->Aborted) return 0;
            const size_t n = ASize * ACount;
            if (std::fwrite(AData, 1, n, s->File) != n) return 0;
            s->Written += static_cast<int64_t>(n);
            return n;
          });
      curl_easy_setopt(c, CURLOPT_WRITEDATA, shared.get());
      // Progress callbacks stay off unless this is 0.
      curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
      curl_easy_setopt(
          c, CURLOPT_XFERINFOFUNCTION,
          +[](void* AUser, curl_off_t ATotal, curl_off_t ANow, curl_off_t, curl_off_t) -> int {
            auto* s = static_cast<TShared*>(AUser);
            // A nonzero return aborts the transfer.
            if (s->Aborted) return 1;
            // At most twenty progress events a second, and always the last one.
            const auto now = std::chrono::steady_clock::now();
            // With an unknown total nothing is posted. Otherwise, for example, calls at 0, 30 and
            // 60 ms post at 0 and 60 ms, since 30 ms is below the 50 ms gap.
            if (ATotal > 0 && (ANow == ATotal || now - s->LastProgress >=
                                                     std::chrono::milliseconds(50))) {
              s->LastProgress = now;
              s->Post(ATotal, ANow);
            }
            return 0;
          });
      curl_easy_setopt(c, CURLOPT_XFERINFODATA, shared.get());
      const CURLcode rc = curl_easy_perform(c);
      curl_off_t length = -1;
      // Stays -1 when the server sent no length, and then the length check below is skipped.
      curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      long status = 0;
      curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
      // A failed close counts only when the transfer itself succeeded; the status and length
      // checks below can still replace this message.
      if (std::fclose(shared->File) != 0 && rc == CURLE_OK) error = "Cannot write the file";
      shared->File = nullptr;
      received = shared->Written;
      // Checked in order: libcurl's error text, or its generic text when the buffer is empty; then
      // a status other than 200, so 206 gives "HTTP status 206"; then a known length that differs
      // from the bytes written.
      if (rc != CURLE_OK)
        error = buf[0] ? buf : curl_easy_strerror(rc);
      else if (status != 200)
        error = "HTTP status " + std::to_string(status);
      else if (length >= 0 && length != received)
        error = "Incomplete transfer";
      complete = error.empty();
      curl_easy_cleanup(c);
    }
    // On failure or abort the part file is removed, so it is never left half written.
    if (!complete || shared->Aborted) {
      std::error_code ec;
      fs::remove(APartFile, ec);
    }
    // After an abort nothing is posted, and post checks the flag again at delivery.
    if (!shared->Aborted) {
      if (complete)
        post([this, APartFile, received] {
          if (OnFileDone) OnFileDone(APartFile.string(), received);
        });
      else
        post([this, error] {
          if (OnError) OnError(error);
        });
    }
    // Cleared last, after the final event has been queued.
    FRunning = false;
  });
}

}  // namespace vantora

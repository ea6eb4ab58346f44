/*
 * Runs blocking HTTP exchanges with libcurl. Each call builds one TRequest, which sets up an easy
 * handle with protocol limits, redirects and time-outs, adds headers, and drives the handle
 * through a private multi handle so that a transfer which stops moving can be abandoned. Response
 * bytes go through OnWrite into an in-memory body that may be capped. A status of 200 decides
 * whether the body is returned, and text bodies are converted to UTF-8 with iconv.
 */
#include "Utils.Http.h"

#include <curl/curl.h>
#include <iconv.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "Platform.Guard.h"

namespace vantora {

namespace {

void GlobalInit() {
  static std::once_flag once;
  // curl_global_init is not thread-safe, so it runs once, on the first request from any thread.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TCurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct TSListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Written by the progress callback and read by Perform's loop; both run on the calling thread,
// inside curl_multi_perform and between its calls.
struct TProgress {
  using TClock = std::chrono::steady_clock;
  int TimeoutMs = HttpDefaultTimeoutMs;
  curl_off_t LastDown = -1, LastUp = -1;
  TClock::time_point LastChange = TClock::now();
};

// Notes the last moment any byte moved; the perform loop gives up after a silent time-out.
int OnProgress(void* AData, curl_off_t, curl_off_t ADown, curl_off_t, curl_off_t AUp) {
  auto* p = static_cast<TProgress*>(AData);
  // Totals unchanged since the last call leave the time stamp alone, so a stalled transfer keeps
  // ageing toward the time-out.
  if (ADown != p->LastDown || AUp != p->LastUp) {
    p->LastDown = ADown;
    p->LastUp = AUp;
    p->LastChange = TProgress::TClock::now();
  }
  return 0;
}

struct TMultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

struct TBody {
  std::string Data;
  size_t MaxBytes = 0;  // 0: no bound
  bool TooLarge = false;
};

size_t OnWrite(char* APtr, size_t ASize, size_t ACount, void* AData) {
  // Called from inside curl: a failure returns 0, which ends the transfer with a write error.
  size_t taken = 0;
  Guarded("THttp.OnWrite", [&] {
    auto* body = static_cast<TBody*>(AData);
    const size_t n = ASize * ACount;
    // The body never exceeds MaxBytes, so the subtraction cannot wrap; with a cap of 100 and 90
    // bytes held, a chunk of 11 is refused whole.
    if (body->MaxBytes > 0 && n > body->MaxBytes - body->Data.size()) {
      body->TooLarge = true;
      return;
    }
    body->Data.append(APtr, n);
    taken = n;
  });
  return taken;
}

class TRequest {
 public:
  // AMaxBodyBytes > 0: an answer body beyond it ends the exchange with EHttpError.
  explicit TRequest(const std::string& AURL, int ATimeoutMs = -1, size_t AMaxBodyBytes = 0) {
    FBody.MaxBytes = AMaxBodyBytes;
    GlobalInit();
    FCurl.reset(curl_easy_init());
    if (!FCurl) throw EHttpError("HTTP client could not be created");
    FProgress.TimeoutMs = ATimeoutMs >= 0 ? ATimeoutMs : HttpDefaultTimeoutMs;
    CURL* c = FCurl.get();
    curl_easy_setopt(c, CURLOPT_URL, AURL.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // Without this, curl may use signals for its time-outs, which does not mix with calls from
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // One value bounds both connecting and, through Perform's loop, silence during the transfer.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(FProgress.TimeoutMs));
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &FProgress);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &FBody);
  }

  CURL* Handle() { return FCurl.get(); }

  void AddHeader(const std::string& AName, const std::string& AValue) {
    // "Name;" sends a header with an empty value; "Name:" would drop it.
    const std::string line = AValue.empty() ? AName + ";" : AName + ": " + AValue;
    curl_slist* l = curl_slist_append(FHeaders.get(), line.c_str());
    if (!l) throw EHttpError("HTTP header list could not be built");
    // curl_slist_append returns the list's head, which is the old pointer once a list exists; that
    // pointer is released first so the reset does not free it.
    FHeaders.release();
    FHeaders.reset(l);
  }

  // Runs the exchange; raises on a transport failure, returns the status otherwise.
  long Perform() {
    CURL* c = FCurl.get();
    // Set here rather than in AddHeader, because the list is final only once all headers are
    // added.
    if (FHeaders) curl_easy_setopt(c, CURLOPT_HTTPHEADER, FHeaders.get());
    std::unique_ptr<CURLM, TMultiDeleter> multi(curl_multi_init());
    if (!multi) throw EHttpError("HTTP client could not be created");
    curl_multi_add_handle(multi.get(), c);
    FProgress.LastChange = TProgress::TClock::now();
    CURLcode rc = CURLE_OK;
    bool timedOut = false;
    for (;;) {
      int running = 0;
      // curl_multi_perform advances the transfer without blocking, and curl_multi_poll below waits
      // at most 20 ms, so the idle check runs at least that often.
      if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
        rc = CURLE_FAILED_INIT;
        break;
      }
      if (running == 0) {
        int left = 0;
        // The easy handle's own result comes from its DONE message; without one, rc stays
        // CURLE_OK.
        while (CURLMsg* m = curl_multi_info_read(multi.get(), &left))
          if (m->msg == CURLMSG_DONE) rc = m->data.result;
        break;
      }
      const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(
                            TProgress::TClock::now() - FProgress.LastChange)
                            .count();
      if (idle > FProgress.TimeoutMs) {
        timedOut = true;
        break;
      }
      curl_multi_poll(multi.get(), nullptr, 0, 20, nullptr);
    }
    curl_multi_remove_handle(multi.get(), c);
    if (timedOut) throw EHttpError("HTTP request failed: Timeout was reached");
    // Checked before rc: a refused chunk also ends the transfer with a write error, and the size
    // message says more.
    if (FBody.TooLarge)
      throw EHttpError("HTTP request failed: the answer is larger than " +
                       std::to_string(FBody.MaxBytes) + " bytes");
    if (rc != CURLE_OK)
      // The error buffer may quote the URL; only the code's own description is passed on.
      throw EHttpError(std::string("HTTP request failed: ") + curl_easy_strerror(rc));
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    return status;
  }

  std::string& Body() { return FBody.Data; }

 private:
  std::unique_ptr<CURL, TCurlDeleter> FCurl;
  std::unique_ptr<curl_slist, TSListDeleter> FHeaders;
  TProgress FProgress;
  TBody FBody;
};

// Dashes and underscores are dropped and letters upper-cased, so "utf-8", "UTF_8" and "Utf8" all
// match.
bool IsUtf8Name(const std::string& AName) {
  std::string n;
  for (char ch : AName)
    if (ch != '-' && ch != '_')
      n += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return n.empty() || n == "UTF8";
}

}  // namespace

bool ConvertToUtf8(const std::string& ABytes, const std::string& AEncoding, std::string& AResult) {
  const std::string from = IsUtf8Name(AEncoding) ? "UTF-8" : AEncoding;
  iconv_t cd = iconv_open("UTF-8", from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Room for the usual growth (a two-byte Hangul character of code page 949 takes three bytes
  // in UTF-8); grown only when a text needs more, so a large answer is not copied into a
  // buffer several times its size.
  std::string out(ABytes.size() + ABytes.size() / 2 + 16, '\0');
  char* in = const_cast<char*>(ABytes.data());
  size_t inLeft = ABytes.size();
  size_t used = 0;
  bool ok = true;
  // iconv stops part way with E2BIG when the output is full; the loop grows the buffer and resumes
  // where it stopped. Any other error, such as an invalid or incomplete sequence, ends with false.
  while (inLeft > 0) {
    char* outPtr = out.data() + used;
    size_t outLeft = out.size() - used;
    const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    used = out.size() - outLeft;
    if (rc != static_cast<size_t>(-1)) break;
    if (errno != E2BIG) {
      ok = false;
      break;
    }
    // For 10 input bytes the buffer starts at 31 bytes and grows to 62 when full.
    out.resize(out.size() + out.size() / 2 + 16);
  }
  iconv_close(cd);
  // The whole input must be consumed, and AResult is touched only on success.
  if (!ok || inLeft != 0) return false;
  out.resize(used);
  AResult = std::move(out);
  return true;
}

std::string HTTPPostFile(const std::string& AURL, const THttpHeaders& AHeaders,
                         const std::string& ASourceFile, const std::string& AUserName,
                         const std::string& APassword) {
  std::ifstream in(ASourceFile, std::ios::binary);
  if (!in) throw EInOutError("Cannot open file: " + ASourceFile);
  std::ostringstream content;
  content << in.rdbuf();
  const std::string data = content.str();

  TRequest r(AURL);
  CURL* c = r.Handle();
  // Basic only: curl then sends the credentials with the first request.
  curl_easy_setopt(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
  curl_easy_setopt(c, CURLOPT_USERNAME, AUserName.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, APassword.c_str());
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  // curl does not copy POSTFIELDS, so data must outlive Perform; it does, being declared before r.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, data.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data.size()));
  // No "Expect: 100-continue" round trip before the body.
  r.AddHeader("Expect", "");
  for (const auto& [name, value] : AHeaders) r.AddHeader(name, value);
  if (r.Perform() != 200) return {};
  std::string text;
  // Converting UTF-8 to UTF-8 serves as a validity check: invalid bytes give the empty string.
  return ConvertToUtf8(r.Body(), "UTF-8", text) ? text : std::string();
}

bool HTTPUrlExists(const std::string& AURL, int ATimeoutMs) {
  TRequest r(AURL, ATimeoutMs);
  // NOBODY turns the request into a HEAD, so no body is read.
  curl_easy_setopt(r.Handle(), CURLOPT_NOBODY, 1L);
  return r.Perform() == 200;
}

std::string HTTPGetText(const std::string& AURL, const std::string& AEncoding,
                        const std::string& AReferer, int ATimeoutMs, int ATotalTimeoutMs,
                        size_t AMaxBodyBytes) {
  TRequest r(AURL, ATimeoutMs, AMaxBodyBytes);
  // Unlike the idle time-out, this bounds the whole exchange even while bytes keep moving.
  if (ATotalTimeoutMs > 0)
    curl_easy_setopt(r.Handle(), CURLOPT_TIMEOUT_MS, static_cast<long>(ATotalTimeoutMs));
  r.AddHeader("Content-Type", "text/html; charset=utf-8");
  r.AddHeader("Referer", AReferer);
  r.AddHeader("Pragma", "no-cache");
  r.AddHeader("Expires", "0");
  // An empty result covers both a status other than 200 and a body that neither encoding accepts.
  if (r.Perform() != 200) return {};
  std::string text;
  if (ConvertToUtf8(r.Body(), AEncoding, text)) return text;
  // The system code page of the original platform.
  if (ConvertToUtf8(r.Body(), "CP949", text)) return text;
  return {};
}

void HTTPGetStream(const std::string& AURL, std::string* AStream, const std::string& AReferer) {
  if (!AStream) return;
  // Cleared first, so a request that raises or answers with any status but 200 leaves AStream
  // empty.
  AStream->clear();
  TRequest r(AURL);
  r.AddHeader("Referer", AReferer);
  const long status = r.Perform();
  if (status == 200) *AStream = std::move(r.Body());
}

}  // namespace vantora

/*
 * Asks the update service, over blocking libcurl exchanges, whether this client version is
 * current. Execute stores the server address and has CheckHttpClient build the HTTP service lazily
 * and synchronise the clock once. It then calls CheckUpdate2: when an update is due the offer goes
 * to the installed ShowUpdateForm hook, otherwise the server time is logged against the local
 * clock. Exchange is the only network path and returns the body of a 200 answer or raises
 * EUpdateServiceError. FClient owns the service and FUpdateService points into it, so the code
 * clears the two together.
 */
#include "Client.UpdateClient.h"

#include <curl/curl.h>

#include <boost/json.hpp>
#include <cmath>
#include <memory>

#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Utils.MessageDlg.h"
#include "Utils.MyDebug.h"
#include "Utils.SysUtils.h"
#include "Utils.System.h"

namespace vantora {

namespace {

// Hands the easy handle to curl_easy_cleanup when the owning unique_ptr goes, including when
// Exchange throws.
struct TCurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct TSlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Caps one answer at 1 << 20 = 1048576 bytes, so an oversized answer ends the transfer instead of
// growing the buffer.
constexpr size_t MaxAnswerBytes = 1 << 20;  // the service answers a few hundred bytes

// libcurl's write callback: appends each block to the std::string given as WRITEDATA. Returning a
// count other than ASize * ACount makes curl_easy_perform fail with a write error. For example, a
// 1048000-byte body followed by a 1000-byte block is refused, because 1049000 is over the cap.
size_t OnWrite(char* AData, size_t ASize, size_t ACount, void* AUser) {
  auto* body = static_cast<std::string*>(AUser);
  const size_t n = ASize * ACount;
  if (body->size() + n > MaxAnswerBytes) return 0;  // ends the transfer with an error
  body->append(AData, n);
  return n;
}

// One bounded exchange; the body of a 200 answer. Anything else raises EUpdateServiceError.
std::string Exchange(const std::string& AUrl, const std::string* APostBody, int AConnectMs,
                     int ATotalMs) {
  std::unique_ptr<CURL, TCurlDeleter> c(curl_easy_init());
  if (!c) throw EUpdateServiceError("curl_easy_init failed");
  std::string body;
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c.get(), CURLOPT_URL, AUrl.c_str());
  // Only http and https may be used, and redirects are not followed: a 3xx answer reaches the
  // status check below and raises like any other non-200 answer.
  curl_easy_setopt(c.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c.get(), CURLOPT_FOLLOWLOCATION, 0L);
  // Stops libcurl from using signals for its time-outs, which it needs when it runs in a
  // multithreaded program.
  curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(AConnectMs));
  curl_easy_setopt(c.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(ATotalMs));
  curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, &OnWrite);
  curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &body);
  // curl writes its detailed text into this buffer; when the buffer stays empty, the generic
  // curl_easy_strerror text is used at the throw below.
  curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c.get(), CURLOPT_USERAGENT, "Vantora");
  // Declared outside the if so that the header list lives until curl_easy_perform has finished
  // with it.
  std::unique_ptr<curl_slist, TSlistDeleter> headers;
  if (APostBody) {
    headers.reset(curl_slist_append(nullptr, "Content-Type: application/json; charset=UTF-8"));
    curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c.get(), CURLOPT_POST, 1L);
    // POSTFIELDS does not copy the body, so APostBody must stay alive until perform returns; the
    // explicit size keeps curl from measuring the body with strlen.
    curl_easy_setopt(c.get(), CURLOPT_POSTFIELDS, APostBody->data());
    curl_easy_setopt(c.get(), CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(APostBody->size()));
  }
  const CURLcode rc = curl_easy_perform(c.get());
  if (rc != CURLE_OK)
    throw EUpdateServiceError(std::string(error[0] ? error : curl_easy_strerror(rc)));
  // A status other than 200, such as 204 or a redirect, raises even though the transfer itself
  // succeeded.
  long status = 0;
  curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) throw EUpdateServiceError(Format("HTTP status %d", {status}));
  return body;
}

}  // namespace

// Unpacks the bit fields: bits 0-5 hold the seconds, 6-11 the minutes, 12-16 the hours, 17-21 the
// day minus one, 22-25 the month minus one, and 26 up the year. Example: (2024 << 26) | (2 << 22)
// | (9 << 17) | (8 << 12) gives 10 March 2024, 08:00:00. Zero or less, a year outside 1..9999, or
// a date or time the encoders refuse gives false, and AResult is left as it was.
bool TimeLogToDateTime(int64_t ATimeLog, TDateTime& AResult) {
  if (ATimeLog <= 0) return false;
  const int sec = static_cast<int>(ATimeLog & 63);
  const int min = static_cast<int>((ATimeLog >> 6) & 63);
  const int hour = static_cast<int>((ATimeLog >> 12) & 31);
  const int day = static_cast<int>((ATimeLog >> 17) & 31) + 1;
  const int month = static_cast<int>((ATimeLog >> 22) & 15) + 1;
  const int64_t year = ATimeLog >> 26;
  // Checked on the 64-bit value before the cast to int, so a huge stamp cannot wrap into a valid
  // year.
  if (year < 1 || year > 9999) return false;
  TDateTime d = 0, t = 0;
  if (!TryEncodeDate(static_cast<int>(year), month, day, d)) return false;
  if (!TryEncodeTime(hour, min, sec, 0, t)) return false;
  AResult = d + t;
  return true;
}

// The service library's HTTP client with the one service it knows, bound to a server.
class TUpdateClient::THttpUpdateService final : public IUpdateHttpService {
 public:
  // Host, port and root are copied. The two time-outs are references to TUpdateClient's fields, so
  // SetTimeouts takes effect on the next exchange of a client that already exists; the owning
  // TUpdateClient holds those fields, which keeps the references valid.
  THttpUpdateService(std::string AHost, int32_t APort, std::string ARoot, const int& AConnectMs,
                     const int& ATotalMs)
      : FHost(std::move(AHost)),
        FPort(APort),
        FRoot(std::move(ARoot)),
        FConnectMs(AConnectMs),
        FTotalMs(ATotalMs) {}

  std::string Url(const std::string& AResource) const {
    return "http://" + FHost + ":" + std::to_string(FPort) + "/" + FRoot + "/" + AResource;
  }

  // Reads the server's time stamp; false when the server gives none. Raises on no answer.
  bool ServerTimestampSynchronize(double& AOffset) {
    // Exchange errors pass to the caller; false comes only from the answer's content. std::stoll
    // skips leading blanks and the check allows only trailing blanks, so "12345\r\n" is accepted,
    // while "12345x" or a number stoll cannot hold gives false.
    const std::string text = Exchange(Url("TimeStamp"), nullptr, FConnectMs, FTotalMs);
    int64_t stamp = 0;
    try {
      size_t used = 0;
      stamp = std::stoll(text, &used);
      if (text.find_first_not_of(" \r\n\t", used) != std::string::npos) return false;
    } catch (const std::exception&) {
      return false;
    }
    TDateTime server = 0;
    if (!TimeLogToDateTime(stamp, server)) return false;
    // The offset is in days, server local time minus local now: a server 30 seconds ahead gives 30
    // / 86400, about 0.000347.
    AOffset = UTCToLocal(server) - Now();
    return true;
  }

  void CheckUpdate2(const std::string& AClientName, const std::string& AClientVersion,
                    bool& AUpdateNeeded, std::string& ADownUrl, std::string& ANoticeUrl,
                    std::string& AOutJson) override {
    const std::string args = JsonWrite(json::array{AClientName, AClientVersion});
    const std::string answer =
        Exchange(Url(std::string(Name) + ".CheckUpdate2"), &args, FConnectMs, FTotalMs);
    boost::system::error_code ec;
    const json::value v = json::parse(answer, ec);
    if (ec || !v.is_object()) throw EUpdateServiceError("the answer is no JSON object");
    const json::value* result = v.get_object().if_contains("result");
    if (!result || !result->is_array() || result->get_array().size() < 4)
      throw EUpdateServiceError("the answer holds no result of four values");
    const json::array& r = result->get_array();
    // Out parameters are typed: a value of another kind is a broken answer.
    if (!r[0].is_bool() || !r[1].is_string() || !r[2].is_string() || !r[3].is_string())
      throw EUpdateServiceError("the answer's result has values of the wrong kind");
    AUpdateNeeded = r[0].get_bool();
    ADownUrl = std::string(r[1].get_string());
    ANoticeUrl = std::string(r[2].get_string());
    AOutJson = std::string(r[3].get_string());
  }

 private:
  std::string FHost;
  int32_t FPort;
  std::string FRoot;
  const int& FConnectMs;
  const int& FTotalMs;
};

// FServiceContract starts as "*" until Execute overwrites it; libcurl's global set-up happens here
// because every Exchange runs through a service this client builds.
TUpdateClient::TUpdateClient() : FServiceContract(ServiceContractText) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
}

// FUpdateService points into FClient without owning it, so it is cleared before the object it
// points into is destroyed.
TUpdateClient::~TUpdateClient() {
  FUpdateService = nullptr;
  FClient.reset();
}

// A function-local static: it stays empty until the window layer assigns it, and Execute checks it
// before each call.
std::function<void(const TUpdateOffer&)>& TUpdateClient::ShowUpdateForm() {
  static std::function<void(const TUpdateOffer&)> hook;
  return hook;
}

// Builds the service on first use and synchronises the clock once; a null FUpdateService marks a
// synchronisation still due. Any exception, such as a failed exchange, is logged and gives false,
// and the built client is kept so that the next call repeats only the synchronisation.
bool TUpdateClient::CheckHttpClient() {
  try {
    if (!FClient) {
      auto client = std::make_unique<THttpUpdateService>(FServerHost, FServerPort, FModelRootName,
                                                         FConnectTimeoutMs, FTimeoutMs);
      // The client stays even when the synchronisation fails; the next call tries again.
      FClient = std::move(client);
      FUpdateService = nullptr;
    }
    if (!FUpdateService) {
      if (!FClient->ServerTimestampSynchronize(FServerTimeOffset)) return false;
      // Contract "*" accepts whatever the server defines: resolving needs no further call.
      FUpdateService = FClient.get();
    }
    return FUpdateService != nullptr;
  } catch (const std::exception& E) {
    TMyDebug::Instance().LogException("CheckHttpClient|Exception", E, "");
    return false;
  }
}

bool TUpdateClient::Execute(const std::string& AServerHost, int32_t AServerPort,
                            const std::string& AModelRootName, const std::string& AProjectTitle,
                            const std::string& AClientName, const std::string& AClientVersion,
                            const std::string& AServiceContract) {
  // A new host, port or root drops the client, because THttpUpdateService copied those values when
  // it was built; the next CheckHttpClient rebuilds it and synchronises again.
  if (FClient && (AServerHost != FServerHost || AServerPort != FServerPort ||
                  AModelRootName != FModelRootName)) {
    FUpdateService = nullptr;
    FClient.reset();
  }
  FServerHost = AServerHost;
  FServerPort = AServerPort;
  FProjectTitle = AProjectTitle;
  FModelRootName = AModelRootName;
  FServiceContract = AServiceContract;
  if (!CheckHttpClient() || !FUpdateService) return false;

  bool result = false;
  try {
    const TDateTime t1 = Now();
    // Cleared first so that a call which raises does not leave the previous answer's URLs behind.
    FDownUrl.clear();
    FNoticeUrl.clear();
    std::string outJson;
    FUpdateService->CheckUpdate2(AClientName, AClientVersion, FUpdateNeeded, FDownUrl,
                                 FNoticeUrl, outJson);
    // Set as soon as CheckUpdate2 returns: an out text that does not parse is logged below but
    // still counts as an answer.
    result = true;
    const TDateTime t2 = Now();
    const json::value out = ParseJson(outJson);
    if (!out.is_object()) throw EJsonException("the service's out text is no JSON object");
    const json::object& jo = out.get_object();
    if (FUpdateNeeded) {
      TUpdateOffer offer;
      offer.ProductName = AProjectTitle;
      offer.DownUrl = FDownUrl;
      offer.NoticeUrl = FNoticeUrl;
      offer.UpdateFileSize = ReadInt(jo, "UpdateFileSize");
      offer.UpdateFileSha256 = ReadStr(jo, "UpdateFileSha256");
      // Blocks until the window closes when a hook is installed; with no hook, the offer is
      // dropped.
      if (ShowUpdateForm()) ShowUpdateForm()(offer);
    } else {
      // With no update due, the server time is compared with the local clock read before (t1) and
      // after (t2) the call; a gap of 1500 ms is logged as 1.5 seconds.
      const TDateTime server = ReadDateTime(jo, "ServerTime");
      const double diff1 = std::llabs(MilliSecondsBetween(server, t1)) / 1000.0;
      const double diff2 = std::llabs(MilliSecondsBetween(server, t2)) / 1000.0;
      TMyDebug::Instance().DebugOutput(
          "로컬시간=%s|로컬시간2=%s|서버시간=%s|차이1(초)=%.1n|차이2(초)=%.1n",
          {FormatDateTimeText(false, t1), FormatDateTimeText(false, t2),
           FormatDateTimeText(false, server), diff1, diff2},
          true, true, "");
    }
  } catch (const std::exception& E) {
    // The answer could not be used; whether the service answered is what counts.
    TMyDebug::Instance().LogException("TUpdateClient.Execute", E, "");
  }
  return result;
}

std::string TUpdateClient::UnreachableMessage(bool AInternetConnected) {
  return AInternetConnected ? "업데이트를 확인할 수 없어서 프로그램을 종료합니다."
                            : "인터넷 연결을 확인할 수 없어서 프로그램을 종료합니다.";
}

void TUpdateClient::ReportUnreachable(const std::function<bool()>& AIsConnected) {
  // A supplied AIsConnected replaces the system check, for example in tests; its result picks one
  // of the two texts of UnreachableMessage.
  const bool connected = AIsConnected ? AIsConnected() : TSystemUtils::IsInternetConnected();
  const std::string msg = UnreachableMessage(connected);
  TMyDebug::Instance().DebugOutput(msg, true, true, "ERROR");
  TMyMessageDlg::MessageDlg(msg, "알림", 2147483647u);
}

}  // namespace vantora

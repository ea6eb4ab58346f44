#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <QNetworkInformation>
#include <QThread>
#include <atomic>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "Platform.BaseFolder.h"
#include "Platform.DateTime.h"
#include "Platform.Guard.h"
#include "TestHttpServer.h"
#include "TestSupport.h"
#include "Utils.Http.h"
#include "Utils.SysUtils.h"
#include "Utils.System.h"

using namespace vantora;

TEST(TruncDecimals, CutsTowardZeroWithoutLosingRepresentableDigits) {
  struct Case {
    int N;
    double Value, Want;
  } cases[] = {
      {2, 12.3456, 12.34}, {2, -12.3456, -12.34}, {0, 7.9, 7.0},   {3, 1.0009, 1.0},
      {2, 0.29, 0.29},     {2, 1.15, 1.15},       {1, -0.3, -0.3}, {-50, 5.5, 5.5},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(TruncDecimals(c.N, c.Value), c.Want) << c.N << " " << c.Value;
}

namespace {

class AsyncCall : public test::TVantoraTest {
 protected:
  std::string ExceptionLog() {
    FlushLogs();
    return test::ReadText(Base() / "logs" / (ExecutableName() + ".00.Exception.log"));
  }
};

}  // namespace

TEST_F(AsyncCall, RunsLaterOnTheMainThreadNeverInsideTheCall) {
  AsyncCallEx(0, nullptr);  // nothing to run
  std::vector<int> order;
  QThread* ranOn = nullptr;
  AsyncCallEx(0, [&] {
    order.push_back(1);
    ranOn = QThread::currentThread();
  });
  EXPECT_TRUE(order.empty());
  ASSERT_TRUE(test::PumpUntil([&] { return !order.empty(); }));
  EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());

  // From a worker thread the call still lands on the main thread, after its delay.
  QThread* workerRanOn = nullptr;
  std::atomic<bool> done{false};
  QElapsedTimer elapsed;
  elapsed.start();
  std::thread worker([&] {
    AsyncCallEx(100, [&] {
      workerRanOn = QThread::currentThread();
      done = true;
    });
  });
  worker.join();
  ASSERT_TRUE(test::PumpUntil([&] { return done.load(); }));
  EXPECT_GE(elapsed.elapsed(), 100);
  EXPECT_EQ(workerRanOn, QCoreApplication::instance()->thread());
}

TEST_F(AsyncCall, ExceptionIsLoggedAndDropped) {
  bool after = false;
  AsyncCallEx(0, [] { throw EConvertError("bad value"); });
  AsyncCallEx(10, [&] { after = true; });
  ASSERT_TRUE(test::PumpUntil([&] { return after; }));
  const std::string log = ExceptionLog();
  EXPECT_NE(log.find("AsyncCallEx|Exception=bad value\n"), std::string::npos) << log;
  // A message that looks like a format pattern is still written as it stands.
  AsyncCallEx(0, [] { throw std::runtime_error("100%d"); });
  EXPECT_TRUE(test::PumpUntil(
      [&] { return ExceptionLog().find("AsyncCallEx|Exception=100%d\n") != std::string::npos; }))
      << ExceptionLog();
}

TEST_F(AsyncCall, GuardedBoundaryWritesToTheExceptionLog) {
  // The log unit is the guard's writer from the start of the program.
  Guarded("TFoo.DoTimer", [] { throw std::runtime_error("disk gone"); });
  Guarded("TFoo.DoSocket", [] { throw 7; });
  const std::string log = ExceptionLog();
  EXPECT_NE(log.find("TFoo.DoTimer|disk gone\n"), std::string::npos) << log;
  EXPECT_NE(log.find("TFoo.DoSocket|unknown exception\n"), std::string::npos) << log;
}

TEST(SysUtils, GuidAndDateTexts) {
  const std::regex guid(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})");
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const std::string g = NewGuidText();
    EXPECT_TRUE(std::regex_match(g, guid)) << g;
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 20u);

  const TDateTime t = EncodeDateTime(2024, 1, 2, 3, 4, 5, 6);
  EXPECT_EQ(FormatDateTimeText(true, t), "2024-01-02 03:04:05.006");
  EXPECT_EQ(FormatDateTimeText(false, t), "2024-01-02 03:04:05");
  EXPECT_EQ(FormatDateTimeText(true, EncodeDateTime(2024, 12, 31, 23, 59, 59, 999)),
            "2024-12-31 23:59:59.999");
}

TEST(SystemUtils, CpuFiguresFromProcStat) {
  const auto a = TSystemUtils::ParseProcStat(
      "cpu  100 0 100 700 100 0 0 0 0 0\ncpu0 50 0 50 350 50 0 0 0 0 0\nintr 1\n");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Total, 1000u);
  EXPECT_EQ(a->Idle, 800u);
  const TCpuTimes b{a->Idle + 250, a->Total + 1000};  // 750 of 1000 ticks busy
  EXPECT_EQ(TSystemUtils::CpuUsagePercent(*a, b), 75);
  EXPECT_EQ(TSystemUtils::CpuUsagePercent(*a, *a), 0);  // no time passed
  EXPECT_EQ(TSystemUtils::CpuUsagePercent(b, *a), 0);   // counters went back
  EXPECT_FALSE(TSystemUtils::ParseProcStat("intr 1\n"));
  EXPECT_FALSE(TSystemUtils::ParseProcStat("cpu 1 2\n"));

  for (int i = 0; i < 2; ++i) {
    const double usage = TSystemUtils::GetCPURUsage();
    EXPECT_GE(usage, 0);
    EXPECT_LE(usage, 100);
  }
}

namespace {

// The machine's own view of its interfaces, read with getifaddrs.
struct TInterfaces {
  std::set<std::string> IPv4;  // every address of an interface that is up
  bool Routable = false;       // an up, running, non-loopback interface with a usable address
};

TInterfaces ReadInterfaces() {
  TInterfaces r;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return r;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || !(i->ifa_flags & IFF_UP)) continue;
    const int family = i->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    char text[INET6_ADDRSTRLEN] = {};
    bool usable = false;
    if (family == AF_INET) {
      const auto* a = reinterpret_cast<sockaddr_in*>(i->ifa_addr);
      ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
      r.IPv4.insert(text);
      const uint32_t host = ntohl(a->sin_addr.s_addr);
      usable = (host >> 24) != 127 && (host >> 16) != 0xA9FE && host != 0;
    } else {
      const auto* a = reinterpret_cast<sockaddr_in6*>(i->ifa_addr);
      usable = !IN6_IS_ADDR_LOOPBACK(&a->sin6_addr) && !IN6_IS_ADDR_LINKLOCAL(&a->sin6_addr) &&
               !IN6_IS_ADDR_UNSPECIFIED(&a->sin6_addr);
    }
    if (usable && (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK))
      r.Routable = true;
  }
  ::freeifaddrs(list);
  return r;
}

}  // namespace

// The local address is one of this machine's own (or the loopback range the host name may
// map to); connectivity follows the interfaces when the system has no reachability service.
TEST(SystemUtils, LocalAddressAndConnectivityMatchTheInterfaces) {
  const TInterfaces interfaces = ReadInterfaces();
  const std::string ip = TSystemUtils::GetLocalIP();
  if (!ip.empty()) {
    ASSERT_TRUE(std::regex_match(ip, std::regex(R"(\d+\.\d+\.\d+\.\d+)"))) << ip;
    EXPECT_TRUE(interfaces.IPv4.count(ip) || ip.rfind("127.", 0) == 0) << ip;
  }
  // Where the system has a reachability service, its verdict is the answer.
  if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability) &&
      QNetworkInformation::instance()->reachability() !=
          QNetworkInformation::Reachability::Unknown) {
    const auto r = QNetworkInformation::instance()->reachability();
    EXPECT_EQ(TSystemUtils::IsInternetConnected(),
              r == QNetworkInformation::Reachability::Online ||
                  r == QNetworkInformation::Reachability::Site);
    return;
  }
  EXPECT_EQ(TSystemUtils::IsInternetConnected(), interfaces.Routable);
}

namespace {

class Http : public test::TVantoraTest {
 protected:
  static test::THttpResponse Route(const test::THttpRequest& r) {
    if (r.Target == "/text") return {200, "안녕 text"};
    if (r.Target == "/euckr") return {200, "\xc7\xd1\xb1\xdb"};  // "한글" in CP949
    if (r.Target == "/slow") return {200, "late", "text/plain", 400};
    if (r.Target == "/silent") {
      test::THttpResponse s;
      s.Silent = true;
      return s;
    }
    if (r.Target == "/post") return {200, "got:" + r.Body};
    if (r.Target == "/error") return {500, "server error body"};
    return {404, "not here"};
  }
  test::TTestHttpServer FServer{&Route};
};

}  // namespace

TEST_F(Http, GetTextSendsTheHeadersAndReadsOnly200) {
  EXPECT_EQ(HTTPGetText(FServer.Url("/text"), "utf-8", "http://ref.example/"), "안녕 text");
  const auto req = FServer.Requests().back();
  EXPECT_EQ(req.Method, "GET");
  EXPECT_EQ(req.Headers.at("content-type"), "text/html; charset=utf-8");
  EXPECT_EQ(req.Headers.at("referer"), "http://ref.example/");
  EXPECT_EQ(req.Headers.at("pragma"), "no-cache");
  EXPECT_EQ(req.Headers.at("expires"), "0");

  EXPECT_EQ(HTTPGetText(FServer.Url("/missing"), "", ""), "");
  EXPECT_EQ(HTTPGetText(FServer.Url("/euckr"), "EUC-KR", ""), "한글");
  // Not UTF-8: read in the Korean code page instead.
  EXPECT_EQ(HTTPGetText(FServer.Url("/euckr"), "UTF-8", ""), "한글");
}

// The process's peak resident size in kB ("VmHWM"), 0 when unreadable.
long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// A large answer is converted in a buffer about its own size: the peak resident size grows
// by less than twice the text (a buffer four times the text is what this guards against).
TEST(HttpConvert, LargeTextsNeedNoBufferSeveralTimesTheirSize) {
  std::string cp949;
  for (int i = 0; i < (12 << 20); ++i) cp949 += "\xc7\xd1";  // 24 MB of "한"
  cp949 += "end";
  std::ofstream reset("/proc/self/clear_refs");
  reset << "5";  // the peak starts again from what is resident now
  reset.close();
  if (!reset) GTEST_SKIP() << "the peak resident size cannot be reset here";
  const long before = PeakResidentKb();
  std::string utf8;
  ASSERT_TRUE(ConvertToUtf8(cp949, "CP949", utf8));
  const long grownKb = PeakResidentKb() - before;
  ASSERT_EQ(utf8.size(), (12u << 20) * 3 + 3);
  EXPECT_EQ(utf8.substr(0, 6), "한한");
  EXPECT_EQ(utf8.substr(utf8.size() - 3), "end");
  EXPECT_LT(grownKb * 1024, static_cast<long>(cp949.size()) * 2);
  // Texts whose converted form outgrows the first guess still convert whole.
  std::string latin1(1000, '\xe9');
  std::string wide;
  ASSERT_TRUE(ConvertToUtf8(latin1, "ISO-8859-1", wide));
  EXPECT_EQ(wide.size(), 2000u);
  std::string bad = "ok\xff\xff";
  EXPECT_FALSE(ConvertToUtf8(bad, "UTF-8", wide));
}

TEST_F(Http, TimeOutsAreFinite) {
  // The default time-out waits for a slow answer; a short one gives up.
  EXPECT_EQ(HTTPGetText(FServer.Url("/slow"), "", "", -1), "late");
  EXPECT_THROW(HTTPGetText(FServer.Url("/slow"), "", "", 100), EHttpError);
  QElapsedTimer t;
  t.start();
  EXPECT_THROW(HTTPGetText(FServer.Url("/silent"), "", "", 200), EHttpError);
  EXPECT_LT(t.elapsed(), 1500);
}

TEST_F(Http, UrlExistsWithHead) {
  EXPECT_TRUE(HTTPUrlExists(FServer.Url("/text")));
  EXPECT_EQ(FServer.Requests().back().Method, "HEAD");
  EXPECT_FALSE(HTTPUrlExists(FServer.Url("/missing")));
  // A peer that cannot be reached is the caller's error, not a "no".
  const std::string dead =
      "http://127.0.0.1:" + std::to_string(test::TTestHttpServer::UnusedPort());
  EXPECT_THROW(HTTPUrlExists(dead + "/x"), EHttpError);
  EXPECT_THROW(HTTPGetText(dead + "/x", "", ""), EHttpError);
  // Only http and https are fetched.
  EXPECT_THROW(HTTPUrlExists("file:///etc/passwd"), EHttpError);
}

TEST_F(Http, GetStreamFillsOrEmptiesTheCallersBuffer) {
  std::string stream = "old content";
  HTTPGetStream(FServer.Url("/text"), &stream, "r1");
  EXPECT_EQ(stream, "안녕 text");
  EXPECT_EQ(FServer.Requests().back().Headers.at("referer"), "r1");
  HTTPGetStream(FServer.Url("/error"), &stream, "");
  EXPECT_TRUE(stream.empty());
  const size_t before = FServer.Requests().size();
  HTTPGetStream(FServer.Url("/text"), nullptr, "");
  EXPECT_EQ(FServer.Requests().size(), before);  // no stream, no request
}

TEST_F(Http, PostFileSendsBasicCredentialsWithTheFirstRequest) {
  const auto file = Base() / "upload.bin";
  {
    std::ofstream out(file, std::ios::binary);
    out << std::string("line1\nline2\0end", 15);
  }
  const std::string reply =
      HTTPPostFile(FServer.Url("/post"), {{"X-Kind", "log"}}, file.string(), "user", "p@ss:word");
  EXPECT_EQ(reply, "got:" + std::string("line1\nline2\0end", 15));
  const auto reqs = FServer.Requests();
  ASSERT_EQ(reqs.size(), 1u);  // no challenge round trip
  EXPECT_EQ(reqs[0].Method, "POST");
  // base64("user:p@ss:word")
  EXPECT_EQ(reqs[0].Headers.at("authorization"), "Basic dXNlcjpwQHNzOndvcmQ=");
  EXPECT_EQ(reqs[0].Headers.at("x-kind"), "log");

  EXPECT_EQ(HTTPPostFile(FServer.Url("/nope"), {}, file.string(), "u", "p"), "");
  EXPECT_THROW(HTTPPostFile(FServer.Url("/post"), {}, (Base() / "missing").string(), "u", "p"),
               EInOutError);
}

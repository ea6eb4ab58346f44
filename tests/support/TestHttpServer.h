#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of blocking HTTP helpers. It runs on its
// own thread (the helpers block the calling thread), answers each connection once and
// closes it, and records every request.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vantora::test {

struct THttpRequest {
  std::string Method;
  std::string Target;                          // path and query
  std::map<std::string, std::string> Headers;  // names lower-cased
  std::string Body;
};

struct THttpResponse {
  int Status = 200;
  std::string Body;
  std::string ContentType = "text/plain; charset=utf-8";
  int DelayMs = 0;      // answer only after this long
  bool Silent = false;  // never answer: the connection stays open until the server stops
  // The Content-Length announced; -1: the body's size. A larger value gives a truncated
  // transfer (the connection closes after the body).
  long long ContentLength = -1;
  // The body is sent this many times over (announced as one body): a huge answer that the
  // server never holds whole.
  long long BodyRepeat = 1;
};

class TTestHttpServer {
 public:
  using THandler = std::function<THttpResponse(const THttpRequest&)>;

  explicit TTestHttpServer(THandler AHandler);
  ~TTestHttpServer();

  int Port() const { return FPort; }
  std::string Url(const std::string& APath) const;
  std::vector<THttpRequest> Requests() const;
  // Body bytes the peers took so far, over all answers.
  long long SentBodyBytes() const { return FSentBodyBytes; }

  // A loopback port that nothing listens on (bound once, then closed).
  static int UnusedPort();

 private:
  void Run();
  void Serve(int AFd);

  THandler FHandler;
  int FListenFd = -1;
  int FPort = 0;
  int FStopPipe[2] = {-1, -1};
  std::vector<int> FSilentFds;
  mutable std::mutex FLock;
  std::vector<THttpRequest> FRequests;
  std::atomic<long long> FSentBodyBytes{0};
  std::thread FThread;
};

}  // namespace vantora::test

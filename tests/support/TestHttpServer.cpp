/*
 * Serves HTTP/1.1 on loopback from one background thread: Run polls the listening socket and a
 * stop pipe, and each accepted connection is read, recorded, handed to the handler and answered by
 * Serve before the next one is taken, so connections are served one at a time. Writing to the stop
 * pipe wakes every wait, which is how the destructor ends the thread before closing the
 * descriptors.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace vantora::test {

namespace {

// Port 0 lets the system pick a free port; getsockname reads back the one chosen into APort.
int BindLoopback(int& APort) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    throw std::runtime_error("bind");
  }
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  APort = ntohs(a.sin_port);
  return fd;
}

const char* Reason(int AStatus) {
  switch (AStatus) {
    case 200:
      return "OK";
    case 401:
      return "Unauthorized";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

}  // namespace

// The thread starts last, once the listening socket and the stop pipe it polls exist.
TTestHttpServer::TTestHttpServer(THandler AHandler) : FHandler(std::move(AHandler)) {
  FListenFd = BindLoopback(FPort);
  ::listen(FListenFd, 16);
  if (::pipe2(FStopPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  FThread = std::thread([this] { Run(); });
}

// The byte on the stop pipe wakes Run and any wait in Serve; the descriptors are closed only after
// join, so the thread never polls a closed one. Silent connections stay open until here.
TTestHttpServer::~TTestHttpServer() {
  const char b = 1;
  [[maybe_unused]] auto n = ::write(FStopPipe[1], &b, 1);
  FThread.join();
  for (int fd : FSilentFds) ::close(fd);
  ::close(FListenFd);
  ::close(FStopPipe[0]);
  ::close(FStopPipe[1]);
}

std::string TTestHttpServer::Url(const std::string& APath) const {
  return "http://127.0.0.1:" + std::to_string(FPort) + APath;
}

std::vector<THttpRequest> TTestHttpServer::Requests() const {
  std::lock_guard lock(FLock);
  return FRequests;
}

int TTestHttpServer::UnusedPort() {
  int port = 0;
  ::close(BindLoopback(port));
  return port;
}

void TTestHttpServer::Run() {
  for (;;) {
    pollfd fds[2] = {{FListenFd, POLLIN, 0}, {FStopPipe[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    // A stop takes precedence over a waiting connection, which is then never accepted.
    if (fds[1].revents) return;
    if (fds[0].revents & POLLIN) {
      const int fd = ::accept4(FListenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) Serve(fd);
    }
  }
}

void TTestHttpServer::Serve(int AFd) {
  std::string data;
  char buf[4096];
  size_t headerEnd = std::string::npos;
  size_t need = 0;
  // Reads the request head and a Content-Length body; gives up on a closed peer or after
  // five seconds of silence (or when the server stops).
  for (;;) {
    if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + need) break;
    pollfd fds[2] = {{AFd, POLLIN, 0}, {FStopPipe[0], POLLIN, 0}};
    if (::poll(fds, 2, 5000) <= 0 || fds[1].revents) {
      ::close(AFd);
      return;
    }
    const ssize_t n = ::read(AFd, buf, sizeof buf);
    if (n <= 0) {
      ::close(AFd);
      return;
    }
    data.append(buf, static_cast<size_t>(n));
    if (headerEnd == std::string::npos) {
      headerEnd = data.find("\r\n\r\n");
      if (headerEnd != std::string::npos) {
        std::string lower = data.substr(0, headerEnd);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        // Matching with the leading line break finds the header only at the start of a line; 17 is
        // the length of the searched text, so the number follows, e.g. "Content-Length: 12" gives
        // need 12 and the loop ends once 12 bytes follow the blank line.
        const auto p = lower.find("\r\ncontent-length:");
        if (p != std::string::npos) need = std::stoul(lower.substr(p + 17));
      }
    }
  }
  THttpRequest req;
  std::istringstream head(data.substr(0, headerEnd));
  std::string line;
  std::getline(head, line);
  std::istringstream first(line);
  first >> req.Method >> req.Target;
  while (std::getline(head, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    // A repeated header name keeps its last value.
    req.Headers[name] = value;
  }
  req.Body = data.substr(headerEnd + 4, need);
  {
    std::lock_guard lock(FLock);
    // Recorded before the handler runs, so Requests() already shows it during a delay or a silent
    // answer.
    FRequests.push_back(req);
  }
  const THttpResponse resp = FHandler(req);
  if (resp.DelayMs > 0) {
    // Holds the answer back, but stops waiting when the server stops.
    pollfd stop{FStopPipe[0], POLLIN, 0};
    ::poll(&stop, 1, resp.DelayMs);
  }
  if (resp.Silent) {
    FSilentFds.push_back(AFd);
    return;
  }
  // A repeat of 0 or less sends the body once; a 10-byte body repeated 3 times announces 30 bytes
  // unless ContentLength says otherwise.
  const long long repeat = std::max(resp.BodyRepeat, 1LL);
  const std::string answerHead =
      "HTTP/1.1 " + std::to_string(resp.Status) + " " + Reason(resp.Status) +
      "\r\nContent-Type: " + resp.ContentType + "\r\nContent-Length: " +
      std::to_string(resp.ContentLength >= 0 ? resp.ContentLength
                                             : static_cast<long long>(resp.Body.size()) * repeat) +
      "\r\nConnection: close\r\n\r\n";
  // False once the peer has gone.
  const auto sendAll = [&](const std::string& AData, bool ABody) {
    size_t sent = 0;
    while (sent < AData.size()) {
      // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; the send then fails and the rest of
      // the answer is dropped.
      const ssize_t n = ::send(AFd, AData.data() + sent, AData.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
      if (ABody) FSentBodyBytes += n;
    }
    return true;
  };
  if (sendAll(answerHead, false) && req.Method != "HEAD")
    for (long long i = 0; i < repeat && sendAll(resp.Body, true); ++i) {
    }
  ::close(AFd);
}

}  // namespace vantora::test

/*
 * Serves a small HTTP/1.1 endpoint on Qt sockets. Each accepted connection gets a byte buffer, and
 * OnReadable waits until the header block and the Content-Length body have arrived. It then hands
 * the method, target, body and lower-cased headers to Handle and writes one reply before closing.
 * Handle picks a route by exact path or by prefix: update check, clock, installer, generated INI
 * data files, files from the web folder, uploaded pictures, and generated stock pages and bitmaps.
 * Uploads are the only state a request changes, kept in FImages under a rising sequence number.
 */
#include "DevServer.Http.h"

#include <iconv.h>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <boost/json.hpp>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DevServer.Log.h"
#include "DevServer.Sim.h"
#include "Messenger.ImageSend.h"
#include "Platform.DateTime.h"
#include "Platform.Diagnostics.h"
#include "Platform.JsonWriter.h"
#include "Shared.Messenger.Types.h"

namespace vantora::devserver {

namespace {

constexpr const char* kTag = "web";
// 32 << 20 is 32 MiB (33554432 bytes); it bounds both the buffered bytes and the announced
// Content-Length.
constexpr size_t kMaxRequest = 32 << 20;  // a scaled picture can take several MB

// Lower-cases ASCII letters only; the cast through unsigned char keeps std::tolower defined for
// bytes above 0x7F, which pass through unchanged. Used so header names match whatever case the
// client sent.
std::string Lower(std::string AText) {
  for (char& c : AText) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return AText;
}

// Reason phrase for the status line; any status not listed is sent with the phrase "Error".
std::string ReasonOf(int AStatus) {
  switch (AStatus) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 401:
      return "Unauthorized";
    case 405: return "Method Not Allowed";
    case 415:
      return "Unsupported Media Type";
    case 413: return "Payload Too Large";
    default: return "Error";
  }
}

// Appends CRLF after every line, the last included, so {"A=1", ""} gives "A=1\r\n\r\n"; a blank
// entry becomes an empty line between INI sections.
std::string Crlf(const std::vector<std::string>& ALines) {
  std::string s;
  for (const auto& l : ALines) s += l + "\r\n";
  return s;
}

// Escapes the four characters that could end a text node or a double-quoted attribute; single
// quotes are left as they are.
std::string HtmlEscape(const std::string& AText) {
  std::string out;
  for (char c : AText) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Generic HTML page showing the route's title and the raw query string; both are escaped because
// the query comes straight from the request.
std::string StandInPage(const std::string& ATitle, const std::string& AQuery) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + HtmlEscape(ATitle) +
         "</title></head><body style=\"font-family:sans-serif\"><h3>" + HtmlEscape(ATitle) +
         "</h3><p>Local stand-in page of vantora-devserver.</p><p>" + HtmlEscape(AQuery) +
         "</p></body></html>";
}

// The folder of the stand-in pages and their npm-installed chart library; the build knows
// it, VANTORA_DEVSERVER_WEB overrides it.
std::string WebDir() {
  // A non-empty environment value wins; an empty one falls back to the build-time folder or,
  // without it, to "web" relative to the current directory.
  if (const char* e = std::getenv("VANTORA_DEVSERVER_WEB"); e && *e) return e;
#ifdef VANTORA_DEVSERVER_WEB_DIR
  return VANTORA_DEVSERVER_WEB_DIR;
#else
  return "web";
#endif
}

// Whole file as bytes, or an empty string when it cannot be opened; callers treat empty as
// missing, so a zero-length file also gives 404.
std::string ReadWebFile(const std::string& ARelative) {
  std::ifstream in(WebDir() + "/" + ARelative, std::ios::binary);
  if (!in) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// UTF-8 to code page 949, as the maker's data-file server writes its pages.
std::string ToCp949(const std::string& AText) {
  // If the converter cannot be opened, or conversion stops partway, the original UTF-8 text is
  // returned unchanged.
  iconv_t cd = iconv_open("CP949", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return AText;
  // Twice the input size plus 16 leaves room for the output: a Hangul syllable is 3 bytes in UTF-8
  // and 2 in CP949, and ASCII stays 1 byte.
  std::string out(AText.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(AText.data());
  size_t inLeft = AText.size();
  char* o = out.data();
  size_t outLeft = out.size();
  const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return AText;
  // outLeft is the unused tail of the buffer; trimming it leaves only the converted bytes.
  out.resize(out.size() - outLeft);
  return out;
}

// A small 24-bit BMP: a band per digit of the code, so each stock has its own picture.
std::string StockPicture(const std::string& ACode) {
  // Each row is 240 pixels × 3 bytes = 720 bytes, a multiple of 4, so no row padding is needed;
  // the file is 54 header bytes + 720 × 96 = 69174 bytes.
  const int w = 240, h = 96, row = w * 3;
  const uint32_t size = 54 + static_cast<uint32_t>(row * h);
  std::string b(size, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // A 14-byte file header ("BM", file size, pixel offset 54), then a 40-byte info header with
  // width, height, one plane, 24 bits per pixel and image size; fields left zero mean no
  // compression.
  b[0] = 'B';
  b[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, w);
  // A positive height makes BMP rows run bottom-up, so y = 0 is the bottom row and each bar grows
  // upward.
  put32(22, h);
  b[26] = 1;
  b[28] = 24;
  put32(34, static_cast<uint32_t>(row * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Spreads the code's characters evenly across the width: with a 3-character code, x 0–79
      // reads character 0, x 80–159 character 1 and x 160–239 character 2. An empty code draws
      // every band as digit 0.
      const int digit =
          ACode.empty() ? 0
                        : ACode[static_cast<size_t>(x * static_cast<int>(ACode.size()) / w)] - '0';
      const size_t at = 54 + static_cast<size_t>(y * row + x * 3);
      // Bar height is h·(digit+2)/12 rows. Digit 0 gives 16 of 96 rows and digit 9 gives 88;
      // pixels above the bar get the light grey 0xF4 background.
      const bool bar = y < h * (digit + 2) / 12;
      // Bytes are stored blue, green, red; each step up in the digit lowers green by 8 and raises
      // red by 20.
      b[at] = static_cast<char>(bar ? 0xFF : 0xF4);                   // blue
      b[at + 1] = static_cast<char>(bar ? 0x86 - digit * 8 : 0xF4);   // green
      b[at + 2] = static_cast<char>(bar ? 0x0D + digit * 20 : 0xF4);  // red
    }
  return b;
}

// Builds the UTF-8 HTML for one stock; the caller converts it to CP949 and serves it as euc-kr.
// Name and sector are escaped, the code is inserted as it is.
std::string StockInfoPage(const TSimStock& AStock, const std::string& ASector) {
  // As the maker's pages are: one line with the picture (not at the line's start), runs of
  // non-breaking spaces as separators.
  return "<html><head><title>" + HtmlEscape(AStock.Name) +
         "</title></head>\r\n"
         "<body style=\"font-family:sans-serif;font-size:12px\">\r\n"
         "  <p><img src=\"" +
         AStock.Code +
         ".bmp\"></p>\r\n"
         "<h3>" +
         HtmlEscape(AStock.Name) + " (" + AStock.Code +
         ")</h3>\r\n"
         "<p>업종: " +
         HtmlEscape(ASector) +
         "</p>\r\n"
         "<p>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</p>\r\n"
         "<p>주요 제품 및 사업 현황은 로컬 서버의 예시 자료입니다.</p>\r\n"
         "<script>document.body.style.background = 'red';</script>\r\n"
         "</body></html>\r\n";
}

}  // namespace

// FOptions and FSim are held by reference, so both must outlive the server. FContext becomes the
// Qt parent of the listeners and sockets created later.
THttpServer::THttpServer(const TDevServerOptions& AOptions, const TMarketSim& ASim)
    : FOptions(AOptions), FSim(ASim), FContext(new QObject) {}

// Resetting FContext deletes its Qt children, meaning both listeners and every socket still open,
// before the other members go away.
THttpServer::~THttpServer() { FContext.reset(); }

// A failed listen returns false with the port and Qt's error text in AError. On success, new
// connections reach OnNewConnection, with any exception there logged by Guarded.
bool THttpServer::Listen(std::string& AError) {
  FServer = new QTcpServer(FContext.get());
  if (!FServer->listen(QHostAddress(QString::fromStdString(FOptions.Host)), FOptions.WebPort)) {
    AError = "web port " + std::to_string(FOptions.WebPort) + ": " + FServer->errorString().toStdString();
    return false;
  }
  QObject::connect(FServer, &QTcpServer::newConnection, FContext.get(), [this] {
    Guarded("THttpServer.OnNewConnection", [&] { OnNewConnection(FServer); });
  });
  return true;
}

// Same as Listen but on UploadPort; both listeners feed the same OnNewConnection and Handle, so
// every route also answers on this port.
bool THttpServer::ListenUpload(std::string& AError) {
  FUploadServer = new QTcpServer(FContext.get());
  if (!FUploadServer->listen(QHostAddress(QString::fromStdString(FOptions.Host)),
                             FOptions.UploadPort)) {
    AError = "upload port " + std::to_string(FOptions.UploadPort) + ": " +
             FUploadServer->errorString().toStdString();
    return false;
  }
  QObject::connect(FUploadServer, &QTcpServer::newConnection, FContext.get(), [this] {
    Guarded("THttpServer.OnNewConnection", [&] { OnNewConnection(FUploadServer); });
  });
  return true;
}

// The bound port, which differs from the option when port 0 was asked for; it is 0 before Listen
// has run.
uint16_t THttpServer::Port() const { return FServer ? FServer->serverPort() : 0; }
uint16_t THttpServer::UploadPort() const { return FUploadServer ? FUploadServer->serverPort() : 0; }

void THttpServer::OnNewConnection(QTcpServer* AServer) {
  // Drains every pending connection, since one newConnection signal can stand for several.
  while (QTcpSocket* socket = AServer->nextPendingConnection()) {
    socket->setParent(FContext.get());
    // Creates the empty buffer entry; OnReadable ignores sockets that have none.
    FBuffers[socket];
    QObject::connect(socket, &QTcpSocket::readyRead, FContext.get(), [this, socket] {
      Guarded("THttpServer.OnReadable", [&] { OnReadable(socket); });
    });
    // On disconnect the buffer is dropped and the socket is deleted later from the event loop, not
    // inside its own signal.
    QObject::connect(socket, &QTcpSocket::disconnected, FContext.get(), [this, socket] {
      FBuffers.erase(socket);
      socket->deleteLater();
    });
  }
}

// Runs on each readyRead. A request can arrive in pieces, so each call appends to the buffer and
// returns early until enough bytes are there.
void THttpServer::OnReadable(QTcpSocket* ASocket) {
  auto it = FBuffers.find(ASocket);
  if (it == FBuffers.end()) return;
  std::string& buf = it->second;
  buf += ASocket->readAll().toStdString();
  // Writes the status line, headers and body in one go, closes once written and drops the buffer,
  // so later bytes on this socket fail the lookup above and are ignored.
  auto reply = [&](const THttpReply& R) {
    std::string head = "HTTP/1.1 " + std::to_string(R.Status) + " " + ReasonOf(R.Status) +
                       "\r\nContent-Type: " + R.ContentType +
                       "\r\nContent-Length: " + std::to_string(R.Body.size()) +
                       "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
    ASocket->write(QByteArray::fromStdString(head + R.Body));
    ASocket->disconnectFromHost();
    FBuffers.erase(ASocket);
  };
  // Checked before looking for the header end, so a sender that never finishes its headers cannot
  // grow the buffer past the limit.
  if (buf.size() > kMaxRequest) {
    reply({413, "text/plain; charset=utf-8", "too large"});
    return;
  }
  const size_t headEnd = buf.find("\r\n\r\n");
  // Header block not complete yet: wait for more data.
  if (headEnd == std::string::npos) return;
  std::istringstream head(buf.substr(0, headEnd));
  std::string line;
  std::getline(head, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::istringstream first(line);
  std::string method, target, version;
  // The request line is split on whitespace: "GET /a?b HTTP/1.1" gives method "GET", target
  // "/a?b", version "HTTP/1.1". Missing parts stay empty and are rejected below.
  first >> method >> target >> version;
  size_t length = 0;
  std::map<std::string, std::string> headers;
  while (std::getline(head, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // The value with leading spaces removed, or "" when nothing follows the colon. A repeated
    // header name keeps its last value.
    const size_t value = line.find_first_not_of(' ', colon + 1);
    headers[Lower(line.substr(0, colon))] = value == std::string::npos ? "" : line.substr(value);
    if (Lower(line.substr(0, colon)) == "content-length") {
      try {
        // std::stoul skips leading spaces and stops at the first non-digit, so " 12" gives 12;
        // text with no digits throws and is answered 400.
        length = std::stoul(line.substr(colon + 1));
      } catch (const std::exception&) {
        reply({400, "text/plain; charset=utf-8", "bad length"});
        return;
      }
    }
  }
  // A declared length above the limit is refused at once instead of waiting for that many bytes.
  if (length > kMaxRequest) {
    reply({413, "text/plain; charset=utf-8", "too large"});
    return;
  }
  // Waits for the full body; the 4 is the CRLFCRLF. With the header end at index 100 and length
  // 20, 124 bytes are needed; bytes past the body are ignored.
  if (buf.size() < headEnd + 4 + length) return;
  const std::string body = buf.substr(headEnd + 4, length);
  // The target must start with '/'; an absolute URL or an empty request line gets 400.
  if (method.empty() || target.empty() || target[0] != '/') {
    DevLog(kTag, "bad request line: " + ShownText(line));
    reply({400, "text/plain; charset=utf-8", "bad request"});
    return;
  }
  const THttpReply r = Handle(method, target, body, headers);
  // Only the path part is logged, cut to 120 bytes, so query strings stay out of the log.
  DevLog(kTag, method + " " + ShownText(target.substr(0, target.find('?')), 120) + " -> " +
                   std::to_string(r.Status));
  reply(r);
}

// Packs a time into bit fields: seconds in bits 0–5, minutes in 6–11, hours in 12–16, day−1 in
// 17–21, month−1 in 22–25 and the year from bit 26. For example, day 1, month 1, year 0 at
// 01:02:03 gives 3 + (2<<6) + (1<<12) = 3 + 128 + 4096 = 4227.
int64_t THttpServer::TimeLogOf(int AYear, int AMonth, int ADay, int AHour, int AMin, int ASec) {
  return static_cast<int64_t>(ASec) | (static_cast<int64_t>(AMin) << 6) |
         (static_cast<int64_t>(AHour) << 12) | (static_cast<int64_t>(ADay - 1) << 17) |
         (static_cast<int64_t>(AMonth - 1) << 22) | (static_cast<int64_t>(AYear) << 26);
}

std::string THttpServer::InstallerBytes() const {
  // With an update file configured, its bytes are read again on each call; an unreadable file
  // gives an empty string and so a size of 0.
  if (!FOptions.UpdateFile.empty()) {
    std::ifstream in(FOptions.UpdateFile, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // A stand-in installer: fixed bytes, so a download can be checked by size.
  std::string bytes(64 * 1024, '\0');
  // Deterministic bytes, e.g. byte 10 is 310 mod 251 = 59; the same 65536 bytes come back on every
  // call, so the reported UpdateFileSize matches the download.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 % 251);
  return bytes;
}

THttpReply THttpServer::Upload(const std::string& ABody,
                               const std::map<std::string, std::string>& AHeaders) const {
  // Looks up a header by its lower-case name and returns "" when it is absent; OnReadable stores
  // names lower-cased, so callers must ask in lower case.
  const auto header = [&](const char* AName) {
    auto it = AHeaders.find(AName);
    return it == AHeaders.end() ? std::string() : it->second;
  };
  // HTTP Basic credentials: "Basic " plus the Base64 of "user:password". The header must match
  // byte for byte, so another case of "Basic" or extra spaces are denied.
  const std::string expected =
      "Basic " + QByteArray::fromStdString(FOptions.UploadUser + ":" + FOptions.UploadPassword)
                     .toBase64()
                     .toStdString();
  if (header("authorization") != expected) return {401, "text/plain; charset=utf-8", "denied"};
  TMessengerMsgFileUploadReq req;
  boost::system::error_code ec;
  // The request data travels in the req_data header as a JSON array. With fewer than 4 elements
  // req stays unfilled, and an empty file name is answered 400.
  const boost::json::value v = boost::json::parse(header("req_data"), ec);
  if (!ec && v.is_array() && v.as_array().size() >= 4) req.FromJA(v.as_array());
  if (ec || req.FileName.empty())
    return {400, "text/plain; charset=utf-8", "no req_data upload request"};
  // Only pictures: the magic bytes decide, not the name.
  std::string type;
  // rfind(x, 0) == 0 tests whether the body starts with x: the PNG signature, the JPEG
  // start-of-image marker followed by a marker byte, or either GIF header version.
  if (ABody.rfind("\x89PNG\r\n\x1a\n", 0) == 0)
    type = "image/png";
  else if (ABody.rfind("\xff\xd8\xff", 0) == 0)
    type = "image/jpeg";
  else if (ABody.rfind("GIF87a", 0) == 0 || ABody.rfind("GIF89a", 0) == 0)
    type = "image/gif";
  if (type.empty()) return {415, "text/plain; charset=utf-8", "not a picture"};
  std::string name;
  // Keeps only the last path component and turns any byte other than a letter, digit, '.' or '-'
  // into '_', so "../a b.png" becomes "a_b.png".
  for (char c : std::filesystem::path(req.FileName).filename().string())
    name += std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ? c : '_';
  // The sequence number gives each upload its own directory, so two uploads with the same name
  // both stay reachable.
  const std::string path = "/Vantora/_imgs_/" + std::to_string(++FImageSeq) + "/" + name;
  FImages[path] = {type, ABody};
  TMessengerMsgFileUploadResp resp;
  resp.Req = req;
  resp.FileName = name;
  // The URL points at the main web port, where Handle serves the picture from FImages.
  resp.URL = "http://" + FOptions.Host + ":" + std::to_string(Port()) + path;
  DevLog(kTag, "picture uploaded: " + path + " (" + std::to_string(ABody.size()) + " bytes)");
  return {200, "application/json; charset=utf-8", resp.ToJson()};
}

THttpReply THttpServer::Handle(const std::string& AMethod, const std::string& ATarget,
                               const std::string& ABody,
                               const std::map<std::string, std::string>& AHeaders) const {
  // Splits the target at the first '?'; without one, the whole target is the path and the query is
  // empty.
  const size_t q = ATarget.find('?');
  const std::string path = ATarget.substr(0, q);
  const std::string query = q == std::string::npos ? "" : ATarget.substr(q + 1);
  // Absolute links in replies are built from the configured host and the bound main port.
  const std::string base = "http://" + FOptions.Host + ":" + std::to_string(Port());

  if (path == "/_Vantora/UpdateHttpService.CheckUpdate2") {
    // GET is accepted without a body. Only a POST must carry the two-element argument array, whose
    // contents are not read further.
    if (AMethod != "POST" && AMethod != "GET") return {405, "text/plain; charset=utf-8", ""};
    // The input arguments as a JSON array: [client name, client version].
    boost::system::error_code ec;
    const boost::json::value args = boost::json::parse(ABody, ec);
    if (AMethod == "POST" && (ec || !args.is_array() || args.as_array().size() < 2)) {
      boost::json::object err{{"errorCode", 400}, {"errorText", "Bad Request"}};
      return {400, "application/json; charset=utf-8", JsonWrite(err)};
    }
    boost::json::object out;
    // When an update is due, the extra data reports the installer size; otherwise it carries the
    // local time as text like "YYYY-MM-DDTHH:MM:SS".
    bool due = FOptions.UpdateDue;
    if (due) {
      out["UpdateFileSize"] = static_cast<int64_t>(InstallerBytes().size());
    } else {
      std::time_t t = std::time(nullptr);
      std::tm tm{};
      localtime_r(&t, &tm);
      char text[32];
      std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
      out["ServerTime"] = text;
    }
    // The result is [due flag, installer URL, notice page URL, extra JSON as a string]; both URLs
    // are empty when nothing is due.
    boost::json::array result{due, due ? base + "/_Vantora/Download/VantoraSetup.exe" : "",
                              due ? base + "/pages/notice.html" : "", JsonWrite(out)};
    boost::json::object reply{{"result", std::move(result)}};
    return {200, "application/json; charset=utf-8", JsonWrite(reply)};
  }
  // Clock sync: the current UTC time in the packed TimeLogOf form, written as decimal text.
  if (path == "/_Vantora/TimeStamp") {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return {200, "text/plain; charset=utf-8",
            std::to_string(TimeLogOf(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                                     tm.tm_min, tm.tm_sec))};
  }
  if (path == "/_Vantora/Download/VantoraSetup.exe") {
    if (!FOptions.UpdateDue) return {404, "text/plain; charset=utf-8", "no update"};
    return {200, "application/octet-stream", InstallerBytes()};
  }
  // "/Vantora/DataFiles/PcAD.ini" asks DataFile for "PcAD.ini"; an empty result is answered 404.
  static const std::string dataFiles = "/Vantora/DataFiles/";
  if (path.rfind(dataFiles, 0) == 0) {
    const std::string body = DataFile(path.substr(dataFiles.size()));
    if (body.empty()) return {404, "text/plain; charset=utf-8", "not found"};
    return {200, "text/plain; charset=utf-8", body};
  }
  static const std::map<std::string, std::string> pages = {
      {"/pages/side.html", "파트너 방송 (side page)"},
      {"/pages/signup.html", "회원가입 (sign-up page)"},
      {"/pages/live.html", "라이브방송 (live channel)"},
      {"/pages/notice.html", "업데이트 안내 (update notice)"},
      {"/pages/board.html", "공지사항 (notice board)"},
      {"/pages/schedule.html", "방송편성표 (broadcast schedule)"}};
  // All three chart routes serve the same file from the web folder.
  if (path == "/Vantora/Chart/real_index_Chart.html" ||
      path == "/Vantora/Chart/real_index_Chart_orvane.html" ||
      path == "/Vantora/Chart/real_Jisu_Chart.html") {
    const std::string page = ReadWebFile("chart.html");
    if (page.empty()) return {404, "text/plain; charset=utf-8", "chart page missing"};
    return {200, "text/html; charset=utf-8", page};
  }
  if (path == "/Vantora/Chart/IndexMChart.html" || path == "/Vantora/treemap.html") {
    // The file name is the last path segment, e.g. "treemap.html" for "/Vantora/treemap.html".
    const std::string page = ReadWebFile(path.substr(path.rfind('/') + 1));
    if (page.empty()) return {404, "text/plain; charset=utf-8", "page missing"};
    return {200, "text/html; charset=utf-8", page};
  }
  if (path == "/Vantora/Chart/lib/lightweight-charts.standalone.production.js") {
    const std::string js = ReadWebFile(
        "node_modules/lightweight-charts/dist/lightweight-charts.standalone.production.js");
    if (js.empty()) return {404, "text/plain; charset=utf-8", "run scripts/install-deps"};
    return {200, "text/javascript; charset=utf-8", js};
  }
  if (path == "/Vantora/lib/d3-hierarchy.min.js") {
    const std::string js = ReadWebFile("node_modules/d3-hierarchy/dist/d3-hierarchy.min.js");
    if (js.empty()) return {404, "text/plain; charset=utf-8", "run scripts/install-deps"};
    return {200, "text/javascript; charset=utf-8", js};
  }
  // Only POST is accepted on the upload path; any other method gets 405 with an empty body.
  if (path == msgimage::UploadPath) {
    if (AMethod != "POST") return {405, "text/plain; charset=utf-8", ""};
    return Upload(ABody, AHeaders);
  }
  // Uploaded pictures are served from memory, with the content type found from their magic bytes.
  if (auto img = FImages.find(path); img != FImages.end())
    return {200, img->second.first, img->second.second};
  if (path == "/Vantora/msg/msg.html" || path == "/Vantora/msg/viewer.html") {
    const std::string page = ReadWebFile(path.substr(path.rfind('/') + 1));
    if (page.empty()) return {404, "text/plain; charset=utf-8", "page missing"};
    return {200, "text/html; charset=utf-8", page};
  }
  if (auto p = pages.find(path); p != pages.end())
    return {200, "text/html; charset=utf-8", StandInPage(p->second, query)};
  static const std::string stockInfo = "/ORVANE/DataFiles/StockInfo/";
  // "<code>.bmp" gives the generated picture, while "<code>.html" or a bare "<code>" gives the
  // page. The size checks keep a name of just ".bmp" from reducing to an empty code.
  if (path.rfind(stockInfo, 0) == 0) {
    std::string code = path.substr(stockInfo.size());
    if (code.size() > 4 && code.compare(code.size() - 4, 4, ".bmp") == 0) {
      code.resize(code.size() - 4);
      if (FSim.Find(code)) return {200, "image/bmp", StockPicture(code)};
      return {404, "text/plain; charset=utf-8", "not found"};
    }
    if (code.size() > 5 && code.compare(code.size() - 5, 5, ".html") == 0)
      code.resize(code.size() - 5);
    // The page is converted to CP949 and declared euc-kr; the sector name comes from the
    // simulation's table at the stock's index.
    if (const TSimStock* s = FSim.Find(code))
      return {200, "text/html; charset=euc-kr",
              ToCp949(StockInfoPage(*s, TMarketSim::SectorNames()[s->SectorIdx]))};
    return {404, "text/plain; charset=utf-8", "not found"};
  }
  return {404, "text/plain; charset=utf-8", "not found"};
}

// Each file is built fresh from the simulation's stocks and the server's host and port. An unknown
// name returns "", which Handle answers with 404.
std::string THttpServer::DataFile(const std::string& AName) const {
  const auto& stocks = FSim.Stocks();
  // Indexes wrap around the stock list, so code(8) still works with fewer than nine stocks.
  auto code = [&](size_t i) { return stocks[i % stocks.size()].Code; };
  if (AName == "PcAD.ini") {
    std::vector<std::string> lines;
    // Three ad entries separated by blank lines, each with an image URL under /pages and a link to
    // the side page.
    for (int i = 1; i <= 3; ++i) {
      if (i > 1) lines.push_back("");
      lines.push_back("ID=AD" + std::to_string(i));
      lines.push_back("IMAGE=http://" + FOptions.Host + ":" + std::to_string(Port()) +
                      "/pages/ad" + std::to_string(i) + ".png");
      lines.push_back("LINK=http://" + FOptions.Host + ":" + std::to_string(Port()) + "/pages/side.html");
    }
    return Crlf(lines);
  }
  if (AName == "TopStock.ini") {
    std::vector<std::string> lines;
    for (int e = 0; e < 3; ++e) {
      if (e > 0) lines.push_back("");
      lines.push_back("ID=EXP00" + std::to_string(e + 1));
      lines.push_back("NAME=전문가" + std::to_string(e + 1));
      lines.push_back("ExpertsCodes=X" + std::to_string(e + 1));
      std::string codes, prices;
      for (int k = 0; k < 3; ++k) {
        // Expert e takes stocks at (7e + 13k) mod size; for example, expert 1's third pick is
        // index 33 mod size.
        const TSimStock& s = stocks[(e * 7 + k * 13) % stocks.size()];
        // Codes and loss prices line up by position; each loss price is 90% of the stock's
        // standard price, snapped by SnapToTick.
        codes += (k ? "," : "") + s.Code;
        // A comma before a price's digits; GCC's overlap warning here is a false positive.
        VANTORA_STRING_COPY_FALSE_POSITIVE_BEGIN
        prices += (k ? "," : "") + std::to_string(SnapToTick(s.StdPrice * 9 / 10));
        VANTORA_STRING_COPY_FALSE_POSITIVE_END
      }
      lines.push_back("JCode=" + codes);
      lines.push_back("LossPrice=" + prices);
    }
    return Crlf(lines);
  }
  if (AName == "ExpertsCodes.ini") return Crlf({"ExpertsCodes=" + code(3) + "," + code(5) + "," + code(8)});
  if (AName == "StockComp.ini") {
    std::vector<std::string> lines;
    for (int e = 0; e < 2; ++e) {
      lines.push_back("ID=EXP00" + std::to_string(e + 1));
      lines.push_back("NAME=전문가" + std::to_string(e + 1));
      lines.push_back("ExpertsCodes=X" + std::to_string(e + 1));
      lines.push_back("Title=압축 종목");
      lines.push_back("Date=" + FormatDateTime("yyyy-mm-dd", FSim.Today()));
      // Expert 0 names stocks 1 and 2 and expert 1 names stocks 12 and 13, both wrapped by code().
      lines.push_back("JCode=" + code(e * 11 + 1) + "," + code(e * 11 + 2));
      lines.push_back("");
    }
    return Crlf(lines);
  }
  // Fixed two-entry menus that do not depend on the simulation.
  if (AName == "MobileMenu.ini" || AName == "MobileAd.ini")
    return Crlf({"ID=1", "NAME=메뉴", "", "ID=2", "NAME=메뉴2"});
  // These files carry only the simulation's current date.
  if (AName == "StockScore.ini" || AName == "Theme_1.ini" || AName == "Theme_2.ini" ||
      AName == "Theme_3.ini" || AName == "Theme_4.ini")
    return Crlf({"Date=" + FormatDateTime("yyyy-mm-dd", FSim.Today())});
  return {};
}

}  // namespace vantora::devserver

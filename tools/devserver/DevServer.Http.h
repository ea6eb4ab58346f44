#pragma once
// The HTTP side of the local server, on one port: the update service in the service
// library's REST form (POST /_Vantora/UpdateHttpService.CheckUpdate2 with the JSON array of
// the input arguments), the clock sync (GET /_Vantora/TimeStamp), the installer when an
// update is due, the extra data files (/Vantora/DataFiles/<name>.ini, CRLF text) and small
// local pages standing in for the side and chart pages. One request per connection.

#include <QObject>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "DevServer.Options.h"

class QTcpServer;
class QTcpSocket;

namespace vantora::devserver {

class TMarketSim;

struct THttpReply {
  int Status = 200;
  std::string ContentType = "text/plain; charset=utf-8";
  std::string Body;
};

class THttpServer {
 public:
  THttpServer(const TDevServerOptions& AOptions, const TMarketSim& ASim);
  ~THttpServer();

  bool Listen(std::string& AError);
  uint16_t Port() const;
  // The reply to one request (also used directly by tests of the routes).
  THttpReply Handle(const std::string& AMethod, const std::string& ATarget,
                    const std::string& ABody) const;
  // The extra data file of that name ("PcAD.ini" ...), CRLF text; empty when unknown.
  std::string DataFile(const std::string& AName) const;
  // mORMot's TTimeLog of a UTC time: bit fields of seconds, minutes, hours, day, month, year.
  static int64_t TimeLogOf(int AYear, int AMonth, int ADay, int AHour, int AMin, int ASec);

 private:
  void OnNewConnection();
  void OnReadable(QTcpSocket* ASocket);
  std::string InstallerBytes() const;

  const TDevServerOptions& FOptions;
  const TMarketSim& FSim;
  std::unique_ptr<QObject> FContext;
  QTcpServer* FServer = nullptr;
  std::map<QTcpSocket*, std::string> FBuffers;
};

}  // namespace vantora::devserver

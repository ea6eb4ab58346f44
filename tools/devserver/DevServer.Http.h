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
  // The messenger's picture upload on its own port (the same routes answer there).
  bool ListenUpload(std::string& AError);
  uint16_t Port() const;
  uint16_t UploadPort() const;
  // The reply to one request (also used directly by tests of the routes); header names
  // lower-cased.
  THttpReply Handle(const std::string& AMethod, const std::string& ATarget,
                    const std::string& ABody) const {
    return Handle(AMethod, ATarget, ABody, {});
  }
  THttpReply Handle(const std::string& AMethod, const std::string& ATarget,
                    const std::string& ABody,
                    const std::map<std::string, std::string>& AHeaders) const;
  // The extra data file of that name ("PcAD.ini" ...), CRLF text; empty when unknown.
  std::string DataFile(const std::string& AName) const;
  // mORMot's TTimeLog of a UTC time: bit fields of seconds, minutes, hours, day, month, year.
  static int64_t TimeLogOf(int AYear, int AMonth, int ADay, int AHour, int AMin, int ASec);

 private:
  void OnNewConnection(QTcpServer* AServer);
  THttpReply Upload(const std::string& ABody,
                    const std::map<std::string, std::string>& AHeaders) const;
  void OnReadable(QTcpSocket* ASocket);
  std::string InstallerBytes() const;

  const TDevServerOptions& FOptions;
  const TMarketSim& FSim;
  std::unique_ptr<QObject> FContext;
  QTcpServer* FServer = nullptr;
  QTcpServer* FUploadServer = nullptr;
  // Pictures uploaded in this run: path -> (content type, bytes). Routes are const; the
  // store is the one thing an upload changes.
  mutable std::map<std::string, std::pair<std::string, std::string>> FImages;
  mutable int FImageSeq = 0;
  std::map<QTcpSocket*, std::string> FBuffers;
};

}  // namespace vantora::devserver

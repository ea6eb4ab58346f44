// Picture sending: which files count, the scaling rule, and the upload to the local server
// (raw body, the "req_data" request, Basic credentials from the settings) served back.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <boost/json.hpp>
#include <fstream>
#include <future>

#include "Client.MySettings.h"
#include "DevServer.Http.h"
#include "DevServer.Options.h"
#include "DevServer.Sim.h"
#include "Messenger.Client.h"
#include "Messenger.ImageSend.h"
#include "Platform.BaseFolder.h"
#include "Platform.Files.h"
#include "Platform.Singletons.h"
#include "Shared.Messenger.Types.h"
#include "TestSupport.h"
#include "Utils.Http.h"

namespace vantora::test {
namespace {

using msgimage::IsImageFile;
using msgimage::IsScalableFile;
using msgimage::ScaledSize;

TEST(ImageSendRulesTest, PictureFilesAndScaling) {
  const struct {
    const char* Name;
    bool Image, Scalable;
  } files[] = {{"a.png", true, true},      {"B.JPG", true, true},   {"c.Jpeg", true, true},
               {"d.GIF", true, false},     {"e.bmp", false, false}, {"png", false, false},
               {"f.png.txt", false, false}};
  for (const auto& f : files) {
    EXPECT_EQ(IsImageFile(f.Name), f.Image) << f.Name;
    EXPECT_EQ(IsScalableFile(f.Name), f.Scalable) << f.Name;
  }
  const struct {
    int W, H, OutW, OutH;
  } sizes[] = {{5000, 3000, 4096, 2457}, {3000, 5000, 2457, 4096}, {4096, 4096, 4096, 4096},
               {5000, 5000, 4096, 4096}, {20000, 10, 4096, 2},     {100, 80, 100, 80},
               {4097, 1, 4096, 0}};
  for (const auto& s : sizes)
    EXPECT_EQ(ScaledSize(s.W, s.H), std::make_pair(s.OutW, s.OutH)) << s.W << "x" << s.H;
}

class ImageUploadTest : public TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    devserver::TMarketSim::TOptions o;
    o.StockCount = 5;
    o.CandleCount = 10;
    Sim = std::make_unique<devserver::TMarketSim>(o);
    Options.WebPort = 0;
    Options.UploadPort = 0;
    Http = std::make_unique<devserver::THttpServer>(Options, *Sim);
    std::string err;
    ASSERT_TRUE(Http->Listen(err)) << err;
    ASSERT_TRUE(Http->ListenUpload(err)) << err;
    auto& s = TMySettings::Instance();
    s.SetWebHost("127.0.0.1");
    s.SetWebPort(Http->Port());
    s.SetImageUploadPort(Http->UploadPort());
    TMessengerClient::Instance().ApplyServerSettings(s);
    File = (BaseFolder() / "사진.png").string();
    std::ofstream(File, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8) << "rest";
  }
  void TearDown() override {
    Http.reset();
    TVantoraTest::TearDown();
  }
  // The blocking upload runs on a worker while the server answers on this thread.
  template <class F>
  auto OffThread(F AFunc) {
    auto f = std::async(std::launch::async, AFunc);
    PumpUntil([&] { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
              10000);
    return f.get();
  }

  devserver::TDevServerOptions Options;
  std::unique_ptr<devserver::TMarketSim> Sim;
  std::unique_ptr<devserver::THttpServer> Http;
  std::string File;
};

TEST_F(ImageUploadTest, UploadedPictureIsServedBack) {
  EXPECT_EQ(msgimage::GetImageUploadUrl(),
            "http://127.0.0.1:" + std::to_string(Http->UploadPort()) + "/Vantora/_imgs_/_upload_/");
  const auto r = OffThread([&] { return msgimage::UploadImage(File, "CP001", "", Now()); });
  ASSERT_FALSE(r.URL.empty()) << r.Reply;
  TMessengerMsgFileUploadResp resp;
  resp.FromJA(std::string_view(r.Reply));
  EXPECT_EQ(resp.Req.CpId, "CP001");
  EXPECT_EQ(resp.Req.FileName, "사진.png");
  const std::string body = OffThread([&] {
    std::string out;
    HTTPGetStream(r.URL, &out, "");
    return out;
  });
  EXPECT_EQ(body, std::string("\x89PNG\r\n\x1a\n", 8) + "rest");
}

TEST_F(ImageUploadTest, RefusedUploadsGiveNoLink) {
  // Wrong credentials.
  TMySettings::Instance().SetImageUploadPassword("wrong");
  auto r = OffThread([&] { return msgimage::UploadImage(File, "CP001", "", Now()); });
  EXPECT_TRUE(r.URL.empty());
  EXPECT_TRUE(r.Reply.empty());
  // Not a picture, whatever its name.
  TMySettings::Instance().SetImageUploadPassword("$tuplime$");
  std::ofstream(File, std::ios::binary | std::ios::trunc) << "<html>not a picture</html>";
  r = OffThread([&] { return msgimage::UploadImage(File, "CP001", "", Now()); });
  EXPECT_TRUE(r.URL.empty());
  // No request header, or one that is not the request array.
  const std::map<std::string, std::string> auth{
      {"authorization", "Basic ZG9ydmFzazokdHVwbGltZSQ="}};
  EXPECT_EQ(Http->Handle("POST", "/Vantora/_imgs_/_upload_/", "GIF89a", auth).Status, 400);
  auto bad = auth;
  bad["req_data"] = R"({"FileName":"a.gif"})";
  EXPECT_EQ(Http->Handle("POST", "/Vantora/_imgs_/_upload_/", "GIF89a", bad).Status, 400);
  bad["req_data"] = R"(["CP001","","2026-12-13T00:00:00.000Z","a.gif"])";
  EXPECT_EQ(Http->Handle("POST", "/Vantora/_imgs_/_upload_/", "GIF89a", bad).Status, 200);
  // A server that is gone: the failure is raised to the caller, which reports it.
  Http.reset();
  EXPECT_THROW(msgimage::UploadImage(File, "CP001", "", Now()), EHttpError);
}

}  // namespace
}  // namespace vantora::test

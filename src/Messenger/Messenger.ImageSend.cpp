/*
 * Sorts picture files by their lowercased extension, works out the size a large picture is cut to,
 * and posts a working copy to the image server. UploadImage fills a file-upload request from the
 * ids, the time and the copy's bare file name. HTTPPostFile sends it to the URL built from the
 * messenger client's image host and the settings' port and user. The raw reply is kept, and a link
 * is taken from it only when it parses as a JSON array.
 */
#include "Messenger.ImageSend.h"

#include <boost/json.hpp>

#include "Client.MySettings.h"
#include "Messenger.Client.h"
#include "Platform.BaseFolder.h"
#include "Platform.Text.h"
#include "Shared.Messenger.Types.h"
#include "Utils.Http.h"

namespace vantora::msgimage {

namespace {

// extension() keeps the dot and gives "" for a name without one; lowering it makes "A.JPG" match
// ".jpg".
std::string Extension(const std::string& AFileName) {
  return text::Lower(std::filesystem::path(AFileName).extension().string());
}

}  // namespace

bool FitsDecodeLimit(int AWidth, int AHeight) {
  // Widening to int64_t first keeps 50000 x 50000 from overflowing int; 8192 x 8192 = 67,108,864
  // is exactly the limit and still fits.
  return AWidth > 0 && AHeight > 0 && int64_t(AWidth) * AHeight <= MaxDecodedPixels;
}

bool IsImageFile(const std::string& AFileName) {
  const std::string e = Extension(AFileName);
  return e == ".png" || e == ".jpg" || e == ".jpeg" || e == ".gif";
}

bool IsScalableFile(const std::string& AFileName) {
  const std::string e = Extension(AFileName);
  return e == ".png" || e == ".jpg" || e == ".jpeg";
}

std::pair<int, int> ScaledSize(int AWidth, int AHeight, int ALimit) {
  const auto scale = [&](int AOther, int ALonger) {
    // The product is taken in 64 bits before dividing: limit 4096 on a 10000 x 5000 picture gives
    // 4096 * 5000 / 10000 = 2048.
    return static_cast<int>(static_cast<int64_t>(ALimit) * AOther / ALonger);
  };
  if (AHeight < AWidth && AWidth > ALimit) return {ALimit, scale(AHeight, AWidth)};
  // A square picture takes this branch: 5000 x 5000 becomes 4096 x 4096.
  if (AHeight >= AWidth && AHeight > ALimit) return {scale(AWidth, AHeight), ALimit};
  return {AWidth, AHeight};
}

std::string GetImageUploadUrl() {
  return "http://" + TMessengerClient::Instance().ImageServerHost() + ":" +
         std::to_string(TMySettings::Instance().ImageUploadPort()) + UploadPath;
}

std::filesystem::path WorkFolder() { return BaseFolder() / "_temp"; }

TUploadResult UploadImage(const std::string& AWorkCopy, const std::string& ACpId,
                          const std::string& AChId, TDateTime ANow) {
  TMessengerMsgFileUploadReq req;
  req.CpId = ACpId;
  req.ChId = AChId;
  req.TimeStamp = ANow;
  // Only the name goes into the request; the folder stays local.
  req.FileName = std::filesystem::path(AWorkCopy).filename().string();
  const TMySettings& s = TMySettings::Instance();
  TUploadResult r;
  r.Reply = HTTPPostFile(GetImageUploadUrl(), {{"req_data", req.ToJson()}}, AWorkCopy,
                         s.ImageUploadUser(), s.ImageUploadPassword());
  boost::system::error_code ec;
  // The error_code overload does not throw, so an empty or non-JSON reply only leaves URL empty
  // while Reply keeps the body.
  const boost::json::value v = boost::json::parse(r.Reply, ec);
  if (!ec && v.is_array()) {
    TMessengerMsgFileUploadResp resp;
    resp.FromJA(v.as_array());
    r.URL = resp.URL;
  }
  return r;
}

}  // namespace vantora::msgimage

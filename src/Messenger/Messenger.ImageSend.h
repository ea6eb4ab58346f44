#pragma once
// The widget-free half of sending a picture from a briefing window: which files are
// pictures, the size a large picture is scaled to, the working folder, and the upload of
// the working copy to the image server (raw body, the request in the "req_data" header,
// Basic credentials of the settings). Main thread (the upload blocks for its time-outs).

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "Platform.DateTime.h"

namespace vantora::msgimage {

constexpr int MaxImageSide = 4096;
constexpr const char* UploadPath = "/Vantora/_imgs_/_upload_/";
constexpr const char* ClipboardFileName = "_TempClipboardImage.png";

// ".png", ".jpg", ".jpeg" or ".gif", in any case.
bool IsImageFile(const std::string& AFileName);
// ".png", ".jpg" or ".jpeg": the ones scaled down before sending.
bool IsScalableFile(const std::string& AFileName);
// The size a W x H picture is sent at: the longer side cut to the limit, the other scaled
// with it (truncated); unchanged when both fit.
std::pair<int, int> ScaledSize(int AWidth, int AHeight, int ALimit = MaxImageSide);

// Pictures larger than this many pixels are not decoded (a decoded copy takes four bytes a
// pixel, and scaling needs a second one): 8192 x 8192, Qt's own reader limit of 256 MB.
constexpr int64_t MaxDecodedPixels = int64_t(8192) * 8192;
bool FitsDecodeLimit(int AWidth, int AHeight);

// "http://<image server host>:<ImageUploadPort>/Vantora/_imgs_/_upload_/".
std::string GetImageUploadUrl();
// "<base folder>/_temp": where working copies are made.
std::filesystem::path WorkFolder();

struct TUploadResult {
  std::string Reply;  // the body of a 200 answer (empty otherwise)
  std::string URL;    // the picture's link from the answer; empty when it gave none
};
// Posts the working copy. A failed exchange raises EHttpError, an unreadable file
// EInOutError.
TUploadResult UploadImage(const std::string& AWorkCopy, const std::string& ACpId,
                          const std::string& AChId, TDateTime ANow);

}  // namespace vantora::msgimage

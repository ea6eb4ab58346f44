#pragma once
// Blocking HTTP helpers over libcurl. Each call uses its own handle, so any thread may call.
// Only http and https URLs are fetched (also after redirects). Every exchange has finite
// time-outs: 60 s to connect and 60 s without any progress, unless a call sets its own.
// A failed exchange (no connection, time-out, bad URL) raises EHttpError; a reply with
// another status than 200 is not an error and gives the empty result.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "Platform.Types.h"

namespace vantora {

class EHttpError : public Exception {
 public:
  using Exception::Exception;
};

using THttpHeaders = std::vector<std::pair<std::string, std::string>>;

constexpr int HttpDefaultTimeoutMs = 60000;

// POSTs the raw content of ASourceFile with the extra headers, sending Basic credentials
// with the first request. Status 200: the body as UTF-8 text; else (or not UTF-8) empty.
// A source file that cannot be read raises EInOutError.
std::string HTTPPostFile(const std::string& AURL, const THttpHeaders& AHeaders,
                         const std::string& ASourceFile, const std::string& AUserName,
                         const std::string& APassword);

// True when a HEAD request answers 200. ATimeoutMs sets the connect and the no-progress
// time-outs (-1 keeps the defaults); a failure or time-out raises EHttpError.
bool HTTPUrlExists(const std::string& AURL, int ATimeoutMs = -1);

// GETs the URL; status 200: the body converted from AEncoding (an iconv name, empty for
// UTF-8; on failure the body is read as CP949) to UTF-8, else empty. ATimeoutMs sets the
// connect and the no-progress time-outs; -1 keeps the defaults. ATotalTimeoutMs, when set,
// bounds the whole exchange; AMaxBodyBytes, when set, the answer's size (reading stops there
// and EHttpError is raised).
std::string HTTPGetText(const std::string& AURL, const std::string& AEncoding,
                        const std::string& AReferer, int ATimeoutMs = -1, int ATotalTimeoutMs = -1,
                        size_t AMaxBodyBytes = 0);

// GETs the URL into AStream (nothing when null): status 200 leaves the body there, any
// other status leaves it empty.
void HTTPGetStream(const std::string& AURL, std::string* AStream, const std::string& AReferer);

// Converts bytes in the named encoding to UTF-8; false when they are not valid there.
bool ConvertToUtf8(const std::string& ABytes, const std::string& AEncoding, std::string& AResult);

}  // namespace vantora

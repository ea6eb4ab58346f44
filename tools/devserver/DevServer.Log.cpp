/*
 * Writes timestamped lines to standard error and makes outside text fit to show: control bytes
 * become \xNN escapes, and long text is cut without splitting a UTF-8 sequence. A file-level flag
 * set by SetVerbose gates DevLogVerbose. TFrameJudge::Bad counts rejected client frames and logs
 * them through ShownText. In strict mode it also ends the Qt event loop.
 */
#include "DevServer.Log.h"

#include <cstdio>

#include "Platform.DateTime.h"

namespace vantora::devserver {

namespace {
bool GVerbose = false;
}

std::string ShownText(std::string_view AText, size_t AMax) {
  std::string out;
  out.reserve(std::min(AText.size(), AMax) + 8);
  size_t i = 0;
  // The length check runs before each byte and an escape adds 4 bytes, so the result can pass AMax
  // by up to 3 bytes before "..." is appended.
  for (; i < AText.size() && out.size() < AMax; ++i) {
    const unsigned char c = static_cast<unsigned char>(AText[i]);
    if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (i < AText.size()) {
    // Do not end inside a UTF-8 sequence.
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
    if (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0xC0) out.pop_back();
    out += "...";
  }
  return out;
}

void DevLog(std::string_view ATag, std::string_view AText) {
  const std::string stamp = FormatDateTime("hh:nn:ss.zzz", Now());
  std::fprintf(stderr, "%s [%.*s] %.*s\n", stamp.c_str(), static_cast<int>(ATag.size()), ATag.data(),
               static_cast<int>(AText.size()), AText.data());
  // Flushed after every line so the log stays current even if standard error is buffered.
  std::fflush(stderr);
}

void DevLogVerbose(std::string_view ATag, std::string_view AText) {
  if (GVerbose) DevLog(ATag, AText);
}

void SetVerbose(bool AValue) { GVerbose = AValue; }

}  // namespace vantora::devserver

#include <QCoreApplication>

namespace vantora::devserver {

void TFrameJudge::Bad(std::string_view AWhere, std::string_view AWhy, std::string_view AFrame) {
  ++FBadFrames;
  DevLog(AWhere, std::string("ignored frame: ") + std::string(AWhy) + ": " + ShownText(AFrame));
  if (FStrict) {
    DevLog(AWhere, "strict mode: exiting");
    // QCoreApplication::exit makes the event loop end with code 3 once control returns to it; the
    // rest of the current handler still runs.
    QCoreApplication::exit(StrictExitCode);
  }
}

}  // namespace vantora::devserver

#pragma once
// The local server's own log: one line per event on standard error. Outside text (frames
// from the client) has its control characters escaped and is cut, so a junk frame can
// neither break the log nor flood it.

#include <string>
#include <string_view>

namespace vantora::devserver {

// Escaped and cut to AMax bytes (on a character boundary), with "..." when cut.
std::string ShownText(std::string_view AText, size_t AMax = 300);
// "HH:MM:SS.mmm [tag] text" on standard error.
void DevLog(std::string_view ATag, std::string_view AText);
// Only written when verbose logging is on.
void DevLogVerbose(std::string_view ATag, std::string_view AText);
void SetVerbose(bool AValue);

}  // namespace vantora::devserver

namespace vantora::devserver {

// The judge of what the client sends: a frame that did not parse or named an unknown
// command is logged with the frame and ignored, as the real servers do; in strict mode the
// server then ends with a non-zero exit code.
class TFrameJudge {
 public:
  static constexpr int StrictExitCode = 3;
  explicit TFrameJudge(bool AStrict) : FStrict(AStrict) {}
  void Bad(std::string_view AWhere, std::string_view AWhy, std::string_view AFrame);
  int BadFrames() const { return FBadFrames; }
  bool Strict() const { return FStrict; }

 private:
  bool FStrict = false;
  int FBadFrames = 0;
};

}  // namespace vantora::devserver

#include <exception>
#include <utility>

namespace vantora::devserver {

// Runs AProc; an exception is logged under AWhere and goes no further (every slot, timer
// and socket callback of the server runs through it).
template <class F>
void Guarded(std::string_view AWhere, F&& AProc) {
  try {
    std::forward<F>(AProc)();
  } catch (const std::exception& E) {
    DevLog("Exception", std::string(AWhere) + "|" + E.what());
  } catch (...) {
    DevLog("Exception", std::string(AWhere) + "|unknown exception");
  }
}

}  // namespace vantora::devserver

// Stand-in for the broker's library, for the tests only: every export of the binding's table
// with scripted answers, plus test-only exports (FakeYOA_*) that the binding never looks up.
// Texts cross as UTF-16; the scripting exports take UTF-8.

#include <iconv.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Yuanta.Api.Exports.h"

using namespace vantora::yuanta;

namespace {

// Decodes UTF-16 to UTF-8 and returns an empty string for null. A lone surrogate is encoded as a
// three-byte value.
std::string U8(const char16_t* AText) {
  std::string out;
  if (!AText) return out;
  for (const char16_t* p = AText; *p; ++p) {
    uint32_t c = *p;
    // Joins a valid high/low pair. For example, 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600, which is then written as four bytes.
    if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Encodes UTF-8 to UTF-16 by taking the sequence length from the lead byte.
std::u16string U16(const std::string& AText) {
  std::u16string out;
  for (size_t i = 0; i < AText.size();) {
    const auto b = static_cast<unsigned char>(AText[i]);
    uint32_t c = b;
    size_t n = 1;
    if (b >= 0xF0) {
      c = b & 0x07;
      n = 4;
    } else if (b >= 0xE0) {
      c = b & 0x0F;
      n = 3;
    } else if (b >= 0xC0) {
      c = b & 0x1F;
      n = 2;
    }
    // A truncated sequence at the end of the text stops at the last byte, and i still moves by n,
    // which ends the loop.
    for (size_t k = 1; k < n && i + k < AText.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(AText[i + k]) & 0x3F);
    i += n;
    // Code points above the 16-bit range are split into a surrogate pair, the reverse of the join
    // in U8.
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// Holds all scripted and recorded state, and Lock guards it. Hwnd is the window passed to
// YOA_Initial. Threads holds the senders started by FakeYOA_Send until FakeYOA_Reset joins them.
struct TState {
  std::mutex Lock;
  std::vector<std::string> Calls;
  std::map<std::string, std::string> Texts;
  std::map<std::string, int32_t> Results;
  std::string LoadCwd;
  std::string CallsText;
  HWND Hwnd = nullptr;
  std::vector<std::thread> Threads;
};

TState& State() {
  // A function-local static is built on first use, so the load-time constructor below can reach it
  // safely.
  static TState s;
  return s;
}

// Runs when the library is loaded, so LoadCwd is the working directory at load time, not at any
// later call.
__attribute__((constructor)) void RecordLoadCwd() {
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf)) State().LoadCwd = buf;
}

void Record(const std::string& ACall) {
  std::lock_guard g(State().Lock);
  State().Calls.push_back(ACall);
}

// An export with no scripted result returns ADefault, which is YOA_OK unless the caller passes
// another value.
int32_t Result(const char* AName, int32_t ADefault = YOA_OK) {
  std::lock_guard g(State().Lock);
  const auto it = State().Results.find(AName);
  return it == State().Results.end() ? ADefault : it->second;
}

bool Text(const std::string& AKey, std::string& AOut) {
  std::lock_guard g(State().Lock);
  const auto it = State().Texts.find(AKey);
  if (it == State().Texts.end()) return false;
  AOut = it->second;
  return true;
}

// Copies at most AUnits units; never writes past them (a terminator only when it fits).
void Fill(char16_t* ABuf, int32_t AUnits, const std::string& AText) {
  // Neither a null buffer nor a size of zero or less is written to.
  if (!ABuf || AUnits <= 0) return;
  const std::u16string t = U16(AText);
  // A buffer size of 20 bytes, halved by callers, gives 10 units. "ABC" then copies 3 units and
  // puts the terminator at index 3, while a 10-unit text fills the buffer and gets no terminator.
  const size_t n = std::min<size_t>(t.size(), static_cast<size_t>(AUnits));
  std::memcpy(ABuf, t.data(), n * sizeof(char16_t));
  if (n < static_cast<size_t>(AUnits)) ABuf[n] = 0;
}

std::string Num(int64_t v) { return std::to_string(v); }

// A scripted text that is no number reads as 0 (nothing may throw across the C boundary).
template <class T, class F>
T Convert(const std::string& AText, F AConv) {
  try {
    // Text that is not a number or is out of range reads as T{}, because any exception is caught
    // here.
    return static_cast<T>(AConv(AText));
  } catch (...) {
    return T{};
  }
}

}  // namespace

extern "C" {

// Default visibility keeps these symbols visible to dlsym even when the library is built with
// hidden visibility.
#define FAKE_EXPORT __attribute__((visibility("default")))

FAKE_EXPORT int32_t YOA_Initial(const char16_t* szURL, HWND hWnd, const char16_t* szPath,
                                int32_t nStartMsgID, int32_t bUnicode) {
  Record("Initial|" + U8(szURL) + "|" + U8(szPath) + "|" + Num(nStartMsgID) + "|" + Num(bUnicode));
  {
    std::lock_guard g(State().Lock);
    // The window is stored so that FakeYOA_Send can later deliver messages to it.
    State().Hwnd = hWnd;
  }
  return Result("Initial");
}
FAKE_EXPORT int32_t YOA_UnInitial() {
  Record("UnInitial");
  return Result("UnInitial");
}
FAKE_EXPORT int32_t YOA_SetHWnd(HWND) {
  Record("SetHWnd");
  return Result("SetHWnd");
}
FAKE_EXPORT int32_t YOA_SetConfig(int32_t k, int32_t v) {
  Record("SetConfig|" + Num(k) + "|" + Num(v));
  return Result("SetConfig");
}
FAKE_EXPORT int32_t YOA_IsConnect() {
  Record("IsConnect");
  // Defaults to 1, so the library reads as connected unless the test scripts otherwise.
  return Result("IsConnect", 1);
}
FAKE_EXPORT int32_t YOA_Disconnect() {
  Record("Disconnect");
  // Always returns 1 and ignores any scripted result.
  return 1;
}
FAKE_EXPORT int32_t YOA_Login(HWND, const char16_t* id, const char16_t* pw, const char16_t* cert) {
  // The passwords are recorded by length only.
  Record("Login|" + U8(id) + "|" + Num(U8(pw).size()) + "|" + Num(U8(cert).size()));
  return Result("Login");
}
FAKE_EXPORT int32_t YOA_Logout(HWND) {
  Record("Logout");
  return Result("Logout");
}
FAKE_EXPORT int32_t YOA_Request(HWND, const char16_t* dso, int32_t rel, int32_t next) {
  Record("Request|" + U8(dso) + "|" + Num(rel) + "|" + Num(next));
  // The default of 1001 reads as an accepted request id.
  return Result("Request", 1001);
}
FAKE_EXPORT int32_t YOA_RequestData(HWND, const char16_t*, void*, int32_t, int32_t, int32_t) {
  Record("RequestData");
  return Result("RequestData");
}

// Defines two exports for each value type. The recorded TR line is
// "SetTRField<name>|dso|block|field|value|occurrence", which is the six-part form that the
// fixture's InBlock parses.
#define FAKE_SET_TR(name, type, fmt)                                                               \
  FAKE_EXPORT int32_t YOA_SetTRField##name(const char16_t* d, const char16_t* b,                   \
                                           const char16_t* f, type v, int32_t o) {                 \
    Record("SetTRField" #name "|" + U8(d) + "|" + U8(b) + "|" + U8(f) + "|" + fmt + "|" + Num(o)); \
    return Result("SetTRField" #name);                                                             \
  }                                                                                                \
  FAKE_EXPORT int32_t YOA_SetField##name(const char16_t* f, type v, int32_t o) {                   \
    Record("SetField" #name "|" + U8(f) + "|" + fmt + "|" + Num(o));                               \
    return Result("SetField" #name);                                                               \
  }
FAKE_SET_TR(String, const char16_t*, U8(v))
FAKE_SET_TR(Long, int32_t, Num(v))
FAKE_SET_TR(Long64, int64_t, Num(v))
FAKE_SET_TR(Double, double, std::to_string(v))
FAKE_SET_TR(Float, float, std::to_string(v))
FAKE_SET_TR(Word, uint16_t, Num(v))
FAKE_SET_TR(Byte, uint8_t, Num(v))
#undef FAKE_SET_TR

FAKE_EXPORT int32_t YOA_SetTRInfo(const char16_t* d, const char16_t* b) {
  Record("SetTRInfo|" + U8(d) + "|" + U8(b));
  return Result("SetTRInfo");
}
FAKE_EXPORT int32_t YOA_GetRowCount(const char16_t* d, const char16_t* b) {
  std::string v;
  // Row counts are not recorded as calls. An unscripted count reads as 0.
  return Text("rows." + U8(d) + "." + U8(b), v) ? std::stoi(v) : 0;
}

// Numeric reads come from the text "field.<dso>.<block>.<field>.<row>".
#define FAKE_GET_TR(name, type, conv)                                               \
  FAKE_EXPORT int32_t YOA_GetTRField##name(const char16_t* d, const char16_t* b,    \
                                           const char16_t* f, type* v, int32_t o) { \
    std::string t;                                                                  \
    if (Text("field." + U8(d) + "." + U8(b) + "." + U8(f) + "." + Num(o), t) && v)  \
      *v = Convert<type>(t, [](const std::string& s) { return conv(s); });          \
    return Result("GetTRField" #name);                                              \
  }                                                                                 \
  FAKE_EXPORT int32_t YOA_GetField##name(const char16_t* f, type* v, int32_t o) {   \
    std::string t;                                                                  \
    if (Text("field." + U8(f) + "." + Num(o), t) && v)                              \
      *v = Convert<type>(t, [](const std::string& s) { return conv(s); });          \
    return Result("GetField" #name);                                                \
  }
// Numeric reads are not recorded as calls. When no text is scripted, *v is left as it was. Word
// and Byte narrow the stoi result, so "300" read as a byte gives 44.
FAKE_GET_TR(Long, int32_t, std::stol)
FAKE_GET_TR(Long64, int64_t, std::stoll)
FAKE_GET_TR(Double, double, std::stod)
FAKE_GET_TR(Float, float, std::stof)
FAKE_GET_TR(Word, uint16_t, std::stoi)
FAKE_GET_TR(Byte, uint8_t, std::stoi)
#undef FAKE_GET_TR

// Attribute bytes come from "attr.<dso>.<block>.<field>.<row>".
FAKE_EXPORT int32_t YOA_GetTRFieldAttr(const char16_t* d, const char16_t* b, const char16_t* f,
                                       uint8_t* v, int32_t o) {
  std::string t;
  // Attribute reads use the "attr." key, not "field.", and leave *v unchanged when nothing is
  // scripted.
  if (Text("attr." + U8(d) + "." + U8(b) + "." + U8(f) + "." + Num(o), t) && v)
    *v = static_cast<uint8_t>(std::stoi(t));
  return Result("GetTRFieldAttr");
}
FAKE_EXPORT int32_t YOA_GetFieldAttr(const char16_t* f, uint8_t* v, int32_t o) {
  std::string t;
  if (Text("attr." + U8(f) + "." + Num(o), t) && v) *v = static_cast<uint8_t>(std::stoi(t));
  return Result("GetFieldAttr");
}
FAKE_EXPORT int32_t YOA_GetTRFieldString(const char16_t* d, const char16_t* b, const char16_t* f,
                                         char16_t* buf, int32_t size, int32_t o) {
  // Records the dso and the byte size of the buffer, so a test can check how large a buffer the
  // binding passed.
  Record("GetTRFieldString|" + U8(d) + "|" + Num(size));
  std::string t;
  // The byte size is halved into UTF-16 units before the copy.
  if (Text("field." + U8(d) + "." + U8(b) + "." + U8(f) + "." + Num(o), t)) Fill(buf, size / 2, t);
  return Result("GetTRFieldString");
}
FAKE_EXPORT int32_t YOA_GetFieldString(const char16_t* f, char16_t* buf, int32_t size, int32_t o) {
  std::string t;
  if (Text("field." + U8(f) + "." + Num(o), t)) Fill(buf, size / 2, t);
  return Result("GetFieldString");
}
FAKE_EXPORT int32_t YOA_RegistAuto(HWND, const char16_t* id) {
  Record("RegistAuto|" + U8(id));
  return Result("RegistAuto", 1001);
}
FAKE_EXPORT int32_t YOA_UnregistAuto(HWND, const char16_t* id) {
  Record("UnregistAuto|" + U8(id));
  return Result("UnregistAuto");
}
FAKE_EXPORT int32_t YOA_UnregistAutoWithKey(HWND, const char16_t* id, const char16_t* keys) {
  Record("UnregistAutoWithKey|" + U8(id) + "|" + U8(keys));
  return Result("UnregistAutoWithKey");
}
FAKE_EXPORT int32_t YOA_UnregistAutoWithReqID(int32_t id) {
  Record("UnregistAutoWithReqID|" + Num(id));
  return Result("UnregistAutoWithReqID");
}
FAKE_EXPORT int32_t YOA_UnregistAutoWithWindow(HWND) {
  Record("UnregistAutoWithWindow");
  return Result("UnregistAutoWithWindow");
}
FAKE_EXPORT int32_t YOA_GetRowCountByReqID(int32_t id, const char16_t* b) {
  std::string v;
  // Reads by request id use the numeric id in place of the dso in the key, as in
  // "rows.1001.OutBlock1".
  return Text("rows." + Num(id) + "." + U8(b), v) ? std::stoi(v) : 0;
}
FAKE_EXPORT int32_t YOA_GetFieldStringByReqID(int32_t id, const char16_t* b, const char16_t* f,
                                              char16_t* buf, int32_t size, int32_t o) {
  std::string t;
  if (Text("field." + Num(id) + "." + U8(b) + "." + U8(f) + "." + Num(o), t))
    Fill(buf, size / 2, t);
  return Result("GetFieldStringByReqID");
}
FAKE_EXPORT int32_t YOA_ReleaseData(int32_t id) {
  Record("ReleaseData|" + Num(id));
  return Result("ReleaseData");
}
FAKE_EXPORT int32_t YOA_GetAccountCount() {
  std::string v;
  return Text("accounts", v) ? std::stoi(v) : 0;
}
FAKE_EXPORT int32_t YOA_GetAccount(int32_t i, char16_t* buf, int32_t size) {
  Record("GetAccount|" + Num(i) + "|" + Num(size));
  std::string t;
  // An unscripted index returns 0 and leaves the buffer untouched, whatever result is scripted.
  if (!Text("account." + Num(i), t)) return 0;
  Fill(buf, size / 2, t);
  return Result("GetAccount");
}
FAKE_EXPORT int32_t YOA_GetAccountInfo(int32_t type, const char16_t* acc, char16_t* buf,
                                       int32_t size) {
  Record("GetAccountInfo|" + Num(type) + "|" + U8(acc) + "|" + Num(size));
  std::string t;
  // The lookup key combines the info type and the account, so each pair is scripted separately.
  if (!Text("accountinfo." + Num(type) + "." + U8(acc), t)) return 0;
  Fill(buf, size / 2, t);
  return Result("GetAccountInfo");
}
FAKE_EXPORT int32_t YOA_GetAccountInfo2(int32_t type, const char16_t* acc, const char16_t* pwd,
                                        char16_t* buf, int32_t size) {
  Record("GetAccountInfo2|" + Num(type) + "|" + U8(acc) + "|" + Num(size));
  std::string t;
  // The password is checked against the text scripted under "password.<account>" and is never
  // recorded. A missing entry or a mismatch returns 0.
  if (!Text("password." + U8(acc), t) || t != U8(pwd)) return 0;
  Fill(buf, size / 2, "OK");
  return Result("GetAccountInfo2");
}
FAKE_EXPORT int32_t YOA_GetServerName(char* buf, int32_t size) {
  Record("GetServerName|" + Num(size));
  std::string t;
  if (!buf || size <= 0 || !Text("server", t)) return 0;
  // The host reads the name in code page 949.
  iconv_t cd = iconv_open("CP949", "UTF-8");
  // Twice the input size plus 4 bytes is used as room for the converted bytes.
  std::string out(t.size() * 2 + 4, '\0');
  char* in = t.data();
  size_t inLeft = t.size();
  char* o = out.data();
  size_t oLeft = out.size();
  iconv(cd, &in, &inLeft, &o, &oLeft);
  iconv_close(cd);
  // oLeft is the unused room left at the end, so the string shrinks to just the converted bytes.
  out.resize(out.size() - oLeft);
  // The name is cut to size bytes, and gets a terminator only when it fits.
  const size_t n = std::min<size_t>(out.size(), static_cast<size_t>(size));
  std::memcpy(buf, out.data(), n);
  if (n < static_cast<size_t>(size)) buf[n] = 0;
  return Result("GetServerName");
}
// Not recorded. It returns 0 unless a result is scripted.
FAKE_EXPORT int32_t YOA_GetLastError() { return Result("GetLastError", 0); }
FAKE_EXPORT int32_t YOA_GetErrorMessage(int32_t code, char16_t* buf, int32_t size) {
  Record("GetErrorMessage|" + Num(code) + "|" + Num(size));
  std::string t;
  if (Text("error." + Num(code), t)) Fill(buf, size / 2, t);
  return Result("GetErrorMessage");
}
FAKE_EXPORT int32_t YOA_GetCodeCount(int32_t m) {
  std::string v;
  return Text("codecount." + Num(m), v) ? std::stoi(v) : 0;
}
FAKE_EXPORT int32_t YOA_GetCodeInfoByIndex(int32_t m, int32_t type, int32_t i, char16_t* buf,
                                           int32_t chars) {
  Record("GetCodeInfoByIndex|" + Num(m) + "|" + Num(type) + "|" + Num(i) + "|" + Num(chars));
  std::string t;
  // Unlike the other text reads, chars is already counted in units and is not halved.
  if (Text("codeindex." + Num(m) + "." + Num(type) + "." + Num(i), t)) Fill(buf, chars, t);
  return Result("GetCodeInfoByIndex");
}
FAKE_EXPORT int32_t YOA_GetCodeInfo(int32_t m, int32_t type, const char16_t* code, char16_t* buf,
                                    int32_t chars) {
  Record("GetCodeInfo|" + Num(m) + "|" + Num(type) + "|" + U8(code) + "|" + Num(chars));
  std::string t;
  if (!Text("codeinfo." + Num(m) + "." + Num(type) + "." + U8(code), t)) return 0;
  Fill(buf, chars, t);
  return Result("GetCodeInfo");
}
FAKE_EXPORT int32_t YOA_SetTimeout(int32_t ms) {
  Record("SetTimeout|" + Num(ms));
  return Result("SetTimeout");
}

// ---- test-only exports ---------------------------------------------------------------------

FAKE_EXPORT void FakeYOA_Reset() {
  // The threads are swapped out under the lock but joined after it is released. A thread's send
  // callback may call exports that take the same lock.
  auto& s = State();
  std::vector<std::thread> threads;
  {
    std::lock_guard g(s.Lock);
    s.Calls.clear();
    s.Texts.clear();
    s.Results.clear();
    s.Hwnd = nullptr;
    threads.swap(s.Threads);
  }
  for (auto& t : threads) t.join();
}
FAKE_EXPORT void FakeYOA_SetText(const char* AKey, const char* AValue) {
  std::lock_guard g(State().Lock);
  // A null value is stored as an empty text.
  State().Texts[AKey] = AValue ? AValue : "";
}
FAKE_EXPORT void FakeYOA_SetResult(const char* AName, int32_t AValue) {
  std::lock_guard g(State().Lock);
  State().Results[AName] = AValue;
}
// Every recorded call, one a line.
FAKE_EXPORT const char* FakeYOA_Calls() {
  auto& s = State();
  std::lock_guard g(s.Lock);
  // The text is rebuilt on every call, so the returned pointer stays valid only until the next
  // FakeYOA_Calls.
  s.CallsText.clear();
  for (const auto& c : s.Calls) s.CallsText += c + "\n";
  return s.CallsText.c_str();
}
// Returns the directory recorded by RecordLoadCwd when the library was loaded.
FAKE_EXPORT const char* FakeYOA_LoadCwd() { return State().LoadCwd.c_str(); }
// Sends a message to the window given to YOA_Initial, now or from a worker thread.
FAKE_EXPORT intptr_t FakeYOA_Send(uint32_t AMsg, uintptr_t AWParam, intptr_t ALParam,
                                  int32_t AFromThread) {
  auto& s = State();
  HWND h = nullptr;
  {
    std::lock_guard g(s.Lock);
    h = s.Hwnd;
  }
  // Returns 0 when no window was given to YOA_Initial or the window has no send callback.
  if (!h || !h->send) return 0;
  // A direct send returns the callback's own result.
  if (!AFromThread) return h->send(h, AMsg, AWParam, ALParam);
  std::lock_guard g(s.Lock);
  // A threaded send returns 0 at once. The thread is kept so that FakeYOA_Reset can join it.
  s.Threads.emplace_back([h, AMsg, AWParam, ALParam] { h->send(h, AMsg, AWParam, ALParam); });
  return 0;
}

}  // extern "C"

/*
 * Loads the broker's shared library at run time and wraps its exports. The first export call goes
 * through CheckLoadLib, and LoadLib opens the module, switching the working folder to DllPath
 * while it loads, then looks up each export into its slot. Every raw call then runs the slot, or
 * returns an error code when the library or that export is absent. The typed calls convert UTF-8
 * arguments to UTF-16 and pass zeroed buffers sized in bytes, or in characters for the code calls,
 * then convert the results back, trimmed or whole. YOA_Initial records the window handle that
 * YOA_ReStart later uses to send the close message, after it uninitializes and starts the updater.
 */
#include "Yuanta.Dll.Api.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <algorithm>
#include <climits>
#include <vector>

#include "Client.MySettings.h"
#include "Platform.Format.h"
#include "Utils.MyDebug.h"
#include "Yuanta.Utils.Str.h"

namespace vantora::yuanta {

namespace {

// Every unit at or below the space counts as blank, the zero unit included, so a buffer's zero
// fill trims away.
bool IsBlank(char16_t c) { return c <= u' '; }

// Leading and trailing units at or below the space removed.
std::u16string_view TrimU16(std::u16string_view AText) {
  size_t b = 0;
  size_t e = AText.size();
  while (b < e && IsBlank(AText[b])) ++b;
  while (e > b && IsBlank(AText[e - 1])) --e;
  return AText.substr(b, e - b);
}

// A zero-filled UTF-16 buffer of N units plus one for a terminator the library never owns.
struct TU16Buffer {
  // A negative size becomes 0 units; Data always has one extra zero unit, so TU16Buffer(-5) holds
  // a single zero and passes a size of 0.
  explicit TU16Buffer(int32_t AUnits) : Units(AUnits > 0 ? AUnits : 0), Data(Units + 1, u'\0') {}
  // The byte size passed to the library; 100 units give 200, and sizes whose double would overflow
  // int32 are capped at INT32_MAX.
  int32_t Bytes() const { return Units > INT32_MAX / 2 ? INT32_MAX : Units * 2; }
  std::string Trimmed() const {
    // The view covers only the first Units units, so the extra terminator unit is never part of
    // the result.
    const std::u16string_view v(Data.data(), Units);
    const auto t = TrimU16(v);
    return FromU16(t.data(), t.size());
  }
  // Nothing is trimmed: the zero units after the text are converted too, so the string's length
  // follows Units, not the text.
  std::string Whole() const { return FromU16(Data.data(), Units); }
  int32_t Units;
  std::vector<char16_t> Data;
};

}  // namespace

std::u16string ToU16(std::string_view AText) {
  return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size())).toStdU16String();
}

std::string FromU16(const char16_t* AText, size_t ALength) {
  // A null pointer or zero length gives "" without calling Qt.
  if (!AText || ALength == 0) return {};
  return QString::fromUtf16(AText, static_cast<qsizetype>(ALength)).toStdString();
}

// Calls a slot after loading; 13 without the library, 12 without the export (0 for the
// two Boolean exports).
template <class R, class... P>
struct TYuantaApi::TInvoker<R (*)(P...)> {
  TYuantaApi* Api;
  R (**Slot)(P...);
  // Set for the two Boolean exports, whose failures must read as false (0) instead of an error
  // code.
  bool Boolean;
  int32_t operator()(P... AArgs) const {
    // CheckLoadLib may load the library on this very call.
    if (!Api->CheckLoadLib()) return Boolean ? 0 : YOA_ERR_NOT_LOADED;
    if (!*Slot) return Boolean ? 0 : YOA_ERR_NO_EXPORT;
    return (*Slot)(AArgs...);
  }
};

TYuantaApi::TYuantaApi(bool AAddDelimiterOnRestart)
    : FAddDelimiterOnRestart(AAddDelimiterOnRestart) {}

// Unloads on destruction, so the module is released with the object.
TYuantaApi::~TYuantaApi() { UnloadLib(); }

bool TYuantaApi::LoadLib() {
  // An already open handle means no new load happened, so this returns false.
  if (FDllHandle) return false;
  if (FDllPath.empty()) {
    // Without DllPath the name goes to dlopen as it is: a bare file name is searched for in the
    // usual library paths, while a name with a slash is opened as a path.
    FDllHandle = dlopen(FLibName.c_str(), RTLD_NOW | RTLD_LOCAL);
  } else {
    // The library finds its own files relative to the working folder while it loads.
    char old[PATH_MAX];
    // The current folder is saved so it can be restored once dlopen returns.
    const bool haveOld = getcwd(old, sizeof old) != nullptr;
    std::string full = FDllPath;
    // DllPath is not empty on this branch, so back() is valid; "/opt/x" and "lib.so" give
    // "/opt/x/lib.so".
    if (full.back() != '/') full += '/';
    full += FLibName;
    // The folder is changed back right after dlopen, whether or not the load succeeded.
    if (chdir(FDllPath.c_str()) == 0) {
      FDllHandle = dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
      // A failed restore is only logged, and the process keeps DllPath as its working folder.
      if (haveOld && chdir(old) != 0) {
        TMyDebug::Instance().DebugOutput("TYuantaApi.LoadLib|작업 폴더 복원 실패", {}, false, true,
                                         "Error");
      }
    } else {
      // If the folder cannot be entered, the full path is still tried.
      FDllHandle = dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
  }
  // On failure FIsLibLoaded stays false, so CheckLoadLib tries again on the next call.
  if (!FDllHandle) return false;
  // The missing-export list describes only the latest successful load.
  FMissingExports.clear();
  const auto lookup = [this](auto& ASlot, const char* AName) {
    // dlsym's result is cast to the slot's own function-pointer type; a null result is recorded
    // below.
    ASlot = reinterpret_cast<std::remove_reference_t<decltype(ASlot)>>(dlsym(FDllHandle, AName));
    if (!ASlot) {
      FMissingExports.emplace_back(AName);
      // A debug-output line only: written nowhere.
      TMyDebug::Instance().DebugOutput("TYuantaApi.LoadLib|\"%s\" not found.", {AName}, false);
    }
  };
// Expanded once for each export; the exported symbol name is the export name prefixed with "YOA_".
#define YOA_LOOKUP(name, params, args) \
  if (std::string_view(#name) != "Disconnect") lookup(FYOA_##name, "YOA_" #name);
  YOA_EXPORTS(YOA_LOOKUP)
#undef YOA_LOOKUP
  FIsLibLoaded = true;
  return true;
}

void TYuantaApi::UnloadLib() {
  if (!FDllHandle) return;
  dlclose(FDllHandle);
  FDllHandle = nullptr;
  FIsLibLoaded = false;
}

bool TYuantaApi::CheckLoadLib() {
  // Loads at most once while loaded; after UnloadLib, the next call loads again.
  if (!FIsLibLoaded) LoadLib();
  return FIsLibLoaded;
}

// Written out instead of generated, because it also records the window handle for YOA_ReStart.
int32_t TYuantaApi::YOA_Initial(const char16_t* szURL, HWND hWnd, const char16_t* szPath,
                                int32_t nStartMsgID, int32_t bUnicode) {
  if (!CheckLoadLib()) return YOA_ERR_NOT_LOADED;
  if (!FYOA_Initial) return YOA_ERR_NO_EXPORT;
  const int32_t r = FYOA_Initial(szURL, hWnd, szPath, nStartMsgID, bUnicode);
  // The handle is stored whatever the library returns, but only when the call actually reached the
  // slot.
  FHwnd = hWnd;
  return r;
}

// IsConnect and Disconnect are the Boolean exports: a missing library or export reads as 0, not as
// 12 or 13.
#define YOA_RAW_DEF(name, params, args)                                                    \
  int32_t TYuantaApi::YOA_##name params {                                                  \
    const bool boolean =                                                                   \
        std::string_view(#name) == "IsConnect" || std::string_view(#name) == "Disconnect"; \
    return TInvoker<TYOA_##name>{this, &FYOA_##name, boolean} args;                        \
  }
// Defines the raw call for each export in YOA_EXPORTS_REST, all routed through TInvoker.
YOA_EXPORTS_REST(YOA_RAW_DEF)
#undef YOA_RAW_DEF

std::string YuantaSettingText(const std::string& AKey) {
  const auto& jo = TMySettings::Instance().JO();
  // A missing "Yuanta" key, or one that is not an object, gives "".
  const auto* section = jo.if_contains("Yuanta");
  if (!section || !section->is_object()) return {};
  const auto* v = section->as_object().if_contains(AKey);
  // A value that is not a string, such as a number, also gives "".
  return v && v->is_string() ? std::string(v->as_string()) : std::string();
}

void TYuantaApi::YOA_ReStart() {
  // Set first, so IsRestartReserved reports true even when no updater is started.
  FIsRestartReserved = true;
  // The library is uninitialized before the updater starts.
  YOA_UnInitial();
  std::string program =
      UpdaterProgram.empty() ? YuantaSettingText("UpdaterProgram") : UpdaterProgram;
  if (program.empty()) {
    TMyDebug::Instance().DebugOutput(
        "TYuantaApi.YOA_ReStart|업데이트 프로그램 설정 없음, 재시작 생략", {}, false, true,
        "Warning");
  } else {
    // The updater in the library folder, started directly (never through a shell).
    if (program.find('/') == std::string::npos) {
      std::string folder = FDllPath;
      // Without the delimiter flag nothing is inserted: folder "/opt/x" and program "up" give
      // "/opt/xup".
      if (FAddDelimiterOnRestart && !folder.empty() && folder.back() != '/') folder += '/';
      program = folder + program;
    }
    const QString self =
        QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    // The program gets one argument holding this executable's path; a failed start is only logged.
    if (!QProcess::startDetached(QString::fromStdString(program), {"/exe=" + self + ";"}))
      TMyDebug::Instance().DebugOutput("TYuantaApi.YOA_ReStart|업데이트 프로그램 실행 실패|%s",
                                       {LogSafeText(program)}, false, true, "Error");
  }
  // The close message goes to the handle recorded by YOA_Initial, and only when that handle has a
  // send callback.
  if (FHwnd && FHwnd->send) FHwnd->send(FHwnd, WMU_MY_CLOSE, 0, 0);
}

// ---- typed calls ---------------------------------------------------------------------------

int32_t TYuantaApi::Initial(const std::string& szURL, HWND hWnd, const std::string& szPath,
                            int32_t nStartMsgID, int32_t bUnicode) {
  // The UTF-16 temporaries live until the end of the full expression, so their c_str pointers stay
  // valid for the whole library call.
  return YOA_Initial(ToU16(szURL).c_str(), hWnd, ToU16(szPath).c_str(), nStartMsgID, bUnicode);
}

int32_t TYuantaApi::Login(HWND hWnd, const std::string& pszUserID, const std::string& pszUserPW,
                          const std::string& pszCertPW) {
  return YOA_Login(hWnd, ToU16(pszUserID).c_str(), ToU16(pszUserPW).c_str(),
                   ToU16(pszCertPW).c_str());
}

int32_t TYuantaApi::Request(HWND hWnd, const std::string& pszDSOID, bool bReleaseData,
                            int32_t nNextReqID) {
  // The bool is passed to the library as 1 or 0.
  return YOA_Request(hWnd, ToU16(pszDSOID).c_str(), bReleaseData ? 1 : 0, nNextReqID);
}

int32_t TYuantaApi::RegistAuto(HWND hWnd, const std::string& pszAutoID) {
  return YOA_RegistAuto(hWnd, ToU16(pszAutoID).c_str());
}

int32_t TYuantaApi::UnregistAuto(HWND hWnd, const std::string& pszAutoID) {
  return YOA_UnregistAuto(hWnd, ToU16(pszAutoID).c_str());
}

int32_t TYuantaApi::UnregistAutoWithKey(HWND hWnd, const std::string& pszAutoID,
                                        const std::string& pszKeys) {
  return YOA_UnregistAutoWithKey(hWnd, ToU16(pszAutoID).c_str(), ToU16(pszKeys).c_str());
}

int32_t TYuantaApi::SetTRInfo(const std::string& d, const std::string& b) {
  return YOA_SetTRInfo(ToU16(d).c_str(), ToU16(b).c_str());
}

int32_t TYuantaApi::GetRowCount(const std::string& d, const std::string& b) {
  return YOA_GetRowCount(ToU16(d).c_str(), ToU16(b).c_str());
}

int32_t TYuantaApi::GetRowCountByReqID(int32_t nReqID, const std::string& b) {
  return YOA_GetRowCountByReqID(nReqID, ToU16(b).c_str());
}

// Each expansion defines both forms: the one naming data-service id and block, and the one naming
// only the field.
#define YOA_SET_TR(name, type)                                                               \
  int32_t TYuantaApi::SetTRField##name(const std::string& d, const std::string& b,           \
                                       const std::string& f, type v, int32_t o) {            \
    return YOA_SetTRField##name(ToU16(d).c_str(), ToU16(b).c_str(), ToU16(f).c_str(), v, o); \
  }                                                                                          \
  int32_t TYuantaApi::SetField##name(const std::string& f, type v, int32_t o) {              \
    return YOA_SetField##name(ToU16(f).c_str(), v, o);                                       \
  }
YOA_SET_TR(Long, int32_t)
YOA_SET_TR(Long64, int64_t)
YOA_SET_TR(Double, double)
YOA_SET_TR(Float, float)
YOA_SET_TR(Word, uint16_t)
YOA_SET_TR(Byte, uint8_t)
#undef YOA_SET_TR

int32_t TYuantaApi::SetTRFieldString(const std::string& d, const std::string& b,
                                     const std::string& f, const std::string& v, int32_t o) {
  return YOA_SetTRFieldString(ToU16(d).c_str(), ToU16(b).c_str(), ToU16(f).c_str(),
                              ToU16(v).c_str(), o);
}

int32_t TYuantaApi::SetFieldString(const std::string& f, const std::string& v, int32_t o) {
  return YOA_SetFieldString(ToU16(f).c_str(), ToU16(v).c_str(), o);
}

// The output is zeroed first, so a call that fails before writing leaves 0 in v.
#define YOA_GET_TR(name, exname, type)                                                          \
  int32_t TYuantaApi::GetTRField##name(const std::string& d, const std::string& b,              \
                                       const std::string& f, type& v, int32_t o) {              \
    v = 0;                                                                                      \
    return YOA_GetTRField##exname(ToU16(d).c_str(), ToU16(b).c_str(), ToU16(f).c_str(), &v, o); \
  }
YOA_GET_TR(Attr, Attr, uint8_t)
YOA_GET_TR(Byte, Byte, uint8_t)
YOA_GET_TR(Long, Long, int32_t)
YOA_GET_TR(Long64, Long64, int64_t)
YOA_GET_TR(Double, Double, double)
YOA_GET_TR(Float, Float, float)
YOA_GET_TR(Word, Word, uint16_t)
#undef YOA_GET_TR

#define YOA_GET_F(name, type, zero)                                              \
  int32_t TYuantaApi::GetField##name(const std::string& f, type& v, int32_t o) { \
    if (zero) v = 0;                                                             \
    return YOA_GetField##name(ToU16(f).c_str(), &v, o);                          \
  }
YOA_GET_F(Attr, uint8_t, true)
YOA_GET_F(Byte, uint8_t, true)
YOA_GET_F(Long, int32_t, true)
YOA_GET_F(Long64, int64_t, true)
YOA_GET_F(Double, double, true)
YOA_GET_F(Float, float, true)
YOA_GET_F(Word, uint16_t, false)
#undef YOA_GET_F

#define YOA_GET_EX(name, type)                                                      \
  type TYuantaApi::GetTRField##name##Ex(const std::string& d, const std::string& b, \
                                        const std::string& f, int32_t o) {          \
    type v = 0;                                                                     \
    GetTRField##name(d, b, f, v, o);                                                \
    return v;                                                                       \
  }
YOA_GET_EX(Byte, uint8_t)
YOA_GET_EX(Long, int32_t)
YOA_GET_EX(Long64, int64_t)
YOA_GET_EX(Double, double)
YOA_GET_EX(Float, float)
YOA_GET_EX(Word, uint16_t)
#undef YOA_GET_EX

int32_t TYuantaApi::GetTRFieldString(const std::string& d, const std::string& b,
                                     const std::string& f, std::string& AValue,
                                     int32_t nValueBufSize, int32_t o) {
  AValue.clear();
  if (nValueBufSize <= 0) return -1;
  // nValueBufSize counts UTF-16 units: 10 allocates 11 units and passes 20 bytes.
  TU16Buffer buf(nValueBufSize);
  const int32_t r = YOA_GetTRFieldString(ToU16(d).c_str(), ToU16(b).c_str(), ToU16(f).c_str(),
                                         buf.Data.data(), buf.Bytes(), o);
  // AValue is filled whatever the library returns; a call that wrote nothing yields "".
  AValue = buf.Trimmed();
  return r;
}

std::string TYuantaApi::GetTRFieldStringEx(const std::string& d, const std::string& b,
                                           const std::string& f, int32_t nValueBufSize, int32_t o) {
  std::string v;
  GetTRFieldString(d, b, f, v, nValueBufSize, o);
  return v;
}

int32_t TYuantaApi::GetFieldString(const std::string& f, std::string& AValue, int32_t nValueBufSize,
                                   int32_t o) {
  AValue.clear();
  if (nValueBufSize <= 0) return -1;
  TU16Buffer buf(nValueBufSize);
  const int32_t r = YOA_GetFieldString(ToU16(f).c_str(), buf.Data.data(), buf.Bytes(), o);
  AValue = buf.Trimmed();
  return r;
}

int32_t TYuantaApi::GetFieldStringByReqID(int32_t nReqID, const std::string& b,
                                          const std::string& f, std::string& AValue,
                                          int32_t nValueBufSize, int32_t o) {
  AValue.clear();
  // There is no size check here: a size of 0 or less passes a zero-byte buffer and yields "".
  TU16Buffer buf(nValueBufSize);
  const int32_t r = YOA_GetFieldStringByReqID(nReqID, ToU16(b).c_str(), ToU16(f).c_str(),
                                              buf.Data.data(), buf.Bytes(), o);
  AValue = buf.Trimmed();
  return r;
}

int32_t TYuantaApi::GetAccount(int32_t nIndex, std::string& AAcc, int32_t nAccSize) {
  AAcc.clear();
  TU16Buffer buf(nAccSize);
  const int32_t r = YOA_GetAccount(nIndex, buf.Data.data(), buf.Bytes());
  // Trimmed, so the buffer's zero padding and surrounding blanks are dropped.
  AAcc = buf.Trimmed();
  return r;
}

int32_t TYuantaApi::GetAccountInfo(int32_t nInfoType, const std::string& AAccount,
                                   std::string& AInfo, int32_t nBufSize) {
  AInfo.clear();
  TU16Buffer buf(nBufSize);
  const int32_t r =
      YOA_GetAccountInfo(nInfoType, ToU16(AAccount).c_str(), buf.Data.data(), buf.Bytes());
  AInfo = buf.Whole();
  return r;
}

int32_t TYuantaApi::GetAccountInfo2(int32_t nInfoType, const std::string& AAccount,
                                    const std::string& APwd, std::string& AInfo, int32_t nBufSize) {
  AInfo.clear();
  TU16Buffer buf(nBufSize);
  const int32_t r = YOA_GetAccountInfo2(nInfoType, ToU16(AAccount).c_str(), ToU16(APwd).c_str(),
                                        buf.Data.data(), buf.Bytes());
  AInfo = buf.Whole();
  return r;
}

int32_t TYuantaApi::GetErrorMessage(int32_t nErrorCode, std::string& AMessage, int32_t nBufSize) {
  AMessage.clear();
  TU16Buffer buf(nBufSize);
  // The size is passed in bytes, like the other string buffers.
  const int32_t r = YOA_GetErrorMessage(nErrorCode, buf.Data.data(), buf.Bytes());
  AMessage = buf.Trimmed();
  return r;
}

std::string TYuantaApi::GetErrorMessage(int32_t nErrorCode) {
  std::string m;
  // A buffer of 2048 units.
  GetErrorMessage(nErrorCode, m, 2048);
  return m;
}

// Looks up the text for the library's own last error code.
std::string TYuantaApi::GetErrorMessage() { return GetErrorMessage(GetLastError()); }

int32_t TYuantaApi::GetServerName(std::string& AName, int32_t nBufSize) {
  AName.clear();
  // One extra zero byte past nBufSize; a size of 0 or less passes a size of 0.
  std::vector<char> buf(static_cast<size_t>(nBufSize > 0 ? nBufSize : 0) + 1, '\0');
  const int32_t r = YOA_GetServerName(buf.data(), nBufSize > 0 ? nBufSize : 0);
  // The text ends at the first zero among the first nBufSize bytes, or fills all of them when
  // there is none.
  const size_t n = std::find(buf.begin(), buf.end() - 1, '\0') - buf.begin();
  AName = TrimU8(Cp949ToUtf8(std::string_view(buf.data(), n)));
  return r;
}

int32_t TYuantaApi::GetCodeInfo(int32_t nMarketType, int32_t nInfoType, const std::string& ACode,
                                std::string& AInfo, int32_t nBufSize) {
  AInfo.clear();
  TU16Buffer buf(nBufSize);
  // The code calls take the size in characters.
  const int32_t r =
      YOA_GetCodeInfo(nMarketType, nInfoType, ToU16(ACode).c_str(), buf.Data.data(), buf.Units);
  // Trimmed like the other text results, so the zero fill is removed.
  AInfo = buf.Trimmed();
  return r;
}

int32_t TYuantaApi::GetCodeInfoByIndex(int32_t nMarketType, int32_t nInfoType, int32_t nIndex,
                                       std::string& AInfo, int32_t nBufSize) {
  AInfo.clear();
  TU16Buffer buf(nBufSize);
  const int32_t r =
      YOA_GetCodeInfoByIndex(nMarketType, nInfoType, nIndex, buf.Data.data(), buf.Units);
  AInfo = buf.Trimmed();
  return r;
}

std::string TYuantaApi::GetCodeInfo(int32_t ACodeInfoCode, int32_t AIndex) {
  std::string v;
  // Reads through the by-index form with market 0 and a 64-unit buffer.
  GetCodeInfoByIndex(0, ACodeInfoCode, AIndex, v, 64);
  return v;
}

// ---- text helpers --------------------------------------------------------------------------

std::string TYuantaApi::MyStkNameToStocCode(std::string_view AStkName) {
  const size_t p = AStkName.find('/');
  // The code is the part before the first '/', trimmed: "A1 / Foo / Bar" gives "A1", and a text
  // without '/' is returned whole.
  return TrimU8(p == std::string_view::npos ? AStkName : AStkName.substr(0, p));
}

std::string TYuantaApi::MyStkNameToStockName(std::string_view AStkName) {
  const size_t p = AStkName.find('/');
  if (p == std::string_view::npos) return TrimU8(AStkName);
  // The name is the second '/'-separated part: "A1 / Foo / Bar" gives "Foo", and "A1 / Foo" gives
  // "Foo".
  const auto rest = AStkName.substr(p + 1);
  return TrimU8(rest.substr(0, rest.find('/')));
}

std::string TYuantaApi::MyOrderGubunText(std::string_view AOrderGubun) {
  const size_t p = AOrderGubun.rfind('}');
  // Keeps what follows the last '}', dropping the braced prefix: "{{x}}abc" gives "abc"; a text
  // without '}' is kept whole.
  return std::string(p == std::string_view::npos ? AOrderGubun : AOrderGubun.substr(p + 1));
}

TOrderType TYuantaApi::MyOrderType(std::string_view AOrderGubun) {
  // Only this exact text, prefix included, maps to otAsk; any other text, the empty one included,
  // maps to otBid.
  return AOrderGubun == "{{0000FF00}}매도" ? TOrderType::otAsk : TOrderType::otBid;
}

}  // namespace vantora::yuanta

#pragma once
// The binding of the broker's library: the one place the bridges touch it. The library is
// loaded at run time (dlopen) on the first call, its exports looked up by name into one slot
// each, and offered as raw calls (13: the library is not loaded, 12: the export is missing),
// typed calls (UTF-8 strings in, the library's fixed-size UTF-16 buffers back as strings),
// a few text helpers and the restart through the broker's updater.
//
// Both bridge flavours use this class; the trading flavour adds one GetCodeInfo form and
// writes the updater path without adding a path delimiter (see the flavour units).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Yuanta.Api.Exports.h"

namespace vantora::yuanta {

// A text of the settings file's "Yuanta" section; empty when the key is missing or no text.
std::string YuantaSettingText(const std::string& AKey);

// Side of an order line (both flavours name it alike).
enum class TOrderType : uint8_t { otBid, otAsk };

#define YOA_SLOT_TYPE(name, params, args) using TYOA_##name = int32_t(*) params;
YOA_EXPORTS(YOA_SLOT_TYPE)
#undef YOA_SLOT_TYPE

class TYuantaApi {
 public:
  static constexpr const char* DefaultLibName = "libYuantaAPI.so";

  explicit TYuantaApi(bool AAddDelimiterOnRestart = true);
  virtual ~TYuantaApi();
  TYuantaApi(const TYuantaApi&) = delete;
  TYuantaApi& operator=(const TYuantaApi&) = delete;

  // --- loading
  // Loads the library and fills the slots; true only when it loaded the module in this call.
  bool LoadLib();
  // Frees the module; the slots keep their old contents (the next call loads again).
  void UnloadLib();
  bool CheckLoadLib();

  const std::string& DllPath() const { return FDllPath; }
  void SetDllPath(const std::string& AValue) { FDllPath = AValue; }
  // The library's file name (or a full path); loaded below DllPath when that is set.
  const std::string& LibName() const { return FLibName; }
  void SetLibName(const std::string& AValue) { FLibName = AValue; }
  bool IsLibLoaded() const { return FIsLibLoaded; }
  bool IsRestartReserved() const { return FIsRestartReserved; }
  HWND Hwnd() const { return FHwnd; }
  // The export names the last load did not find.
  const std::vector<std::string>& MissingExports() const { return FMissingExports; }
  // The broker's updater that a restart starts: this when set, else the setting "Yuanta" /
  // "UpdaterProgram"; when both are empty the restart is logged and skipped.
  std::string UpdaterProgram;

  // --- raw calls, one per export, the export's parameters in order
  int32_t YOA_Initial(const char16_t* szURL, HWND hWnd, const char16_t* szPath, int32_t nStartMsgID,
                      int32_t bUnicode);
#define YOA_RAW_DECL(name, params, args) int32_t YOA_##name params;
  YOA_EXPORTS_REST(YOA_RAW_DECL)
#undef YOA_RAW_DECL
  bool YOA_IsConnected() { return YOA_IsConnect() != 0; }
  void YOA_ReStart();

  // --- typed calls
  int32_t Initial(const std::string& szURL, HWND hWnd, const std::string& szPath,
                  int32_t nStartMsgID, int32_t bUnicode);
  int32_t UnInitial() { return YOA_UnInitial(); }
  bool IsConnected() { return YOA_IsConnected(); }
  bool Disconnect() { return YOA_Disconnect() != 0; }
  int32_t GetAccountCount() { return YOA_GetAccountCount(); }
  int32_t GetLastError() { return YOA_GetLastError(); }
  int32_t SetHWnd(HWND hWnd) { return YOA_SetHWnd(hWnd); }
  int32_t Logout(HWND hWnd) { return YOA_Logout(hWnd); }
  int32_t UnregistAutoWithWindow(HWND hWnd) { return YOA_UnregistAutoWithWindow(hWnd); }
  int32_t SetConfig(int32_t nKey, int32_t nValue) { return YOA_SetConfig(nKey, nValue); }
  int32_t SetTimeout(int32_t nInterval) { return YOA_SetTimeout(nInterval); }
  int32_t ReleaseData(int32_t nRequestID) { return YOA_ReleaseData(nRequestID); }
  int32_t UnregistAutoWithReqID(int32_t nReqID) { return YOA_UnregistAutoWithReqID(nReqID); }
  int32_t GetCodeCount(int32_t nMarketType) { return YOA_GetCodeCount(nMarketType); }
  int32_t Login(HWND hWnd, const std::string& pszUserID, const std::string& pszUserPW,
                const std::string& pszCertPW);
  int32_t Request(HWND hWnd, const std::string& pszDSOID, bool bReleaseData, int32_t nNextReqID);
  int32_t RegistAuto(HWND hWnd, const std::string& pszAutoID);
  int32_t UnregistAuto(HWND hWnd, const std::string& pszAutoID);
  int32_t UnregistAutoWithKey(HWND hWnd, const std::string& pszAutoID, const std::string& pszKeys);
  int32_t SetTRInfo(const std::string& pszDSOID, const std::string& pszBlockName);
  int32_t GetRowCount(const std::string& pszDSOID, const std::string& pszBlockName);
  int32_t GetRowCountByReqID(int32_t nReqID, const std::string& pszBlockName);

  int32_t SetTRFieldString(const std::string& d, const std::string& b, const std::string& f,
                           const std::string& v, int32_t o);
  int32_t SetTRFieldLong(const std::string& d, const std::string& b, const std::string& f,
                         int32_t v, int32_t o);
  int32_t SetTRFieldLong64(const std::string& d, const std::string& b, const std::string& f,
                           int64_t v, int32_t o);
  int32_t SetTRFieldDouble(const std::string& d, const std::string& b, const std::string& f,
                           double v, int32_t o);
  int32_t SetTRFieldFloat(const std::string& d, const std::string& b, const std::string& f, float v,
                          int32_t o);
  int32_t SetTRFieldWord(const std::string& d, const std::string& b, const std::string& f,
                         uint16_t v, int32_t o);
  int32_t SetTRFieldByte(const std::string& d, const std::string& b, const std::string& f,
                         uint8_t v, int32_t o);
  int32_t SetFieldString(const std::string& f, const std::string& v, int32_t o);
  int32_t SetFieldLong(const std::string& f, int32_t v, int32_t o);
  int32_t SetFieldLong64(const std::string& f, int64_t v, int32_t o);
  int32_t SetFieldDouble(const std::string& f, double v, int32_t o);
  int32_t SetFieldFloat(const std::string& f, float v, int32_t o);
  int32_t SetFieldWord(const std::string& f, uint16_t v, int32_t o);
  int32_t SetFieldByte(const std::string& f, uint8_t v, int32_t o);

  int32_t GetTRFieldAttr(const std::string& d, const std::string& b, const std::string& f,
                         uint8_t& v, int32_t o);
  int32_t GetTRFieldByte(const std::string& d, const std::string& b, const std::string& f,
                         uint8_t& v, int32_t o);
  int32_t GetTRFieldLong(const std::string& d, const std::string& b, const std::string& f,
                         int32_t& v, int32_t o);
  int32_t GetTRFieldLong64(const std::string& d, const std::string& b, const std::string& f,
                           int64_t& v, int32_t o);
  int32_t GetTRFieldDouble(const std::string& d, const std::string& b, const std::string& f,
                           double& v, int32_t o);
  int32_t GetTRFieldFloat(const std::string& d, const std::string& b, const std::string& f,
                          float& v, int32_t o);
  int32_t GetTRFieldWord(const std::string& d, const std::string& b, const std::string& f,
                         uint16_t& v, int32_t o);
  int32_t GetFieldAttr(const std::string& f, uint8_t& v, int32_t o);
  int32_t GetFieldByte(const std::string& f, uint8_t& v, int32_t o);
  int32_t GetFieldLong(const std::string& f, int32_t& v, int32_t o);
  int32_t GetFieldLong64(const std::string& f, int64_t& v, int32_t o);
  int32_t GetFieldDouble(const std::string& f, double& v, int32_t o);
  int32_t GetFieldFloat(const std::string& f, float& v, int32_t o);
  // The word is not zeroed before the call.
  int32_t GetFieldWord(const std::string& f, uint16_t& v, int32_t o);

  // The value read (0 when the library wrote nothing); the library's code is dropped.
  uint8_t GetTRFieldByteEx(const std::string& d, const std::string& b, const std::string& f,
                           int32_t o);
  int32_t GetTRFieldLongEx(const std::string& d, const std::string& b, const std::string& f,
                           int32_t o);
  int64_t GetTRFieldLong64Ex(const std::string& d, const std::string& b, const std::string& f,
                             int32_t o);
  double GetTRFieldDoubleEx(const std::string& d, const std::string& b, const std::string& f,
                            int32_t o);
  float GetTRFieldFloatEx(const std::string& d, const std::string& b, const std::string& f,
                          int32_t o);
  uint16_t GetTRFieldWordEx(const std::string& d, const std::string& b, const std::string& f,
                            int32_t o);

  // A size of 0 or less: -1 and "" without a call; else the text, trimmed.
  int32_t GetTRFieldString(const std::string& d, const std::string& b, const std::string& f,
                           std::string& AValue, int32_t nValueBufSize, int32_t o);
  std::string GetTRFieldStringEx(const std::string& d, const std::string& b, const std::string& f,
                                 int32_t nValueBufSize, int32_t o);
  int32_t GetFieldString(const std::string& f, std::string& AValue, int32_t nValueBufSize,
                         int32_t o);
  int32_t GetFieldStringByReqID(int32_t nReqID, const std::string& b, const std::string& f,
                                std::string& AValue, int32_t nValueBufSize, int32_t o);
  int32_t GetAccount(int32_t nIndex, std::string& AAcc, int32_t nAccSize);
  // Kept whole: the text followed by the buffer's zero characters.
  int32_t GetAccountInfo(int32_t nInfoType, const std::string& AAccount, std::string& AInfo,
                         int32_t nBufSize);
  int32_t GetAccountInfo2(int32_t nInfoType, const std::string& AAccount, const std::string& APwd,
                          std::string& AInfo, int32_t nBufSize);
  int32_t GetErrorMessage(int32_t nErrorCode, std::string& AMessage, int32_t nBufSize);
  std::string GetErrorMessage(int32_t nErrorCode);
  std::string GetErrorMessage();
  // The library's 8-bit text (code page 949) up to its first zero byte, trimmed.
  int32_t GetServerName(std::string& AName, int32_t nBufSize);
  int32_t GetCodeInfo(int32_t nMarketType, int32_t nInfoType, const std::string& ACode,
                      std::string& AInfo, int32_t nBufSize);
  int32_t GetCodeInfoByIndex(int32_t nMarketType, int32_t nInfoType, int32_t nIndex,
                             std::string& AInfo, int32_t nBufSize);
  // Market 0, 64 characters.
  std::string GetCodeInfo(int32_t ACodeInfoCode, int32_t AIndex);

  void Restart() { YOA_ReStart(); }

  // --- raw packet fields: a field at pData of nSize bytes whose stored kind is the low
  // byte of nType (0 UTF-16 text, 1 int32, 2 int64, 3 double, 4 float, 5/6 uint16, 7 uint8,
  // others none). A text that is no number raises EConvertError.
  static uint8_t GetPacketByte(const void* pData, int32_t nSize, int32_t nType);
  static uint16_t GetPacketWord(const void* pData, int32_t nSize, int32_t nType);
  static int32_t GetPacketLong(const void* pData, int32_t nSize, int32_t nType);
  static int64_t GetPacketLong64(const void* pData, int32_t nSize, int32_t nType);
  static float GetPacketFloat(const void* pData, int32_t nSize, int32_t nType);
  static double GetPacketDouble(const void* pData, int32_t nSize, int32_t nType);
  static std::string GetPacketString(const void* pData, int32_t nSize, int32_t nType);
  static std::string GetPacketDBLString(const void* pData, int32_t nSize, int32_t nType,
                                        int32_t nDotPos);
  static void SetPacketByte(void* pData, int32_t nSize, int32_t nType, uint8_t byteValue);
  static void SetPacketWord(void* pData, int32_t nSize, int32_t nType, uint16_t wValue);
  static void SetPacketLong(void* pData, int32_t nSize, int32_t nType, int32_t nValue);
  static void SetPacketLong64(void* pData, int32_t nSize, int32_t nType, int64_t nLValue);
  static void SetPacketFloat(void* pData, int32_t nSize, int32_t nType, float fValue);
  static void SetPacketDouble(void* pData, int32_t nSize, int32_t nType, double dLValue);
  static void SetPacketString(void* pData, int32_t nSize, int32_t nType,
                              const std::string& strValue);

  // --- text helpers (no library call)
  static std::string MyStkNameToStocCode(std::string_view AStkName);
  static std::string MyStkNameToStockName(std::string_view AStkName);
  static std::string MyOrderGubunText(std::string_view AOrderGubun);
  static TOrderType MyOrderType(std::string_view AOrderGubun);

 private:
  template <class F>
  struct TInvoker;

  HWND FHwnd = nullptr;
  void* FDllHandle = nullptr;
  bool FIsLibLoaded = false;
#define YOA_SLOT(name, params, args) TYOA_##name FYOA_##name = nullptr;
  YOA_EXPORTS(YOA_SLOT)
#undef YOA_SLOT
  std::string FDllPath;
  std::string FLibName = DefaultLibName;
  bool FIsRestartReserved = false;
  bool FAddDelimiterOnRestart;
  std::vector<std::string> FMissingExports;
};

// UTF-8 <-> UTF-16 at the library's edge.
std::u16string ToU16(std::string_view AText);
// The first ALength units (or up to the end), kept as they are (zero units included).
std::string FromU16(const char16_t* AText, size_t ALength);

}  // namespace vantora::yuanta

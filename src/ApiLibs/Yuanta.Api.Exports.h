/*
 * Every export is written once as YOA_X(name, parameter list, argument list). Code that defines
 * YOA_X and expands YOA_EXPORTS gets one expansion per export; for instance, it can build a
 * pointer type from the name and parameters and a forwarding call from the name and arguments.
 * YOA_EXPORTS puts Initial first and the rest after it, while YOA_EXPORT_INITIAL and
 * YOA_EXPORTS_REST can be expanded separately by code that handles Initial differently. Texts go
 * in as YOA_TEXT, window arguments are YoaSink pointers through the HWND alias, and getters return
 * values through pointer parameters or caller buffers with a size. The constants give the
 * library's result codes and its message ids, which are typed uint32_t like a sink's AMsg.
 */
#pragma once
// The exports of the broker's library as this program calls them: a C ABI shared object
// whose texts are NUL-terminated UTF-16, whose "window" is the address of a message sink
// (YoaSink) and whose results are 32-bit integers. One line per export, in slot order:
// YOA_X(name, parameter declarations, argument names). Included by the binding and by the
// stand-in library of the tests, so both sides agree on every signature.

#include <cstdint>

namespace vantora::yuanta {

// The window the library sends its messages to. send() may be called from any thread; it
// returns after the message was handled (the caller is blocked meanwhile).
struct YoaSink {
  // This is the first member, so it sits at the sink's address; YoaSinkMagic is the value defined
  // for it.
  uint32_t magic;
  // The sink itself is passed first, so one function can serve many sinks and reach each one's
  // state through its pointer. The message arrives as a 32-bit id plus an unsigned and a signed
  // pointer-sized parameter, and the pointer-sized result goes back to the library.
  intptr_t (*send)(YoaSink* ASink, uint32_t AMsg, uintptr_t AWParam, intptr_t ALParam);
};
using HWND = YoaSink*;
// Typed uint32_t like the magic field, so the two compare without conversion.
inline constexpr uint32_t YoaSinkMagic = 0x594F4153;  // "YOAS"

// Results and messages of the library.
inline constexpr int32_t YOA_OK = 1000;
// Each failure result differs from YOA_OK and from the others, so a 32-bit result matches at most
// one name here.
inline constexpr int32_t YOA_ERR_NOT_LOADED = 13;
inline constexpr int32_t YOA_ERR_NO_EXPORT = 12;
inline constexpr int32_t YOA_ERR_TIMEOUT = 104;
inline constexpr int32_t YOA_ERR_REQUEST_FAILED = 201;
// Named like Initial's nStartMsgID and of the same int32_t type; the receive messages below are
// numbered 2026 to 2031, just above it.
inline constexpr int32_t YOA_START_MSG_ID = 2024;
// These are uint32_t, the type of a sink's AMsg, so a handler can switch on them directly.
inline constexpr uint32_t WMU_RECEIVE_SYSTEM_MESSAGE = 2026;
inline constexpr uint32_t WMU_RECEIVE_LOGIN_RESULT = 2027;
inline constexpr uint32_t WMU_RECEIVE_LOGOUT = 2028;
inline constexpr uint32_t WMU_RECEIVE_ERROR = 2029;
// Data and real data have separate ids, so a handler can tell the two kinds apart by AMsg alone.
inline constexpr uint32_t WMU_RECEIVE_DATA = 2030;
inline constexpr uint32_t WMU_RECEIVE_REAL_DATA = 2031;
// This is 1000 above YOA_START_MSG_ID and outside 2026 to 2031, so it cannot clash with the six
// receive ids.
inline constexpr uint32_t WMU_MY_CLOSE = 3024;

}  // namespace vantora::yuanta

// Pasted into the parameter lists below as a type. Because it is const, texts passed in are not
// written through these pointers; outputs come through non-const char16_t buffers with a size
// instead, except GetServerName, which fills a char buffer.
#define YOA_TEXT const char16_t*
// YOA_Initial stands apart: the binding's raw call remembers its window.
#define YOA_EXPORT_INITIAL(YOA_X)                                                            \
  YOA_X(Initial,                                                                             \
        (YOA_TEXT szURL, HWND hWnd, YOA_TEXT szPath, int32_t nStartMsgID, int32_t bUnicode), \
        (szURL, hWnd, szPath, nStartMsgID, bUnicode))
// Initial expands first, so in slot order it takes the first slot and UnInitial the second;
// expanding YOA_EXPORT_INITIAL and then YOA_EXPORTS_REST gives the same sequence. YOA_EXPORTS_REST
// is defined below, which works because macros resolve only when expanded.
#define YOA_EXPORTS(YOA_X) YOA_EXPORT_INITIAL(YOA_X) YOA_EXPORTS_REST(YOA_X)
// Within each typed family, the suffix sets the value type: Long is int32_t, Long64 is int64_t,
// Word is uint16_t and Byte is uint8_t, plus Double and Float. SetTRField* and GetTRField* take
// two more texts than SetField* and GetField*. Setters take values, getters write through
// pointers, and string getters fill a caller buffer of the given size. The ByReqID getters,
// ReleaseData and UnregistAutoWithReqID take a request id instead, while Request and RequestData
// take nNextReqID, the value the trading sender passes as ANextReqId.
#define YOA_EXPORTS_REST(YOA_X)                                                                  \
  YOA_X(UnInitial, (), ())                                                                       \
  YOA_X(SetHWnd, (HWND hWnd), (hWnd))                                                            \
  YOA_X(SetConfig, (int32_t nKey, int32_t nValue), (nKey, nValue))                               \
  YOA_X(IsConnect, (), ())                                                                       \
  YOA_X(Disconnect, (), ())                                                                      \
  YOA_X(Login, (HWND hWnd, YOA_TEXT pszUserID, YOA_TEXT pszUserPW, YOA_TEXT pszCertPW),          \
        (hWnd, pszUserID, pszUserPW, pszCertPW))                                                 \
  YOA_X(Logout, (HWND hWnd), (hWnd))                                                             \
  YOA_X(Request, (HWND hWnd, YOA_TEXT pszDSOID, int32_t bReleaseData, int32_t nNextReqID),       \
        (hWnd, pszDSOID, bReleaseData, nNextReqID))                                              \
  YOA_X(RequestData,                                                                             \
        (HWND hWnd, YOA_TEXT pszDSOID, void* lpData, int32_t nDataSize, int32_t bReleaseData,    \
         int32_t nNextReqID),                                                                    \
        (hWnd, pszDSOID, lpData, nDataSize, bReleaseData, nNextReqID))                           \
  YOA_X(SetTRFieldString, (YOA_TEXT d, YOA_TEXT b, YOA_TEXT f, YOA_TEXT v, int32_t o),           \
        (d, b, f, v, o))                                                                         \
  YOA_X(SetTRFieldLong, (YOA_TEXT d, YOA_TEXT b, YOA_TEXT f, int32_t v, int32_t o),              \
        (d, b, f, v, o))                                                                         \
  YOA_X(SetTRFieldLong64, (YOA_TEXT d, YOA_TEXT b, YOA_TEXT f, int64_t v, int32_t o),            \
        (d, b, f, v, o))                                                                         \
  YOA_X(SetTRFieldDouble, (YOA_TEXT d, YOA_TEXT b, YOA_TEXT f, double v, int32_t o),             \
        (d, b, f, v, o))                                                                         \
  YOA_X(SetTRFieldFloat, (YOA_TEXT d, YOA_TEXT b, YOA_TEXT f, float v, int32_t o),               \
        (d, b, f, v, o))                                                                         \
  YOA_X(SetTRFieldWord, (YOA_TEXT d, YOA_TEXT b, YOA_TEXT f, uint16_t v, int32_t o),             \
        (d, b, f, v, o))                                                                         \
  YOA_X(SetTRFieldByte, (YOA_TEXT d, YOA_TEXT b, YOA_TEXT f, uint8_t v, int32_t o),              \
        (d, b, f, v, o))                                                                         \
  YOA_X(SetTRInfo, (YOA_TEXT d, YOA_TEXT b), (d, b))                                             \
  YOA_X(SetFieldString, (YOA_TEXT f, YOA_TEXT v, int32_t o), (f, v, o))                          \
  YOA_X(SetFieldLong, (YOA_TEXT f, int32_t v, int32_t o), (f, v, o))                             \
  YOA_X(SetFieldLong64, (YOA_TEXT f, int64_t v, int32_t o), (f, v, o))                           \
  YOA_X(SetFieldDouble, (YOA_TEXT f, double v, int32_t o), (f, v, o))                            \
  YOA_X(SetFieldFloat, (YOA_TEXT f, float v, int32_t o), (f, v, o))                              \
  YOA_X(SetFieldWord, (YOA_TEXT f, uint16_t v, int32_t o), (f, v, o))                            \
  YOA_X(SetFieldByte, (YOA_TEXT f, uint8_t v, int32_t o), (f, v, o))                             \
  YOA_X(GetRowCount, (YOA_TEXT d, YOA_TEXT b), (d, b))                                           \
  YOA_X(GetTRFieldAttr, (YOA_TEXT d, YOA_TEXT b, YOA_TEXT f, uint8_t * v, int32_t o),            \
        (d, b, f, v, o))                                                                         \
  YOA_X(GetTRFieldString,                                                                        \
        (YOA_TEXT d, YOA_TEXT b, YOA_TEXT f, char16_t* buf, int32_t size, int32_t o),            \
        (d, b, f, buf, size, o))                                                                 \
  YOA_X(GetTRFieldLong, (YOA_TEXT d, YOA_TEXT b, YOA_TEXT f, int32_t * v, int32_t o),            \
        (d, b, f, v, o))                                                                         \
  YOA_X(GetTRFieldLong64, (YOA_TEXT d, YOA_TEXT b, YOA_TEXT f, int64_t * v, int32_t o),          \
        (d, b, f, v, o))                                                                         \
  YOA_X(GetTRFieldDouble, (YOA_TEXT d, YOA_TEXT b, YOA_TEXT f, double* v, int32_t o),            \
        (d, b, f, v, o))                                                                         \
  YOA_X(GetTRFieldFloat, (YOA_TEXT d, YOA_TEXT b, YOA_TEXT f, float* v, int32_t o),              \
        (d, b, f, v, o))                                                                         \
  YOA_X(GetTRFieldWord, (YOA_TEXT d, YOA_TEXT b, YOA_TEXT f, uint16_t * v, int32_t o),           \
        (d, b, f, v, o))                                                                         \
  YOA_X(GetTRFieldByte, (YOA_TEXT d, YOA_TEXT b, YOA_TEXT f, uint8_t * v, int32_t o),            \
        (d, b, f, v, o))                                                                         \
  YOA_X(GetFieldAttr, (YOA_TEXT f, uint8_t * v, int32_t o), (f, v, o))                           \
  YOA_X(GetFieldString, (YOA_TEXT f, char16_t* buf, int32_t size, int32_t o), (f, buf, size, o)) \
  YOA_X(GetFieldLong, (YOA_TEXT f, int32_t * v, int32_t o), (f, v, o))                           \
  YOA_X(GetFieldLong64, (YOA_TEXT f, int64_t * v, int32_t o), (f, v, o))                         \
  YOA_X(GetFieldDouble, (YOA_TEXT f, double* v, int32_t o), (f, v, o))                           \
  YOA_X(GetFieldFloat, (YOA_TEXT f, float* v, int32_t o), (f, v, o))                             \
  YOA_X(GetFieldWord, (YOA_TEXT f, uint16_t * v, int32_t o), (f, v, o))                          \
  YOA_X(GetFieldByte, (YOA_TEXT f, uint8_t * v, int32_t o), (f, v, o))                           \
  YOA_X(RegistAuto, (HWND hWnd, YOA_TEXT pszAutoID), (hWnd, pszAutoID))                          \
  YOA_X(UnregistAuto, (HWND hWnd, YOA_TEXT pszAutoID), (hWnd, pszAutoID))                        \
  YOA_X(UnregistAutoWithKey, (HWND hWnd, YOA_TEXT pszAutoID, YOA_TEXT pszKeys),                  \
        (hWnd, pszAutoID, pszKeys))                                                              \
  YOA_X(UnregistAutoWithReqID, (int32_t nReqID), (nReqID))                                       \
  YOA_X(UnregistAutoWithWindow, (HWND hWnd), (hWnd))                                             \
  YOA_X(GetRowCountByReqID, (int32_t nReqID, YOA_TEXT b), (nReqID, b))                           \
  YOA_X(GetFieldStringByReqID,                                                                   \
        (int32_t nReqID, YOA_TEXT b, YOA_TEXT f, char16_t* buf, int32_t size, int32_t o),        \
        (nReqID, b, f, buf, size, o))                                                            \
  YOA_X(ReleaseData, (int32_t nRequestID), (nRequestID))                                         \
  YOA_X(GetAccountCount, (), ())                                                                 \
  YOA_X(GetAccount, (int32_t nIndex, char16_t* buf, int32_t size), (nIndex, buf, size))          \
  YOA_X(GetAccountInfo, (int32_t nInfoType, YOA_TEXT acc, char16_t* buf, int32_t size),          \
        (nInfoType, acc, buf, size))                                                             \
  YOA_X(GetAccountInfo2,                                                                         \
        (int32_t nInfoType, YOA_TEXT acc, YOA_TEXT pwd, char16_t* buf, int32_t size),            \
        (nInfoType, acc, pwd, buf, size))                                                        \
  YOA_X(GetServerName, (char* buf, int32_t size), (buf, size))                                   \
  YOA_X(GetLastError, (), ())                                                                    \
  YOA_X(GetErrorMessage, (int32_t nErrorCode, char16_t* buf, int32_t size),                      \
        (nErrorCode, buf, size))                                                                 \
  YOA_X(GetCodeCount, (int32_t nMarketType), (nMarketType))                                      \
  YOA_X(GetCodeInfoByIndex,                                                                      \
        (int32_t nMarketType, int32_t nInfoType, int32_t nIndex, char16_t* buf, int32_t size),   \
        (nMarketType, nInfoType, nIndex, buf, size))                                             \
  YOA_X(GetCodeInfo,                                                                             \
        (int32_t nMarketType, int32_t nInfoType, YOA_TEXT code, char16_t* buf, int32_t size),    \
        (nMarketType, nInfoType, code, buf, size))                                               \
  YOA_X(SetTimeout, (int32_t nInterval), (nInterval))

// Stand-in for the code-lookup library, for the tests only: the eight exports, answering
// nothing of substance (no caller uses them yet).
#include <cstdint>

extern "C" {
int32_t OpCodeAPI_GetExpCode1() { return 0; }
int32_t OpCodeAPI_GetShCode() { return 0; }
int32_t OpCodeAPI_GetShCodeByName() { return 0; }
int32_t OpCodeAPI_GetNameByCode() { return 0; }
int32_t OpCodeAPI_GetUpjongByCode() { return 0; }
int32_t OpCodeAPI_GetFutShCode() { return 0; }
int32_t OpCodeAPI_GetOptionATMPrice() { return 0; }
int32_t OpCodeAPI_GetOptShCode() { return 0; }
}

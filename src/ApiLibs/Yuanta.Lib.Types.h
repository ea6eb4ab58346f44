#pragma once
// Value types of the broker bridges. The HTS flavour (namespace hts) and the trading flavour
// (namespace oalib) repeat most names; each keeps its own, one byte each.

#include <cstdint>
#include <string>

#include "Platform.Types.h"
#include "Yuanta.Dll.Api.h"

namespace vantora {

namespace hts {

enum class TTradeSignalType : uint8_t { tstTodayPicks, tst369Pro, tstFinder };
using yuanta::TOrderType;  // otBid, otAsk
enum class TOrderReqType : uint8_t { ortMesu, ortMedo };
enum class TForceTradeType : uint8_t { ftNone, ftProfit, ftLoss };
enum class TMarketStatus : uint8_t { msNone, msOpened, msSHogaTime, msClosed };
enum class TStockMarketType : uint8_t { smKospi, smKosdaq };
enum class TSendErrType : uint8_t { setUnknown, setLimit };

// Which broker API server the HTS bridge uses, and which logic it runs.
enum class TYuantaServerType : uint8_t { ystReal, ystSimul, ystDev, ystStaging };
enum class TLogicType : uint8_t { logicRelease, logicExpt };

// A signal's value 11 means "on"; every other value "off".
inline bool SignalStateFromValue(int32_t AValue) { return AValue == 11; }

// One execution of a stock as the HTS bridge reports it to its listeners.
struct TCheItem {
  std::string SC;  // stock code
  std::string SN;  // stock name
  int32_t CH = 0;  // change against the previous close
  double CR = 0;   // change rate, percent
  TDateTime T = 0;
  int32_t O = 0;
  int32_t H = 0;
  int32_t L = 0;
  int32_t C = 0;  // price of the execution
  int32_t V = 0;
  int32_t OT = 0;  // which side started the execution
  double CS = 0;   // execution strength

  static TCheItem Create(const std::string& AStockCode, const std::string& AStockName,
                         int32_t AChange, double AChangeRate, TDateTime AT, int32_t AO, int32_t AH,
                         int32_t AL, int32_t AC, int32_t AV, int32_t ACheOrderType,
                         double ACheRate) {
    return TCheItem{AStockCode, AStockName, AChange, AChangeRate,   AT,      AO, AH,
                    AL,         AC,         AV,      ACheOrderType, ACheRate};
  }
};

// Receives executions.
class TCheItemEvent {
 public:
  virtual ~TCheItemEvent() = default;
  virtual void OnCheItem(const TCheItem& ACheItem) = 0;
};

}  // namespace hts

namespace oalib {

using yuanta::TOrderType;
enum class TOrderReqType : uint8_t { ortMesu, ortMedo, ortModify };
using hts::TMarketStatus;
using hts::TSendErrType;
using hts::TStockMarketType;

}  // namespace oalib

}  // namespace vantora

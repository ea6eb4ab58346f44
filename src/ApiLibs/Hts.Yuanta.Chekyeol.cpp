/*
 * Fills and copies a stock's execution record and keeps its integer volumes in step with their
 * texts. Update writes every field from one feed message and then parses VolumeText and NowVolText
 * into Volume and NowVol. TChekyeols::Add runs that under the collection's recursive lock on its
 * single reused record and returns it. Each Add therefore overwrites the record that the previous
 * caller received.
 */
#include "Hts.Yuanta.Chekyeol.h"

#include <charconv>

#include "Utils.MyDebug.h"

namespace vantora::hts {
namespace {

// Parses a whole decimal int32 from text that may carry a leading plus sign; anything else yields
// 0.
int32_t IntOrZero(const std::string& AText) {
  std::string_view s = AText;
  // from_chars accepts a leading minus but not a plus, so the plus is stripped first: "+1500"
  // reads 1500 and "-20" reads -20.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int32_t v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Yields 0 for empty text, for text that is not a number or overflows int32, and for trailing
  // characters. For example, "12a" stops at 'a', so p falls short of the end and the result is 0;
  // " 12" fails outright because from_chars does not skip blanks.
  return s.empty() || ec != std::errc() || p != s.data() + s.size() ? 0 : v;
}

}  // namespace

// Stores each argument as given, with no checks; signs are kept apart from their prices.
void TChekyeol::Update(int32_t ACurJukaSign, int32_t ACurJuka, int32_t ADebi, double ADebiRate,
                       const std::string& AVolumeText, int32_t AStartJukaSign, int32_t AStartJuka,
                       int32_t AHighJukaSign, int32_t AHighJuka, int32_t ALowJukaSign,
                       int32_t ALowJuka, const std::string& ATime2Text,
                       const std::string& ACurJukaText, char ANowVolSign,
                       const std::string& ANowVolText, int32_t AUpJuka, int32_t ADownJuka,
                       int32_t APrevLastJuka, double AChegyulRate, bool AIsRealtimeData) {
  CurJukaSign = ACurJukaSign;
  CurJuka = ACurJuka;
  Debi = ADebi;
  DebiRate = ADebiRate;
  VolumeText = AVolumeText;
  StartJukaSign = AStartJukaSign;
  StartJuka = AStartJuka;
  HighJukaSign = AHighJukaSign;
  HighJuka = AHighJuka;
  LowJukaSign = ALowJukaSign;
  LowJuka = ALowJuka;
  Time2Text = ATime2Text;
  CurJukaText = ACurJukaText;
  NowVolSign = ANowVolSign;
  NowVolText = ANowVolText;
  UpJuka = AUpJuka;
  DownJuka = ADownJuka;
  PrevLastJuka = APrevLastJuka;
  ChegyulRate = AChegyulRate;
  FIsRealtimeData = AIsRealtimeData;
  // Derived last, from the texts just stored, so Volume and NowVol match the new VolumeText and
  // NowVolText.
  Volume = IntOrZero(VolumeText);
  NowVol = IntOrZero(NowVolText);
}

// A null source leaves this record unchanged. Volume and NowVol are copied, not reparsed.
void TChekyeol::Assign(const TChekyeol* AChekyeol) {
  if (!AChekyeol) return;
  const TChekyeol& c = *AChekyeol;
  CurJukaSign = c.CurJukaSign;
  CurJuka = c.CurJuka;
  Debi = c.Debi;
  DebiRate = c.DebiRate;
  VolumeText = c.VolumeText;
  Volume = c.Volume;
  StartJukaSign = c.StartJukaSign;
  StartJuka = c.StartJuka;
  HighJukaSign = c.HighJukaSign;
  HighJuka = c.HighJuka;
  LowJukaSign = c.LowJukaSign;
  LowJuka = c.LowJuka;
  Time2Text = c.Time2Text;
  CurJukaText = c.CurJukaText;
  NowVolSign = c.NowVolSign;
  NowVolText = c.NowVolText;
  NowVol = c.NowVol;
  UpJuka = c.UpJuka;
  DownJuka = c.DownJuka;
  PrevLastJuka = c.PrevLastJuka;
}

// Zeroes the prices, signs and texts. Volume, NowVol, UpJuka, DownJuka, PrevLastJuka, ChegyulRate,
// the realtime flag and Memesu keep their values.
void TChekyeol::Clear() {
  CurJukaSign = CurJuka = Debi = 0;
  DebiRate = 0;
  VolumeText.clear();
  StartJukaSign = StartJuka = HighJukaSign = HighJuka = LowJukaSign = LowJuka = 0;
  Time2Text.clear();
  CurJukaText.clear();
  NowVolSign = '\0';
  NowVolText.clear();
}

// Logs every field on one line. Texts pass through LogSafeText, and NowVolSign is widened through
// unsigned char, so a byte above 127 prints as 128..255 rather than as a negative number.
void TChekyeol::DebugOutput() const {
  TMyDebug::Instance().DebugOutput(
      "Chekyeol|CurJukaSign:%d, CurJuka:%d, Debi:%d, DebiRate:%.2f, VolumeText:%s, "
      "StartJukaSign:%d, StartJuka:%d, HighJukaSign:%d, HighJuka:%d, LowJukaSign:%d, "
      "LowJuka:%d, Time2Text:%s, CurJukaText:%s, NowVolSign:%d, NowVolText:%s, Volume:%d, "
      "NowVol:%d, UpJuka:%d, DownJuka:%d, LastPrevJuka:%d",
      {CurJukaSign, CurJuka, Debi, DebiRate, LogSafeText(VolumeText), StartJukaSign, StartJuka,
       HighJukaSign, HighJuka, LowJukaSign, LowJuka, LogSafeText(Time2Text),
       LogSafeText(CurJukaText), static_cast<int32_t>(static_cast<unsigned char>(NowVolSign)),
       LogSafeText(NowVolText), Volume, NowVol, UpJuka, DownJuka, PrevLastJuka},
      true, false, "");
}

// Overwrites the one last-record object instead of appending, and FList is not touched here.
TChekyeol* TChekyeols::Add(int32_t ACurJukaSign, int32_t ACurJuka, int32_t ADebi, double ADebiRate,
                           const std::string& AVolumeText, int32_t AStartJukaSign,
                           int32_t AStartJuka, int32_t AHighJukaSign, int32_t AHighJuka,
                           int32_t ALowJukaSign, int32_t ALowJuka, const std::string& ATime2Text,
                           const std::string& ACurJukaText, char ANowVolSign,
                           const std::string& ANowVolText, int32_t AUpJuka, int32_t ADownJuka,
                           int32_t APrevLastJuka, double AChegyulRate, bool AIsRealtimeData) {
  // The lock is recursive, so a thread already holding it through Lock() can call Add without
  // deadlock. The returned pointer stays valid after the lock is released, but the next Add
  // rewrites its contents.
  std::lock_guard lock(FLock);
  FLastCheckyeol->Update(ACurJukaSign, ACurJuka, ADebi, ADebiRate, AVolumeText, AStartJukaSign,
                         AStartJuka, AHighJukaSign, AHighJuka, ALowJukaSign, ALowJuka, ATime2Text,
                         ACurJukaText, ANowVolSign, ANowVolText, AUpJuka, ADownJuka,
                         APrevLastJuka, AChegyulRate, AIsRealtimeData);
  return FLastCheckyeol.get();
}

// An index below 0, or at or past the list size, returns null.
TChekyeol* TChekyeols::GetItems(int32_t AIndex) {
  std::lock_guard lock(FLock);
  if (AIndex < 0 || AIndex >= static_cast<int32_t>(FList.size())) return nullptr;
  return FList[AIndex].get();
}

int32_t TChekyeols::Count() {
  std::lock_guard lock(FLock);
  return static_cast<int32_t>(FList.size());
}

}  // namespace vantora::hts

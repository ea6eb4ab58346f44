#pragma once
// Small helpers of the market data model tests: message recorders, log capture, dates.

#include <boost/json/array.hpp>
#include <boost/json/parse.hpp>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform.DateTime.h"
#include "Platform.MessageManager.h"
#include "Utils.JsonHelper.h"
#include "Utils.MyDebug.h"

namespace vantora::test {

// Copies of every message of type M sent while it lives.
template <class M>
class TMsgRecorder {
 public:
  TMsgRecorder()
      : FSub(SubscribeScoped<M>(TMessageManager::DefaultManager(),
                                [this](const M& AMsg) { Items.push_back(AMsg); })) {}
  std::vector<M> Items;
  size_t Count() const { return Items.size(); }

 private:
  TMessageSubscription FSub;
};

// Every log line written through the debug route while it lives.
class TLogCapture {
 public:
  struct TLine {
    std::string Message;
    std::string Tag;
  };
  TLogCapture() {
    TMyDebug::Instance().OnLog = [this](const void*, int, const std::string& AMessage,
                                        const std::string& ATag) {
      Lines.push_back({AMessage, ATag});
    };
  }
  ~TLogCapture() {
    if (TSingleton<TMyDebug>::Assigned()) TMyDebug::Instance().OnLog = nullptr;
  }
  bool Has(const std::string& APart, const std::string& ATag) const {
    for (const auto& l : Lines)
      if (l.Tag == ATag && l.Message.find(APart) != std::string::npos) return true;
    return false;
  }
  std::vector<TLine> Lines;
};

// Unix seconds of 00:00 of a day.
inline uint32_t DU(int AYear, int AMonth, int ADay) {
  return static_cast<uint32_t>(DateToUnix(EncodeDate(AYear, AMonth, ADay)));
}

inline boost::json::array JA(const char* AText) { return boost::json::parse(AText).as_array(); }

}  // namespace vantora::test

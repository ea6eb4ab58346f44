#pragma once
// The brokerage event hub. Stores, the brokerage core and the broker bridges post typed
// events; trading views, order windows and the trading core subscribe by the payload type.
// Delivery is synchronous on the posting thread, in registration order. A subscriber may
// register or unregister during a delivery: the delivery walks the subscriptions that
// existed when the post began and skips those removed since.
//
// Records travel as a copy; objects of the brokerage side (classes derived from
// TOpenApiObject: items, order books, stores) travel as a shared pointer, never a copy.
// A handler that raises is logged under "Exception" and the later handlers still get the
// event: one broken view must not starve the stores and windows after it.
//
//   class TMyView : public oa::IOpenApiSubscriber {
//     void GetOpenApiSubscriptions(oa::TOpenApiSubscriptions& AList) override {
//       AList.Add(this, &TMyView::OnMicheItemEvent);
//     }
//     void OnMicheItemEvent(const oa::TOpenApiEvent<oa::TMicheItem>& AEvent);
//   };

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "Module.Events.Table.h"
#include "OpenApi.Events.Types.h"
#include "OpenApi.Types.h"
#include "Platform.Singletons.h"

namespace vantora::oa {

enum class TOpenApiEventType : uint8_t {
  etNone,
  etExecute,
  etAdd,
  etUpdate,
  etDelete,
  etBeginUpdate,
  etEndUpdate,
  etLocalEvent
};

inline constexpr TCaptionTable<TOpenApiEventType, 8> OpenApiEventTypeNames(
    {"", "실행", "추가", "수정", "삭제", "BeginUpdate", "EndUpdate", "로컬이벤트"});

// A payload wrapped with an event type of its own (posted with etNone).
template <class T>
struct TLocalEvent {
  TOpenApiEventType EventType = TOpenApiEventType::etNone;
  T Data{};
  static TLocalEvent Create(TOpenApiEventType AEventType, const T& AData) {
    return TLocalEvent{AEventType, AData};
  }
};

// Base of every object of the brokerage side that travels by reference.
class TOpenApiObject {
 public:
  virtual ~TOpenApiObject() = default;
};

// What an event of payload type T carries.
template <class T>
using TOpenApiPayload =
    std::conditional_t<std::is_base_of_v<TOpenApiObject, T>, std::shared_ptr<T>, T>;

class TOpenApiEventBase {
 public:
  TOpenApiEventBase(const void* ASender, TOpenApiEventType AEventType)
      : FEventType(AEventType),
        FEventTypeName(OpenApiEventTypeNames[AEventType]),
        FSender(ASender) {}
  virtual ~TOpenApiEventBase() = default;

  TOpenApiEventType EventType() const { return FEventType; }
  const std::string& EventTypeName() const { return FEventTypeName; }
  const void* Sender() const { return FSender; }  // not owned

 private:
  TOpenApiEventType FEventType;
  std::string FEventTypeName;
  const void* FSender;
};

template <class T>
class TOpenApiEvent : public TOpenApiEventBase {
 public:
  TOpenApiEvent(const void* ASender, TOpenApiEventType AEventType, TOpenApiPayload<T> AData)
      : TOpenApiEventBase(ASender, AEventType), FData(std::move(AData)) {}
  const TOpenApiPayload<T>& Data() const { return FData; }

 private:
  TOpenApiPayload<T> FData;
};

// The handlers an object declares when it registers.
class TOpenApiSubscriptions : public TSubscriptionList<TOpenApiEventBase, TOpenApiEvent> {};

class IOpenApiSubscriber {
 public:
  virtual ~IOpenApiSubscriber() = default;
  // Declares every handler of the object; declaring none is allowed (it then gets nothing).
  virtual void GetOpenApiSubscriptions(TOpenApiSubscriptions& AList) = 0;
};

class TOpenApiEvents {
  friend class TSingleton<TOpenApiEvents>;

 public:
  static TOpenApiEvents& Instance() { return TSingleton<TOpenApiEvents>::Instance(); }
  TOpenApiEvents(const TOpenApiEvents&) = delete;
  TOpenApiEvents& operator=(const TOpenApiEvents&) = delete;

  // A second registration of the same object changes nothing.
  void RegisterSubscriber(IOpenApiSubscriber* ASubscriber);
  bool IsRegistered(IOpenApiSubscriber* ASubscriber) const;
  void Unregister(IOpenApiSubscriber* ASubscriber);

  // Delivers the event to every subscriber of its exact class.
  void PostEvent(const TOpenApiEventBase& AEvent);

  template <class T>
  void Post(const void* ASender, TOpenApiEventType AEventType, const std::shared_ptr<T>& AData) {
    PostEvent(TOpenApiEvent<T>(ASender, AEventType, AData));
  }
  template <class T>
  void Post(const void* ASender, TOpenApiEventType AEventType, const T& AData) {
    static_assert(!std::is_base_of_v<TOpenApiObject, T>, "objects travel by shared pointer");
    PostEvent(TOpenApiEvent<T>(ASender, AEventType, AData));
  }
  template <class T>
  void Post(const void* ASender, const T& AData) {
    Post(ASender, TOpenApiEventType::etNone, AData);
  }

  // Wraps the data in a TLocalEvent<T> of that type; sender: the hub, etNone.
  template <class T>
  void PostLocalEvent(TOpenApiEventType AEventType, const T& AData) {
    Post(this, TOpenApiEventType::etNone, TLocalEvent<T>::Create(AEventType, AData));
  }

  void PostMySettings(int32_t AKey, std::string_view AValue);
  void PostMySettings(int32_t AKey, const char* AValue) {
    PostMySettings(AKey, std::string_view(AValue ? AValue : ""));
  }
  void PostMySettings(int32_t AKey, int32_t AValue);
  void PostMySettings(int32_t AKey, bool AValue);
  void PostMySettings(int32_t AKey, double AValue);

  void PostSendCmd(int32_t AMainCmd, int32_t ASubCmd, int64_t ACmdWParam, int64_t ACmdLParam,
                   const std::string& ACmdParamText, const std::string& ACmdParamText2,
                   bool AEncrypt, bool ACompress, const boost::json::object* ADataJO);
  void PostPublishChannelCmd(const std::string& AChannelId, int32_t ASubCmd, int64_t ACmdWParam,
                             int64_t ACmdLParam, const std::string& ACmdParamText2, bool AEncrypt,
                             bool ACompress, const boost::json::object* ADataJO);
  void PostRegRealtimeItemCode(const std::string& AItemCode, bool AIsRegister);
  void PostSimpleDataEvent(const void* ASender, int32_t AEventId, bool AValue, int32_t AValueI);
  void PostSimpleJOEvent(const void* ASender, int32_t AEventId, const boost::json::object* AJO);
  void PostValueChanged(const std::string& ATargetUserId, int32_t ASubCmd, int64_t AWParam,
                        int64_t ALParam, const std::string& AParamText1,
                        const std::string& AParamText2);
  void PostValueChanged(const std::string& ATargetUserId, int32_t AKey, int64_t AValue);

  void PostValueChangedUserMaxTradeAmt(const std::string& ATargetUserId, int64_t AValue);
  void PostValueChangedUserMaxTradeAmtLimit(const std::string& ATargetUserId, int64_t AValue);
  void PostValueChangedUserSellOffset(const std::string& ATargetUserId, int64_t AValue);
  void PostValueChangedUserBuyOffset(const std::string& ATargetUserId, int64_t AValue);
  void PostValueChangedUserMaxPerStockAmt(const std::string& ATargetUserId, int64_t AValue);
  void PostValueChangedUserUnpaidAmtEnabled(const std::string& ATargetUserId, bool AValue);
  void PostValueChangedUserBuyMultipleRatio(const std::string& ATargetUserId, double AValue);

 private:
  TOpenApiEvents() = default;

  TSubscriberTable<IOpenApiSubscriber, TOpenApiEventBase> FTable;
};

// The process-wide hub.
inline TOpenApiEvents& OpenApiEvents() { return TOpenApiEvents::Instance(); }

}  // namespace vantora::oa

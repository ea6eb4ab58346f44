#pragma once
// The window the broker's library sends its messages to. The library may send from any
// thread and waits until the message was handled; the handler always runs on the thread
// that created the sink (the main thread), so the bridge never touches the library or its
// stores from a library thread. A handler that raises is logged and answers 0.

#include <QObject>
#include <cstdint>
#include <functional>

#include "Yuanta.Api.Exports.h"

namespace vantora::yuanta {

class TYoaMessageSink : public QObject {
 public:
  using THandler = std::function<intptr_t(uint32_t AMsg, uintptr_t AWParam, intptr_t ALParam)>;

  explicit TYoaMessageSink(THandler AHandler);
  ~TYoaMessageSink() override;
  TYoaMessageSink(const TYoaMessageSink&) = delete;
  TYoaMessageSink& operator=(const TYoaMessageSink&) = delete;

  // What the library is given as its window.
  HWND Handle() { return &FSink.Sink; }

 private:
  struct TSinkBlock {
    YoaSink Sink;
    TYoaMessageSink* Owner;
  };
  static intptr_t Send(YoaSink* ASink, uint32_t AMsg, uintptr_t AWParam, intptr_t ALParam);
  intptr_t Handle(uint32_t AMsg, uintptr_t AWParam, intptr_t ALParam);

  THandler FHandler;
  TSinkBlock FSink;
};

}  // namespace vantora::yuanta

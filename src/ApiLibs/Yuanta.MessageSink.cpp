#include "Yuanta.MessageSink.h"

#include <QMetaObject>
#include <QThread>

#include "Platform.Guard.h"

namespace vantora::yuanta {

TYoaMessageSink::TYoaMessageSink(THandler AHandler)
    : FHandler(std::move(AHandler)), FSink{{YoaSinkMagic, &TYoaMessageSink::Send}, this} {}

TYoaMessageSink::~TYoaMessageSink() {
  // A late send from the library finds no magic and is answered with 0.
  FSink.Sink.magic = 0;
}

intptr_t TYoaMessageSink::Send(YoaSink* ASink, uint32_t AMsg, uintptr_t AWParam, intptr_t ALParam) {
  if (!ASink || ASink->magic != YoaSinkMagic) return 0;
  TYoaMessageSink* self = reinterpret_cast<TSinkBlock*>(ASink)->Owner;
  if (QThread::currentThread() == self->thread()) return self->Handle(AMsg, AWParam, ALParam);
  // Like a window message sent from another thread: handled on the owner's thread while
  // the sender waits (pointers in ALParam stay valid for the call).
  intptr_t result = 0;
  QMetaObject::invokeMethod(
      self, [&] { result = self->Handle(AMsg, AWParam, ALParam); }, Qt::BlockingQueuedConnection);
  return result;
}

intptr_t TYoaMessageSink::Handle(uint32_t AMsg, uintptr_t AWParam, intptr_t ALParam) {
  intptr_t result = 0;
  Guarded("TYoaMessageSink.Handle", [&] {
    if (FHandler) result = FHandler(AMsg, AWParam, ALParam);
  });
  return result;
}

}  // namespace vantora::yuanta

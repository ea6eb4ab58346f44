/*
 * Checks that a message sink runs library messages on the Qt main thread. A message sent on the
 * calling thread reaches the handler at once, and the handler's return value comes back from the
 * send. Messages sent from library worker threads arrive later through the event loop. That
 * includes one whose handler throws.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QThread>
#include <algorithm>
#include <atomic>

#include "TestSupport.h"
#include "Yuanta.Dll.Api.h"
#include "Yuanta.MessageSink.h"

namespace vantora::yuanta {
namespace {

class MessageSinkTest : public test::TVantoraTest {};

TEST_F(MessageSinkTest, MessagesFromALibraryThreadAreHandledOnTheMainThread) {
  TYuantaApi api;
  api.SetDllPath(FAKE_YOA_DIR);
  ASSERT_TRUE(api.CheckLoadLib());
  // RTLD_NOLOAD returns a handle only if CheckLoadLib has already loaded this library, so the
  // hooks looked up below belong to the copy the API uses.
  void* fake = dlopen(FAKE_YOA_DIR "/libYuantaAPI.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(fake, nullptr);
  const auto reset = reinterpret_cast<void (*)()>(dlsym(fake, "FakeYOA_Reset"));
  const auto send = reinterpret_cast<intptr_t (*)(uint32_t, uintptr_t, intptr_t, int32_t)>(
      dlsym(fake, "FakeYOA_Send"));
  reset();

  std::vector<std::pair<uint32_t, uintptr_t>> got;
  std::atomic<bool> offMain{false};
  TYoaMessageSink sink([&](uint32_t AMsg, uintptr_t AWParam, intptr_t) -> intptr_t {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) offMain = true;
    got.emplace_back(AMsg, AWParam);
    // The test still waits for three entries, so a handler that throws must not stop the sink from
    // delivering the other messages.
    if (AWParam == 99) throw std::runtime_error("handler broke");
    return 7;
  });
  EXPECT_EQ(api.Initial("", sink.Handle(), "", YOA_START_MSG_ID, 1), YOA_OK);

  EXPECT_EQ(send(WMU_RECEIVE_LOGIN_RESULT, 2, 0, 0), 7);  // same thread: at once
  send(WMU_RECEIVE_DATA, 1001, 0, 1);                     // from a worker thread
  send(WMU_RECEIVE_ERROR, 99, YOA_ERR_TIMEOUT, 1);
  ASSERT_TRUE(test::PumpUntil([&] { return got.size() == 3; }));
  // Reset is called before the flag is read and the vector is sorted, so no worker is still
  // running while they are inspected.
  reset();  // joins the library's threads
  EXPECT_FALSE(offMain);
  // The two worker threads race each other; both arrive, on the main thread.
  std::sort(got.begin() + 1, got.end());
  // Entry 0 is the same-thread message, already stored before its send returned. The sort orders
  // the last two by message id, so the expected order relies on WMU_RECEIVE_ERROR sorting before
  // WMU_RECEIVE_DATA.
  EXPECT_EQ(got[1], (std::pair<uint32_t, uintptr_t>{WMU_RECEIVE_ERROR, 99}));
  EXPECT_EQ(got[2], (std::pair<uint32_t, uintptr_t>{WMU_RECEIVE_DATA, 1001}));
  dlclose(fake);
}

}  // namespace
}  // namespace vantora::yuanta

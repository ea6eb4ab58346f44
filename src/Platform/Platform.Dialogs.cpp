/*
 * Keeps one process-wide dialog service behind a mutex: SetDialogService replaces the shared
 * pointer, and DialogService hands out the installed service or, when none is set, a static
 * service that shows nothing and answers ID::NONE or mrNone.
 */
#include "Platform.Dialogs.h"

#include <mutex>

namespace vantora {

namespace {

class TSilentDialogService final : public IDialogService {
 public:
  int MessageBox(const std::string&, const std::string&, uint32_t) override { return ID::NONE; }
  int MessageBoxTimeout(const std::string&, const std::string&, uint32_t, uint32_t) override {
    return ID::NONE;
  }
  int MessageDlg(const std::string&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) override {
    return mrNone;
  }
  void ShowMessage(const std::string&, const std::string&) override {}
};

// Function-local statics are built on first use, so the lock and the pointer exist whenever either
// public function first runs.
std::mutex& Lock() {
  static std::mutex m;
  return m;
}
std::shared_ptr<IDialogService>& Current() {
  static std::shared_ptr<IDialogService> s;
  return s;
}

}  // namespace

void SetDialogService(std::shared_ptr<IDialogService> AService) {
  std::lock_guard lock(Lock());
  Current() = std::move(AService);
}

IDialogService& DialogService() {
  static TSilentDialogService silent;
  std::lock_guard lock(Lock());
  return Current() ? *Current() : silent;
}

}  // namespace vantora

#pragma once
// The hashed list of the brokerage stores: every add, delete, update and update bracket is
// also posted on the brokerage event hub when events are enabled. Each store posts an
// event of its own item type (PostItemEvent); the bracket events carry no item.

#include "Module.HashedListEx.h"
#include "OpenApi.Events.h"

namespace vantora::oa {

template <class T>
class TOpenApiHashedList : public THashedListEx<T>, public TOpenApiObject {
  using TBase = THashedListEx<T>;

 public:
  using typename TBase::TItemPtr;

  explicit TOpenApiHashedList(bool AEventEnabled) : FEventEnabled(AEventEnabled) {}

  bool EventEnabled() const { return FEventEnabled; }
  void SetEventEnabled(bool AValue) { FEventEnabled = AValue; }

  // Posts an update of the item without calling OnUpdatedItem.
  void CheckPostUpdateEvent(const TItemPtr& AItem) {
    if (FEventEnabled) PostItemEvent(TOpenApiEventType::etUpdate, AItem);
  }

 protected:
  virtual void PostItemEvent(TOpenApiEventType AEventType, const TItemPtr& AItem) = 0;

  void DoAddItem(const TItemPtr& AItem, const std::string& AKey) override {
    TBase::DoAddItem(AItem, AKey);
    if (FEventEnabled) PostItemEvent(TOpenApiEventType::etAdd, AItem);
  }
  void DoDeleteItem(const TItemPtr& AItem, const std::string& AKey) override {
    TBase::DoDeleteItem(AItem, AKey);
    if (FEventEnabled) PostItemEvent(TOpenApiEventType::etDelete, AItem);
  }
  void DoUpdatedItem(const TItemPtr& AItem, const std::string& AKey) override {
    TBase::DoUpdatedItem(AItem, AKey);
    if (FEventEnabled) PostItemEvent(TOpenApiEventType::etUpdate, AItem);
  }
  void DoBeginUpdate() override {
    TBase::DoBeginUpdate();
    if (FEventEnabled) PostItemEvent(TOpenApiEventType::etBeginUpdate, nullptr);
  }
  void DoEndUpdate() override {
    TBase::DoEndUpdate();
    if (FEventEnabled) PostItemEvent(TOpenApiEventType::etEndUpdate, nullptr);
  }

 private:
  bool FEventEnabled = false;
};

}  // namespace vantora::oa

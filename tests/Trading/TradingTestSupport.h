#pragma once
// Records brokerage hub events as "<kind>:<event type>:<key>" lines, in delivery order.

#include <functional>
#include <string>
#include <vector>

#include "OpenApi.Events.h"

namespace vantora::test {

class TEventLog : public oa::IOpenApiSubscriber {
 public:
  using TLines = std::vector<std::string>;
  ~TEventLog() override { oa::OpenApiEvents().Unregister(this); }

  // Records events of payload T; AKey names the payload in the line.
  template <class T>
  TEventLog& Watch(const std::string& AKind,
                   std::function<std::string(const oa::TOpenApiPayload<T>&)> AKey) {
    FAdders.push_back([this, AKind, AKey](oa::TOpenApiSubscriptions& AList) {
      AList.Add<T>([this, AKind, AKey](const oa::TOpenApiEvent<T>& e) {
        Lines.push_back(AKind + ":" + e.EventTypeName() + ":" + AKey(e.Data()));
      });
    });
    return *this;
  }
  void Start() { oa::OpenApiEvents().RegisterSubscriber(this); }
  void GetOpenApiSubscriptions(oa::TOpenApiSubscriptions& AList) override {
    for (auto& add : FAdders) add(AList);
  }
  TLines Take() {
    TLines out;
    out.swap(Lines);
    return out;
  }

  TLines Lines;

 private:
  std::vector<std::function<void(oa::TOpenApiSubscriptions&)>> FAdders;
};

}  // namespace vantora::test

#pragma once
// Messages of the brokerage side that other subsystems wait for.

#include <string>

#include "Platform.MessageManager.h"

namespace vantora {

// Ends the login: sent when the account service's user-information reply has been checked.
class TMsgExpertCheckResult : public TMessageBase {
 public:
  TMsgExpertCheckResult(bool AIsValid, std::string AAccntNo, std::string AExpertCode)
      : IsValid(AIsValid), AccntNo(std::move(AAccntNo)), ExpertCode(std::move(AExpertCode)) {}
  bool IsValid = false;
  std::string AccntNo;
  std::string ExpertCode;
};

}  // namespace vantora

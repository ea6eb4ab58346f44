#pragma once
// Messages of the messenger on the process-wide message manager.

#include "Platform.MessageManager.h"

namespace vantora {

// Asks that the user settings be saved now.
class TMsgMessengerSaveSettings : public TMessageBase {};

}  // namespace vantora

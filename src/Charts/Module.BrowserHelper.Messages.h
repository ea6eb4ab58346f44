#pragma once
// Messages of the page bridge, carried on the named channels "Web2App" and "App2Web".
// Kept apart from the browser wrapper so that widget-free code can use them.

#include <boost/json/object.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "Platform.MessageManager.h"

namespace vantora {

namespace json = boost::json;

// A page called into the application: its command number and its parameters (nullptr when
// the page sent no parameter text). Listeners keep the pointer, never a reference into it.
class TMsgWeb2App : public TMessageBase {
 public:
  TMsgWeb2App(int32_t ACmd, std::shared_ptr<const json::object> AParamJO)
      : Cmd(ACmd), ParamJO(std::move(AParamJO)) {}
  int32_t Cmd = 0;
  std::shared_ptr<const json::object> ParamJO;
};

// The application passes a command number and a text to a page.
class TMsgApp2Web : public TMessageBase {
 public:
  TMsgApp2Web(int32_t ACmd, std::string AParamText) : Cmd(ACmd), ParamText(std::move(AParamText)) {}
  int32_t Cmd = 0;
  std::string ParamText;
};

}  // namespace vantora

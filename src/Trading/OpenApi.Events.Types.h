#pragma once
// Payload records exchanged over the brokerage event hub.

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <string>

namespace vantora::oa {

struct TMySettingsEvent {
  int32_t Key = 0;
  std::string ValueS;
  int64_t ValueI = 0;
  double ValueF = 0;
  bool ValueB = false;
};

struct TWSCSendCmd {
  int32_t MainCmd = 0;
  int32_t SubCmd = 0;
  int64_t CmdWParam = 0;
  int64_t CmdLParam = 0;
  std::string CmdParamText;
  std::string CmdParamText2;
  bool Encrypt = false;
  bool Compress = false;
  const boost::json::object* DataJO = nullptr;  // not owned

  static TWSCSendCmd Create(int32_t AMainCmd, int32_t ASubCmd, int64_t ACmdWParam,
                            int64_t ACmdLParam, const std::string& ACmdParamText,
                            const std::string& ACmdParamText2, bool AEncrypt, bool ACompress,
                            const boost::json::object* ADataJO) {
    return TWSCSendCmd{AMainCmd,       ASubCmd,  ACmdWParam, ACmdLParam, ACmdParamText,
                       ACmdParamText2, AEncrypt, ACompress,  ADataJO};
  }
};

struct TWSCPublishChannelCmd {
  std::string ChannelId;
  int32_t SubCmd = 0;
  int64_t CmdWParam = 0;
  int64_t CmdLParam = 0;
  std::string CmdParamText2;
  bool Encrypt = false;
  bool Compress = false;
  const boost::json::object* DataJO = nullptr;  // not owned

  static TWSCPublishChannelCmd Create(const std::string& AChannelId, int32_t ASubCmd,
                                      int64_t ACmdWParam, int64_t ACmdLParam,
                                      const std::string& ACmdParamText2, bool AEncrypt,
                                      bool ACompress, const boost::json::object* ADataJO) {
    return TWSCPublishChannelCmd{AChannelId,     ASubCmd,  ACmdWParam, ACmdLParam,
                                 ACmdParamText2, AEncrypt, ACompress,  ADataJO};
  }
};

struct TCoreApiRegRealtimeItemCode {
  std::string ItemCode;
  bool IsRegister = false;
  static TCoreApiRegRealtimeItemCode Create(const std::string& AItemCode, bool AIsRegister) {
    return TCoreApiRegRealtimeItemCode{AItemCode, AIsRegister};
  }
};

struct TValueChangedEvent {
  std::string TargetUserId;
  int32_t SubCmd = 0;
  int64_t WParam = 0;
  int64_t LParam = 0;
  std::string ParamText1;
  std::string ParamText2;
};

// The brokerage hub's simple events (the account-service bus has its own, smaller ones).
struct TSimpleEventData {
  int32_t EventID = 0;
  bool Value = false;
  int32_t ValueI = 0;
};

struct TSimpleJOEvent {
  int32_t EventID = 0;
  const boost::json::object* JO = nullptr;  // not owned
};

// A line for the trading and login windows' message areas.
struct TDisplayLog {
  std::string Text;
  std::string ErrorText;
  bool IsError = false;

  static TDisplayLog Create(const std::string& AText, bool AIsError,
                            const std::string& AErrorText) {
    return TDisplayLog{AText, AErrorText, AIsError};
  }
  // Fills the record and posts it on the hub (sender: the hub, etNone).
  void Post(const std::string& AText, bool AIsError, const std::string& AErrorText);
  // Posts the record as it stands.
  void Post() const;
  // Text, one blank and ErrorText, trimmed.
  std::string FinalMsg() const;
};

}  // namespace vantora::oa

#pragma once
// The dialog service through which widget-free code tells or asks the user something.
// The ui layer installs the Qt implementation at start-up; tests install a recorder.
// Without an installed service nothing is shown and every call answers "no answer".

#include <cstdint>
#include <memory>
#include <string>

namespace vantora {

// Message-box style flags and button ids (the values the stored callers pass).
namespace MB {
constexpr uint32_t OK = 0x0;
constexpr uint32_t OKCANCEL = 0x1;
constexpr uint32_t YESNOCANCEL = 0x3;
constexpr uint32_t YESNO = 0x4;
constexpr uint32_t ICONERROR = 0x10;
constexpr uint32_t ICONQUESTION = 0x20;
constexpr uint32_t ICONWARNING = 0x30;
constexpr uint32_t ICONINFORMATION = 0x40;
constexpr uint32_t DEFBUTTON2 = 0x100;
constexpr uint32_t SYSTEMMODAL = 0x1000;
constexpr uint32_t SETFOREGROUND = 0x10000;
constexpr uint32_t TOPMOST = 0x40000;
}  // namespace MB

namespace ID {
constexpr int NONE = 0;
constexpr int OK = 1;
constexpr int CANCEL = 2;
constexpr int YES = 6;
constexpr int NO = 7;
constexpr int TIMEOUT = 32000;  // the box closed itself
}  // namespace ID

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum class TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
  mbClose
};

// A set of TMsgDlgBtn as bits.
using TMsgDlgButtons = uint32_t;
constexpr TMsgDlgButtons Buttons(TMsgDlgBtn b) { return 1u << static_cast<unsigned>(b); }
template <class... B>
constexpr TMsgDlgButtons Buttons(TMsgDlgBtn b, B... rest) {
  return Buttons(b) | Buttons(rest...);
}

enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrClose = 8,
  mrHelp = 9,
  mrTryAgain = 10,
  mrContinue = 11,
  mrAll = 12,
  mrNoToAll = 13,
  mrYesToAll = 14
};

class IDialogService {
 public:
  virtual ~IDialogService() = default;
  // A box with the style flags of MB; returns the ID of the button pressed.
  virtual int MessageBox(const std::string& AText, const std::string& ACaption, uint32_t AType) = 0;
  // A box that closes itself after AMilliseconds; returns ID::TIMEOUT then.
  virtual int MessageBoxTimeout(const std::string& AText, const std::string& ACaption,
                                uint32_t AType, uint32_t AMilliseconds) = 0;
  // The standard dialog with a type, a button set and a default button.
  virtual int MessageDlg(const std::string& AText, TMsgDlgType AType, TMsgDlgButtons AButtons,
                         TMsgDlgBtn ADefault) = 0;
  // An information box without result.
  virtual void ShowMessage(const std::string& AText, const std::string& ATitle) = 0;
};

void SetDialogService(std::shared_ptr<IDialogService> AService);
// The installed service, or a silent one that answers ID::NONE / mrNone.
IDialogService& DialogService();

}  // namespace vantora

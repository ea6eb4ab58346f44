#pragma once
// The program's message boxes (through the installed dialog service) and the widget-free
// half of the label routines: arrows, change types and change-number texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform.Dialogs.h"
#include "Platform.Singletons.h"

namespace vantora {

// Rise/fall change type of the label routines.
constexpr int ctFlat = 0;
constexpr int ctFall = 1;
constexpr int ctRise = 2;

// Colours as blue-green-red values, as the stored settings keep them.
using TColor = uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clRed = 0x0000FF;

// Style of the self-closing boxes: set-foreground + system-modal + information, OK only.
constexpr uint32_t MB_TIMEOUT_STYLE = MB::SETFOREGROUND | MB::SYSTEMMODAL | MB::ICONINFORMATION;
// Style of the information box: top-most + information.
constexpr uint32_t MB_SHOWMESSAGE_STYLE = MB::TOPMOST | MB::ICONINFORMATION;

class TMyMessageDlg {
  friend class TSingleton<TMyMessageDlg>;

 public:
  static TMyMessageDlg& Instance() { return TSingleton<TMyMessageDlg>::Instance(); }

  // A box with the MB style flags; the ID of the button pressed.
  static int MessageBox(const std::string& AText, const std::string& ACaption, uint32_t AType);
  // A box that closes itself after AMilliseconds (ID::TIMEOUT then); 2147483647 for none.
  static int MessageDlg(const std::string& AMsg, const std::string& ACaption,
                        uint32_t AMilliseconds);
  // The same with the style AType combined with set-foreground and system-modal.
  static int MessageDlg(const std::string& AMsg, const std::string& ACaption, uint32_t AType,
                        uint32_t AMilliseconds);
  // The standard dialog, centred, with top-most windows kept out of its way; the modal result.
  static int MessageDlg(const std::string& AMsg, TMsgDlgType ADlgType, TMsgDlgButtons AButtons,
                        int AHelpCtx, TMsgDlgBtn ADefaultButton);
  // An information box on top of every window.
  static void ShowMessage(const std::string& AMsg, const std::string& ATitle = {});

 private:
  TMyMessageDlg() = default;
};

// The Korean text that replaces a standard dialog text ("&Yes" -> "예"); nothing for others.
std::optional<std::string_view> KoreanDialogText(std::string_view AStandard);
// The caption of a standard dialog of the type ("경고", "오류", "알림", "확인"); empty for custom.
std::string DialogTypeCaption(TMsgDlgType AType);
// The Korean caption of a standard dialog button.
std::string DialogButtonCaption(TMsgDlgBtn AButton);

// "▲" above 0, "▼" below 0, else empty.
std::string SignArrowText(double AValue);
std::string SignArrowText(int AValue);
std::string SignArrowText(int64_t AValue);
// "▼" for ctFall, "▲" for ctRise, else empty.
std::string ChangeTypeArrowText(int AChangeType);
// ctRise when ASecond is greater than AFirst, ctFall when smaller, else ctFlat.
int CompareChange(double AFirst, double ASecond);
// ctRise above 0, ctFall below 0, else ctFlat.
int ChangeTypeOf(double AValue);
// Sign, grouped number and suffix: (2, on, on, 1234.5, "%") -> "+1,234.50%". ADecimals -1
// means two decimals; a zero value with ABlankZero gives the empty text.
std::string FormatChangeNumber(int ADecimals, bool ABlankZero, bool APlus, double AValue,
                               const std::string& ASuffix);

// What a change label must become: its colour (when set) and text (when it must change).
struct TChangeLabelUpdate {
  std::optional<TColor> Color;
  std::optional<std::string> Text;
};
TChangeLabelUpdate ChangeLabelUpdate(const std::string& ACurrentText, int AChangeType,
                                     const std::string& AText, bool ABlankZero, bool AColor,
                                     bool AArrow);
// The text and colour of a sign label for the value.
TChangeLabelUpdate SignLabelUpdate(int AValue, TColor ARiseColor, TColor AFallColor);

}  // namespace vantora

/*
 * Routes message boxes and dialogs to DialogService and maps standard dialog and button captions
 * to replacement text through one lookup table. It also builds the arrow text, sign and color of
 * change labels. The change helpers share the ctRise, ctFall and ctFlat codes: CompareChange and
 * ChangeTypeOf produce them, and ChangeTypeArrowText and ChangeLabelUpdate consume them.
 */
#include "Utils.MessageDlg.h"

#include <array>
#include <utility>

#include "Platform.Format.h"

namespace vantora {

int TMyMessageDlg::MessageBox(const std::string& AText, const std::string& ACaption,
                              uint32_t AType) {
  return DialogService().MessageBox(AText, ACaption, AType);
}

int TMyMessageDlg::MessageDlg(const std::string& AMsg, const std::string& ACaption,
                              uint32_t AMilliseconds) {
  // This form always uses MB_TIMEOUT_STYLE; the next one takes the caller's type and adds the
  // foreground and system-modal flags.
  return DialogService().MessageBoxTimeout(AMsg, ACaption, MB_TIMEOUT_STYLE, AMilliseconds);
}

int TMyMessageDlg::MessageDlg(const std::string& AMsg, const std::string& ACaption, uint32_t AType,
                              uint32_t AMilliseconds) {
  return DialogService().MessageBoxTimeout(
      AMsg, ACaption, AType | MB::SETFOREGROUND | MB::SYSTEMMODAL, AMilliseconds);
}

int TMyMessageDlg::MessageDlg(const std::string& AMsg, TMsgDlgType ADlgType,
                              TMsgDlgButtons AButtons, int /*AHelpCtx: no help files here*/,
                              TMsgDlgBtn ADefaultButton) {
  return DialogService().MessageDlg(AMsg, ADlgType, AButtons, ADefaultButton);
}

void TMyMessageDlg::ShowMessage(const std::string& AMsg, const std::string& ATitle) {
  DialogService().ShowMessage(AMsg, ATitle);
}

// Exact, case-sensitive match over the table in order, so "&OK" and "OK" need their own rows; text
// not listed gives nullopt.
std::optional<std::string_view> KoreanDialogText(std::string_view AStandard) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 22> table{{
      {"Warning", "경고"},
      {"Error", "오류"},
      {"Information", "알림"},
      {"Confirm", "확인"},
      {"&Yes", "예"},
      {"&No", "아니오"},
      {"OK", "확인"},
      {"&OK", "확인"},
      {"Cancel", "취소"},
      {"&Cancel", "취소"},
      {"&Help", "도움말"},
      {"No help available", "도움말 없음"},
      {"Help", "도움말"},
      {"&Abort", "취소"},
      {"Abort", "취소"},
      {"&Retry", "재시도"},
      {"Retry", "재시도"},
      {"&Ignore", "무시"},
      {"Ignore", "무시"},
      {"&All", "전체"},
      {"N&o to All", "모두 취소"},
      {"Yes to &All", "모두 선책"},
  }};
  for (const auto& [from, to] : table)
    if (from == AStandard) return to;
  return std::nullopt;
}

// mtCustom has no caption and returns empty text.
std::string DialogTypeCaption(TMsgDlgType AType) {
  switch (AType) {
    case TMsgDlgType::mtWarning:
      return "경고";
    case TMsgDlgType::mtError:
      return "오류";
    case TMsgDlgType::mtInformation:
      return "알림";
    case TMsgDlgType::mtConfirmation:
      return "확인";
    case TMsgDlgType::mtCustom:
      break;
  }
  return {};
}

// mbClose returns its text directly. Every other button goes through the table, and a standard
// text missing from it is returned unchanged.
std::string DialogButtonCaption(TMsgDlgBtn AButton) {
  const char* standard = "";
  switch (AButton) {
    case TMsgDlgBtn::mbYes:
      standard = "&Yes";
      break;
    case TMsgDlgBtn::mbNo:
      standard = "&No";
      break;
    case TMsgDlgBtn::mbOK:
      standard = "OK";
      break;
    case TMsgDlgBtn::mbCancel:
      standard = "Cancel";
      break;
    case TMsgDlgBtn::mbAbort:
      standard = "&Abort";
      break;
    case TMsgDlgBtn::mbRetry:
      standard = "&Retry";
      break;
    case TMsgDlgBtn::mbIgnore:
      standard = "&Ignore";
      break;
    case TMsgDlgBtn::mbAll:
      standard = "&All";
      break;
    case TMsgDlgBtn::mbNoToAll:
      standard = "N&o to All";
      break;
    case TMsgDlgBtn::mbYesToAll:
      standard = "Yes to &All";
      break;
    case TMsgDlgBtn::mbHelp:
      standard = "&Help";
      break;
    case TMsgDlgBtn::mbClose:
      return "닫기";
  }
  return std::string(KoreanDialogText(standard).value_or(standard));
}

std::string SignArrowText(double AValue) {
  if (AValue > 0) return "▲";
  if (AValue < 0) return "▼";
  return {};
}
// Widened to int64_t so the call picks the integer overload, not the double one.
std::string SignArrowText(int AValue) { return SignArrowText(static_cast<int64_t>(AValue)); }
std::string SignArrowText(int64_t AValue) {
  if (AValue > 0) return "▲";
  if (AValue < 0) return "▼";
  return {};
}

std::string ChangeTypeArrowText(int AChangeType) {
  if (AChangeType == ctFall) return "▼";
  if (AChangeType == ctRise) return "▲";
  return {};
}

// The change from first to second: (10, 12) is ctRise, (12, 10) is ctFall, and equal values are
// ctFlat.
int CompareChange(double AFirst, double ASecond) {
  if (ASecond > AFirst) return ctRise;
  if (ASecond < AFirst) return ctFall;
  return ctFlat;
}

int ChangeTypeOf(double AValue) {
  if (AValue > 0) return ctRise;
  if (AValue < 0) return ctFall;
  return ctFlat;
}

// -1 means two decimals and any other negative count means none. For example, (-1, false, true,
// 3.456, "%") gives "+", then FormatNumberText(3.456, 2), then "%". Zero with ABlankZero gives
// empty text.
std::string FormatChangeNumber(int ADecimals, bool ABlankZero, bool APlus, double AValue,
                               const std::string& ASuffix) {
  if (AValue == 0 && ABlankZero) return {};
  const std::string sign = APlus && AValue > 0 ? "+" : "";
  const int decimals = ADecimals == -1 ? 2 : ADecimals;
  return sign + FormatNumberText(AValue, decimals < 0 ? 0 : decimals) + ASuffix;
}

// Color is set only with AColor and a known change type, and Text only when the new text differs
// from ACurrentText; otherwise both keep their defaults. Blanking applies only to text exactly
// "0", so a zero with an arrow in front is not blanked.
TChangeLabelUpdate ChangeLabelUpdate(const std::string& ACurrentText, int AChangeType,
                                     const std::string& AText, bool ABlankZero, bool AColor,
                                     bool AArrow) {
  TChangeLabelUpdate u;
  if (AColor) {
    if (AChangeType == ctFlat) u.Color = clBlack;
    if (AChangeType == ctFall) u.Color = clBlue;
    if (AChangeType == ctRise) u.Color = clRed;
  }
  const std::string text = (AArrow ? ChangeTypeArrowText(AChangeType) : std::string()) + AText;
  if (text != ACurrentText) u.Text = ABlankZero && text == "0" ? std::string() : text;
  return u;
}

TChangeLabelUpdate SignLabelUpdate(int AValue, TColor ARiseColor, TColor AFallColor) {
  TChangeLabelUpdate u;
  u.Text = SignArrowText(AValue);
  // Positive values take the rise color, negative values the fall color, and zero black.
  u.Color = AValue >= 1 ? ARiseColor : AValue < 0 ? AFallColor : clBlack;
  return u;
}

}  // namespace vantora

#pragma once
// The Qt message boxes behind the dialog service, the Korean texts of the standard dialogs,
// and the window and label routines.

#include <QColor>
#include <memory>
#include <string>

#include "Platform.Dialogs.h"
#include "Utils.MessageDlg.h"

class QLabel;
class QWidget;

namespace vantora {

// Message boxes over QMessageBox. Server text is always shown as plain text. The boxes
// belong to the active window; boxes of the top-most styles stay on top.
class TQtDialogService final : public IDialogService {
 public:
  int MessageBox(const std::string& AText, const std::string& ACaption, uint32_t AType) override;
  int MessageBoxTimeout(const std::string& AText, const std::string& ACaption, uint32_t AType,
                        uint32_t AMilliseconds) override;
  int MessageDlg(const std::string& AText, TMsgDlgType AType, TMsgDlgButtons AButtons,
                 TMsgDlgBtn ADefault) override;
  void ShowMessage(const std::string& AText, const std::string& ATitle) override;
};

// Replaces the standard dialog texts of the toolkit with the Korean ones (once per process;
// needs the application object).
void InstallKoreanDialogTexts();
// The Korean texts plus TQtDialogService as the process's dialog service.
void InstallQtDialogService();

// A BGR colour value as a Qt colour.
QColor ToQColor(TColor AColor);

// Window opacity: enabled, (100 - APercent)% opaque in 255 steps; disabled, fully opaque.
void SetWindowAlpha(QWidget* AWindow, bool AEnable, int APercent);
// Clips the window to a rounded rectangle with those corner sizes.
void SetRoundWindowRegion(QWidget* AForm, int AWidth, int AHeight);
void SetChangeLabel(QLabel* ALabel, int AChangeType, const std::string& AText, bool ABlankZero,
                    bool AColor, bool AArrow);
void SetChangeLabelValue(QLabel* ALabel, int AChangeType, int ADecimals, double AValue,
                         bool ABlankZero, bool APlus, const std::string& ASuffix, bool AColor,
                         bool AArrow);
void SetSignLabel(QLabel* ALabel, int AValue, TColor ARiseColor, TColor AFallColor);
// Closes every visible top-level window but AMainForm, last first, and frees it (closed
// windows are deleted on close: they must not be owned by anything else).
void CloseAllOtherForms(QWidget* AMainForm);

}  // namespace vantora

#pragma once
// A numeric up-down edit that shows whole numbers with thousands separators while the user
// types and reads them back without them. Up and Down step the value; the step events fire
// before the step.

#include <QLineEdit>
#include <functional>
#include <string>

namespace vantora {

enum class TSpinValueType { spnInteger, spnFloat, spnHex };

class TUpDownEditEx : public QLineEdit {
 public:
  using TGetTextEvent = std::function<void(QObject* ASender, std::string& AText, bool& AAccept)>;
  using TSetTextEvent = std::function<void(QObject* ASender, const std::string& AText)>;
  using TNotifyEvent = std::function<void(QObject* ASender)>;

  // The value options of the edit.
  struct TValueOptions {
    double Value = 0;
    TSpinValueType ValueType = TSpinValueType::spnInteger;
    int Decimal = 0;
    double Increment = 1;
    double MinValue = 0;
    double MaxValue = 0;  // 0 = no maximum
    TGetTextEvent OnGetText;
    TSetTextEvent OnSetText;
  };

  explicit TUpDownEditEx(QWidget* AOwner = nullptr);

  TValueOptions& SpinOptions() { return FOptions; }
  // Sets the value (clamped to the range) and announces it when it changed.
  void SetValue(double AValue);
  double Value() const { return FOptions.Value; }

  int64_t ValueAsInteger() const;
  void SetValueAsInteger(int64_t AValue);
  double ValueAsExtended() const;
  void SetValueAsExtended(double AValue);

  void StepUp();
  void StepDown();

  TNotifyEvent OnUpClick;
  TNotifyEvent OnDownClick;
  TNotifyEvent OnEscape;

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;

 private:
  void DoGetText(QObject* ASender, std::string& AText, bool& AAccept);
  void DoSetText(QObject* ASender, const std::string& AText);
  void TextEdited();
  double Clamp(double AValue) const;

  TValueOptions FOptions;
  TGetTextEvent FOldOnGetText;
  TSetTextEvent FOldOnSetText;
};

}  // namespace vantora

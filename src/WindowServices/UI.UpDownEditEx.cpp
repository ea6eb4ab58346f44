/*
 * Implements a line edit that holds a numeric value in FOptions and keeps the text in step through
 * the OnGetText and OnSetText hooks, which the constructor points at DoGetText and DoSetText. Each
 * edit reads the text back without commas and parses it as a number; when the value changed, it
 * stores the value and hands the text to OnSetText, which in integer mode rewrites text and caret
 * from UpDownIntegerText. The Up and Down keys and the step methods fire their events, then set
 * the value clamped to the range. The integer and extended setters write the text themselves and
 * put the caret at its end.
 */
#include "UI.UpDownEditEx.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <charconv>
#include <cmath>

#include "Client.MyPage.Rules.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"

namespace vantora {

namespace {

// The whole text must be consumed: "12a" stops early and fails, and a number beyond int64 gives an
// error code and fails.
bool ParseInteger(const std::string& AText, int64_t& AValue) {
  if (AText.empty()) return false;
  const char* end = AText.data() + AText.size();
  const auto [p, ec] = std::from_chars(AText.data(), end, AValue);
  return ec == std::errc() && p == end;
}

bool ParseFloat(const std::string& AText, double& AValue) {
  if (AText.empty()) return false;
  const char* end = AText.data() + AText.size();
  const auto [p, ec] = std::from_chars(AText.data(), end, AValue);
  // from_chars also reads "inf" and "nan"; the finiteness check refuses them.
  return ec == std::errc() && p == end && std::isfinite(AValue);
}

}  // namespace

TUpDownEditEx::TUpDownEditEx(QWidget* AOwner) : QLineEdit(AOwner) {
  // Keep the handlers already installed and put ours in front.
  FOldOnGetText = std::move(FOptions.OnGetText);
  FOldOnSetText = std::move(FOptions.OnSetText);
  FOptions.OnGetText = [this](QObject* ASender, std::string& AText, bool& AAccept) {
    DoGetText(ASender, AText, AAccept);
  };
  FOptions.OnSetText = [this](QObject* ASender, const std::string& AText) {
    DoSetText(ASender, AText);
  };
  // Only digits and commas can be typed, so a minus sign or decimal point never comes from the
  // keyboard.
  setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), this));
  setText(QStringLiteral("0"));
  connect(this, &QLineEdit::textEdited, this,
          [this] { Guarded("TUpDownEditEx.Change", [&] { TextEdited(); }); });
}

double TUpDownEditEx::Clamp(double AValue) const {
  double v = std::max(AValue, FOptions.MinValue);
  // MaxValue bounds the value only when it is above MinValue; with both at 0, Clamp(-3) is 0 and
  // Clamp(1e9) stays 1e9.
  if (FOptions.MaxValue > FOptions.MinValue) v = std::min(v, FOptions.MaxValue);
  return v;
}

void TUpDownEditEx::DoGetText(QObject* ASender, std::string& AText, bool& AAccept) {
  if (FOldOnGetText) FOldOnGetText(ASender, AText, AAccept);
  // The text returned is the edit's own text without commas, whatever an earlier handler put
  // there.
  AText = StripCommas(text().toStdString());
}

void TUpDownEditEx::DoSetText(QObject* ASender, const std::string& AText) {
  if (FOptions.ValueType != TSpinValueType::spnInteger) {
    if (FOldOnSetText) FOldOnSetText(ASender, AText);
    return;
  }
  const TUpDownTextUpdate u =
      UpDownIntegerText(text().toStdString(), cursorPosition(), FOptions.Value);
  if (!u.Changed) return;
  setText(QString::fromStdString(u.Text));
  setCursorPosition(u.Caret);
}

void TUpDownEditEx::TextEdited() {
  std::string t;
  bool accept = true;
  // Goes through the hook, so a replaced OnGetText decides which text is parsed.
  FOptions.OnGetText(this, t, accept);
  double v = 0;
  if (!ParseFloat(t, v)) return;  // an unparsable text keeps the current value
  // An equal value skips OnSetText, so an edit that leaves the number unchanged, such as deleting
  // the comma of "1,234", does not rewrite the text.
  if (v != FOptions.Value) {
    FOptions.Value = v;
    FOptions.OnSetText(this, t);
  }
}

void TUpDownEditEx::SetValue(double AValue) {
  const double v = Clamp(AValue);
  FOptions.Value = v;
  // Announces with the current text; in integer mode DoSetText formats from the value stored just
  // before.
  FOptions.OnSetText(this, text().toStdString());
}

int64_t TUpDownEditEx::ValueAsInteger() const {
  int64_t v = 0;
  if (ParseInteger(StripCommas(text().toStdString()), v)) return v;
  // An unparsable text, such as an empty one, falls back to the stored value truncated toward
  // zero.
  return static_cast<int64_t>(FOptions.Value);
}

void TUpDownEditEx::SetValueAsInteger(int64_t AValue) {
  // Neither clamped nor announced: the text is written directly with separators.
  FOptions.Value = static_cast<double>(AValue);
  setText(QString::fromStdString(CommaText(static_cast<double>(AValue))));
  setCursorPosition(static_cast<int>(text().size()));
}

double TUpDownEditEx::ValueAsExtended() const {
  double v = 0;
  if (ParseFloat(StripCommas(text().toStdString()), v)) return v;
  return 0;
}

void TUpDownEditEx::SetValueAsExtended(double AValue) {
  FOptions.Value = AValue;
  // For Decimal 2 the format string built is "%.2n", which then formats the value.
  const std::string fmt = Format("%%.%dn", {FOptions.Decimal});
  setText(QString::fromStdString(Format(fmt, {AValue})));
  setCursorPosition(static_cast<int>(text().size()));
}

void TUpDownEditEx::StepUp() {
  if (OnUpClick) OnUpClick(this);
  // The click event fires first; the new value is clamped, so from 0 with MinValue 0 a step down
  // stays at 0.
  SetValue(FOptions.Value + FOptions.Increment);
}

void TUpDownEditEx::StepDown() {
  if (OnDownClick) OnDownClick(this);
  SetValue(FOptions.Value - FOptions.Increment);
}

void TUpDownEditEx::keyPressEvent(QKeyEvent* AEvent) {
  switch (AEvent->key()) {
    case Qt::Key_Up:
      AEvent->accept();
      Guarded("TUpDownEditEx.KeyDown", [&] { StepUp(); });
      return;
    case Qt::Key_Down:
      AEvent->accept();
      Guarded("TUpDownEditEx.KeyDown", [&] { StepDown(); });
      return;
    case Qt::Key_Escape:
      // Escape is taken only when a handler is set; otherwise the base class gets it.
      if (OnEscape) {
        AEvent->accept();
        Guarded("TUpDownEditEx.Escape", [&] { OnEscape(this); });
        return;
      }
      break;
    default:
      break;
  }
  QLineEdit::keyPressEvent(AEvent);
}

}  // namespace vantora

/*
 * Holds the point-request checks, the text and caret arithmetic of the comma-formatted integer
 * edit, the logged-in user id with a replaceable source, and the conversion of plain text into
 * linked HTML. The only state is the user id provider: SetLoggedInUserIdProvider replaces it, and
 * LoggedInUserId consults it before falling back to the client core.
 */
#include "Client.MyPage.Rules.h"

#include <algorithm>

#include "Platform.Format.h"

namespace vantora {

TPointAmountCheck CheckPointAmount(TPointReqType AType, int64_t AAmount, int64_t ABalance) {
  TPointAmountCheck r;
  // An invalid request type returns Ok false with an empty message. The checks run in a fixed
  // order, so an amount of zero or less reports the missing amount before the balance rule or the
  // minimum rule is looked at.
  if (!TPointReqTypeHelper::IsValid(AType)) return r;
  const std::string typeText = TPointReqTypeHelper::ToText(AType);
  if (AAmount <= 0) {
    r.Message = Format("%s할 포인트를 지정하지 않았습니다.", {typeText});
  } else if (AAmount > ABalance) {
    r.Message = Format("%s할 포인트가 잔여 포인트보다 많습니다.", {typeText});
  } else if (AAmount < MinUsablePoints) {
    r.Message = Format("포인트 약관상 %d만 포인트 이상부터 사용가능합니다.", {10});
  } else {
    r.Ok = true;
  }
  return r;
}

std::string CommaText(double AValue) { return Format("%.0n", {AValue}); }

std::string StripCommas(const std::string& AText) {
  std::string r = AText;
  std::erase(r, ',');
  return r;
}

namespace {

// Commas among the first ACount characters (past the end: none; a negative count: none).
int CommasIn(const std::string& AText, long ACount) {
  if (ACount <= 0) return 0;
  const auto n = std::min<size_t>(static_cast<size_t>(ACount), AText.size());
  return static_cast<int>(std::count(AText.begin(), AText.begin() + static_cast<long>(n), ','));
}

}  // namespace

TUpDownTextUpdate UpDownIntegerText(const std::string& ACurrentText, int ACaret, double AValue) {
  TUpDownTextUpdate r;
  // The caret is clamped into the text, and tail counts the characters to its right, which keep
  // their distance from the end after reformatting. Example: "999" with the caret at 3 becoming
  // 1000 gives "1,000". c1 finds no comma in the old text, and c2 finds one in the first 5
  // characters of the new text, so the caret moves to 4, past the added separator.
  const int p = std::clamp(ACaret, 0, static_cast<int>(ACurrentText.size()));
  const long tail = static_cast<long>(ACurrentText.size()) - p;
  const std::string next = CommaText(AValue);
  // A zero that would replace text already starting with 0 leaves the edit untouched, and Changed
  // stays false.
  if (next == "0" && !ACurrentText.empty() && ACurrentText.front() == '0') return r;
  const int c1 = CommasIn(ACurrentText, p + 1L);
  const int c2 = CommasIn(next, static_cast<long>(next.size()) - tail + 1);
  r.Changed = true;
  r.Text = next;
  r.Caret = std::min<int>(c2 > c1 ? p + 1 : p, static_cast<int>(next.size()));
  return r;
}

}  // namespace vantora

#include <QRegularExpression>
#include <QString>

#include "Client.Core.h"

namespace vantora {

namespace {
std::function<std::string()>& UserIdProvider() {
  static std::function<std::string()> p;
  return p;
}
}  // namespace

std::string LoggedInUserId() {
  if (UserIdProvider()) return UserIdProvider()();
  return TClientCore::Instance().UserId();
}

void SetLoggedInUserIdProvider(std::function<std::string()> AProvider) {
  UserIdProvider() = std::move(AProvider);
}

std::string LinkifyPlainText(const std::string& AText) {
  static const QRegularExpression re(QStringLiteral(R"((https?://[^\s<>"']+|www\.[^\s<>"']+))"),
                                     QRegularExpression::CaseInsensitiveOption);
  const QString text = QString::fromStdString(AText);
  QString html;
  qsizetype last = 0;
  auto it = re.globalMatch(text);
  while (it.hasNext()) {
    const auto m = it.next();
    html += text.mid(last, m.capturedStart() - last).toHtmlEscaped();
    const QString shown = m.captured(0);
    const QString href = shown.startsWith(QLatin1String("www."), Qt::CaseInsensitive)
                             ? QStringLiteral("http://") + shown
                             : shown;
    html += QStringLiteral("<a href=\"") + href.toHtmlEscaped() + QStringLiteral("\">") +
            shown.toHtmlEscaped() + QStringLiteral("</a>");
    last = m.capturedEnd();
  }
  html += text.mid(last).toHtmlEscaped();
  html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  return html.toStdString();
}

}  // namespace vantora

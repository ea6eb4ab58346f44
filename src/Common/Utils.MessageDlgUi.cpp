/*
 * Implements the dialog service on QMessageBox, with window and label helpers for Qt widgets. Each
 * box gets its plain text and caption from PrepareBox, then its icon and buttons from ApplyStyle
 * (decoding MB style bits) or from MessageDlg's own mapping. It runs modally, and the pressed
 * standard button is mapped back to a button ID or a modal result. Korean texts arrive two ways: a
 * translator installed on the application answers the toolkit's lookups, and KoreanButtons
 * relabels the standard buttons. The label routines only apply what the widget-free
 * ChangeLabelUpdate and SignLabelUpdate work out.
 */
#include "Utils.MessageDlgUi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <cmath>
#include <vector>

#include "Platform.Guard.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

// Button ids of the system boxes that the platform header does not name.
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;

// Answers toolkit translation lookups with the Korean dialog texts; an empty result means no text
// here, so the toolkit falls back to the untranslated source.
class TKoreanDialogTranslator final : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* AContext, const char* ASourceText, const char* = nullptr,
                    int = -1) const override {
    if (!AContext || !ASourceText) return {};
    const std::string_view context(AContext);
    // Only the standard dialog and button box contexts are translated; every other context is left
    // to other translators.
    if (context != "QPlatformTheme" && context != "QMessageBox" && context != "QDialogButtonBox")
      return {};
    if (const auto text = KoreanDialogText(ASourceText))
      return QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
    return {};
  }
  // Reports itself non-empty although no translation file is loaded, since its texts come from
  // KoreanDialogText.
  bool isEmpty() const override { return false; }
};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Sets the Korean text on every standard button the box shows.
void KoreanButtons(QMessageBox& ABox) {
  // SaveAll stands for mbAll here, matching the reverse table in MessageDlg.
  static const std::pair<QMessageBox::StandardButton, TMsgDlgBtn> map[] = {
      {QMessageBox::Yes, TMsgDlgBtn::mbYes},
      {QMessageBox::No, TMsgDlgBtn::mbNo},
      {QMessageBox::Ok, TMsgDlgBtn::mbOK},
      {QMessageBox::Cancel, TMsgDlgBtn::mbCancel},
      {QMessageBox::Abort, TMsgDlgBtn::mbAbort},
      {QMessageBox::Retry, TMsgDlgBtn::mbRetry},
      {QMessageBox::Ignore, TMsgDlgBtn::mbIgnore},
      {QMessageBox::YesToAll, TMsgDlgBtn::mbYesToAll},
      {QMessageBox::NoToAll, TMsgDlgBtn::mbNoToAll},
      {QMessageBox::Help, TMsgDlgBtn::mbHelp},
      {QMessageBox::Close, TMsgDlgBtn::mbClose},
      {QMessageBox::SaveAll, TMsgDlgBtn::mbAll},
  };
  for (const auto& [sb, btn] : map)
    if (QAbstractButton* b = ABox.button(sb)) b->setText(Q(DialogButtonCaption(btn)));
}

void PrepareBox(QMessageBox& ABox, const std::string& AText, const std::string& ACaption) {
  // Texts may come from a server: never rich text.
  ABox.setTextFormat(Qt::PlainText);
  ABox.setText(Q(AText));
  ABox.setWindowTitle(Q(ACaption));
}

// Builds a box from the MB style flags.
void ApplyStyle(QMessageBox& ABox, uint32_t AType) {
  // Bits 0xF0 select the icon; any other value there leaves the box without one.
  switch (AType & 0xF0) {
    case MB::ICONERROR:
      ABox.setIcon(QMessageBox::Critical);
      break;
    case MB::ICONQUESTION:
      ABox.setIcon(QMessageBox::Question);
      break;
    case MB::ICONWARNING:
      ABox.setIcon(QMessageBox::Warning);
      break;
    case MB::ICONINFORMATION:
      ABox.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  std::vector<QMessageBox::StandardButton> buttons;
  // The low four bits select the button set; unknown values fall back to OK alone.
  switch (AType & 0xF) {
    case MB::OKCANCEL:
      buttons = {QMessageBox::Ok, QMessageBox::Cancel};
      break;
    case 0x2:
      buttons = {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
      break;
    case MB::YESNOCANCEL:
      buttons = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
      break;
    case MB::YESNO:
      buttons = {QMessageBox::Yes, QMessageBox::No};
      break;
    case 0x5:
      buttons = {QMessageBox::Retry, QMessageBox::Cancel};
      break;
    default:
      buttons = {QMessageBox::Ok};
      break;
  }
  QMessageBox::StandardButtons set;
  for (auto b : buttons) set |= b;
  ABox.setStandardButtons(set);
  // Bits 0xF00 index the default button within the chosen set: MB::YESNO | 0x100 gives index 1, so
  // No is the default; an index past the set leaves the toolkit's own default.
  const size_t def = (AType & 0xF00) >> 8;
  if (def < buttons.size()) ABox.setDefaultButton(buttons[def]);
  // Escape is pinned to the last button only for single-button boxes and the two sets ending in
  // Cancel; other sets are left to the toolkit.
  if (buttons.size() == 1 || (AType & 0xF) == MB::OKCANCEL || (AType & 0xF) == MB::YESNOCANCEL)
    ABox.setEscapeButton(buttons.back());
  if (AType & (MB::TOPMOST | MB::SYSTEMMODAL | MB::SETFOREGROUND))
    ABox.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  KoreanButtons(ABox);
}

// Button IDs for MessageBox and MessageBoxTimeout; any button outside this list, or none, gives
// ID::NONE.
int ToId(QMessageBox::StandardButton AButton) {
  switch (AButton) {
    case QMessageBox::Ok:
      return ID::OK;
    case QMessageBox::Cancel:
      return ID::CANCEL;
    case QMessageBox::Abort:
      return IDABORT;
    case QMessageBox::Retry:
      return IDRETRY;
    case QMessageBox::Ignore:
      return IDIGNORE;
    case QMessageBox::Yes:
      return ID::YES;
    case QMessageBox::No:
      return ID::NO;
    default:
      return ID::NONE;
  }
}

int RunBox(QMessageBox& ABox, uint32_t AMilliseconds, bool ATimed) {
  // The timer lambda captures this flag by reference, which holds because exec() blocks until the
  // box is done.
  bool timedOut = false;
  // The delay is clamped so the cast to int stays in range (3000000000 becomes 2147483647); with
  // the box as context, a box closed early never receives the late time-out.
  if (ATimed) {
    // 2147483647 ms is "no practical time-out"; QTimer takes it as it is.
    QTimer::singleShot(static_cast<int>(std::min<uint32_t>(AMilliseconds, 2147483647u)), &ABox,
                       [&] {
                         Guarded("MessageBoxTimeout", [&] {
                           timedOut = true;
                           ABox.done(0);
                         });
                       });
  }
  ABox.exec();
  // The flag is checked first, since after done(0) the clicked button says nothing about a
  // time-out.
  if (timedOut) return ID::TIMEOUT;
  return ToId(ABox.standardButton(ABox.clickedButton()));
}

// Takes the stay-on-top flag from every visible window for the life of the object, so a
// standard dialog is never hidden behind them, and gives it back afterwards.
class TTopMostOutOfTheWay {
 public:
  // Only visible windows carrying the stay-on-top flag are recorded and changed, so the destructor
  // restores exactly those.
  TTopMostOutOfTheWay() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || !(w->windowFlags() & Qt::WindowStaysOnTopHint)) continue;
      FWindows.emplace_back(w);
      w->setWindowFlag(Qt::WindowStaysOnTopHint, false);
      w->show();  // changing the flags hides the window
    }
  }
  // QPointer turns null for windows deleted meanwhile, and those are skipped.
  ~TTopMostOutOfTheWay() {
    for (const QPointer<QWidget>& w : FWindows) {
      if (!w) continue;
      w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
      w->show();
    }
  }

 private:
  std::vector<QPointer<QWidget>> FWindows;
};

// Modal results for MessageDlg; a button outside the list, or none, gives mrNone.
TModalResult ToModalResult(QMessageBox::StandardButton AButton) {
  switch (AButton) {
    case QMessageBox::Ok:
      return mrOk;
    case QMessageBox::Cancel:
      return mrCancel;
    case QMessageBox::Abort:
      return mrAbort;
    case QMessageBox::Retry:
      return mrRetry;
    case QMessageBox::Ignore:
      return mrIgnore;
    case QMessageBox::Yes:
      return mrYes;
    case QMessageBox::No:
      return mrNo;
    case QMessageBox::Close:
      return mrClose;
    case QMessageBox::Help:
      return mrHelp;
    case QMessageBox::YesToAll:
      return mrYesToAll;
    case QMessageBox::NoToAll:
      return mrNoToAll;
    case QMessageBox::SaveAll:
      return mrAll;
    default:
      return mrNone;
  }
}

}  // namespace

// No time-out is armed, so the result is a button ID and never ID::TIMEOUT.
int TQtDialogService::MessageBox(const std::string& AText, const std::string& ACaption,
                                 uint32_t AType) {
  QMessageBox box(QApplication::activeWindow());
  PrepareBox(box, AText, ACaption);
  ApplyStyle(box, AType);
  return RunBox(box, 0, false);
}

// With AMilliseconds 5000 the box closes after five seconds with ID::TIMEOUT unless a button is
// pressed first.
int TQtDialogService::MessageBoxTimeout(const std::string& AText, const std::string& ACaption,
                                        uint32_t AType, uint32_t AMilliseconds) {
  QMessageBox box(QApplication::activeWindow());
  PrepareBox(box, AText, ACaption);
  ApplyStyle(box, AType);
  return RunBox(box, AMilliseconds, true);
}

int TQtDialogService::MessageDlg(const std::string& AText, TMsgDlgType AType,
                                 TMsgDlgButtons AButtons, TMsgDlgBtn ADefault) {
  // Declared before the box so it is destroyed after it: top-most windows regain their flag only
  // once the box is gone.
  TTopMostOutOfTheWay outOfTheWay;
  QMessageBox box(QApplication::activeWindow());
  std::string caption = DialogTypeCaption(AType);
  // An empty type caption (mtCustom) falls back to the application name.
  if (caption.empty()) caption = QApplication::applicationName().toStdString();
  PrepareBox(box, AText, caption);
  switch (AType) {
    case TMsgDlgType::mtWarning:
      box.setIcon(QMessageBox::Warning);
      break;
    case TMsgDlgType::mtError:
      box.setIcon(QMessageBox::Critical);
      break;
    case TMsgDlgType::mtInformation:
      box.setIcon(QMessageBox::Information);
      break;
    case TMsgDlgType::mtConfirmation:
      box.setIcon(QMessageBox::Question);
      break;
    case TMsgDlgType::mtCustom:
      break;
  }
  static const std::pair<TMsgDlgBtn, QMessageBox::StandardButton> map[] = {
      {TMsgDlgBtn::mbYes, QMessageBox::Yes},
      {TMsgDlgBtn::mbNo, QMessageBox::No},
      {TMsgDlgBtn::mbOK, QMessageBox::Ok},
      {TMsgDlgBtn::mbCancel, QMessageBox::Cancel},
      {TMsgDlgBtn::mbAbort, QMessageBox::Abort},
      {TMsgDlgBtn::mbRetry, QMessageBox::Retry},
      {TMsgDlgBtn::mbIgnore, QMessageBox::Ignore},
      {TMsgDlgBtn::mbAll, QMessageBox::SaveAll},
      {TMsgDlgBtn::mbNoToAll, QMessageBox::NoToAll},
      {TMsgDlgBtn::mbYesToAll, QMessageBox::YesToAll},
      {TMsgDlgBtn::mbHelp, QMessageBox::Help},
      {TMsgDlgBtn::mbClose, QMessageBox::Close},
  };
  QMessageBox::StandardButtons set;
  for (const auto& [btn, sb] : map)
    if (AButtons & Buttons(btn)) set |= sb;
  // An empty button set still shows OK, so the box always has a button to close it.
  if (!set) set = QMessageBox::Ok;
  box.setStandardButtons(set);
  // The default is set only when that button is actually shown.
  for (const auto& [btn, sb] : map)
    if (btn == ADefault && (set & sb)) box.setDefaultButton(sb);
  KoreanButtons(box);
  // Centred on the screen of the active window (or the primary one).
  box.adjustSize();
  // box.rect() is read after adjustSize, so the offset uses the final size; with no screen found
  // the box stays where the toolkit puts it.
  if (QScreen* s =
          box.parentWidget() ? box.parentWidget()->screen() : QApplication::primaryScreen())
    box.move(s->availableGeometry().center() - box.rect().center());
  box.exec();
  return ToModalResult(box.standardButton(box.clickedButton()));
}

void TQtDialogService::ShowMessage(const std::string& AText, const std::string& ATitle) {
  QMessageBox box(QApplication::activeWindow());
  // MB_SHOWMESSAGE_STYLE gives an information icon, OK alone and stay-on-top; the pressed button
  // is discarded.
  PrepareBox(box, AText, ATitle.empty() ? QApplication::applicationName().toStdString() : ATitle);
  ApplyStyle(box, MB_SHOWMESSAGE_STYLE);
  RunBox(box, 0, false);
}

// The static QPointer blocks a second install while the translator lives; being a child of the
// application, it is freed with it and the pointer turns null.
void InstallKoreanDialogTexts() {
  static QPointer<QTranslator> installed;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || installed) return;
  installed = new TKoreanDialogTranslator(app);
  QCoreApplication::installTranslator(installed);
}

// Translations go in before the service is set, so the first box already finds them.
void InstallQtDialogService() {
  InstallKoreanDialogTexts();
  SetDialogService(std::make_shared<TQtDialogService>());
}

// Red is the low byte: clBlue 0xFF0000 gives red 0, green 0, blue 255.
QColor ToQColor(TColor AColor) {
  return QColor(static_cast<int>(AColor & 0xFF), static_cast<int>((AColor >> 8) & 0xFF),
                static_cast<int>((AColor >> 16) & 0xFF));
}

void SetWindowAlpha(QWidget* AWindow, bool AEnable, int APercent) {
  if (!AWindow) return;
  if (!AEnable) {
    AWindow->setWindowOpacity(1.0);
    return;
  }
  // APercent 30 gives trunc(70 * 255 / 100.0) = 178, opacity 178 / 255, about 0.70; out-of-range
  // values are clamped, so 150 gives fully transparent and -10 fully opaque.
  const int alpha = static_cast<int>(std::trunc((100 - APercent) * 255 / 100.0));
  AWindow->setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
}

void SetRoundWindowRegion(QWidget* AForm, int AWidth, int AHeight) {
  if (!AForm) return;
  QPainterPath path;
  // Corner radii are half the given sizes, measured against the widget's current rect; the path is
  // flattened to a polygon for the mask.
  path.addRoundedRect(QRectF(AForm->rect()), AWidth / 2.0, AHeight / 2.0);
  AForm->setMask(QRegion(path.toFillPolygon().toPolygon()));
  AForm->update();
}

namespace {

// Unset fields leave the label untouched; the colour goes to WindowText, the role QLabel draws its
// text with.
void ApplyLabelUpdate(QLabel* ALabel, const TChangeLabelUpdate& AUpdate) {
  if (AUpdate.Color) {
    QPalette p = ALabel->palette();
    p.setColor(QPalette::WindowText, ToQColor(*AUpdate.Color));
    ALabel->setPalette(p);
  }
  if (AUpdate.Text) ALabel->setText(Q(*AUpdate.Text));
}

}  // namespace

void SetChangeLabel(QLabel* ALabel, int AChangeType, const std::string& AText, bool ABlankZero,
                    bool AColor, bool AArrow) {
  if (!ALabel) return;
  // The current text is passed so ChangeLabelUpdate can leave Text unset when nothing must change.
  ApplyLabelUpdate(ALabel, ChangeLabelUpdate(ALabel->text().toStdString(), AChangeType, AText,
                                             ABlankZero, AColor, AArrow));
}

void SetChangeLabelValue(QLabel* ALabel, int AChangeType, int ADecimals, double AValue,
                         bool ABlankZero, bool APlus, const std::string& ASuffix, bool AColor,
                         bool AArrow) {
  SetChangeLabel(ALabel, AChangeType,
                 FormatChangeNumber(ADecimals, ABlankZero, APlus, AValue, ASuffix), ABlankZero,
                 AColor, AArrow);
}

void SetSignLabel(QLabel* ALabel, int AValue, TColor ARiseColor, TColor AFallColor) {
  if (!ALabel) return;
  ApplyLabelUpdate(ALabel, SignLabelUpdate(AValue, ARiseColor, AFallColor));
}

void CloseAllOtherForms(QWidget* AMainForm) {
  const QWidgetList windows = QApplication::topLevelWidgets();
  std::vector<QPointer<QWidget>> others;
  // Copied into QPointers first, since closing one window can delete others before the loop
  // reaches them.
  for (QWidget* w : windows)
    if (w != AMainForm && w->isVisible() && w->isWindow()) others.emplace_back(w);
  // Walked backward, so the last window in the toolkit's list closes first.
  for (auto it = others.rbegin(); it != others.rend(); ++it) {
    if (!*it) continue;  // went away with an earlier one
    // A throw from one close is logged and the loop goes on with the rest.
    try {
      (*it)->setAttribute(Qt::WA_DeleteOnClose, true);
      (*it)->close();
    } catch (const std::exception& E) {
      LogExceptionLine("CloseAllOtherForms", E);
    }
  }
}

}  // namespace vantora

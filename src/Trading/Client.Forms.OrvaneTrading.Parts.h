/*
 * Inline helpers that the order window's files use to build widgets and show messages. Each
 * factory converts its UTF-8 caption, sets the object name and parents the widget to AParent, so
 * Qt deletes it with that parent.
 */
#pragma once
// Small widget helpers shared by the order window's files (Client.Forms.OrvaneTrading*.cpp).

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <string>

#include "Client.VST.TradingText.h"
#include "Platform.Dialogs.h"
#include "Utils.MessageDlg.h"

namespace vantora::orvaneform {

using tradinglist::Q;
inline QString U(const char* AText) { return QString::fromUtf8(AText); }

inline QLabel* MakeLabel(QWidget* AParent, const char* AName, const char* AText = "",
                         Qt::Alignment AAlign = Qt::AlignRight | Qt::AlignVCenter) {
  auto* l = new QLabel(U(AText), AParent);
  l->setObjectName(QLatin1String(AName));
  l->setAlignment(AAlign);
  // Plain text, so any markup in a caption is shown literally.
  l->setTextFormat(Qt::PlainText);
  return l;
}

inline QPushButton* MakeButton(QWidget* AParent, const char* AName, const char* AText) {
  auto* b = new QPushButton(U(AText), AParent);
  b->setObjectName(QLatin1String(AName));
  // No focus, so clicking these buttons leaves keyboard focus in the price or quantity edit.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

inline void SetText(QLabel* ALabel, const std::string& AText) {
  const QString t = Q(AText);
  // Comparing first skips setText when the text is unchanged.
  if (ALabel->text() != t) ALabel->setText(t);
}

inline void InfoDialog(const std::string& AText) {
  // This is a modal information box with only an OK button, which is also the default.
  TMyMessageDlg::MessageDlg(AText, TMsgDlgType::mtInformation, Buttons(TMsgDlgBtn::mbOK), 0,
                            TMsgDlgBtn::mbOK);
}

}  // namespace vantora::orvaneform

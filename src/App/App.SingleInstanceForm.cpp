/*
 * Raises and activates a form that already exists and is visible, otherwise shows it; Escape
 * closes the form and reports the key as handled.
 */
#include "App.SingleInstanceForm.h"

#include <QKeyEvent>
#include <QWidget>

namespace vantora {

void ShowOrRaiseForm(QWidget* AForm, bool AExisted) {
  if (AExisted && AForm->isVisible()) {
    AForm->raise();
    AForm->activateWindow();
  } else {
    AForm->show();
  }
}

bool CloseOnEscape(QWidget* AForm, QKeyEvent* AEvent) {
  if (AEvent->key() != Qt::Key_Escape) return false;
  AEvent->accept();
  AForm->close();
  return true;
}

}  // namespace vantora

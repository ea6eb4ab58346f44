#include "App.SingleInstanceForm.h"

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

}  // namespace vantora

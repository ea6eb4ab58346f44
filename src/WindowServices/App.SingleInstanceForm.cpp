/*
 * Lets a window's key handler turn Escape into a close request, consuming the event.
 */
#include "App.SingleInstanceForm.h"

#include <QKeyEvent>
#include <QWidget>

namespace vantora {

bool CloseOnEscape(QWidget* AForm, QKeyEvent* AEvent) {
  if (AEvent->key() != Qt::Key_Escape) return false;
  AEvent->accept();
  AForm->close();
  return true;
}

}  // namespace vantora

/*
 * Holds the window list as QPointer entries, so a destroyed widget reads as null rather than
 * dangling. Every query skips null entries, and Remove also sweeps them out of the list.
 */
#include "App.WindowRegistry.h"

#include <algorithm>

namespace vantora {

void TWindowRegistry::Add(QWidget* AForm) {
  // Null and already-listed windows are ignored, so each window appears at most once.
  if (!AForm || Contains(AForm)) return;
  FForms.emplace_back(AForm);
}

void TWindowRegistry::Remove(QWidget* AForm) {
  // Besides AForm, every entry whose widget is gone is erased in the same pass.
  FForms.erase(std::remove_if(FForms.begin(), FForms.end(),
                              [&](const QPointer<QWidget>& P) { return P.isNull() || P == AForm; }),
               FForms.end());
}

std::vector<QWidget*> TWindowRegistry::Forms() const {
  std::vector<QWidget*> out;
  for (const auto& p : FForms)
    if (p) out.push_back(p.data());
  return out;
}

bool TWindowRegistry::Contains(const QWidget* AForm) const {
  return std::any_of(FForms.begin(), FForms.end(),
                     [&](const QPointer<QWidget>& P) { return P && P.data() == AForm; });
}

std::vector<std::string> TWindowRegistry::FormNames() const {
  std::vector<std::string> out;
  for (QWidget* w : Forms()) out.push_back(w->objectName().toStdString());
  return out;
}

void TWindowRegistry::CloseAllOtherForms(QWidget* AExcept) {
  // Iterates the copy returned by Forms(), so changes to FForms while a window closes do not
  // disturb the loop.
  for (QWidget* w : Forms())
    if (w != AExcept) w->close();
}

}  // namespace vantora

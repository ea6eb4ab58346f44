#pragma once
// The ordered list of open windows: each window adds itself when it is created and drops
// out when it is destroyed. The main window walks it to close all other windows and to
// save which windows were open.

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "Platform.Singletons.h"

namespace vantora {

class TWindowRegistry {
  friend class TSingleton<TWindowRegistry>;

 public:
  static TWindowRegistry& Instance() { return TSingleton<TWindowRegistry>::Instance(); }

  // Appends a window once; a destroyed window leaves the list by itself.
  void Add(QWidget* AForm);
  void Remove(QWidget* AForm);
  // Open windows in the order they were added.
  std::vector<QWidget*> Forms() const;
  bool Contains(const QWidget* AForm) const;
  // The object names of the open windows (the names the open-window save stores).
  std::vector<std::string> FormNames() const;
  // Closes every listed window except AExcept.
  void CloseAllOtherForms(QWidget* AExcept);

 private:
  TWindowRegistry() = default;
  std::vector<QPointer<QWidget>> FForms;
};

}  // namespace vantora

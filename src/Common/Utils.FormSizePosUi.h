#pragma once
// Saves and restores window bounds, control sizes and grid sort states in the settings'
// "Forms" and "Controls" objects. Window names are the widgets' object names.

#include <boost/json/fwd.hpp>
#include <string>

class QTreeView;
class QWidget;

namespace vantora {

struct TWindowRect;

class TFormSizePos {
 public:
  // The placement text "left,top,right,bottom"; empty for no window.
  static std::string GetFormSizePosText(QWidget* AForm);
  static bool SaveFormSizePos(QWidget* AForm, const std::string& AFormName,
                              boost::json::object* AFormSizePosJO);
  // Applies the placement stored under AFormName when its corner lies on the desktop
  // (10 pixels of slack) and its size is positive; whether a placement was applied.
  static bool LoadFormSizePos(QWidget* AForm, const std::string& AFormName,
                              const boost::json::object* AJO, bool APosOnly = false,
                              bool AIsFormShowing = false);
  // Applies the text when its corner lies on the desktop and it is larger than 50 x 50,
  // else centres the window; whether the text was applied.
  static bool SetFormSizePos(QWidget* AForm, const std::string& AFormText, bool APosOnly = false);
  static void SetFormCenter(QWidget* AForm);

  static void SaveControlHeight(QWidget* AForm, QWidget* AWinControl, boost::json::object* AJO,
                                const std::string& ANewName = {});
  static void LoadControlHeight(QWidget* AForm, QWidget* AWinControl,
                                const boost::json::object* AJO, const std::string& ANewName = {});
  static void SaveControlWidth(QWidget* AForm, QWidget* AWinControl, boost::json::object* AJO,
                               const std::string& ANewName = {});
  static void LoadControlWidth(QWidget* AForm, QWidget* AWinControl, const boost::json::object* AJO,
                               const std::string& ANewName = {});
  // The grid's sort column (-1 none) and direction (0 ascending, 1 descending).
  static void SaveVST(QWidget* AForm, QTreeView* AVST, boost::json::object* AJO,
                      const std::string& ANewName = {});
  static void LoadVST(QWidget* AForm, QTreeView* AVST, const boost::json::object* AJO,
                      const std::string& ANewName = {});

  // The union of all screens.
  static TWindowRect DesktopRect();
  static TWindowRect WindowRect(QWidget* AForm);
};

}  // namespace vantora

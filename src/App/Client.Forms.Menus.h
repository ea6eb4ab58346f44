#pragma once
// The all-menus window "종합메뉴": titled sections of buttons, each bound to one action of
// the main window, so a click runs exactly what the bar's menu entry or shortcut runs.

#include <QWidget>
#include <string>

class QAction;
class QGridLayout;
class QVBoxLayout;

namespace vantora {

class TViewRegistry;

class TMenusForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "MenusForm";

  // The one window, created on first use and forgotten when it is destroyed.
  static TMenusForm* Instance();
  static bool Assigned();
  // Brings the window to the front when it is showing, else shows it.
  static TMenusForm* ShowForm();
  static void Register(TViewRegistry& ARegistry);

  ~TMenusForm() override;

  QWidget* ExpertPanel() const { return FExpertPanel; }
  QWidget* TradingPanel() const { return FTradingPanel; }

 protected:
  void showEvent(QShowEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;

 private:
  TMenusForm();
  QWidget* AddSection(const QString& ATitle, const char* AName,
                      std::initializer_list<const char*> AActions);
  void ApplyProdTypeUI();

  QVBoxLayout* FLayout = nullptr;
  QWidget* FExpertPanel = nullptr;
  QWidget* FTradingPanel = nullptr;
};

}  // namespace vantora

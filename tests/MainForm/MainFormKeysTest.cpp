// Keys as a user presses them with the bar open: a key the active window binds for itself runs
// the window's action, the bar's keys run everywhere else, and the stock boxes and the keyword
// box take Enter, the arrows and lower-case codes. Every key goes to the focused widget.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <algorithm>
#include <set>

#include "App.ClientViews.h"
#include "App.ViewRegistry.h"
#include "Client.Forms.SearchStockKeyword.h"
#include "Client.Forms.StockList.h"
#include "Client.Forms.StockSelect.h"
#include "Client.Forms.StockTheme.h"
#include "Client.Forms.VPLogic.h"
#include "MainFormTestSupport.h"

namespace vantora::test {
namespace {

class MainFormKeysTest : public TMainFormTest {
 protected:
  void SetUp() override {
    TMainFormTest::SetUp();
    for (const char* code : {"000001", "000002", "000003", "00104K"})
      AddStock(code, std::string("종목") + code);
  }
  void TearDown() override {
    TStockSelectForm::Release();
    DestroyMainForm();
    QApplication::closeAllWindows();
    PumpFor(10);
    TMainFormTest::TearDown();
  }
  TMainForm* ShowBar() {
    TMainForm* f = CreateMainForm();
    f->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
    return f;
  }
  static bool Activate(QWidget* AWindow) {
    AWindow->show();
    AWindow->raise();
    AWindow->activateWindow();
    return QTest::qWaitForWindowActive(AWindow, 10000);
  }
  // A key pressed as a user presses it: to the focused widget (the window without one).
  // Keys go to the focused widget. The offscreen platform activates every window it shows,
  // the stock list pop-up too (a real display leaves the focus in the box), so a stock-box
  // test names its box.
  static void Press(QKeyCombination AKey, QWidget* ATarget = nullptr) {
    QWidget* target = ATarget ? ATarget : QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, AKey.key(), AKey.keyboardModifiers());
    // The list moves its highlight by a posted key of its own: let it arrive.
    QCoreApplication::processEvents();
  }
  static void Type(const char* AText, QWidget* ATarget = nullptr) {
    QWidget* target = ATarget ? ATarget : QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClicks(target, QString::fromLatin1(AText));
  }
  static QAction* ActionByText(QWidget* AWindow, const char* AText) {
    for (QAction* a : AWindow->findChildren<QAction*>())
      if (a->text() == QString::fromUtf8(AText)) return a;
    return nullptr;
  }
  static std::string Code(const TStockItemPtr& AStock) {
    return AStock ? AStock->StockCode() : std::string();
  }
};

TEST_F(MainFormKeysTest, KeysAWindowBindsRunTheWindowsActionAndTheRestTheBars) {
  RegisterAllViews();
  ShowBar();

  // Ctrl+F2 in a list window shows its debug columns (and frees its width), not the watch list.
  TVPLogicForm* vp = TVPLogicForm::Instance();
  ASSERT_TRUE(Activate(vp));
  ASSERT_LT(vp->maximumWidth(), QWIDGETSIZE_MAX);
  Press(Qt::CTRL | Qt::Key_F2);
  EXPECT_EQ(vp->maximumWidth(), QWIDGETSIZE_MAX);
  EXPECT_TRUE(Opened.empty());

  // Ctrl+F1 and F5 in a theme window: its percent toggle and its refresh, not the stock scores.
  TStockThemeForm* theme = TStockThemeFormCore::Instance().ShowForm("theme1", {});
  ASSERT_TRUE(Activate(theme));
  const bool percent = theme->VST()->ShowPercent();
  Press(Qt::CTRL | Qt::Key_F1);
  EXPECT_NE(theme->VST()->ShowPercent(), percent);
  QAction* refresh = ActionByText(theme, "새로고침");
  ASSERT_NE(refresh, nullptr);
  QSignalSpy refreshed(refresh, &QAction::triggered);
  Press(Qt::Key_F5);
  EXPECT_EQ(refreshed.count(), 1);
  EXPECT_TRUE(Opened.empty());

  // Keys the theme window has no action for run the bar's: F2, and Ctrl+F2 (it has no debug
  // columns to show).
  ASSERT_TRUE(Activate(theme));
  Press(Qt::Key_F2);
  ASSERT_TRUE(Activate(theme));
  Press(Qt::CTRL | Qt::Key_F2);
  EXPECT_EQ(Opened, (std::vector<std::string>{"SPLogicForm", "WatchStocksForm"}));
  // And back in the list window its own Ctrl+F2 wins again.
  ASSERT_TRUE(Activate(vp));
  Press(Qt::CTRL | Qt::Key_F2);
  EXPECT_EQ(Opened.size(), 2u);
}

// Every window of the view registry (and a theme window, and the bar itself) with the bar open:
// each key of the bar's table and each key the window binds reaches exactly one action, the
// window's own where it has one, else the bar's. The actions' work is cut off: only who
// receives the key is watched.
TEST_F(MainFormKeysTest, EveryKeyOfEveryWindowReachesOneAction) {
  RegisterClientViews();
  TMainForm* bar = ShowBar();
  std::vector<QAction*> fired;
  std::set<QAction*> watched;
  auto watch = [&](QAction* a) {
    if (!watched.insert(a).second) return;
    QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
    QObject::connect(a, &QAction::triggered, a, [&fired, a] { fired.push_back(a); });
  };
  std::vector<QKeySequence> barKeys;
  for (QAction* a : bar->Actions()) {
    watch(a);
    if (!a->shortcut().isEmpty() && a->isEnabled()) barKeys.push_back(a->shortcut());
  }
  ASSERT_GE(barKeys.size(), 14u);

  // The enabled actions the window binds a key to, from its shown widgets (not its menus).
  auto ownActions = [](QWidget* AWindow) {
    std::vector<QAction*> out;
    QList<QWidget*> widgets = AWindow->findChildren<QWidget*>();
    widgets.prepend(AWindow);
    for (QWidget* w : widgets) {
      if (w->window() != AWindow || qobject_cast<QMenu*>(w) || !w->isVisible()) continue;
      for (QAction* a : w->actions())
        if (a->isEnabled() && !a->shortcut().isEmpty() &&
            a->shortcutContext() != Qt::WidgetShortcut &&
            a->shortcutContext() != Qt::WidgetWithChildrenShortcut)
          out.push_back(a);
    }
    return out;
  };

  std::vector<std::pair<std::string, QWidget*>> windows;
  for (const std::string& id : TViewRegistry::Instance().ViewIds()) {
    QWidget* w = TViewRegistry::Instance().Open(id);
    ASSERT_NE(w, nullptr) << id;
    windows.emplace_back(id, w->window());
  }
  windows.emplace_back("theme1", TStockThemeFormCore::Instance().ShowForm("theme1", {}));
  windows.emplace_back("MainForm", bar);

  int checkedKeys = 0;
  for (const auto& [id, w] : windows) {
    const std::vector<QAction*> own = w == bar ? std::vector<QAction*>{} : ownActions(w);
    for (QAction* a : own) watch(a);
    std::vector<QKeySequence> keys = barKeys;
    for (QAction* a : own)
      if (std::find(keys.begin(), keys.end(), a->shortcut()) == keys.end())
        keys.push_back(a->shortcut());
    for (const QKeySequence& key : keys) {
      ASSERT_TRUE(Activate(w)) << id;
      // A key the focused box takes for editing is the box's own.
      if (QWidget* focus = QApplication::focusWidget()) {
        QKeyEvent probe(QEvent::ShortcutOverride, key[0].key(), key[0].keyboardModifiers());
        probe.ignore();
        QApplication::sendEvent(focus, &probe);
        if (probe.isAccepted()) continue;
      }
      QAction* expected = nullptr;
      for (QAction* a : own)
        if (a->shortcut() == key) expected = a;
      if (!expected)
        for (QAction* a : bar->Actions())
          if (a->shortcut() == key && a->isEnabled()) expected = a;
      ASSERT_NE(expected, nullptr) << id << " " << key.toString().toStdString();
      fired.clear();
      Press(key[0]);
      ++checkedKeys;
      ASSERT_EQ(fired.size(), 1u) << id << " " << key.toString().toStdString();
      EXPECT_EQ(fired[0], expected)
          << id << " " << key.toString().toStdString() << " reached "
          << fired[0]->text().toStdString() << " instead of " << expected->text().toStdString();
    }
  }
  EXPECT_GT(checkedKeys, static_cast<int>(windows.size() * barKeys.size() / 2));
}

TEST_F(MainFormKeysTest, BarStockBoxTakesArrowsEnterAndLowerCaseCodes) {
  TMainForm* f = ShowBar();
  ASSERT_TRUE(Activate(f));
  f->StockComboBox()->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), f->StockComboBox());
  QWidget* box = f->StockComboBox();
  Type("0000", box);
  ASSERT_TRUE(f->StockListForm() && f->StockListForm()->IsShowing());
  const std::string first = Code(f->StockListForm()->FocusedStock());
  ASSERT_FALSE(first.empty());
  Press(Qt::Key_Down, box);
  const std::string second = Code(f->StockListForm()->FocusedStock());
  EXPECT_NE(second, first);
  Press(Qt::Key_Up, box);
  EXPECT_EQ(Code(f->StockListForm()->FocusedStock()), first);
  Press(Qt::Key_Down, box);
  Press(Qt::Key_Return, box);
  EXPECT_EQ(ChartCodes, (std::vector<std::string>{second}));
  EXPECT_FALSE(f->StockListForm() && f->StockListForm()->IsShowing());
  // A code typed in lower case is the stock's code.
  f->StockComboBox()->clearEditText();
  Type("00104k", box);
  EXPECT_EQ(ChartCodes.back(), "00104K");
}

TEST_F(MainFormKeysTest, StockPickerTakesArrowsEnterAndLowerCaseCodes) {
  ShowBar();
  std::vector<std::string> picked;
  auto pick = [&picked](TStockSelectEditsMode, const TStockItemPtr& AStock) {
    picked.push_back(Code(AStock));
  };
  TStockSelectForm* picker = TStockSelectForm::Instance();
  picker->ShowForm(TStockSelectEditsMode::smInsert, QPoint(200, 200), pick);
  ASSERT_TRUE(Activate(picker));
  picker->StockComboBox()->setFocus();
  QWidget* box = picker->StockComboBox();
  Type("0000", box);
  ASSERT_TRUE(picker->StockListForm() && picker->StockListForm()->IsShowing());
  const std::string first = Code(picker->StockListForm()->FocusedStock());
  Press(Qt::Key_Down, box);
  const std::string second = Code(picker->StockListForm()->FocusedStock());
  EXPECT_NE(second, first);
  Press(Qt::Key_Up, box);
  EXPECT_EQ(Code(picker->StockListForm()->FocusedStock()), first);
  Press(Qt::Key_Down, box);
  Press(Qt::Key_Return, box);
  EXPECT_EQ(picked, (std::vector<std::string>{second}));
  ASSERT_TRUE(PumpUntil([] { return !TStockSelectForm::Assigned(); }));

  picker = TStockSelectForm::Instance();
  picker->ShowForm(TStockSelectEditsMode::smInsert, QPoint(200, 200), pick);
  ASSERT_TRUE(Activate(picker));
  picker->StockComboBox()->setFocus();
  box = picker->StockComboBox();
  Type("00104k", box);
  EXPECT_EQ(picked.back(), "00104K");
}

TEST_F(MainFormKeysTest, EnterInTheKeywordBoxSearches) {
  ShowBar();
  TSearchStockKeywordForm* k = TSearchStockKeywordForm::ShowNewForm();
  ASSERT_NE(k, nullptr);
  ASSERT_TRUE(Activate(k));
  k->SearchComboBox()->setFocus();
  Type("battery");
  Press(Qt::Key_Return);
  EXPECT_EQ(k->LastSearchText(), "battery");
  EXPECT_EQ(k->SearchComboBox()->itemText(0).toStdString(), "battery");
}

}  // namespace
}  // namespace vantora::test

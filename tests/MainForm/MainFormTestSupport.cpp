/*
 * Builds and tears down the main-window test fixture. SetUp turns `TMainForm` services off,
 * installs a recording dialog service and a recording sound backend that writes into `SoundCalls`
 * and `SoundPlaying`, and sends chart requests into `ChartCodes`. The Register helpers put
 * factories into `TViewRegistry` that append to `Opened` and either reuse or create plain
 * QWidgets, which are kept in `Views` and in the window registry. `TearDown` destroys the main
 * form before deleting those widgets. `ShowingForms` then reads visibility back from the window
 * registry.
 */
#include "MainFormTestSupport.h"

#include "App.ViewRegistry.h"
#include "App.WindowRegistry.h"
#include "Data.StockItems.h"
#include "Platform.Singletons.h"

namespace vantora::test {

void TMainFormTest::SetUp() {
  TVantoraTest::SetUp();
  // This is set before any `CreateMainForm` call, so a form built during the test sees services
  // off.
  TMainForm::ServicesEnabled = false;
  Dialogs = std::make_shared<TRecordingDialogService>();
  SetDialogService(Dialogs);
  // The backend holds raw pointers to this fixture's `SoundCalls` and `SoundPlaying`, so it must
  // not outlive the fixture.
  TPlaySoundMan::Instance().SetBackend(
      std::make_unique<TRecordingSoundBackend>(&SoundCalls, &SoundPlaying));
  TViewRegistry::Instance().RegisterStockTarget(
      TViewRegistry::ChartShowForm,
      [this](const std::string& ACode) { ChartCodes.push_back(ACode); });
}

void TMainFormTest::TearDown() {
  DestroyMainForm();
  for (auto& v : Views) delete v.data();
  Views.clear();
  TVantoraTest::TearDown();
}

void TMainFormTest::RegisterViews(const std::vector<std::string>& AIds) {
  for (const std::string& id : AIds) {
    // The lambda captures `id` by value, so each factory keeps its own id after the loop moves on.
    TViewRegistry::Instance().RegisterView(id, id, [this, id]() -> QWidget* {
      Opened.push_back(id);
      // The keyword search skips the reuse scan, so every open of it makes a new window. Any other
      // id shows and raises its existing window, found by object name.
      if (id != "SearchStockKeywordForm")
        for (auto& v : Views)
          if (v && v->objectName() == QString::fromStdString(id)) {
            v->show();
            v->raise();
            return v;
          }
      auto* w = new QWidget();
      w->setObjectName(QString::fromStdString(id));
      w->resize(200, 100);
      // Registering the widget here is what lets `ShowingForms` see it.
      TWindowRegistry::Instance().Add(w);
      w->show();
      Views.emplace_back(w);
      return w;
    });
  }
}

void TMainFormTest::RegisterThemeTarget() {
  TViewRegistry::Instance().RegisterStockTarget(
      targetid::ThemeShowForm, [this](const std::string& AId) {
        Opened.push_back("theme:" + AId);
        const QString name = QString::fromStdString("StockThemeForm_" + AId);
        // Theme windows are named "StockThemeForm_" plus the id, so opening theme "x" twice shows
        // one window. Unlike views, it is not raised.
        for (auto& v : Views)
          if (v && v->objectName() == name) {
            v->show();
            return;
          }
        auto* w = new QWidget();
        w->setObjectName(name);
        TWindowRegistry::Instance().Add(w);
        w->show();
        Views.emplace_back(w);
      });
}

void TMainFormTest::RegisterChatTarget() {
  TViewRegistry::TChatTarget t;
  t.ShowForm = [this](bool, TMessengerMsgType AType, const TCPExpertData& AData) {
    // For a type whose value is 2, CpId "CP1" and ExpId "E1", the key is "2|CP1|E1". The same key
    // is built in `IsFormShowing`.
    const std::string key =
        std::to_string(static_cast<int>(AType)) + "|" + AData.CpId + "|" + AData.ExpId;
    Opened.push_back("chat:" + key);
    ChatShowing[key] = true;
  };
  t.IsFormShowing = [this](bool, TMessengerMsgType AType, const TCPExpertData& AData) {
    const std::string key =
        std::to_string(static_cast<int>(AType)) + "|" + AData.CpId + "|" + AData.ExpId;
    // `count` is checked first so that `operator[]` never inserts an entry for a key that was
    // never shown.
    return ChatShowing.count(key) && ChatShowing[key];
  };
  TViewRegistry::Instance().RegisterChatTarget(std::move(t));
}

void TMainFormTest::RegisterAllViews() {
  std::vector<std::string> ids;
  for (const TMainActionDef& d : MainActionDefs())
    if (d.Kind == TMainActionKind::View && std::string_view(d.ViewId) != viewid::MenusForm)
      ids.push_back(d.ViewId);
  RegisterViews(ids);
  RegisterThemeTarget();
  RegisterChatTarget();
}

TMainForm* TMainFormTest::CreateMainForm() {
  Form = new TMainForm();
  return Form;
}

void TMainFormTest::DestroyMainForm() {
  // `Form` is a QPointer: if the form was already deleted, `data()` is null and this delete does
  // nothing.
  delete Form.data();
  Form = nullptr;
}

void TMainFormTest::AddStock(const std::string& ACode, const std::string& AName) {
  auto& master = TStockItems::Instance();
  auto stock = std::make_shared<TStockItem>(ACode, &master);
  TStockData d = stock->StockData();
  d.N = AName;
  d.SP = 10000;  // the pick-up list shows only priced stocks
  d.PC = 10000;
  stock->SetStockData(d);
  master.Add(stock);
}

std::vector<std::string> TMainFormTest::ShowingForms() const {
  std::vector<std::string> out;
  // Only widgets added to the window registry are reported, in the registry's order; hidden ones
  // are skipped.
  for (QWidget* w : TWindowRegistry::Instance().Forms())
    if (w->isVisible()) out.push_back(w->objectName().toStdString());
  return out;
}

}  // namespace vantora::test

#pragma once
// The one view registry the main window opens windows through. Each window's unit
// registers an id (its window name), its action caption and an opener that shows the
// window (creating it on first use, bringing a single window to the front). Stock targets
// (the chart registry's "show this stock") register a callable taking a stock code; until the
// chart windows exist, the chart target is a placeholder that only logs.

#include <functional>
#include <string>
#include <vector>

#include "Platform.Singletons.h"
#include "Shared.Data.Items.h"
#include "Shared.Messenger.Types.h"

class QWidget;

namespace vantora {

class TViewRegistry {
  friend class TSingleton<TViewRegistry>;

 public:
  using TOpen = std::function<QWidget*()>;
  using TStockTarget = std::function<void(const std::string& AStockCode)>;

  // The chart registry's open: shows a stock in a chart window.
  static constexpr const char* ChartShowForm = "ChartCore.ShowForm";

  static TViewRegistry& Instance() { return TSingleton<TViewRegistry>::Instance(); }

  // A later registration of the same id replaces the opener and keeps the place in the list.
  void RegisterView(const std::string& AId, const std::string& ACaption, TOpen AOpen);
  bool HasView(const std::string& AId) const;
  // Shows the window; nullptr for an unknown id or when the opener failed (logged).
  QWidget* Open(const std::string& AId) const;
  // Ids in registration order (the main window's action list).
  std::vector<std::string> ViewIds() const;
  std::string Caption(const std::string& AId) const;

  // Targets taking a text argument: the chart registry (a stock code), the theme windows
  // (a theme id).
  void RegisterStockTarget(const std::string& AId, TStockTarget ATarget);
  bool HasStockTarget(const std::string& AId) const;
  // Runs the target with the code; false (and a log line) when none is registered.
  bool OpenStock(const std::string& AId, const std::string& AStockCode) const;

  // The chat windows of the messenger: one per company/expert, opened and asked whether
  // showing by the briefing actions and the new-message alert.
  struct TChatTarget {
    std::function<void(bool AIsAdminMode, TMessengerMsgType AType, const TCPExpertData& AData)>
        ShowForm;
    std::function<bool(bool AIsAdminMode, TMessengerMsgType AType, const TCPExpertData& AData)>
        IsFormShowing;
  };
  void RegisterChatTarget(TChatTarget ATarget) { FChat = std::move(ATarget); }
  bool HasChatTarget() const { return static_cast<bool>(FChat.ShowForm); }
  // False (nothing opened) without a chat target.
  bool ShowChat(bool AIsAdminMode, TMessengerMsgType AType, const TCPExpertData& AData) const;
  bool IsChatShowing(bool AIsAdminMode, TMessengerMsgType AType, const TCPExpertData& AData) const;

 private:
  TViewRegistry();
  struct TEntry {
    std::string Id;
    std::string Caption;
    TOpen Open;
  };
  std::vector<TEntry> FViews;
  std::vector<std::pair<std::string, TStockTarget>> FTargets;
  TChatTarget FChat;
};

}  // namespace vantora

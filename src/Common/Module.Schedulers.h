#pragma once
// The client's calendar jobs: named events with a seven-field plan
// ("second minute hour day month day-of-week year") whose handlers run on the main thread
// at each matching second. Fields: "*" any value, "*/n" every n-th value from the field's
// first one (second, minute, hour 0; day, month, day of week 1; year 0), or a number.
// Day of week: 1 Sunday .. 7 Saturday.

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform.Singletons.h"
#include "Platform.Types.h"

class QTimer;

namespace vantora {

// How a handler is called. Every kind runs the handler on the main thread here; the
// client registers all its jobs with stQueue.
enum class TSignalType { stThreaded = 0, stSynchronize = 1, stMessage = 2, stQueue = 3 };

class TEventPlan {
 public:
  // Raises EArgumentException for a malformed plan or one whose seven fields are all "*".
  explicit TEventPlan(std::string_view AText);
  const std::string& Text() const { return FText; }
  bool Matches(TDateTime AValue) const;
  // The first whole second strictly after AAfter that matches; nothing within ten years.
  std::optional<TDateTime> NextMatch(TDateTime AAfter) const;

 private:
  struct TField {
    int Step = 1;    // "*" is step 1; "*/n" step n
    int Value = -1;  // a number; -1 for a step field
    bool Matches(int AValue, int AFirst) const {
      return Value >= 0 ? AValue == Value : (AValue - AFirst) % Step == 0;
    }
  };
  enum { fSecond, fMinute, fHour, fDay, fMonth, fDayOfWeek, fYear };
  bool DateMatches(int AYear, int AMonth, int ADay, int ADayOfWeek) const;

  std::string FText;
  std::array<TField, 7> FFields;
};

class TSchedulers;
class TScheduledEvent;
using TSchNotifyEvent = std::function<void(TScheduledEvent& Sender)>;

class TScheduledEvent {
  friend class TSchedulers;

 public:
  TScheduledEvent(TSchedulers& AOwner, std::string AName, const std::string& AEventPlan);

  const std::string& Name() const { return FName; }
  const std::string& EventPlan() const { return FPlan.Text(); }
  TSignalType SignalType = TSignalType::stQueue;
  TSchNotifyEvent OnScheduleEvent;

  // Starts the event: it fires at the plan's next match after now (and, with ARunAtOnce,
  // also at the next turn of the event loop).
  void Run(bool ARunAtOnce = false);
  void Stop();
  bool Running() const { return FRunning; }
  // When it fires next; nothing while stopped.
  std::optional<TDateTime> NextRunTime() const { return FNext; }

 private:
  TSchedulers& FOwner;
  std::string FName;
  TEventPlan FPlan;
  bool FRunning = false;
  bool FInHandler = false;
  std::optional<TDateTime> FNext;
};

class TSchedulers {
  friend class TSingleton<TSchedulers>;
  friend class TScheduledEvent;

 public:
  static TSchedulers& Instance() { return TSingleton<TSchedulers>::Instance(); }
  ~TSchedulers();

  // Registers an event (owned here) and, with ARun, starts it; raises EArgumentException
  // for a malformed plan.
  TScheduledEvent* AddScheduler(const std::string& AName, const std::string& AEventPlan,
                                TSignalType ASignalType, TSchNotifyEvent AEvent, bool ARun);
  // Stops the event and frees it (a handler that is running finishes first).
  void Remove(TScheduledEvent* AEvent);
  // Stops every event in registration order, then frees them all.
  void Clear();
  size_t Count() const;

 private:
  TSchedulers();
  void Rearm();
  void RearmNow();
  void OnTimer();

  mutable std::recursive_mutex FLock;
  std::vector<std::shared_ptr<TScheduledEvent>> FList;
  QTimer* FTimer = nullptr;
};

}  // namespace vantora

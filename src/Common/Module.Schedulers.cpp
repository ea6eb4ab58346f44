/*
 * Parses seven-field plans into per-field matchers and drives named events from one single-shot Qt
 * timer on the application thread. Each event's run flag and next time are read and written under
 * the owner's recursive lock. Run sets the next time and then rearms, and RearmNow starts the
 * timer for the earliest pending time. OnTimer advances each due event to its plan's next match
 * under the lock, then calls the handlers outside it and rearms.
 */
#include "Module.Schedulers.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "Platform.DateTime.h"
#include "Platform.Guard.h"

namespace vantora {

namespace {

// Longest sleep between checks, so a changed clock is noticed soon.
constexpr int MaxTimerIntervalMs = 500;
// Days NextMatch scans before giving up; a plan that can never match, such as day 31 of month 2,
// returns nothing after about ten years.
constexpr int SearchDays = 366 * 10;

struct TRange {
  int First, Last;
};
constexpr TRange Ranges[7] = {{0, 59}, {0, 59}, {0, 23}, {1, 31}, {1, 12}, {1, 7}, {0, 9999}};

int64_t ToMs(TDateTime AValue) { return std::llround(AValue * MSecsPerDay); }

[[noreturn]] void Invalid(std::string_view AText) {
  throw EArgumentException("Invalid event plan: \"" + std::string(AText) + "\"");
}

// Only the whole text read as a decimal int counts: empty text, "5a", "+5" or an overflowing
// number yield nothing.
std::optional<int> ParseNumber(std::string_view s) {
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

TEventPlan::TEventPlan(std::string_view AText) : FText(AText) {
  std::vector<std::string_view> parts;
  size_t pos = 0;
  // Splits on single blanks; looping while pos equals the size makes a trailing blank give an
  // empty last part, and doubled blanks an empty middle one, both refused.
  while (pos <= AText.size()) {
    const size_t blank = AText.find(' ', pos);
    const size_t end = blank == std::string_view::npos ? AText.size() : blank;
    parts.push_back(AText.substr(pos, end - pos));
    pos = end + 1;
  }
  if (parts.size() != 7) Invalid(AText);
  bool allAny = true;
  for (size_t i = 0; i < 7; ++i) {
    const std::string_view p = parts[i];
    TField f;
    if (p == "*") {
      f.Step = 1;
    } else if (p.substr(0, 2) == "*/") {
      const auto n = ParseNumber(p.substr(2));
      if (!n || *n < 1) Invalid(AText);
      f.Step = *n;
      allAny = false;
    } else {
      const auto n = ParseNumber(p);
      if (!n || *n < Ranges[i].First || *n > Ranges[i].Last) Invalid(AText);
      f.Value = *n;
      allAny = false;
    }
    FFields[i] = f;
  }
  if (allAny) Invalid(AText);
}

bool TEventPlan::DateMatches(int AYear, int AMonth, int ADay, int ADayOfWeek) const {
  return FFields[fYear].Matches(AYear, Ranges[fYear].First) &&
         FFields[fMonth].Matches(AMonth, Ranges[fMonth].First) &&
         FFields[fDay].Matches(ADay, Ranges[fDay].First) &&
         FFields[fDayOfWeek].Matches(ADayOfWeek, Ranges[fDayOfWeek].First);
}

bool TEventPlan::Matches(TDateTime AValue) const {
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(AValue, y, mo, d, h, mi, s, ms);
  return DateMatches(y, mo, d, DayOfWeek(AValue)) && FFields[fHour].Matches(h, 0) &&
         FFields[fMinute].Matches(mi, 0) && FFields[fSecond].Matches(s, 0);
}

std::optional<TDateTime> TEventPlan::NextMatch(TDateTime AAfter) const {
  const int64_t ms = ToMs(AAfter);
  int64_t day = ms / 86400000;
  // Floor division for negative times: one millisecond before day 0 lands on day -1, not 0.
  if (ms < 0 && ms % 86400000 != 0) --day;
  // The first candidate second: 10:00:00.000 and 10:00:00.700 both give 36001, i.e. 10:00:01; from
  // 23:59:59 it rolls to second 0 of the next day.
  int start = static_cast<int>((ms - day * 86400000) / 1000) + 1;  // strictly after
  if (start >= 86400) {
    ++day;
    start = 0;
  }
  for (int i = 0; i < SearchDays; ++i, ++day, start = 0) {
    const TDateTime date = static_cast<TDateTime>(day);
    int y, mo, d;
    if (!TryDecodeDate(date, y, mo, d)) return std::nullopt;
    if (!DateMatches(y, mo, d, DayOfWeek(date))) continue;
    const int sh = start / 3600, sm = start / 60 % 60, ss = start % 60;
    for (int h = sh; h < 24; ++h) {
      if (!FFields[fHour].Matches(h, 0)) continue;
      // Minutes start at sm only in the starting hour and seconds at ss only in the starting
      // minute; every later day starts at 00:00:00.
      for (int m = h == sh ? sm : 0; m < 60; ++m) {
        if (!FFields[fMinute].Matches(m, 0)) continue;
        for (int s = h == sh && m == sm ? ss : 0; s < 60; ++s)
          if (FFields[fSecond].Matches(s, 0)) return date + (h * 3600 + m * 60 + s) / SecsPerDay;
      }
    }
  }
  return std::nullopt;
}

TScheduledEvent::TScheduledEvent(TSchedulers& AOwner, std::string AName,
                                 const std::string& AEventPlan)
    : FOwner(AOwner), FName(std::move(AName)), FPlan(AEventPlan) {}

void TScheduledEvent::Run(bool ARunAtOnce) {
  {
    std::lock_guard lock(FOwner.FLock);
    FRunning = true;
    // With ARunAtOnce the next time is now, so the timer waits 0 ms and OnTimer then advances it
    // to the plan's match.
    FNext = ARunAtOnce ? std::optional<TDateTime>(Now()) : FPlan.NextMatch(Now());
  }
  FOwner.Rearm();
}

void TScheduledEvent::Stop() {
  std::lock_guard lock(FOwner.FLock);
  // The timer is not touched; its next tick finds nothing pending for this event.
  FRunning = false;
  FNext.reset();
}

TSchedulers::TSchedulers() {
  FTimer = new QTimer();
  FTimer->setSingleShot(true);
  FTimer->setTimerType(Qt::PreciseTimer);
  if (QCoreApplication* app = QCoreApplication::instance();
      app && FTimer->thread() != app->thread())
    FTimer->moveToThread(app->thread());
  QObject::connect(FTimer, &QTimer::timeout, FTimer,
                   [this] { Guarded("TSchedulers.OnTimer", [&] { OnTimer(); }); });
}

TSchedulers::~TSchedulers() {
  Clear();
  delete FTimer;
}

TScheduledEvent* TSchedulers::AddScheduler(const std::string& AName, const std::string& AEventPlan,
                                           TSignalType ASignalType, TSchNotifyEvent AEvent,
                                           bool ARun) {
  // The plan is parsed in this constructor, so a malformed one throws before the event is listed.
  auto e = std::make_shared<TScheduledEvent>(*this, AName, AEventPlan);
  e->SignalType = ASignalType;
  e->OnScheduleEvent = std::move(AEvent);
  {
    std::lock_guard lock(FLock);
    FList.push_back(e);
  }
  if (ARun) e->Run(false);
  return e.get();
}

void TSchedulers::Remove(TScheduledEvent* AEvent) {
  std::shared_ptr<TScheduledEvent> removed;  // freed after the lock is released
  std::lock_guard lock(FLock);
  const auto it =
      std::find_if(FList.begin(), FList.end(), [&](const auto& e) { return e.get() == AEvent; });
  if (it == FList.end()) return;
  (*it)->Stop();
  // Moving the pointer out keeps the event's destruction outside the lock, and a copy held by
  // OnTimer keeps a running handler's event alive.
  removed = std::move(*it);
  FList.erase(it);
}

void TSchedulers::Clear() {
  std::vector<std::shared_ptr<TScheduledEvent>> removed;
  std::lock_guard lock(FLock);
  for (const auto& e : FList) e->Stop();
  removed.swap(FList);
}

size_t TSchedulers::Count() const {
  std::lock_guard lock(FLock);
  return FList.size();
}

void TSchedulers::Rearm() {
  // A QTimer may only be started from its own thread, so other threads queue RearmNow onto it.
  if (QThread::currentThread() == FTimer->thread())
    RearmNow();
  else
    QMetaObject::invokeMethod(
        FTimer, [this] { Guarded("TSchedulers.Rearm", [&] { RearmNow(); }); },
        Qt::QueuedConnection);
}

void TSchedulers::RearmNow() {
  std::optional<int64_t> next;
  {
    std::lock_guard lock(FLock);
    for (const auto& e : FList)
      if (e->FRunning && e->FNext) next = std::min(next.value_or(INT64_MAX), ToMs(*e->FNext));
  }
  if (!next) {
    FTimer->stop();
    return;
  }
  // A time 2300 ms ahead waits 500 ms; an overdue one waits 0.
  const int64_t wait = std::clamp<int64_t>(*next - ToMs(Now()), 0, MaxTimerIntervalMs);
  FTimer->start(static_cast<int>(wait));
}

void TSchedulers::OnTimer() {
  std::vector<std::shared_ptr<TScheduledEvent>> due;
  const TDateTime now = Now();
  {
    std::lock_guard lock(FLock);
    for (const auto& e : FList) {
      if (!e->FRunning || !e->FNext || ToMs(*e->FNext) > ToMs(now)) continue;
      // Missed matches are not caught up: the next one is counted from now.
      e->FNext = e->FPlan.NextMatch(now);
      // An event whose handler is still running gets its next time advanced but is not called
      // again.
      if (!e->FInHandler) due.push_back(e);
    }
  }
  // Handlers run outside the lock and from shared copies, so they may add, stop or remove events,
  // even their own.
  for (const auto& e : due) {
    if (!e->FRunning || !e->OnScheduleEvent) continue;  // stopped by an earlier handler
    e->FInHandler = true;
    Guarded("TSchedulers.OnScheduleEvent", [&] { e->OnScheduleEvent(*e); });
    e->FInHandler = false;
  }
  RearmNow();
}

}  // namespace vantora

#pragma once
// The come-back reminder: at every start the one pending reminder (id 1) is cancelled and set again,
// a few days ahead at the configured time of that day, repeating with the same period.
//
// Scene data: a CallNotifications with `dayOfWeek` pointing at seven DayOfWeek objects (the week in
// the scene's order), e.g.
//   {"name": "Notifications", "components": [{"type": "CallNotifications",
//      "dayOfWeek": ["Notifications/Sunday", ...], "minDate": 4, "loopRemind": true}],
//    "children": [{"name": "Sunday", "components": [{"type": "DayOfWeek", "dayName": "Sunday",
//                                                     "alowRemind": true, "time": "19:00"}]}, ...]}
//
// Does not: remind more than once at a time, or read the machine's clock directly (it reads the
// game's local clock, so pinned headless runs repeat).

#include <cstdint>
#include <string>
#include <vector>

#include "core/local_clock.h"
#include "platform/scene/component.h"

namespace game {

class DayOfWeek : public tv::Component {
  TV_COMPONENT(DayOfWeek)
 public:
  std::string dayName;
  bool alowRemind = true;
  std::string time;  // a time of day, "19:00"
  FIELDS(dayName, alowRemind, time)
};

// One configured day, as the reminder's arithmetic reads it.
struct ReminderDay {
  bool alowRemind = true;
  std::string time;
};

// "19:00", "8:30", "07:05:30", "7:30 PM": false for anything that is not a time of day.
bool ParseTimeOfDay(const std::string& text, int* hour, int* minute, int* second);
// Day of the week of a calendar date, Sunday = 0 ... Saturday = 6.
int WeekdayOf(const LocalDateTime& date);

// Extra days to wait from the entry n - 1 on (see CallNotifications for how n is chosen).
int CountToDate(const std::vector<ReminderDay>& days, int n);
// Seconds from now's time of day to entry `index`'s (midnight when it does not parse); may be negative.
int SecondOnDate(const std::vector<ReminderDay>& days, int index, const LocalDateTime& now);

struct ReminderPlan {
  int days = 0;
  int64_t timeDelay = 0;  // seconds
};
// When the reminder falls due; a chosen day whose time does not parse gives way to the next readable one.
ReminderPlan PlanReminder(const std::vector<ReminderDay>& days, int minDate, const LocalDateTime& now);

class CallNotifications : public tv::Component {
  TV_COMPONENT(CallNotifications)
 public:
  std::vector<tv::Ref<DayOfWeek>> dayOfWeek;
  int minDate = 4;
  int timeDelay = 10;
  bool loopRemind = true;
  FIELDS(dayOfWeek, minDate, timeDelay, loopRemind)

  void OnFirstFrame() override;
  // Cancels reminder 1 and sets it again from the current local time.
  void ScheduleReminder();
  METHODS(ScheduleReminder)

 private:
  std::vector<ReminderDay> Days() const;
};

void RegisterNotificationComponents();

}  // namespace game

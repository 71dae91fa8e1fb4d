/*
 * Works out when the come-back reminder is due and hands it to LocalNotification. On the first
 * frame ScheduleReminder cancels the old reminder, has Days copy the scene's week into plain
 * values, and gives them with the local time to PlanReminder. That adds CountToDate's extra days
 * to minDate, picks an entry and takes its time of day through SecondOnDate. The planning
 * functions read neither the scene nor the clock, so they give the same answer for the same
 * arguments.
 */
#include "services/call_notifications.h"

#include <cctype>
#include <cstdio>

#include "core/profile_env.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/verbose.h"
#include "services/local_notification.h"

namespace game {

namespace {
constexpr int kReminderId = 1;
constexpr int64_t kDay = 86400;
}  // namespace

// The outputs are written only on success, and SecondOnDate relies on that to keep midnight for a
// time that does not parse.
bool ParseTimeOfDay(const std::string& text, int* hour, int* minute, int* second) {
  size_t i = 0;
  // Takes at most maxDigits digits and fails on none. A further digit stays in the text and fails
  // the next check: "123:00" reads 12, then finds 3 where the colon should be.
  auto number = [&](int maxDigits, int* out) {
    int digits = 0, v = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && digits < maxDigits) {
      v = v * 10 + (text[i++] - '0');
      ++digits;
    }
    *out = v;
    return digits > 0;
  };
  while (i < text.size() && text[i] == ' ') ++i;
  int h = 0, m = 0, s = 0;
  if (!number(2, &h) || i >= text.size() || text[i++] != ':' || !number(2, &m)) return false;
  if (i < text.size() && text[i] == ':') {
    ++i;
    if (!number(2, &s)) return false;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  std::string rest;
  for (; i < text.size(); ++i) rest += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  while (!rest.empty() && rest.back() == ' ') rest.pop_back();
  if (rest == "AM" || rest == "PM") {
    if (h < 1 || h > 12) return false;
    // 12 counts as 0 before PM adds 12, so "12:10 am" is 0:10 and "7:30 PM" is 19:30.
    h = (h % 12) + (rest == "PM" ? 12 : 0);
  } else if (!rest.empty()) {
    return false;
  }
  if (h > 23 || m > 59 || s > 59) return false;
  *hour = h;
  *minute = m;
  *second = s;
  return true;
}

int WeekdayOf(const LocalDateTime& date) {
  LocalDateTime midnight = date;
  midnight.hour = midnight.minute = midnight.second = 0;
  const int64_t days = midnight.ToSeconds() / kDay;           // 1 January 1970 was a Thursday
  // The 4 is Thursday's number with Sunday as 0. 1 January 2026 is day 20454, and 20458 % 7 is 4.
  // The second modulo keeps dates before 1970 within 0 to 6.
  return static_cast<int>(((days + 4) % 7 + 7) % 7);
}

int CountToDate(const std::vector<ReminderDay>& days, int n) {
  const int count = static_cast<int>(days.size());
  // With minDate 4 and a weekday of 0 to 6, n runs from 4 to 10, and 8 to 10 fold back to 1 to 3.
  // Only one week is taken off.
  if (n >= 8) n -= 7;
  int k = 0;
  // Counts the days without reminders from entry n - 1, stopping at the end of the list without
  // going round. Seven such days with n = 1 give 7.
  for (int i = n - 1; i >= 0 && i < count; ++i) {
    if (days[static_cast<size_t>(i)].alowRemind) break;
    ++k;
  }
  if (k > 0) return k;
  if (n - 1 < 1) return 0;
  for (int i = 0; i <= n - 2 && i < count; ++i)
    if (days[static_cast<size_t>(i)].alowRemind) return i;
  return n - 1;
}

int SecondOnDate(const std::vector<ReminderDay>& days, int index, const LocalDateTime& now) {
  int h = 0, m = 0, s = 0;  // midnight unless the entry gives a time
  if (index >= 0 && index < static_cast<int>(days.size()))
    ParseTimeOfDay(days[static_cast<size_t>(index)].time, &h, &m, &s);
  return (h - now.hour) * 3600 + (m - now.minute) * 60 + (s - now.second);
}

ReminderPlan PlanReminder(const std::vector<ReminderDay>& days, int minDate, const LocalDateTime& now) {
  ReminderPlan plan;
  const int w = WeekdayOf(now);
  plan.days = CountToDate(days, minDate + w) + minDate;
  // Past the end of the week's list (several days in a row without reminders), the count goes round
  // the week again instead of reading a day that is not there.
  const int count = static_cast<int>(days.size());
  int index = plan.days - 1;
  // 11 days give index 10, which becomes entry 3 of 7. The second modulo brings a negative index
  // back into the list. An empty list skips this, and SecondOnDate then uses midnight.
  if (count > 0) index = ((index % count) + count) % count;
  // A day whose time does not parse is skipped for the next one that does; with none readable, the
  // first choice stands at midnight.
  int h, m, s;
  for (int tries = 0; tries < count; ++tries) {
    const int at = (index + tries) % count;
    if (ParseTimeOfDay(days[static_cast<size_t>(at)].time, &h, &m, &s)) {
      // One entry further is one calendar day further, so the day count moves together with the
      // index.
      plan.days += tries;
      index = at;
      break;
    }
  }
  // The cast comes before the multiplication so that the product is worked out in 64 bits.
  plan.timeDelay = SecondOnDate(days, index, now) + static_cast<int64_t>(plan.days) * kDay;
  return plan;
}

std::vector<ReminderDay> CallNotifications::Days() const {
  std::vector<ReminderDay> out;
  for (const tv::Ref<DayOfWeek>& ref : dayOfWeek) {
    const DayOfWeek* d = ref.get();
    ReminderDay day;
    if (d) {
      day.alowRemind = d->alowRemind;
      day.time = d->time;
      int h, m, s;
      if (day.alowRemind && !ParseTimeOfDay(day.time, &h, &m, &s)) {
        std::fprintf(stderr, "reminders: %s's time \"%s\" is not a time of day; that day is skipped\n",
                     d->dayName.c_str(), d->time.c_str());
        day.alowRemind = false;
      }
    } else {
      // A missing reference still gets an entry, so the later days keep their positions in the
      // week.
      day.alowRemind = false;
    }
    out.push_back(std::move(day));
  }
  return out;
}

void CallNotifications::OnFirstFrame() { ScheduleReminder(); }

void CallNotifications::ScheduleReminder() {
  LocalNotification::CancelNotification(kReminderId);
  const ReminderPlan plan = PlanReminder(Days(), minDate, LocalNow());
  // Replaces whatever the scene set for timeDelay, which the plan does not read.
  timeDelay = static_cast<int>(plan.timeDelay);
  tv::VerboseLine("=====\nRimind after: %d days count down: %d secs\n======", plan.days, timeDelay);
  const std::string title = LocalText("notifiTitle", "Tollvane");
  const std::string text = LocalText("notifiContent", "You can be the best! Hurry back and put your skills at test!");
  const NotificationColor color{255, 68, 68, 255};
  if (loopRemind)
    LocalNotification::SendRepeatingNotification(kReminderId, timeDelay, timeDelay, title, text, color, true, true, true,
                                                 "app_icon");
  else
    LocalNotification::SendNotification(kReminderId, timeDelay, title, text, color, true, true, true, "app_icon",
                                        LocalNotification::NotificationExecuteMode::Inexact);
}

void RegisterNotificationComponents() {
  tv::RegisterComponent<DayOfWeek>();
  tv::RegisterComponent<CallNotifications>();
}

}  // namespace game

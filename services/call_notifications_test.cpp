// The come-back reminder: when it falls due, and what reaches the notification plug-in at a start.
#include <gtest/gtest.h>

#include <array>

#include "platform/notify/recording_notifications.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "services/call_notifications.h"
#include "services/local_notification.h"

namespace game {
namespace {

// Seven allowed days with one shared time, so a result depends only on the day count and that
// time.
std::vector<ReminderDay> Week(const char* time = "19:00") { return std::vector<ReminderDay>(7, {true, time}); }

// 2026-01-01 is a Thursday.
LocalDateTime At(int day, int hour, int minute) { return {2026, 1, day, hour, minute, 0}; }

TEST(ReminderTime, TimesOfDayParseOrAreRefused) {
  struct Case {
    const char* text;
    bool ok;
    int h, m, s;
  } cases[] = {
      {"19:00", true, 19, 0, 0},     {"8:30", true, 8, 30, 0},      {"07:05:30", true, 7, 5, 30},
      {"7:30 PM", true, 19, 30, 0},  {"12:10 am", true, 0, 10, 0},  {"24:00", false, 0, 0, 0},
      {"19:60", false, 0, 0, 0},     {"seven", false, 0, 0, 0},     {"", false, 0, 0, 0},
      {"19:00 tomorrow", false, 0, 0, 0}, {"13:00 PM", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Refused texts are checked for the false result only. The zeros in their rows are fillers
    // that are never compared.
    int h = -1, m = -1, s = -1;
    EXPECT_EQ(ParseTimeOfDay(c.text, &h, &m, &s), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ((std::array{h, m, s}), (std::array{c.h, c.m, c.s})) << c.text;
    }
  }
}

TEST(ReminderTime, WeekdaysCountFromSunday) {
  EXPECT_EQ(WeekdayOf(At(1, 9, 0)), 4);  // Thursday
  // A minute before midnight checks that the time of day does not move the date on.
  EXPECT_EQ(WeekdayOf(At(4, 23, 59)), 0);
  EXPECT_EQ(WeekdayOf({2024, 2, 29, 12, 0, 0}), 4);
}

// In the first row Thursday is 4, so n is 8 and folds to 1. Entry 0 is allowed and adds nothing,
// which leaves 4 days and entry 3. From 09:00 to 19:00 adds 10 hours.
TEST(ReminderTime, TheDelayComesFromTheWeekAndTheTimeOfDay) {
  struct Case {
    const char* why;
    std::vector<ReminderDay> days;
    LocalDateTime now;
    int days_;
    int64_t timeDelay;
  } cases[] = {
      {"every day allowed: four days on, at entry 3's time", Week(), At(1, 9, 0), 4, 4 * 86400 + 10 * 3600},
      {"the same on a Sunday", Week(), At(4, 9, 0), 4, 4 * 86400 + 10 * 3600},
      {"08:30 read at 20:00 fires earlier in its day", Week("08:30"), At(1, 20, 0), 4, 4 * 86400 - 41400},
      {"no time parses: midnight of the day chosen", Week("soon"), At(1, 20, 0), 4, 4 * 86400 - 20 * 3600},
      {"days without reminders push it on", {{false, "19:00"}, {false, "19:00"}, {true, "10:00"}, {true, "19:00"},
                                             {true, "19:00"}, {true, "19:00"}, {true, "19:00"}},
       At(4, 9, 0), 6, 6 * 86400 - 9 * 3600 + 19 * 3600},
      {"a count past the week goes round it", {{false, "01:00"}, {false, "02:00"}, {false, "03:00"}, {false, "04:00"},
                                               {false, "05:00"}, {false, "06:00"}, {false, "07:00"}},
       At(1, 0, 0), 11, 11 * 86400 + 4 * 3600},
  };
  // In the fifth row n is 4 and CountToDate returns 2, so 6 days lead to entry 5 at 19:00. In the
  // last, n folds to 1 and seven days without reminders make 11, which goes round to entry 3 at
  // 04:00.
  for (const Case& c : cases) {
    const ReminderPlan plan = PlanReminder(c.days, 4, c.now);
    EXPECT_EQ(plan.days, c.days_) << c.why;
    EXPECT_EQ(plan.timeDelay, c.timeDelay) << c.why;
  }
  // From 20:00 back to 08:30 is 11.5 hours, or 41400 seconds. The function leaves it negative, and
  // PlanReminder adds the whole days.
  EXPECT_EQ(SecondOnDate(Week("08:30"), 3, At(1, 20, 0)), -41400);
}

class ReminderAtStart : public ::testing::Test {
 protected:
  void SetUp() override {
    tv::notify::SetNotifications(&plugin);
    // A fixed Thursday at 09:00, so the plan lands on entry 3 and the expected delays are exact.
    SetLocalClock([] { return LocalDateTime{2026, 1, 1, 9, 0, 0}; });
    RegisterNotificationComponents();
  }
  void TearDown() override {
    // The plug-in is a member of this fixture, so the global pointer must be cleared before it is
    // destroyed.
    tv::notify::SetNotifications(nullptr);
    SetLocalClock(nullptr);
  }
  // A start: the scene's reminder object and its week, then one frame.
  CallNotifications* Start(bool loop = true, const char* wednesday = "19:00") {
    tv::SceneObject* o = world.CreateObject("Notifications");
    auto* call = o->Add<CallNotifications>();
    call->loopRemind = loop;
    for (int i = 0; i < 7; ++i) {
      auto* day = world.CreateObject("Day" + std::to_string(i), o)->Add<DayOfWeek>();
      day->dayName = "Day" + std::to_string(i);
      // Only entry 3 varies, since it is the day the fixed clock leads to.
      day->time = i == 3 ? wednesday : "19:00";
      call->dayOfWeek.push_back(day);
    }
    // The week must be complete before this step, because the first frame reads it and sets the
    // reminder.
    world.Step(1 / 60.f);
    return call;
  }
  tv::notify::RecordingNotifications plugin;
  tv::World world;
};

TEST_F(ReminderAtStart, EachStartCancelsAndSetsTheOneReminder) {
  CallNotifications* call = Start();
  EXPECT_EQ(call->timeDelay, 4 * 86400 + 10 * 3600);
  ASSERT_EQ(plugin.calls().size(), 2u);
  EXPECT_EQ(plugin.calls()[0].method, "CancelNotification");
  EXPECT_EQ(plugin.calls()[0].args, (std::vector<tv::notify::PluginArg>{int32_t{1}}));
  const tv::notify::RecordedCall& set = plugin.calls()[1];
  EXPECT_EQ(set.className, LocalNotification::fullClassName);
  EXPECT_EQ(set.method, "SetRepeatingNotification");
  // The delay of 381600 s becomes 381600000 ms. It is held as int64_t because the recorded
  // arguments are compared by type as well as value.
  const int64_t ms = int64_t{call->timeDelay} * 1000;
  const std::string text = "You can be the best! Hurry back and put your skills at test!";
  EXPECT_EQ(set.args, (std::vector<tv::notify::PluginArg>{int32_t{1}, ms, std::string("Tollvane"), text, text, ms,
                                                          int32_t{1}, int32_t{1}, int32_t{1}, std::string("app_icon"),
                                                          std::string("notify_icon_small"), int32_t{255 * 65536 + 68 * 256 + 68},
                                                          LocalNotification::mainActivityClassName}));
  // Adds a second reminder object to the same world and plug-in, so two would be pending if the
  // shared id were not cancelled or replaced.
  Start();  // the next launch
  ASSERT_EQ(plugin.pending().size(), 1u) << "replaced, never doubled";
  EXPECT_EQ(plugin.pending()[0].periodMs, ms);
}

TEST_F(ReminderAtStart, WithoutLoopingItIsSetOnceAndInexact) {
  Start(false);
  const tv::notify::RecordedCall& set = plugin.calls().back();
  EXPECT_EQ(set.method, "SetNotification");
  ASSERT_EQ(set.args.size(), 13u);
  // Slot 11 holds the execute mode, and Inexact is sent as 0.
  EXPECT_EQ(set.args[11], tv::notify::PluginArg(int32_t{0}));
  EXPECT_EQ(plugin.pending()[0].periodMs, 0);
}

TEST_F(ReminderAtStart, ADayWhoseTimeDoesNotParseIsSkipped) {
  // Entry 3 would be the day; unreadable, the reminder waits one day more.
  CallNotifications* call = Start(true, "half past seven");
  // Entry 3 is unreadable, so PlanReminder moves on by one: 5 days and entry 4's 19:00.
  EXPECT_EQ(call->timeDelay, 5 * 86400 + 10 * 3600);
}

}  // namespace
}  // namespace game

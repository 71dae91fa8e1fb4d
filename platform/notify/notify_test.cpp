// The notification plug-ins: the desktop's scheduler commands and the recording one's pending list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/notify/desktop_reminders.h"
#include "platform/notify/recording_notifications.h"

namespace tv::notify {
namespace {

// Builds the full thirteen-argument list of SetRepeatingNotification. The text serves as message
// and ticker, and the delay is passed again at index 5, where the period is read.
std::vector<PluginArg> Repeating(int id, int64_t delayMs, std::string title, std::string text) {
  return {int32_t{id}, delayMs, title, text, text, delayMs, int32_t{1}, int32_t{1}, int32_t{1},
          std::string("app_icon"), std::string("notify_icon_small"), int32_t{0xFF4444}, std::string("Main")};
}

TEST(DesktopReminders, ASetReplacesThePendingTimerUnderItsFixedName) {
  std::vector<std::vector<std::string>> ran;
  // The runner stands in for real programs: it records each command and answers 0, as if it had
  // succeeded.
  DesktopReminders reminders(true, [&](const std::vector<std::string>& argv) {
    ran.push_back(argv);
    return 0;
  });
  // The title looks like an option, and the message holds a line break and shell syntax. The delay
  // is a whole number of seconds, so 381596000 ms becomes 381596s without rounding.
  const auto args = Repeating(1, 381596000, "-rf Tollvane", "Come back;\n$(run) now");
  reminders.CallStatic("Manager", "SetRepeatingNotification", args);
  // One set call makes two commands: the stop of the old timer, then the start of the new one.
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_EQ(ran[0], (std::vector<std::string>{"systemctl", "--user", "stop", "tollvane-reminder-1.timer"}));
  // Texts from the game are single arguments after "--": never options, never read by a shell.
  EXPECT_EQ(ran[1], (std::vector<std::string>{"systemd-run", "--user", "--quiet", "--collect",
                                              "--unit=tollvane-reminder-1", "--on-active=381596s",
                                              "--on-unit-active=381596s", "--timer-property=AccuracySec=1min",
                                              "notify-send", "--app-name=Tollvane", "--", "-rf Tollvane",
                                              "Come back; $(run) now"}));
  reminders.CallStatic("Manager", "CancelNotification", std::vector<PluginArg>{int32_t{1}});
  EXPECT_EQ(ran.back(), DesktopReminders::CancelCommand(1));
}

TEST(DesktopReminders, AOneOffReminderHasNoPeriodAndNothingRunsWithoutASession) {
  std::vector<std::vector<std::string>> ran;
  auto record = [&](const std::vector<std::string>& argv) {
    ran.push_back(argv);
    return 0;
  };
  // Five arguments are enough here, because a one-off reminder is read from the first four.
  const std::vector<PluginArg> once = {int32_t{1}, int64_t{1500}, std::string("T"), std::string("M"), std::string("M")};
  DesktopReminders on(true, record);
  on.CallStatic("Manager", "SetNotification", once);
  ASSERT_EQ(ran.size(), 2u);
  // rfind with position 0 can only match at the start, so it returns 0 exactly when the argument
  // has this prefix.
  for (const std::string& a : ran[1]) EXPECT_NE(a.rfind("--on-unit-active", 0), 0u) << a;
  EXPECT_NE(std::find(ran[1].begin(), ran[1].end(), "--on-active=2s"), ran[1].end()) << "rounded up to whole seconds";

  ran.clear();
  DesktopReminders off(false, record);
  off.CallStatic("Manager", "SetNotification", once);
  // The cancel is tried as well, since both paths must stop at the availability check before
  // reaching the runner.
  off.CallStatic("Manager", "CancelNotification", std::vector<PluginArg>{int32_t{1}});
  EXPECT_TRUE(ran.empty());
}

TEST(DesktopReminders, ProgramsRunWithoutAShell) {
  // The exit status comes through unchanged, so 1 from a program that ran differs from -1 for one
  // that did not.
  EXPECT_EQ(RunProgram({"true"}), 0);
  EXPECT_EQ(RunProgram({"false"}), 1);
  EXPECT_EQ(RunProgram({"sh -c true"}), -1) << "a command line is one program name, not a shell string";
  // The child would sleep for 5 s but is killed after about 0.1 s, and a timeout answers -1.
  EXPECT_EQ(RunProgram({"sleep", "5"}, 0.1), -1) << "the game does not wait long";
}

TEST(RecordingNotifications, KeepsOneReminderPerIdAcrossLaunches) {
  // The process id in the name keeps test runs at the same time apart, and the removal clears a
  // file left by an earlier process with that id.
  const auto file = std::filesystem::temp_directory_path() / ("tollvane-reminders-" + std::to_string(::getpid()));
  std::filesystem::remove(file);
  {
    // The inner scope ends the first recorder, so the second can learn of the reminder only from
    // the file.
    RecordingNotifications first(file.string());
    first.CallStatic("Manager", "CancelNotification", std::vector<PluginArg>{int32_t{1}});
    first.CallStatic("Manager", "SetRepeatingNotification", Repeating(1, 1000, "Tollvane", "Come\tback"));
    // The cancel had nothing to remove but is recorded all the same.
    EXPECT_EQ(first.calls().size(), 2u);
  }
  RecordingNotifications second(file.string());
  ASSERT_EQ(second.pending().size(), 1u) << "the first launch's reminder is still pending";
  // The tab in "Come\tback" was written as a space, because a tab separates fields in the file.
  EXPECT_EQ(second.pending()[0], (PendingReminder{1, 1000, 1000, "Tollvane", "Come back"}));
  second.CallStatic("Manager", "CancelNotification", std::vector<PluginArg>{int32_t{1}});
  second.CallStatic("Manager", "SetRepeatingNotification", Repeating(1, 2000, "Tollvane", "Again"));
  ASSERT_EQ(second.pending().size(), 1u);
  EXPECT_EQ(second.pending()[0].delayMs, 2000);
  // A third recorder reads the file again, which shows that the cancel and the new set were both
  // saved.
  EXPECT_EQ(RecordingNotifications(file.string()).pending(), second.pending());
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace tv::notify

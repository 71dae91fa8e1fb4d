#pragma once
// The local-notification plug-in: a platform library the game calls by class and method name.
//
//   tv::notify::PluginArg args[] = {int32_t{1}};
//   if (auto* plugin = tv::notify::Notifications())
//     plugin->CallStatic("com.tollvane.notify.Manager", "CancelNotification", args);
//
// Methods the implementations understand (arguments in this order; times in milliseconds):
//   SetNotification(int id, long delay, String title, String message, String ticker, int sound,
//                   int vibrate, int lights, String bigIcon, String smallIcon, int color,
//                   int executeMode, String activity)
//   SetRepeatingNotification(int id, long delay, String title, String message, String ticker,
//                   long period, int sound, int vibrate, int lights, String bigIcon, String smallIcon,
//                   int color, String activity)
//   CancelNotification(int id)
// A notification set under an id replaces the one pending under it.
//
// Implementations:
//   Android          the static Java methods of the named class (built for Android only)
//   DesktopReminders a transient timer of the user's session scheduler that shows a desktop
//                    notification; where no user session runs, one log line says reminders are off
//   RecordingNotifications  keeps the calls and the pending reminders (tests, headless runs)
//
// Does not: build texts or pick times (the game does), or throw: a call it cannot carry out is one
// log line at most.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tv::notify {

// An argument of a plug-in call: Java's int, long or String.
using PluginArg = std::variant<int32_t, int64_t, std::string>;

class NotificationPlugin {
 public:
  virtual ~NotificationPlugin() = default;
  virtual void CallStatic(std::string_view className, std::string_view method, std::span<const PluginArg> args) = 0;
};

// The plug-in the game uses; null when none is installed.
NotificationPlugin* Notifications();
void SetNotifications(NotificationPlugin* plugin);

// Readers of an argument list, tolerant of a short or mistyped list (0 or "").
int64_t ArgInt(std::span<const PluginArg> args, size_t i);
std::string ArgText(std::span<const PluginArg> args, size_t i);

#if defined(__ANDROID__)
std::unique_ptr<NotificationPlugin> MakeAndroidNotifications();
#endif

}  // namespace tv::notify

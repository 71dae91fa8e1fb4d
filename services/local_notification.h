#pragma once
// The game's side of the local-notification plug-in: thin static wrappers that call the plug-in's
// methods by name with the arguments it expects (times in milliseconds, flags as 1/0, the colour as
// one integer), and their empty counterpart for the other mobile platform.
//
//   game::LocalNotification::CancelNotification(1);
//   game::LocalNotification::SendRepeatingNotification(1, delay, delay, title, text, {255, 68, 68, 255},
//                                                      true, true, true, "app_icon");
//
// Does not: decide when to remind (CallNotifications does); with no plug-in installed, nothing happens.

#include <chrono>
#include <cstdint>
#include <string>

namespace game {

struct NotificationColor {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct LocalNotification {
  // The plug-in's manager class, and the app's main activity that the plug-in opens on a tap.
  static std::string fullClassName;
  static std::string mainActivityClassName;

  enum class NotificationExecuteMode : int32_t { Inexact = 0, Exact = 1, ExactAndAllowWhileIdle = 2 };

  static void SendNotification(int id, int64_t delay, const std::string& title, const std::string& message,
                               NotificationColor bgColor, bool sound = true, bool vibrate = true, bool lights = true,
                               const std::string& bigIcon = "",
                               NotificationExecuteMode executeMode = NotificationExecuteMode::Inexact);
  static void SendRepeatingNotification(int id, int64_t delay, int64_t timeout, const std::string& title,
                                        const std::string& message, NotificationColor bgColor, bool sound = true,
                                        bool vibrate = true, bool lights = true, const std::string& bigIcon = "");
  // White, sound, vibration and lights on, no big icon, inexact.
  static void SendNotification(int id, std::chrono::duration<double> delay, const std::string& title,
                               const std::string& message);
  static void CancelNotification(int id);
};

struct IOSNotification {
  static void RegisterForNotif() {}
  static void ScheduleNotification(int /*longDelay*/, bool /*repeat*/, const std::string& /*title*/,
                                   const std::string& /*message*/) {}
  static void CancelNotifications() {}
};

}  // namespace game

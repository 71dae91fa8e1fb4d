/*
 * Turns notification requests into static calls on a class of the platform, found by name and
 * given a flat argument list. The public methods build that list and pass it to Call. The order,
 * number and integer width of the arguments must match what the receiving method expects, so a
 * change here needs the same change there. Delays come in as seconds and leave as milliseconds.
 */
#include "services/local_notification.h"

#include <vector>

#include "platform/notify/notification_plugin.h"

namespace game {

using tv::notify::PluginArg;

std::string LocalNotification::fullClassName = "com.tollvane.notify.NotificationManager";
std::string LocalNotification::mainActivityClassName = "com.tollvane.game.MainActivity";

namespace {

constexpr const char* kSmallIcon = "notify_icon_small";

// Packs red, green and blue as 0xRRGGBB, so 255, 68, 68 becomes 0xFF4444.
int32_t ColorValue(NotificationColor c) { return c.r * 65536 + c.g * 256 + c.b; }  // alpha is dropped
int32_t Flag(bool on) { return on ? 1 : 0; }

void Call(const char* method, const std::vector<PluginArg>& args) {
  // With no plug-in set the request is dropped without an error.
  if (auto* plugin = tv::notify::Notifications()) plugin->CallStatic(LocalNotification::fullClassName, method, args);
}

}  // namespace

void LocalNotification::SendNotification(int id, int64_t delay, const std::string& title, const std::string& message,
                                         NotificationColor bgColor, bool sound, bool vibrate, bool lights,
                                         const std::string& bigIcon, NotificationExecuteMode executeMode) {
  Call("SetNotification", {int32_t{id}, int64_t{delay * 1000}, title, message, message, Flag(sound), Flag(vibrate),
                           Flag(lights), bigIcon, std::string(kSmallIcon), ColorValue(bgColor),
                           static_cast<int32_t>(executeMode), mainActivityClassName});
}

void LocalNotification::SendRepeatingNotification(int id, int64_t delay, int64_t timeout, const std::string& title,
                                                  const std::string& message, NotificationColor bgColor, bool sound,
                                                  bool vibrate, bool lights, const std::string& bigIcon) {
  // The period takes the sixth slot, ahead of the flags, and no execute mode is sent. Both set
  // calls therefore have 13 arguments, but in different places.
  Call("SetRepeatingNotification",
       {int32_t{id}, int64_t{delay * 1000}, title, message, message, int64_t{timeout * 1000}, Flag(sound), Flag(vibrate),
        Flag(lights), bigIcon, std::string(kSmallIcon), ColorValue(bgColor), mainActivityClassName});
}

void LocalNotification::SendNotification(int id, std::chrono::duration<double> delay, const std::string& title,
                                         const std::string& message) {
  // The cast drops any fraction of a second, so 1.9 s is sent as 1000 ms.
  SendNotification(id, static_cast<int64_t>(delay.count()), title, message, NotificationColor{}, true, true, true, "",
                   NotificationExecuteMode::Inexact);
}

void LocalNotification::CancelNotification(int id) { Call("CancelNotification", {int32_t{id}}); }

}  // namespace game

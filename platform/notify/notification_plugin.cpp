/*
 * Holds the installed plug-in as a plain pointer without owning it, so the installer must keep the
 * object alive until another or null is set, and reads typed values from argument lists.
 */
#include "platform/notify/notification_plugin.h"

namespace tv::notify {

namespace {
NotificationPlugin* g_plugin = nullptr;
}

NotificationPlugin* Notifications() { return g_plugin; }
void SetNotifications(NotificationPlugin* plugin) { g_plugin = plugin; }

int64_t ArgInt(std::span<const PluginArg> args, size_t i) {
  if (i >= args.size()) return 0;
  if (const auto* v = std::get_if<int32_t>(&args[i])) return *v;
  if (const auto* v = std::get_if<int64_t>(&args[i])) return *v;
  return 0;
}

std::string ArgText(std::span<const PluginArg> args, size_t i) {
  if (i >= args.size()) return {};
  if (const auto* v = std::get_if<std::string>(&args[i])) return *v;
  return {};
}

}  // namespace tv::notify

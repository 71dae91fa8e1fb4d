#pragma once
// A notification plug-in that carries nothing out: it keeps every call and the reminders that would
// be pending, for tests and headless runs.
//
//   tv::notify::RecordingNotifications rec;            // in memory
//   tv::notify::RecordingNotifications rec(dataDir + "/reminders");  // pending list kept in a file,
//                                                      // so a second launch sees the first one's
//   tv::notify::SetNotifications(&rec);
//   ... rec.calls(), rec.pending()
//
// Does not: check a call's arguments beyond reading them, or schedule anything.

#include <string>
#include <vector>

#include "platform/notify/notification_plugin.h"

namespace tv::notify {

struct RecordedCall {
  std::string className;
  std::string method;
  std::vector<PluginArg> args;
};

struct PendingReminder {
  int id = 0;
  int64_t delayMs = 0;
  int64_t periodMs = 0;  // 0: once
  std::string title;
  std::string message;
  bool operator==(const PendingReminder&) const = default;
};

class RecordingNotifications final : public NotificationPlugin {
 public:
  RecordingNotifications() = default;
  explicit RecordingNotifications(std::string file);
  void CallStatic(std::string_view className, std::string_view method, std::span<const PluginArg> args) override;
  const std::vector<RecordedCall>& calls() const { return calls_; }
  const std::vector<PendingReminder>& pending() const { return pending_; }

 private:
  void Save() const;
  std::string file_;
  std::vector<RecordedCall> calls_;
  std::vector<PendingReminder> pending_;
};

// What a Set...Notification call asks for; false for any other method.
bool ReadReminder(std::string_view method, std::span<const PluginArg> args, PendingReminder* out);

}  // namespace tv::notify

#pragma once
// Come-back reminders on a desktop: a transient timer of the user's session scheduler that shows a
// desktop notification when it fires, under one fixed unit name per notification id, so setting a
// reminder again replaces the pending one.
//
//   auto reminders = tv::notify::DesktopReminders::ForThisSession();
//   tv::notify::SetNotifications(reminders.get());
//
// Programs are started directly with their arguments (no shell), and the game waits a moment at most
// for each. Where no user session bus or scheduler is found, the first call writes one log line that
// reminders are off, and nothing is run.
//
// Does not: keep reminders across a log-out (the session's scheduler drops them), or show anything
// itself.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/notify/notification_plugin.h"

namespace tv::notify {

class DesktopReminders final : public NotificationPlugin {
 public:
  // Runs a command (argv[0] looked up in PATH); answers its exit status, or -1 when it could not run.
  using Runner = std::function<int(const std::vector<std::string>& argv)>;

  DesktopReminders(bool available, Runner runner, std::string appName = "Tollvane");
  // Available when a user session bus and the scheduler's programs are there; runs real programs.
  static std::unique_ptr<DesktopReminders> ForThisSession();

  void CallStatic(std::string_view className, std::string_view method, std::span<const PluginArg> args) override;
  bool available() const { return available_; }

  // The scheduler's unit for a notification id.
  static std::string UnitName(int id);
  // The commands that set and cancel a reminder (a period of 0 fires once).
  std::vector<std::string> SetCommand(int id, int64_t delayMs, int64_t periodMs, const std::string& title,
                                      const std::string& message) const;
  static std::vector<std::string> CancelCommand(int id);

 private:
  bool available_;
  bool saidOff_ = false;
  Runner run_;
  std::string appName_;
};

// Starts argv without a shell and waits up to `timeoutSeconds` for it; -1 when it could not start or
// did not finish in time (then it is stopped).
int RunProgram(const std::vector<std::string>& argv, double timeoutSeconds = 3);

}  // namespace tv::notify

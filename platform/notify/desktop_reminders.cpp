/*
 * Turns reminder calls into systemd-run and systemctl commands for the user's session and runs
 * them through a replaceable runner. A set call is read by ReadReminder, then stops the timer of
 * that id and starts a new one under the same unit name; a cancel only stops it. ForThisSession
 * decides once whether the session can do this, and an unavailable object logs once and runs
 * nothing. RunProgram is the runner for real use, and it blocks the caller until the program ends
 * or its time is up.
 */
#include "platform/notify/desktop_reminders.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/notify/recording_notifications.h"

extern char** environ;

namespace tv::notify {

namespace {

bool InPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string_view rest(path);
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    std::error_code ec;
    // An empty PATH entry, as in "/bin::/usr/bin", means the current directory.
    const auto candidate = std::filesystem::path(std::string(dir.empty() ? "." : dir)) / program;
    // Directories can carry the execute bit too, so the regular-file test is needed. The
    // error_code keeps an unreadable entry from throwing.
    if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

// The bus counts as present when its address is set in the environment or when a "bus" entry
// exists in the runtime directory.
bool UserSessionBus() {
  if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"); bus && *bus) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

// A text from the game as one argument: no control characters, and never read as an option.
std::string Clean(std::string s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return s;
}

// Rounds up to whole seconds with a floor of one: 1500 ms gives (1500 + 999) / 1000 = 2, and zero
// or a negative delay gives "1s".
std::string Seconds(int64_t ms) { return std::to_string(std::max<int64_t>(1, (ms + 999) / 1000)) + "s"; }

}  // namespace

int RunProgram(const std::vector<std::string>& argv, double timeoutSeconds) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  // These pointers refer to argv's own strings, which stay alive for the whole call. posix_spawnp
  // wants the list to end with a null pointer.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child gets no input and its output is dropped; stderr is still the game's.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  for (;;) {
    int status = 0;
    // waitpid has no timeout of its own, so the child is polled every 5 ms against a steady clock.
    // A child ended by a signal has no exit status and answers -1.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() >= until) {
      // Stuck: stopped and reaped, so nothing of it outlives the call.
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The runner is passed in, so a caller can record the commands and start no program.
DesktopReminders::DesktopReminders(bool available, Runner runner, std::string appName)
    : available_(available), run_(std::move(runner)), appName_(std::move(appName)) {}

std::unique_ptr<DesktopReminders> DesktopReminders::ForThisSession() {
  const bool available = UserSessionBus() && InPath("systemd-run") && InPath("systemctl") && InPath("notify-send");
  return std::make_unique<DesktopReminders>(available, [](const std::vector<std::string>& argv) { return RunProgram(argv); });
}

std::string DesktopReminders::UnitName(int id) { return "tollvane-reminder-" + std::to_string(id); }

std::vector<std::string> DesktopReminders::SetCommand(int id, int64_t delayMs, int64_t periodMs,
                                                      const std::string& title, const std::string& message) const {
  // The --collect option lets the unit be unloaded even after a failure, which frees its fixed
  // name for the next set.
  std::vector<std::string> argv = {"systemd-run", "--user", "--quiet", "--collect", "--unit=" + UnitName(id),
                                   "--on-active=" + Seconds(delayMs)};
  // Counted from the unit's last activation, so the period starts to matter after the first
  // firing.
  if (periodMs > 0) argv.push_back("--on-unit-active=" + Seconds(periodMs));
  // The "--" ends notify-send's options, so a title that starts with a dash is still shown as
  // text.
  argv.insert(argv.end(), {"--timer-property=AccuracySec=1min", "notify-send", "--app-name=" + Clean(appName_), "--",
                           Clean(title), Clean(message)});
  return argv;
}

std::vector<std::string> DesktopReminders::CancelCommand(int id) {
  // Only the timer is stopped; systemd-run names the service it triggers alike, but with the
  // suffix ".service".
  return {"systemctl", "--user", "stop", UnitName(id) + ".timer"};
}

void DesktopReminders::CallStatic(std::string_view, std::string_view method, std::span<const PluginArg> args) {
  if (!available_) {
    if (!saidOff_) std::fprintf(stderr, "reminders: no user session scheduler here; come-back reminders are off\n");
    saidOff_ = true;
    return;
  }
  PendingReminder r;
  if (ReadReminder(method, args, &r)) {
    run_(CancelCommand(r.id));  // a pending one of the same id goes first, whatever the game did
    // The stop has to come first because systemd-run refuses a unit name that is still loaded. Its
    // status is ignored, as stopping a timer that does not exist fails harmlessly; only a failed
    // start is logged.
    if (run_(SetCommand(r.id, r.delayMs, r.periodMs, r.title, r.message)) != 0)
      std::fprintf(stderr, "reminders: the session scheduler did not take the reminder\n");
  } else if (method == "CancelNotification") {
    run_(CancelCommand(static_cast<int>(ArgInt(args, 0))));  // none pending is fine
  }
}

}  // namespace tv::notify

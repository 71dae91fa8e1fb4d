/*
 * Records each plug-in call and keeps a list of pending reminders with at most one per id set
 * through it. A set or cancel call updates the list and rewrites the whole file, which the
 * constructor reads back on the next launch. ReadReminder, which turns an argument list into a
 * reminder, also serves the desktop plug-in. Without a file name the list lives in memory only.
 */
#include "platform/notify/recording_notifications.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tv::notify {

namespace {
// Texts go to the file on one line each: tabs and line breaks would end the field.
std::string OneLine(std::string s) {
  std::replace_if(s.begin(), s.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return s;
}
}  // namespace

// `out` is written only on success. Missing or mistyped arguments do not fail the read; they come
// out as 0 or "".
bool ReadReminder(std::string_view method, std::span<const PluginArg> args, PendingReminder* out) {
  PendingReminder r;
  r.id = static_cast<int>(ArgInt(args, 0));
  r.delayMs = ArgInt(args, 1);
  r.title = ArgText(args, 2);
  r.message = ArgText(args, 3);
  if (method == "SetRepeatingNotification") {
    r.periodMs = ArgInt(args, 5);
  } else if (method != "SetNotification") {
    return false;
  }
  *out = std::move(r);
  return true;
}

RecordingNotifications::RecordingNotifications(std::string file) : file_(std::move(file)) {
  std::ifstream in(file_);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    PendingReminder r;
    // A line looks like "1 1000 1000", tab, title, tab, message. Lines without three leading
    // numbers are skipped.
    if (!(fields >> r.id >> r.delayMs >> r.periodMs)) continue;
    // Drops the tab after the period, which would otherwise read as an empty title.
    fields.ignore(1);
    std::getline(fields, r.title, '\t');
    std::getline(fields, r.message);
    pending_.push_back(std::move(r));
  }
}

void RecordingNotifications::CallStatic(std::string_view className, std::string_view method,
                                        std::span<const PluginArg> args) {
  calls_.push_back({std::string(className), std::string(method), {args.begin(), args.end()}});
  PendingReminder r;
  const bool set = ReadReminder(method, args, &r);
  if (!set && method != "CancelNotification") return;
  const int id = set ? r.id : static_cast<int>(ArgInt(args, 0));
  // Set and cancel both remove the old entry first, so a reminder set again moves to the end of
  // the list.
  std::erase_if(pending_, [id](const PendingReminder& p) { return p.id == id; });
  if (set) pending_.push_back(std::move(r));
  Save();
}

void RecordingNotifications::Save() const {
  if (file_.empty()) return;
  // The list goes to a second file that replaces the real one only after a write without reported
  // errors, so a failed write leaves the previous list in place. The inner block closes the stream
  // before the rename.
  const std::string tmp = file_ + ".new";
  {
    std::ofstream out(tmp, std::ios::trunc);
    for (const PendingReminder& r : pending_)
      out << r.id << ' ' << r.delayMs << ' ' << r.periodMs << '\t' << OneLine(r.title) << '\t' << OneLine(r.message)
          << '\n';
    if (!out) return;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file_, ec);
}

}  // namespace tv::notify

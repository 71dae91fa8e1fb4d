#include "core/local_clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace game {
namespace {

LocalDateTime MachineNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

LocalClockFn g_clock = nullptr;

// Days from 1970-01-01 to the given civil date (proleptic Gregorian). A day past the month's end
// counts on into the next month; years beyond the calendar's range are clamped to it.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  using namespace std::chrono;
  const int year = static_cast<int>(std::clamp<std::int64_t>(y, -32767, 32767));
  const sys_days first = year_month_day{std::chrono::year{year}, month{m}, day{1}};
  return (first + days{d - 1}).time_since_epoch().count();
}

// The civil date of a day count from 1970-01-01 (the inverse of DaysFromCivil).
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  using namespace std::chrono;
  const year_month_day date{sys_days{days{z}}};
  y = static_cast<int>(date.year());
  m = static_cast<int>(static_cast<unsigned>(date.month()));
  d = static_cast<int>(static_cast<unsigned>(date.day()));
}

LocalDateTime g_pinnedStart;
double (*g_pinnedElapsed)() = nullptr;

LocalDateTime PinnedNow() {
  const double e = g_pinnedElapsed ? g_pinnedElapsed() : 0.0;
  return LocalDateTime::FromSeconds(g_pinnedStart.ToSeconds() + static_cast<std::int64_t>(e));
}

}  // namespace

LocalDateTime LocalDateTime::FromSeconds(std::int64_t seconds) {
  std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  std::int64_t rest = seconds - days * 86400;
  LocalDateTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest % 3600 / 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

void SetPinnedLocalClock(LocalDateTime start, double (*elapsed)()) {
  g_pinnedStart = start;
  g_pinnedElapsed = elapsed;
  g_clock = PinnedNow;
}

std::int64_t LocalDateTime::ToSeconds() const {
  // Out-of-range months (a hand-edited profile) are clamped rather than trusted.
  unsigned m = month < 1 ? 1u : (month > 12 ? 12u : static_cast<unsigned>(month));
  unsigned d = day < 1 ? 1u : (day > 31 ? 31u : static_cast<unsigned>(day));
  return DaysFromCivil(year, m, d) * 86400 + std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second;
}

void SetLocalClock(LocalClockFn fn) { g_clock = fn; }
LocalDateTime LocalNow() { return g_clock ? g_clock() : MachineNow(); }

}  // namespace game

#include "core/local_clock.h"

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

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The civil date of a day count from 1970-01-01 (the inverse of DaysFromCivil).
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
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

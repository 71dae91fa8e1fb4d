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

}  // namespace

std::int64_t LocalDateTime::ToSeconds() const {
  // Out-of-range months (a hand-edited profile) are clamped rather than trusted.
  unsigned m = month < 1 ? 1u : (month > 12 ? 12u : static_cast<unsigned>(month));
  unsigned d = day < 1 ? 1u : (day > 31 ? 31u : static_cast<unsigned>(day));
  return DaysFromCivil(year, m, d) * 86400 + std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second;
}

void SetLocalClock(LocalClockFn fn) { g_clock = fn; }
LocalDateTime LocalNow() { return g_clock ? g_clock() : MachineNow(); }

}  // namespace game

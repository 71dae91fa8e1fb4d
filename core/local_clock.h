#pragma once
// The local calendar time the profile's day checks and reward timers read.
// Tests fix it with SetLocalClock; the game uses the machine's local time.

#include <cstdint>

namespace game {

struct LocalDateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool operator==(const LocalDateTime&) const = default;
  // Seconds since 1 January 1970 of these calendar fields (no time zone applied),
  // for differences between two date-times.
  std::int64_t ToSeconds() const;
  // The inverse of ToSeconds.
  static LocalDateTime FromSeconds(std::int64_t seconds);
};

// A calendar that starts at `start` and advances with `elapsed()` seconds (headless runs and
// --date: a run that repeats must not read the machine's clock).
void SetPinnedLocalClock(LocalDateTime start, double (*elapsed)());

using LocalClockFn = LocalDateTime (*)();
// nullptr restores the machine's clock.
void SetLocalClock(LocalClockFn fn);
LocalDateTime LocalNow();

}  // namespace game

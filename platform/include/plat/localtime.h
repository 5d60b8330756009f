// The local date and time of day, as the C library's date and time strings
// give them.
#pragma once

namespace plat {

struct LocalTime {
    int year = 0;    // e.g. 2026
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;
    int second = 0;
};

LocalTime GetLocalTime();
// Makes GetLocalTime report `*t` (tests); null restores the real clock.
void SetLocalTimeOverride(const LocalTime* t);

}  // namespace plat

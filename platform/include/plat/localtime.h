// SPDX-License-Identifier: GPL-3.0-or-later
// The local date and time, with the name of the time zone in force.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

struct LocalTime {
    int year = 0;     // four digits
    int month = 0;    // 1 January .. 12 December
    int day = 0;      // of the month, 1..31
    int weekday = 0;  // 0 Sunday .. 6 Saturday
    int hour = 0, minute = 0, second = 0;
    bool daylight = false;  // daylight saving time is in force
    std::string zone;       // the zone's name for the time in force (standard or daylight)
};

LocalTime GetLocalTime();
// The local date and time of `seconds` since 1970-01-01 UTC.
LocalTime LocalTimeAt(int64_t seconds);

}  // namespace plat

// SPDX-License-Identifier: GPL-3.0-or-later
#include "plat/localtime.h"

#include <time.h>

#include "test_seams.h"

namespace plat {

LocalTime GetLocalTime() {
    if (void (*source)(LocalTime*) = seams::localTimeSource.load(std::memory_order_acquire)) {
        LocalTime t;
        source(&t);
        return t;
    }
    return LocalTimeAt(static_cast<int64_t>(time(nullptr)));
}

LocalTime LocalTimeAt(int64_t seconds) {
    tzset();  // a changed TZ counts from the next call
    time_t when = static_cast<time_t>(seconds);
    tm parts{};
    localtime_r(&when, &parts);
    LocalTime t;
    t.year = parts.tm_year + 1900;
    t.month = parts.tm_mon + 1;
    t.day = parts.tm_mday;
    t.weekday = parts.tm_wday;
    t.hour = parts.tm_hour;
    t.minute = parts.tm_min;
    t.second = parts.tm_sec;
    t.daylight = parts.tm_isdst > 0;
    // localtime_r names the zone of the time it converted, standard or daylight.
    t.zone = parts.tm_zone != nullptr ? parts.tm_zone : tzname[t.daylight ? 1 : 0];
    return t;
}

}  // namespace plat

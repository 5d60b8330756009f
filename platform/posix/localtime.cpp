#include "plat/localtime.h"

#include <time.h>

#include <mutex>
#include <optional>

namespace plat {
namespace {
std::mutex g_mutex;
std::optional<LocalTime> g_override;
}  // namespace

LocalTime GetLocalTime() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_override) return *g_override;
    }
    time_t now = time(nullptr);
    struct tm tm {};
    localtime_r(&now, &tm);
    LocalTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    return t;
}

void SetLocalTimeOverride(const LocalTime* t) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (t != nullptr) g_override = *t;
    else g_override.reset();
}

}  // namespace plat

// Data lines of a record file for tests, all written on one day.
#pragma once
#include "core/record_file.h"

#include <ctime>
#include <string>

// The line of frame f written on 03-14-2014 at hh:mm:ss.
inline std::string RecordLineAt(const DataFrame& f, int hh, int mm, int ss) {
    std::tm when{};
    when.tm_year = 2014 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 14;
    when.tm_hour = hh;
    when.tm_min = mm;
    when.tm_sec = ss;
    return RecordFileLine(f, when);
}

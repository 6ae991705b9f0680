#pragma once

// What each of the table's 24 columns holds, in full and with the unit the cell shows, for the
// header's tooltip.
namespace column_help {

constexpr const char* DESCRIPTIONS[] = {
    "Time \u2014 record time as stored (year-month-day-hour-minute-second-milliseconds)",
    "Ln \u2014 lane",
    "Cls \u2014 vehicle class, the catalogue's subclass number",
    "Spd \u2014 speed, km/h",
    "Ax \u2014 number of axles",
    "GRP \u2014 axle groups: axles per group, front to back",
    "RCS \u2014 stored RCS value, as recorded",
    "GVW \u2014 gross vehicle weight, t",
    "W1 \u2014 weight of axle 1, t",
    "W2 \u2014 weight of axle 2, t",
    "W3 \u2014 weight of axle 3, t",
    "W4 \u2014 weight of axle 4, t",
    "W5 \u2014 weight of axle 5, t",
    "W6 \u2014 weight of axle 6, t",
    "W7 \u2014 weight of axle 7, t",
    "W8 \u2014 weight of axle 8, t",
    "A1 \u2014 distance from axle 1 to axle 2, m",
    "A2 \u2014 distance from axle 2 to axle 3, m",
    "A3 \u2014 distance from axle 3 to axle 4, m",
    "A4 \u2014 distance from axle 4 to axle 5, m",
    "A5 \u2014 distance from axle 5 to axle 6, m",
    "A6 \u2014 distance from axle 6 to axle 7, m",
    "A7 \u2014 distance from axle 7 to axle 8, m",
    "Note \u2014 the operator's note",
};

static_assert(sizeof DESCRIPTIONS / sizeof DESCRIPTIONS[0] == 24);

}  // namespace column_help

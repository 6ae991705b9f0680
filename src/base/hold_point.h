#pragma once

// Named points in long work where a test may hold the work (a latch) to act while it waits, and
// count how often the work passes. Without a hold installed, passing costs one atomic load.
namespace wimdesk {

using PointHold = void (*)(const char* point);

// Tests only; nullptr removes the hold.
void set_point_hold(PointHold hold);

void pass_point(const char* point);

}  // namespace wimdesk

#include "geometry.h"

#include <cmath>

#include "error.h"
#include "number_text.h"

namespace wimdesk {

namespace {

double at(int index, double first, double second)
{
    if (index == 0) return first;
    if (index == 1) return second;
    throw Error("Only index 0 or 1 allowed");
}

}  // namespace

double Point::operator[](int index) const { return at(index, x, y); }

double Size::operator[](int index) const { return at(index, width, height); }

double round_even(double x)
{
    // Independent of the floating-point rounding mode, which nearbyint would follow.
    if (std::fabs(x - std::trunc(x)) == 0.5) return 2 * std::round(x / 2);
    return std::round(x);
}

double truncate(double x) { return std::trunc(x); }

void require_numbers(const std::vector<double>& values, const std::string& what)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!std::isfinite(values[i]))
            throw Error(what + " " + std::to_string(i + 1) + " is not a number: " + number_text(values[i]));
}

}  // namespace wimdesk

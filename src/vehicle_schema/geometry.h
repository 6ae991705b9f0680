#pragma once
#include <string>
#include <vector>

namespace wimdesk {

// The top-left corner of a placed image in pixels, x to the right, y downwards. Positions stay
// real until an image is copied onto the canvas.
struct Point {
    double x = 0;
    double y = 0;

    double operator[](int index) const;  // 0 is x, 1 is y
};

struct Size {
    double width = 0;
    double height = 0;

    double x() const { return width; }
    double y() const { return height; }
    double operator[](int index) const;  // 0 is width, 1 is height
};

// R: to the nearest integer, ties to the even one.
double round_even(double x);

// T: toward zero.
double truncate(double x);

// Fails for a value that is not a finite number, naming it by what and its 1-based position.
void require_numbers(const std::vector<double>& values, const std::string& what);

}  // namespace wimdesk

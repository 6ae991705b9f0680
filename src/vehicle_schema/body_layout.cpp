#include "body_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>

#include "error.h"

namespace wimdesk {

namespace {

const int TRUCK_BACK_OVERHANG = 17;  // R(25 × 2/3): two thirds of a metre behind the last axle
const int FIXED_APPENDAGE = 50;      // a "D" piece is this long, whatever its count
const double WHEEL_SHIFT = 28;       // a bike's or tractor's trailer wheels start this far right

struct TypeSprites {
    const std::string& type;
    const std::string& head_of;  // whose head sprite the type uses
    bool has_back;
};

const TypeSprites TYPE_SPRITES[] = {
    {CAR, CAR, true},      {VAN, VAN, true},   {BUS, BUS, true},         {HEAVY, HEAVY, false},
    {LIGHT, LIGHT, false}, {BIKE, BIKE, true}, {TRACTOR, TRACTOR, true}, {UNCATEGORIZED, HEAVY, false},
};

struct Insets {
    const std::string& type;
    int top;
    int bottom;
};

// Where a bike's or tractor's middle piece leaves its head and back uncovered.
const Insets MIDDLE_INSETS[] = {{TRACTOR, 15, 13}, {BIKE, 4, 3}};

double sum(const std::vector<double>& distances)
{
    double total = 0;
    for (double d : distances) total += d;
    return total;
}

// At most count distances from index from on; a list too short gives what is there.
std::vector<double> slice(const std::vector<double>& distances, std::size_t from, std::size_t count = SIZE_MAX)
{
    if (from >= distances.size()) return {};
    std::size_t end = from + std::min(count, distances.size() - from);
    return std::vector<double>(distances.begin() + std::ptrdiff_t(from), distances.begin() + std::ptrdiff_t(end));
}

// The distances the main unit takes: one fewer than its axles (none for a count of 0).
std::size_t own_distances(std::size_t axles) { return axles == 0 ? 0 : axles - 1; }

// The top of a head of height hh whose bottom edge lies on the middle of the panel.
double head_top(int hh) { return round_even(VEHICLE_PANEL_HEIGHT / 2.0) - hh; }

std::size_t saturated_add(std::size_t a, std::size_t b) { return a > SIZE_MAX - b ? SIZE_MAX : a + b; }

const TypeSprites& sprites_of(const std::string& type)
{
    for (const TypeSprites& sprites : TYPE_SPRITES)
        if (sprites.type == type) return sprites;
    throw Error("Unknown vehicle type " + type);
}

const Insets& insets_of(const std::string& type)
{
    for (const Insets& insets : MIDDLE_INSETS)
        if (insets.type == type) return insets;
    throw Error("No middle insets for vehicle type " + type);
}

}  // namespace

Bitmap get_sprite(const std::string& type, const std::string& piece, const std::string& sprite_dir)
{
    return read_sprite(sprite_dir + "/" + type + piece + "." + FORMAT);
}

Bitmap get_head(const std::string& type, const std::string& sprite_dir)
{
    return get_sprite(sprites_of(type).head_of, FRONT, sprite_dir);
}

std::vector<Bitmap> get_bitmaps(const std::string& type, const std::string& sprite_dir)
{
    std::vector<Bitmap> bitmaps{get_head(type, sprite_dir)};
    if (sprites_of(type).has_back) bitmaps.push_back(get_sprite(type, BACK, sprite_dir));
    return bitmaps;
}

Bitmap make_rectangle(double width, int height, int shrink_by, const QColor& fill)
{
    return filled_bitmap(round_even(width), double(height) - shrink_by, fill);
}

std::optional<Bitmap> make_middle(int fw, int bw, int h, const std::vector<double>& distances, int s)
{
    double span = round_even(PIXEL_PER_METER * sum(distances));
    if (span > round_even(fw / 2.0 + bw / 2.0)) return make_rectangle(span - fw / 2.0 - bw / 2.0, h, s);
    return std::nullopt;
}

Bitmap make_truck_back(int fw, int h, const std::vector<double>& distances)
{
    double span = round_even(PIXEL_PER_METER * sum(distances));
    double extra = round_even(span - fw / 2.0);
    return make_rectangle(extra + TRUCK_BACK_OVERHANG, h);
}

Bitmap make_trailer(int h, const std::vector<double>& distances, int s)
{
    return make_rectangle(round_even(PIXEL_PER_METER * sum(distances)) + PIXEL_PER_METER, h, s);
}

double add_appendages(BitmapPointPairs& pieces, std::vector<std::string> appendages, int h, double length,
                      const std::vector<double>& distances_left, int u, double sd)
{
    const int hw = pieces.empty() ? 0 : pieces.front().first.width;
    // A last element without a count is the text after the final digit run: never read.
    while (appendages.size() >= 2) {
        const std::string& letter = appendages[0];
        if (letter != "T" && letter != "D" && letter != "S") {
            if (!letter.empty()) std::cout << letter << " is not a valid appendage!" << std::endl;
            break;
        }
        std::vector<double> measured = slice(distances_left, 0, axle_count(appendages[1]));
        Bitmap piece;
        if (letter == "T") {
            piece = make_trailer(h, measured, u);
        } else if (letter == "D") {
            piece = make_rectangle(FIXED_APPENDAGE, h, u);
        } else {
            // A gap behind the cab, and the semi-trailer's front over the unit's back.
            int gap = int(round_even(h / 3.0));
            pieces.push_back({make_rectangle(1, h, gap, TRANSPARENT_WHITE), Point{hw + 1.0, sd}});
            pieces.push_back({make_rectangle(1, h, gap), Point{length, sd}});
            piece = make_trailer(h, measured, u);
        }
        pieces.push_back({piece, Point{length + 1.0, sd}});
        length += piece.width + 1.0;
        appendages.erase(appendages.begin(), appendages.begin() + 2);
    }
    return length;
}

BitmapPointPairs add_wheels(const std::string& type, Size size, const std::vector<double>& distances, double v,
                            const std::string& sprite_dir)
{
    Bitmap tire = get_sprite(type, TIRE, sprite_dir);
    double shift = (type == BIKE || type == TRACTOR) ? WHEEL_SHIFT : 0;
    Point at{size.width / 2 - tire.width / 2.0 + shift, size.height - tire.height / 2.0 + v};
    BitmapPointPairs wheels{{tire, at}};
    // Each step rounded on its own, so the wheels sit on the scale strip's ticks.
    for (double d : distances) {
        at.x += round_even(PIXEL_PER_METER * d);
        wheels.push_back({tire, at});
    }
    return wheels;
}

namespace {

// A unit drawn as head, a middle stretched over its `own` distances and back, in a row; the
// middle stands `top` lower and `top + bottom` shorter than the head.
struct UnitRow {
    VehicleLayout layout;
    double length;  // of the three pieces
    int hw, hh;     // the head's size
    double sd;      // the head's top
};

UnitRow head_middle_back(const std::string& type, const std::vector<double>& distances, std::size_t own, int top,
                         int bottom, const std::string& sprite_dir)
{
    std::vector<Bitmap> sprites = get_bitmaps(type, sprite_dir);
    const Bitmap& head = sprites.at(0);
    const Bitmap& back = sprites.at(1);
    UnitRow row{{}, double(head.width), head.width, head.height, head_top(head.height)};
    row.layout.body.push_back({head, Point{0, row.sd}});
    if (std::optional<Bitmap> middle =
            make_middle(row.hw, back.width, row.hh, slice(distances, 0, own), top + bottom)) {
        row.layout.body.push_back({*middle, Point{double(row.hw), row.sd + top}});
        row.length += middle->width;
    }
    row.layout.body.push_back({back, Point{row.length, row.sd}});
    row.length += back.width;
    return row;
}

}  // namespace

VehicleLayout make_car_or_van(const std::string& type, std::size_t axles, const std::vector<std::string>& appendages,
                              const std::vector<double>& distances, const std::string& sprite_dir)
{
    const std::size_t own = own_distances(axles);
    UnitRow row = head_middle_back(type, distances, own, 0, 0, sprite_dir);
    add_appendages(row.layout.body, appendages, row.hh, row.length, slice(distances, own), 0, row.sd);
    row.layout.wheels = add_wheels(type, Size{double(row.hw), row.hh + row.sd}, distances, 0, sprite_dir);
    return row.layout;
}

VehicleLayout make_truck(const std::string& type, std::size_t axles, const std::vector<std::string>& appendages,
                         const std::vector<double>& distances, const std::string& sprite_dir)
{
    const Bitmap head = get_bitmaps(type, sprite_dir).at(0);
    const int hw = head.width, hh = head.height;
    const double sd = head_top(hh);
    const std::size_t own = own_distances(axles);

    VehicleLayout layout;
    layout.body.push_back({head, Point{0, sd}});
    Bitmap back = make_truck_back(hw, hh, slice(distances, 0, own));
    layout.body.push_back({back, Point{double(hw), sd}});
    add_appendages(layout.body, appendages, hh, double(hw) + back.width, slice(distances, own), 0, sd);
    layout.wheels = add_wheels(type, Size{double(hw), hh + sd}, distances, 0, sprite_dir);
    return layout;
}

VehicleLayout make_bus(const std::string& type, std::size_t axles, std::vector<std::string> appendages,
                       const std::vector<double>& distances, const std::string& sprite_dir)
{
    // An S right after the main count is the articulated rear section, measured with the bus.
    std::size_t n = own_distances(axles);
    const bool articulated = !appendages.empty() && appendages[0] == "S";
    if (articulated) {
        if (appendages.size() < 2) throw Error("The bus code has no axle count after S");
        n = saturated_add(n, axle_count(appendages[1]));
    }

    std::vector<Bitmap> sprites = get_bitmaps(type, sprite_dir);
    const Bitmap& head = sprites.at(0);
    const Bitmap& back = sprites.at(1);
    const int hw = head.width, hh = head.height;
    const double sd = head_top(hh);

    VehicleLayout layout;
    layout.body.push_back({head, Point{0, sd}});
    double length = hw;
    if (std::optional<Bitmap> middle = make_middle(hw, back.width, hh, slice(distances, 0, n))) {
        layout.body.push_back({*middle, Point{double(hw), sd}});
        length += middle->width;
        if (articulated) {
            if (n == 0 || n > distances.size())
                throw Error("The articulation of the bus needs axle distance " + std::to_string(n) +
                            ", which is missing");
            Bitmap link = get_sprite(type, LINK, sprite_dir);
            layout.body.push_back({link, Point{round_even(hw / 2.0) + PIXEL_PER_METER * distances[n - 1], sd}});
            appendages.erase(appendages.begin(), appendages.begin() + 2);
        }
    }
    layout.body.push_back({back, Point{length, sd}});
    length += back.width;
    add_appendages(layout.body, appendages, hh, length, slice(distances, n), 0, sd);
    layout.wheels = add_wheels(type, Size{double(hw), hh + sd}, distances, -3, sprite_dir);
    return layout;
}

VehicleLayout make_bike_or_tractor(const std::string& type, std::size_t axles,
                                   const std::vector<std::string>& appendages, const std::vector<double>& distances,
                                   const std::string& sprite_dir)
{
    const Insets& insets = insets_of(type);
    const std::size_t own = own_distances(axles);
    UnitRow row = head_middle_back(type, distances, own, insets.top, insets.bottom, sprite_dir);
    add_appendages(row.layout.body, appendages, row.hh, row.length, slice(distances, own), TRACTOR_TIRE, row.sd);
    // The unit's own two axles are part of its head and back sprites.
    if (distances.size() >= 2) {
        Size size{row.length + PIXEL_PER_METER * distances[0] + PIXEL_PER_METER * distances[1], row.hh + row.sd};
        row.layout.wheels = add_wheels(type, size, slice(distances, 2), -6, sprite_dir);
    }
    return row.layout;
}

VehicleLayout make_uncategorized(const std::vector<double>& distances, const std::string& sprite_dir)
{
    const Bitmap head = get_bitmaps(UNCATEGORIZED, sprite_dir).at(0);
    VehicleLayout layout;
    layout.wheels = add_wheels(UNCATEGORIZED, Size{double(head.width), double(head.height)}, distances, 0, sprite_dir);
    return layout;
}

VehicleLayout make_vehicle(const std::vector<double>& axles, const std::optional<std::string>& axconfig,
                           const std::string& sprite_dir)
{
    require_numbers(axles, "Axle distance");

    const std::string type = get_type(axconfig);
    if (type == UNCATEGORIZED) return make_uncategorized(axles, sprite_dir);

    AxleCode code = cut_axconfig(*axconfig);
    if (!code.axles) throw Error("Axle configuration code " + *axconfig + " has no axle count");
    const std::size_t count = axle_count(*code.axles);
    if (type == CAR || type == VAN) return make_car_or_van(type, count, code.appendages, axles, sprite_dir);
    if (type == HEAVY || type == LIGHT) return make_truck(type, count, code.appendages, axles, sprite_dir);
    if (type == BUS) return make_bus(type, count, code.appendages, axles, sprite_dir);
    return make_bike_or_tractor(type, count, code.appendages, axles, sprite_dir);
}

}  // namespace wimdesk

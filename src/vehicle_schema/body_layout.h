#pragma once
#include <optional>
#include <string>
#include <vector>

#include "axle_code.h"
#include "bitmap.h"
#include "geometry.h"

// The body pieces and wheels of a vehicle's side view, laid out from its axle configuration
// code and axle distances. Every size comes from the sprite images as read.
namespace wimdesk {

inline constexpr int PIXEL_PER_METER = 25;
inline constexpr int VEHICLE_PANEL_HEIGHT = 100;  // the body stands on half of it
inline constexpr int TRACTOR_TIRE = 14;           // cut from the bottom of a bike's or tractor's appendages

// Piece names and extension of the sprite files: BusHead.png.
inline const std::string FRONT = "Head";
inline const std::string BACK = "Back";
inline const std::string TIRE = "Tire";
inline const std::string LINK = "Link";
inline const std::string FORMAT = "png";

struct VehicleLayout {
    BitmapPointPairs body;  // head, middle, link, back, appendages
    BitmapPointPairs wheels;
};

// The sprite of a type's piece, read from sprite_dir.
Bitmap get_sprite(const std::string& type, const std::string& piece, const std::string& sprite_dir);

// The type's head sprite (the heavy head for Uncategorized).
Bitmap get_head(const std::string& type, const std::string& sprite_dir);

// The head sprite, followed by the back sprite for every type but Heavy and Light. An
// uncategorised vehicle has only the measures of the heavy head.
std::vector<Bitmap> get_bitmaps(const std::string& type, const std::string& sprite_dir);

Bitmap make_rectangle(double width, int height, int shrink_by = 0, const QColor& fill = OPAQUE_BLACK);

// The black piece between head and back, when the span leaves room for one.
std::optional<Bitmap> make_middle(int fw, int bw, int h, const std::vector<double>& distances, int s = 0);
Bitmap make_truck_back(int fw, int h, const std::vector<double>& distances);
Bitmap make_trailer(int h, const std::vector<double>& distances, int s = 0);

// Places the appendages behind a body of the given length and returns the new length. Every
// appendage measures from the first of distances_left.
double add_appendages(BitmapPointPairs& pieces, std::vector<std::string> appendages, int h, double length,
                      const std::vector<double>& distances_left, int u, double sd);

// The type's wheel under the first axle, centred on (size.width / 2 + shift, size.height + v),
// and one more wheel per distance.
BitmapPointPairs add_wheels(const std::string& type, Size size, const std::vector<double>& distances, double v,
                            const std::string& sprite_dir);

VehicleLayout make_car_or_van(const std::string& type, std::size_t axles, const std::vector<std::string>& appendages,
                              const std::vector<double>& distances, const std::string& sprite_dir);
VehicleLayout make_truck(const std::string& type, std::size_t axles, const std::vector<std::string>& appendages,
                         const std::vector<double>& distances, const std::string& sprite_dir);
VehicleLayout make_bus(const std::string& type, std::size_t axles, std::vector<std::string> appendages,
                       const std::vector<double>& distances, const std::string& sprite_dir);
VehicleLayout make_bike_or_tractor(const std::string& type, std::size_t axles,
                                   const std::vector<std::string>& appendages, const std::vector<double>& distances,
                                   const std::string& sprite_dir);
VehicleLayout make_uncategorized(const std::vector<double>& distances, const std::string& sprite_dir);

// Distances in metres, front to back; the code may be unset. Throws Error.
VehicleLayout make_vehicle(const std::vector<double>& axles, const std::optional<std::string>& axconfig,
                           const std::string& sprite_dir);

}  // namespace wimdesk

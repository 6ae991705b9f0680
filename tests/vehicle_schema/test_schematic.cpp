// Composing the placed images onto one canvas, the scale strip below it, and the size queries.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "error.h"
#include "failure.h"
#include "schematic.h"
#include "sprite_fixtures.h"

using namespace wimdesk;

namespace {

using Weights = std::optional<std::vector<double>>;

QImage draw(const std::optional<std::string>& code, const std::vector<double>& distances,
            const Weights& weights = std::nullopt, const RenderResources& resources = fixtures::resources())
{
    return generate_vehicle_schematic(distances, code, weights, "", "", resources);
}

// Exact channel values, straight from the non-premultiplied canvas.
QColor pixel(const QImage& image, int x, int y)
{
    const uchar* p = image.constScanLine(y) + 4 * x;
    return QColor(p[0], p[1], p[2], p[3]);
}

QColor sprite_colour(const char* name) { return QColor::fromRgba(fixtures::sprite(name).colour); }
const QColor CLEAR(0, 0, 0, 0);
const QColor BLACK(0, 0, 0, 255);

class Schematic : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fixtures::start_gui(); }
};

}  // namespace

TEST_F(Schematic, CanvasSize)
{
    const struct {
        std::optional<std::string> code;
        std::vector<double> distances;
        Weights weights;
        int width;
        int height;
    } cases[] = {
        {"C2", {2.6}, std::nullopt, 110, 60},
        {"C2", {2.6}, std::vector<double>{0.82, 0.71}, 110, 90},
        {"H3T2", {4.0, 1.3, 5.0, 1.3}, std::nullopt, 368, 62},
        // Wheels only: as wide as the wheel row, 45 - 16 + 32 = 61 high, with the strip 61 + R(30.5).
        {std::nullopt, {2.0, 1.0}, std::nullopt, 126, 61},
        {"X2", {2.0, 1.0}, std::vector<double>{1, 2, 3}, 126, 91},
        // No wheel images: the head gives the height.
        {"A2", {3.0}, std::nullopt, 125, 50},
        {"B2S1", {6.0, 6.5}, std::nullopt, 372, 58},
    };
    for (const auto& c : cases) {
        QImage image = draw(c.code, c.distances, c.weights);
        EXPECT_EQ(image.width(), c.width) << c.code.value_or("(unset)");
        EXPECT_EQ(image.height(), c.height) << c.code.value_or("(unset)");
        EXPECT_EQ(image.format(), QImage::Format_RGBA8888);
    }
}

TEST_F(Schematic, LaterImagesReplacePixelsWithoutBlending)
{
    // C2: head 0..59, middle 60..79, back 80..109, rows 10..49; first wheel at (20, 40).
    QImage image = draw("C2", {2.6});
    EXPECT_EQ(pixel(image, 0, 9), CLEAR);
    EXPECT_EQ(pixel(image, 0, 10), sprite_colour("CarHead"));
    EXPECT_EQ(pixel(image, 70, 30), BLACK);
    EXPECT_EQ(pixel(image, 109, 49), sprite_colour("CarBack"));
    // The wheel's transparent pixel clears the head under it; its half-transparent one replaces it.
    EXPECT_EQ(pixel(image, 20, 40), fixtures::WHEEL_CLEAR_PIXEL);
    EXPECT_EQ(pixel(image, 21, 40), fixtures::WHEEL_HALF_PIXEL);
    EXPECT_EQ(pixel(image, 22, 40), sprite_colour("CarTire"));
    EXPECT_EQ(pixel(image, 85, 40), fixtures::WHEEL_CLEAR_PIXEL);
    EXPECT_EQ(pixel(image, 104, 59), sprite_colour("CarTire"));

    // The link's transparent rows (10..19, from y = 2) leave holes in the bus's black middle;
    // it is placed at T(202.5).
    QImage bus = draw("B2S1", {6.0, 6.5});
    EXPECT_EQ(pixel(bus, 201, 15), BLACK);
    EXPECT_EQ(pixel(bus, 202, 15), CLEAR);
    EXPECT_EQ(pixel(bus, 221, 15), CLEAR);
    EXPECT_EQ(pixel(bus, 222, 15), BLACK);
    EXPECT_EQ(pixel(bus, 202, 11), sprite_colour("BusLink"));
    EXPECT_EQ(pixel(bus, 202, 22), sprite_colour("BusLink"));
}

TEST_F(Schematic, WithoutWeightsTheImageIsTheVehicleAlone)
{
    QImage vehicle = draw("C2", {2.6});
    QImage with_scale = draw("C2", {2.6}, std::vector<double>{0.82, 0.71});
    EXPECT_EQ(with_scale.copy(0, 0, 110, 60), vehicle);
    // The strip lies below: its first tick at x = 30 from y = 60 + 11 to 60 + 19.
    EXPECT_EQ(pixel(with_scale, 30, 71), BLACK);
    EXPECT_EQ(pixel(with_scale, 30, 79), BLACK);
    EXPECT_EQ(pixel(with_scale, 30, 80), CLEAR);
}

TEST_F(Schematic, PiecesOutsideTheCanvasAreCutOff)
{
    fixtures::SpriteFolder sprites;
    // A van head 60 high, each row its own colour: its top 10 rows lie above the canvas.
    QImage head(64, 60, QImage::Format_RGBA8888);
    for (int y = 0; y < head.height(); ++y)
        for (int x = 0; x < head.width(); ++x) head.setPixelColor(x, y, QColor(4 * y, 255 - x, 7, 255));
    sprites.replace("VanHead", head);
    QImage van = draw("V2", {3.0}, std::nullopt, sprites.resources());
    EXPECT_EQ(pixel(van, 5, 0), head.pixelColor(5, 10));
    EXPECT_EQ(pixel(van, 60, 49), head.pixelColor(60, 59));

    // The canvas ends with the last body piece, the D at 111..160: the third wheel, at 150,
    // loses its right part.
    QImage car = draw("C2D1", {2.6, 2.6});
    ASSERT_EQ(car.width(), 161);
    EXPECT_EQ(pixel(car, 160, 45), sprite_colour("CarTire"));

    // A wheel left of the canvas: the second wheel at 19 - 25 = -6 shows its columns 6 on.
    QImage wheels = draw(std::nullopt, {-1.0});
    ASSERT_EQ(wheels.width(), 26);
    EXPECT_EQ(pixel(wheels, 0, 29), sprite_colour("UncategorizedTire"));
    // A wheel far outside, on either side, is simply not drawn: the picture is the one with the
    // third wheel in place but for the wheel's square (150..160 x 40..59), which shows the black
    // D down to row 49 and clear ground below it.
    QImage without_third = car;
    for (int y = 40; y < 60; ++y)
        for (int x = 150; x < 161; ++x) without_third.setPixelColor(x, y, y < 50 ? BLACK : CLEAR);
    ASSERT_NE(without_third, car);
    for (double far : {1e7, -1e7}) EXPECT_TRUE(draw("C2D1", {2.6, far}) == without_third) << far;
}

TEST_F(Schematic, SizeQueries)
{
    const struct {
        std::optional<std::string> code;
        double headsize;
        int wheelsize;
    } cases[] = {
        {std::nullopt, 35, 32}, {"X2", 35, 32},   {"", 35, 32},     {"C2", 30, 20},
        {"B2S1", 40, 22},       {"H3T2", 35, 24}, {"A2T2", 35, 14}, {"M2", 20, 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get_headsize(c.code, fixtures::resources()), c.headsize) << c.code.value_or("(unset)");
        EXPECT_EQ(get_wheelsize(c.code, fixtures::resources()), c.wheelsize) << c.code.value_or("(unset)");
    }
    fixtures::SpriteFolder sprites;
    QImage head(75, 45, QImage::Format_RGBA8888);
    head.fill(Qt::black);
    sprites.replace("HeavyHead", head);
    EXPECT_EQ(get_headsize(std::nullopt, sprites.resources()), 37.5);
}

TEST_F(Schematic, FailuresReturnNoPicture)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(failure_message([] { draw("C2", {2.6}, std::vector<double>{}); }), "No axle weights for the scale");
    EXPECT_EQ(failure_message([&] {
                  draw("C2", {2.6}, std::vector<double>{0.8, nan});
              }),
              "Axle weight 2 is not a number: nan");
    EXPECT_EQ(failure_message([&] {
                  draw("C2", {nan}, std::vector<double>{0.8, 0.7});
              }),
              "Axle distance 1 is not a number: nan");
    EXPECT_EQ(failure_message([] {
                  generate_vehicle_schematic({2.6}, std::string("C2"), std::vector<double>{1, 2}, "", "",
                                             RenderResources{fixtures::fixture_dir(), "/nonexistent/arial.ttf"});
              }),
              "Cannot load the font /nonexistent/arial.ttf");
    EXPECT_EQ(failure_message([] { draw("H2", {0.5}); }),
              "A piece of the drawing would have a size below zero: -6 x 45");

    fixtures::SpriteFolder sprites;
    sprites.remove("CarTire");
    std::string missing = failure_message([&] { draw("C2", {2.6}, std::nullopt, sprites.resources()); });
    EXPECT_EQ(missing.rfind("Cannot read the sprite " + sprites.resources().sprite_dir + "/CarTire.png", 0), 0u)
        << missing;
    // The size queries read the same sprites.
    EXPECT_THROW(get_wheelsize(std::string("C2"), sprites.resources()), Error);
}

// Distances from a file or the command line can ask for gigabytes of pixels: the size is refused,
// with the size in the message, before any piece of the drawing is made.
TEST_F(Schematic, RefusesDrawingsPastTheLimits)
{
    const std::string limits = "; at most 16384 pixels a side and 64 MiB of pixels can be drawn";
    // Its body alone is 15 million pixels long: refused when that piece would be made.
    EXPECT_EQ(failure_message([] {
                  draw("H3", {300000, 300000, 300000});
              }),
              "The drawing would be at least 14999982 pixels wide" + limits);
    // Every piece fits, the whole drawing does not.
    EXPECT_EQ(failure_message([] { draw("C2", {655.5}); }), "The drawing would be 16433 x 60 pixels" + limits);
    EXPECT_EQ(draw("C2", {650}).width(), 16250 + 45);
}

// Body pieces and wheels laid out from axle configuration codes, with the fixture sprites.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "body_layout.h"
#include "error.h"
#include "failure.h"
#include "sprite_fixtures.h"

using namespace wimdesk;

namespace {

// A placed image as the tests see it: size, corner and the colour of its bottom-right pixel,
// which tells the sprites, the black pieces and the transparent column apart.
struct Placed {
    int width;
    int height;
    double x;
    double y;
    QRgb corner;

    bool operator==(const Placed& o) const
    {
        return width == o.width && height == o.height && x == o.x && y == o.y && corner == o.corner;
    }
};

std::ostream& operator<<(std::ostream& out, const Placed& p)
{
    return out << p.width << "x" << p.height << " at (" << p.x << ", " << p.y << ") #" << std::hex << p.corner
               << std::dec;
}

std::vector<Placed> placed(const BitmapPointPairs& pairs)
{
    std::vector<Placed> out;
    for (const auto& [bitmap, at] : pairs) {
        QRgb corner = bitmap.image.isNull() ? 0 : bitmap.image.pixelColor(bitmap.width - 1, bitmap.height - 1).rgba();
        out.push_back({bitmap.width, bitmap.height, at.x, at.y, corner});
    }
    return out;
}

QRgb colour(const char* sprite) { return fixtures::sprite(sprite).colour; }
const QRgb BLACK = qRgba(0, 0, 0, 255);
const QRgb CLEAR_WHITE = qRgba(255, 255, 255, 0);

std::vector<Placed> wheel_row(const char* tire, double y, std::vector<double> xs)
{
    const fixtures::Sprite& s = fixtures::sprite(tire);
    std::vector<Placed> out;
    for (double x : xs) out.push_back({s.width, s.height, x, y, s.colour});
    return out;
}

VehicleLayout layout(const std::optional<std::string>& code, const std::vector<double>& distances,
                     const std::string& sprite_dir = fixtures::fixture_dir())
{
    return make_vehicle(distances, code, sprite_dir);
}

class BodyLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fixtures::start_gui(); }
};

}  // namespace

TEST(Geometry, SizeReadsByNameAndIndex)
{
    Size size{75, 40};
    EXPECT_EQ(size.x(), 75);
    EXPECT_EQ(size.y(), 40);
    EXPECT_EQ(size[0], 75);
    EXPECT_EQ(size[1], 40);
    for (int bad : {-1, 2}) EXPECT_EQ(failure_message([&] { (void)size[bad]; }), "Only index 0 or 1 allowed") << bad;
    EXPECT_THROW((void)Point{}[2], Error);
}

TEST(Geometry, RoundsTiesToEven)
{
    const std::pair<double, double> cases[] = {{0.5, 0},   {1.5, 2},     {2.5, 2},    {132.5, 132}, {157.5, 158},
                                               {-2.5, -2}, {162.5, 162}, {2.4999, 2}, {-0.7, -1}};
    for (auto [x, r] : cases) EXPECT_EQ(round_even(x), r) << x;
}

TEST(AxleCode, CutsAtDigitRuns)
{
    struct Case {
        std::string code;
        std::string type_text;
        std::optional<std::string> axles;
        std::vector<std::string> appendages;
    };
    const Case cases[] = {
        {"H3T2", "H", "3", {"T", "2", ""}},
        {"H3T2X", "H", "3", {"T", "2", "X"}},
        {"B2S1", "B", "2", {"S", "1", ""}},
        {"C2", "C", "2", {""}},
        {"C12D03", "C", "12", {"D", "03", ""}},
        {"C", "C", std::nullopt, {}},
        {"2", "", "2", {""}},
        {"", "", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        AxleCode code = cut_axconfig(c.code);
        EXPECT_EQ(code.type_text, c.type_text) << c.code;
        EXPECT_EQ(code.axles, c.axles) << c.code;
        EXPECT_EQ(code.appendages, c.appendages) << c.code;
    }
}

TEST(AxleCode, TypeFromTheTextBeforeTheFirstDigits)
{
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"A2", TRACTOR},
        {"B2S1", BUS},
        {"C2", CAR},
        {"H3T2", HEAVY},
        {"L2", LIGHT},
        {"M2", BIKE},
        {"V2", VAN},
        {"c2", UNCATEGORIZED},
        {"HH2", UNCATEGORIZED},
        {"X2", UNCATEGORIZED},
        {"2", UNCATEGORIZED},
        {"", UNCATEGORIZED},
        {std::nullopt, UNCATEGORIZED},
    };
    for (const auto& [code, type] : cases) EXPECT_EQ(get_type(code), type) << code.value_or("(unset)");
}

TEST_F(BodyLayout, CarHeavyTrailerSemiTrailerArticulatedBusTractor)
{
    struct Case {
        std::string code;
        std::vector<double> distances;
        std::vector<Placed> body;
        std::vector<Placed> wheels;
    };
    const Case cases[] = {
        {"C2",
         {2.6},
         {{60, 40, 0, 10, colour("CarHead")}, {20, 40, 60, 10, BLACK}, {30, 40, 80, 10, colour("CarBack")}},
         wheel_row("CarTire", 40, {20, 85})},
        {"H3T2",
         {4.0, 1.3, 5.0, 1.3},
         {{70, 45, 0, 5, colour("HeavyHead")}, {114, 45, 70, 5, BLACK}, {183, 45, 185, 5, BLACK}},
         wheel_row("HeavyTire", 38, {23, 123, 155, 280, 312})},
        {"H2S3",
         {3.6, 6.0, 1.3, 1.3},
         {{70, 45, 0, 5, colour("HeavyHead")},
          {72, 45, 70, 5, BLACK},
          {1, 30, 71, 5, CLEAR_WHITE},
          {1, 30, 142, 5, BLACK},
          {240, 45, 143, 5, BLACK}},
         wheel_row("HeavyTire", 38, {23, 113, 263, 295, 327})},
        {"B2S1",
         {6.0, 6.5},
         {{80, 48, 0, 2, colour("BusHead")},
          {252, 48, 80, 2, BLACK},
          {20, 48, 202.5, 2, colour("BusLink")},
          {40, 48, 332, 2, colour("BusBack")}},
         wheel_row("BusTire", 36, {29, 179, 341})},
        // Tractor: the middle is inset, the trailer 14 shorter; wheels only from the third axle on.
        {"A2T2",
         {3.0, 4.0, 1.0},
         {{70, 50, 0, 0, colour("TractorHead")},
          {25, 22, 70, 15, BLACK},
          {30, 50, 95, 0, colour("TractorBack")},
          {150, 36, 126, 0, BLACK}},
         wheel_row("TractorTire", 37, {171, 196})},
    };
    for (const Case& c : cases) {
        VehicleLayout l = layout(c.code, c.distances);
        EXPECT_EQ(placed(l.body), c.body) << c.code;
        EXPECT_EQ(placed(l.wheels), c.wheels) << c.code;
    }
}

TEST_F(BodyLayout, ShortSpansLeaveOutMiddleAndLink)
{
    // 25 x 1.8 = 45 is not more than 60/2 + 30/2: the back follows the head directly.
    EXPECT_EQ(placed(layout("C2", {1.8}).body),
              (std::vector<Placed>{{60, 40, 0, 10, colour("CarHead")}, {30, 40, 60, 10, colour("CarBack")}}));
    // Without a middle piece there is no link, and the S becomes a semi-trailer behind the back,
    // measured over the distances after d2: none.
    EXPECT_EQ(placed(layout("B2S1", {1.0, 1.0}).body), (std::vector<Placed>{{80, 48, 0, 2, colour("BusHead")},
                                                                            {40, 48, 80, 2, colour("BusBack")},
                                                                            {1, 32, 81, 2, CLEAR_WHITE},
                                                                            {1, 32, 120, 2, BLACK},
                                                                            {25, 48, 121, 2, BLACK}}));
    // A bus without S has no link.
    EXPECT_EQ(placed(layout("B2", {6.0}).body),
              (std::vector<Placed>{
                  {80, 48, 0, 2, colour("BusHead")}, {90, 48, 80, 2, BLACK}, {40, 48, 170, 2, colour("BusBack")}}));
}

TEST_F(BodyLayout, AppendagesMeasureFromTheFirstDistanceLeft)
{
    // Both trailers over 4.0 + 1.2: R(130) + 25; the wheels follow every distance.
    VehicleLayout l = layout("H2T2T2", {3.0, 4.0, 1.2, 4.5, 1.2});
    EXPECT_EQ(placed(l.body), (std::vector<Placed>{{70, 45, 0, 5, colour("HeavyHead")},
                                                   {57, 45, 70, 5, BLACK},
                                                   {155, 45, 128, 5, BLACK},
                                                   {155, 45, 284, 5, BLACK}}));
    EXPECT_EQ(placed(l.wheels), wheel_row("HeavyTire", 38, {23, 98, 198, 228, 340, 370}));

    // A fixed piece is 50 long whatever its count; counts beyond the distances left never fail.
    EXPECT_EQ(placed(layout("C2D7T9", {2.6, 2.0}).body), (std::vector<Placed>{{60, 40, 0, 10, colour("CarHead")},
                                                                              {20, 40, 60, 10, BLACK},
                                                                              {30, 40, 80, 10, colour("CarBack")},
                                                                              {50, 40, 111, 10, BLACK},
                                                                              {75, 40, 162, 10, BLACK}}));
}

TEST_F(BodyLayout, UnknownAppendageEndsTheListWithALine)
{
    struct Case {
        std::string code;
        std::string same_as;
        std::string output;
    };
    const Case cases[] = {
        {"H3T2X", "H3T2", ""},  // text after the last count is never read
        {"H2X1", "H2", "X is not a valid appendage!\n"},
        {"H2T1x1T1", "H2T1", "x is not a valid appendage!\n"},
        {"C2S", "C2", ""},
    };
    const std::vector<double> distances{4.0, 1.3, 5.0, 1.3};
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        VehicleLayout l = layout(c.code, distances);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.code;
        testing::internal::CaptureStdout();
        VehicleLayout expected = layout(c.same_as, distances);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(placed(l.body), placed(expected.body)) << c.code;
        EXPECT_EQ(placed(l.wheels), placed(expected.wheels)) << c.code;
    }
}

TEST_F(BodyLayout, BikesAndTractorsDrawWheelsFromTheThirdAxleOn)
{
    const std::pair<std::string, std::vector<double>> without_wheels[] = {{"A2", {3.0}}, {"M2", {1.4}}, {"A1", {}}};
    for (const auto& [code, distances] : without_wheels) {
        VehicleLayout l = layout(code, distances);
        EXPECT_TRUE(l.wheels.empty()) << code;
        EXPECT_FALSE(l.body.empty()) << code;
    }
    // M2T1: the first wheel is centred on ((L + 25 d1 + 25 d2) / 2 + 28, 44), L = 40 + 15 + 20.
    VehicleLayout bike = layout("M2T1", {2.0, 3.0});
    EXPECT_EQ(placed(bike.body), (std::vector<Placed>{{40, 30, 0, 20, colour("MotorHead")},
                                                      {20, 23, 40, 24, BLACK},
                                                      {20, 30, 60, 20, colour("MotorBack")},
                                                      {100, 16, 81, 20, BLACK}}));
    EXPECT_EQ(placed(bike.wheels), wheel_row("MotorTire", 36, {(80 + 50 + 75) / 2.0 + 28 - 8}));
}

TEST_F(BodyLayout, UncategorisedDrawsWheelsOnlyWithTheHeavyHeadsMeasures)
{
    // First wheel centred on (70/2, 45); the wheel sprite is the uncategorised one.
    const std::vector<Placed> wheels = wheel_row("UncategorizedTire", 29, {19, 69, 94});
    for (const std::optional<std::string>& code : {std::optional<std::string>(), std::optional<std::string>("X2"),
                                                   std::optional<std::string>("2"), std::optional<std::string>("")}) {
        VehicleLayout l = layout(code, {2.0, 1.0});
        EXPECT_TRUE(l.body.empty()) << code.value_or("(unset)");
        EXPECT_EQ(placed(l.wheels), wheels) << code.value_or("(unset)");
    }
}

TEST_F(BodyLayout, WheelPositionsStayReal)
{
    fixtures::SpriteFolder sprites;
    QImage head(75, 40, QImage::Format_RGBA8888);
    head.fill(Qt::red);
    sprites.replace("CarHead", head);
    VehicleLayout l = layout("C2", {2.6}, sprites.resources().sprite_dir);
    ASSERT_EQ(l.wheels.size(), 2u);
    EXPECT_EQ(l.wheels[0].second.x, 27.5);
    EXPECT_EQ(l.wheels[1].second.x, 92.5);
}

TEST_F(BodyLayout, FailuresNameTheirCause)
{
    const struct {
        std::optional<std::string> code;
        std::vector<double> distances;
        std::string message;
    } cases[] = {
        {"C", {2.0}, "Axle configuration code C has no axle count"},
        {"B", {2.0}, "Axle configuration code B has no axle count"},
        {"B2S", {6.0}, "The bus code has no axle count after S"},
        {"B2S1", {6.0}, "The articulation of the bus needs axle distance 2, which is missing"},
        // Truck back: R(R(12.5) - 35) + 17 = -6.
        {"H2", {0.5}, "A piece of the drawing would have a size below zero: -6 x 45"},
        {"C2", {std::numeric_limits<double>::quiet_NaN()}, "Axle distance 1 is not a number: nan"},
        {"X2", {1.0, std::numeric_limits<double>::infinity()}, "Axle distance 2 is not a number: inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failure_message([&] { layout(c.code, c.distances); }), c.message) << c.code.value_or("(unset)");
}

TEST_F(BodyLayout, MissingSpriteFails)
{
    const std::pair<std::string, std::string> cases[] = {
        {"CarBack", "C2"}, {"CarTire", "C2"}, {"BusLink", "B2S1"}, {"HeavyHead", "X2"}, {"UncategorizedTire", "X2"}};
    for (const auto& [sprite, code] : cases) {
        fixtures::SpriteFolder sprites;
        sprites.remove(sprite);
        const std::string message = failure_message([&, code = code] {
            layout(code, {6.0, 6.5}, sprites.resources().sprite_dir);
        });
        EXPECT_NE(message.find(sprite + ".png"), std::string::npos) << sprite << ": " << message;
    }
}

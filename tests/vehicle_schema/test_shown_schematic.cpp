// The schematic as shown: the drawing's own pixels enlarged, its scale's labels drawn once at the
// shown size.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "error.h"
#include "shown_schematic.h"
#include "sprite_fixtures.h"

using namespace wimdesk;

namespace {

using Weights = std::optional<std::vector<double>>;

QImage own(const std::optional<std::string>& code, const std::vector<double>& distances, const Weights& weights)
{
    return generate_vehicle_schematic(distances, code, weights, "", "", fixtures::resources());
}

QImage shown(const std::optional<std::string>& code, const std::vector<double>& distances, const Weights& weights,
             int zoom)
{
    return generate_shown_schematic(distances, code, weights, zoom, "", "", fixtures::resources());
}

QRgb at(const QImage& image, int x, int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]; }
int alpha(const QImage& image, int x, int y) { return image.constScanLine(y)[4 * x + 3]; }
bool opaque_black(const QImage& image, int x, int y)
{
    const uchar* p = image.constScanLine(y) + 4 * x;
    return p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 255;
}

// The ink of a band of rows: its columns grouped into runs that lie at least `apart` pixels from
// each other, with the rows the ink reaches and how much of it is solid black.
struct Ink {
    std::vector<std::pair<int, int>> runs;  // first and last column
    int top = -1;
    int bottom = -1;
    int pixels = 0;
    int dark = 0;  // nearly opaque black
};

Ink ink(const QImage& image, int y0, int y1, int apart)
{
    Ink found;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        bool any = false;
        for (int y = y0; y < y1; ++y) {
            if (alpha(image, x, y) == 0) continue;
            any = true;
            ++found.pixels;
            found.dark += alpha(image, x, y) >= 192;
            found.top = found.top < 0 ? y : std::min(found.top, y);
            found.bottom = std::max(found.bottom, y);
        }
        if (!any) continue;
        if (last < 0 || x - last > apart)
            found.runs.emplace_back(x, x);
        else
            found.runs.back().second = x;
        last = x;
    }
    return found;
}

double middle(const std::pair<int, int>& run) { return (run.first + run.second + 1) / 2.0; }

class ShownSchematic : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fixtures::start_gui(); }
};

}  // namespace

// Each pixel of the drawing becomes a zoom × zoom square of the same channel values: the vehicle
// exactly, and the scale's ticks and base line with it.
TEST_F(ShownSchematic, EnlargesTheDrawingsOwnPixels)
{
    for (int zoom : {1, 2, 3}) {
        SCOPED_TRACE(zoom);
        const QImage plain = own("C2", {2.6}, std::nullopt);
        const QImage big = shown("C2", {2.6}, std::nullopt, zoom);
        ASSERT_EQ(big.size(), plain.size() * zoom);
        for (int y = 0; y < big.height(); ++y)
            for (int x = 0; x < big.width(); ++x)
                ASSERT_EQ(at(big, x, y), at(plain, x / zoom, y / zoom)) << x << "," << y;

        // 110 x 90 with its strip of 30 below the vehicle's 60 rows
        const QImage drawing = own("C2", {2.6}, std::vector<double>{0.82, 0.71});
        const QImage scaled = shown("C2", {2.6}, std::vector<double>{0.82, 0.71}, zoom);
        ASSERT_EQ(scaled.size(), drawing.size() * zoom);
        for (int y = 0; y < 60 * zoom; ++y)
            for (int x = 0; x < scaled.width(); ++x)
                ASSERT_EQ(at(scaled, x, y), at(drawing, x / zoom, y / zoom)) << x << "," << y;
        // ticks at x = 30 and 95 from y = 11 to 19 of the strip, the base line on y = 15
        for (int y = (60 + 11) * zoom; y < (60 + 20) * zoom; ++y)
            for (int x : {30, 95})
                for (int k = 0; k < zoom; ++k) EXPECT_TRUE(opaque_black(scaled, x * zoom + k, y)) << x << "," << y;
        for (int x = 30 * zoom; x < 96 * zoom; ++x)
            for (int k = 0; k < zoom; ++k) EXPECT_TRUE(opaque_black(scaled, x, (60 + 15) * zoom + k)) << x;
    }
}

// The weights above the ticks and the distance below the base line, each once, centred where the
// layout means it, solid black and as tall as the room of the enlarged strip: not the drawing's
// 8 pixel labels enlarged.
TEST_F(ShownSchematic, LabelsOnceCrispAtTheShownSize)
{
    for (int zoom : {1, 2, 3}) {
        SCOPED_TRACE(zoom);
        const QImage image = shown("C2", {2.6}, std::vector<double>{0.82, 0.71}, zoom);
        const int strip = 60 * zoom;
        // line 15, r 4: the weights' room ends 1.5 r above the line, the ticks start at 11
        const Ink weights = ink(image, strip, strip + 11 * zoom, 4 * zoom);
        ASSERT_EQ(weights.runs.size(), 2u);
        EXPECT_NEAR(middle(weights.runs[0]), 30 * zoom + zoom / 2.0, 2.0 * zoom);
        EXPECT_NEAR(middle(weights.runs[1]), 95 * zoom + zoom / 2.0, 2.0 * zoom);
        EXPECT_GE(weights.top, strip + zoom);
        EXPECT_LT(weights.bottom, strip + 9 * zoom);
        // digits 8 rows tall at 1x, where the drawing's own 8 pixel text has 5
        EXPECT_GE(weights.bottom - weights.top + 1, 7 * zoom);
        // black, not grey: the drawing's own text, enlarged, has hardly a dark pixel
        EXPECT_GE(weights.dark * 5, weights.pixels) << weights.dark << " of " << weights.pixels;

        // below the ticks' ends (19) to the strip's end: the distance 2.6 in the middle of its span
        const Ink distances = ink(image, strip + 20 * zoom, image.height(), 4 * zoom);
        ASSERT_EQ(distances.runs.size(), 1u);
        EXPECT_NEAR(middle(distances.runs[0]), 63 * zoom, 2.0 * zoom);
        EXPECT_GE(distances.bottom - distances.top + 1, 7 * zoom);
        EXPECT_GE(distances.dark * 5, distances.pixels) << distances.dark << " of " << distances.pixels;
        EXPECT_LT(distances.bottom, image.height());
    }
}

// Axles 1 m apart: the labels shrink until neighbours keep a gap, but never below the drawing's
// own size.
TEST_F(ShownSchematic, NeighbouringLabelsKeepAGap)
{
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        // wheels only; the first axle at half the heavy head, 35; ticks at 35, 60, 85; strip of 30
        const QImage image = shown(std::nullopt, {1.0, 1.0}, std::vector<double>{10.25, 10.25, 10.25}, zoom);
        const int strip = 61 * zoom;
        const Ink weights = ink(image, strip, strip + 11 * zoom, 0);
        const Ink grouped = ink(image, strip, strip + 11 * zoom, 3 * zoom);
        ASSERT_EQ(grouped.runs.size(), 3u) << "each weight apart from the next";
        for (std::size_t i = 1; i < grouped.runs.size(); ++i)
            EXPECT_GT(grouped.runs[i].first - grouped.runs[i - 1].second, 2 * zoom);
        EXPECT_GE(weights.bottom - weights.top + 1, 5 * zoom);
    }
}

TEST_F(ShownSchematic, RefusesWhatTheDrawingRefusesAndZoomsOutOfRange)
{
    EXPECT_THROW(shown("C2", {2.6}, std::vector<double>{}, 2), Error);
    EXPECT_THROW(shown("C2", {2.6}, std::nullopt, 0), Error);
    EXPECT_THROW(shown("C2", {2.6}, std::nullopt, MAX_SHOWN_ZOOM + 1), Error);
    EXPECT_NO_THROW(shown("C2", {2.6}, std::nullopt, MAX_SHOWN_ZOOM));
    const RenderResources no_font{fixtures::fixture_dir(), "/nonexistent/arial.ttf"};
    EXPECT_THROW(generate_shown_schematic({2.6}, "C2", std::vector<double>{1, 1}, 1, "", "", no_font), Error);
}

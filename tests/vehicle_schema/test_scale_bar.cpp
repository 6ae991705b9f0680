// The scale strip: where its ticks, base line and labels go, and how they are painted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error.h"
#include "scale_bar.h"
#include "sprite_fixtures.h"

using namespace wimdesk;

namespace {

struct Label {
    std::string text;
    int x;
    int y;
    bool operator==(const Label& o) const { return text == o.text && x == o.x && y == o.y; }
};

std::ostream& operator<<(std::ostream& out, const Label& l)
{
    return out << '"' << l.text << "\" at (" << l.x << ", " << l.y << ")";
}

// Positions as drawn: truncated toward zero.
std::vector<Label> labels(const ScaleLayout& layout)
{
    std::vector<Label> out;
    for (const ScaleLabel& l : layout.labels) out.push_back({l.text, int(truncate(l.at.x)), int(truncate(l.at.y))});
    return out;
}

std::vector<std::vector<double>> lines(const ScaleLayout& layout)
{
    std::vector<std::vector<double>> out;
    for (const ScaleLine& l : layout.lines) out.push_back({l.from.x, l.from.y, l.to.x, l.to.y});
    return out;
}

int alpha(const QImage& image, int x, int y) { return image.constScanLine(y)[4 * x + 3]; }

class ScaleBar : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fixtures::start_gui(); }
};

}  // namespace

TEST(ScaleLayout, TwoAxleCar)
{
    // The C2 car (head 60 wide, distance 2.6) with weights 0.82 and 0.71: a strip 30 high.
    ScaleLayout layout = layout_vehicle_scale({0.82, 0.71}, {2.6}, 30, 30, "", "");
    EXPECT_EQ(layout.line, 15);
    EXPECT_EQ(layout.r, 4);
    EXPECT_EQ(layout.font_size, 8);
    EXPECT_EQ(labels(layout), (std::vector<Label>{{"0.82", 22, 1}, {"2.6", 57, 19}, {"0.71", 87, 1}}));
    EXPECT_EQ(lines(layout), (std::vector<std::vector<double>>{{30, 11, 30, 19}, {30, 15, 95, 15}, {95, 11, 95, 19}}));
}

TEST(ScaleLayout, OneTickPerAxleAndTheLastWeightAtTheEnd)
{
    const struct {
        std::vector<double> weights;
        std::vector<double> distances;
        std::vector<std::string> texts;
        size_t ticks;
    } cases[] = {
        {{7.336, 8.0, 9.806}, {1.3, 2.675}, {"7.34", "1.3", "8.0", "2.67", "9.81"}, 3},
        // As many weights as distances: the last weight twice.
        {{1, 2}, {3, 4}, {"1.0", "3.0", "2.0", "4.0", "2.0"}, 3},
        // More weights than distances plus one: the ones between are not labelled.
        {{1, 2, 3, 4}, {5}, {"1.0", "5.0", "4.0"}, 2},
        {{10}, {}, {"10.0"}, 1},
    };
    for (const auto& c : cases) {
        ScaleLayout layout = layout_vehicle_scale(c.weights, c.distances, 30, 35, "", "");
        std::vector<std::string> texts;
        for (const ScaleLabel& l : layout.labels) texts.push_back(l.text);
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(layout.lines.size(), c.ticks + 1);  // and the base line
    }
}

TEST(ScaleLayout, UnitsFollowTheNumbersAndCountInThePlacement)
{
    // Characters, not bytes: "0.82kN" is 6, "2.6°" is 4.
    ScaleLayout layout = layout_vehicle_scale({0.82, 0.71}, {2.6}, 30, 30, "kN", "\u00b0");
    EXPECT_EQ(labels(layout), (std::vector<Label>{{"0.82kN", 18, 1}, {"2.6\u00b0", 55, 19}, {"0.71kN", 83, 1}}));
    EXPECT_THROW(layout_vehicle_scale({}, {2.6}, 30, 30, "", ""), Error);
}

TEST_F(ScaleBar, PaintsBlackLinesAndLabels)
{
    QImage strip =
        paint_vehicle_scale(layout_vehicle_scale({0.82, 0.71}, {2.6}, 30, 30, "", ""), QSize(110, 30), fixtures::FONT);
    ASSERT_EQ(strip.size(), QSize(110, 30));
    // Ticks include both end points; the base line runs from 30 to 95 on y = 15.
    for (int y = 11; y <= 19; ++y) {
        EXPECT_EQ(strip.pixelColor(30, y), QColor(0, 0, 0, 255)) << y;
        EXPECT_EQ(strip.pixelColor(95, y), QColor(0, 0, 0, 255)) << y;
    }
    EXPECT_EQ(alpha(strip, 30, 10), 0);
    EXPECT_EQ(alpha(strip, 30, 20), 0);
    EXPECT_EQ(alpha(strip, 60, 15), 255);
    EXPECT_EQ(alpha(strip, 29, 15), 0);
    EXPECT_EQ(alpha(strip, 96, 15), 0);
    // Some ink in each label's box (8 pixels high), none far outside them.
    auto ink = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += alpha(strip, x, y) > 0;
        return n;
    };
    EXPECT_GT(ink(22, 1, 22 + 20, 1 + 9), 0);
    EXPECT_GT(ink(57, 20, 57 + 15, 30), 0);
    EXPECT_GT(ink(87, 1, 87 + 20, 1 + 9), 0);
    EXPECT_EQ(ink(0, 0, 20, 30), 0);
}

TEST_F(ScaleBar, FontMustLoad)
{
    ScaleLayout layout = layout_vehicle_scale({1}, {}, 30, 30, "", "");
    EXPECT_THROW(paint_vehicle_scale(layout, QSize(50, 30), "/nonexistent/arial.ttf"), Error);
    QTemporaryDir dir;
    QString not_a_font = dir.filePath("arial.ttf");
    QFile file(not_a_font);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a font");
    file.close();
    EXPECT_THROW(paint_vehicle_scale(layout, QSize(50, 30), not_a_font.toStdString()), Error);
}

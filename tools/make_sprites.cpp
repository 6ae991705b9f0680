// Draws the side-view sprites of the vehicle schematic: heads, backs, wheels and the bus link.
//
// The renderer joins them with plain black rectangles at 25 pixels per metre. Each type has its
// own paint, so a car, a van, a bus and a lorry's cab read apart at a glance; the paint darkens to
// black towards a head's right edge and a back's left edge, where the black pieces join, and the
// strip a wheel arch reaches into (the wheel's upper half) is black sill and bumper, so the
// wheels' black corners sit on black. A head is about twice the vehicle's front overhang wide and
// a back twice its rear overhang, and the body stands on the sprite's bottom row. Wheels are
// centred on that row; their transparent rim cuts a wheel arch into the body.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QColor BLACK(0, 0, 0);
// The body colour of the sprite being drawn; finish() turns it black where the pieces join.
QColor BODY(0, 0, 0);
const QColor GLASS(176, 206, 230);
const QColor TRIM(72, 72, 72);
const QColor METAL(150, 150, 150);
const QColor HEADLIGHT(255, 224, 120);
const QColor TAILLIGHT(214, 38, 38);
const QColor SIGN(255, 170, 40);
const QColor TYRE(40, 40, 40);
const QColor RIM(188, 188, 188);
const QColor HUB(96, 96, 96);

void polygon(QPainter& p, const QColor& colour, std::vector<QPointF> points)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF(QVector<QPointF>(points.begin(), points.end())));
}

// Pixel-aligned, so windows and lights stay sharp at 1:1.
void rect(QPainter& p, const QColor& colour, int x, int y, int w, int h) { p.fillRect(x, y, w, h, colour); }

void line(QPainter& p, const QColor& colour, double width, QPointF a, QPointF b)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
    p.setPen(Qt::NoPen);
}

void disc(QPainter& p, const QColor& colour, QPointF centre, double radius)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(centre, radius, radius);
}

// A fender over the upper part of a wheel.
void fender(QPainter& p, QPointF centre, double radius, double width)
{
    p.setPen(QPen(BODY, width, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 15 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
}

// A tyre with its rim and hub; tractor tyres get tread lugs.
void wheel(QPainter& p, QPointF centre, double radius, bool lugs = false)
{
    disc(p, TYRE, centre, radius);
    disc(p, QColor(64, 64, 64), centre, radius * 0.8);  // the sidewall, lighter than the tread
    disc(p, TYRE, centre, radius * 0.68);
    if (lugs) {
        for (int i = 0; i < 16; ++i) {
            double a = i * M_PI / 8;
            QPointF dir(std::cos(a), std::sin(a));
            line(p, BLACK, 1.6, centre + dir * (radius - 2.2), centre + dir * (radius - 0.3));
        }
    }
    disc(p, RIM, centre, radius * 0.55);
    disc(p, HUB, centre, std::max(1.2, radius * 0.2));
}

// A wheel sprite: the tyre fills the image less a transparent margin. Copied over a body, the
// sprite replaces the body's pixels, so the corners of its top arch_rows rows are body black:
// what the body then loses is a round wheel arch. Wheels that never stand under a body (arch_rows
// 0) keep their corners clear.
void tire(QPainter& p, int size, int margin, int arch_rows)
{
    const QPointF centre(size / 2.0, size / 2.0);
    if (arch_rows > 0) {
        rect(p, BLACK, 0, 0, size, arch_rows);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        disc(p, BLACK, centre, size / 2.0);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    wheel(p, centre, size / 2.0 - margin);
}

void car_head(QPainter& p)
{
    polygon(p, BODY, {{2, 30}, {0, 27.5}, {0, 21}, {2, 18.5}, {18, 15.2}, {30.5, 1.6}, {34, 0}, {46, 0}, {46, 30}});
    polygon(p, GLASS, {{23, 14}, {32, 3.5}, {44, 3.5}, {44, 14}});
    rect(p, HEADLIGHT, 0, 21, 2, 3);
    rect(p, TRIM, 0, 26, 4, 3);
}

void car_back(QPainter& p)
{
    polygon(p, BODY, {{0, 0}, {10, 0}, {12.5, 1}, {26, 13}, {43, 14.5}, {46, 16.5}, {46, 27}, {44, 30}, {0, 30}});
    polygon(p, GLASS, {{2, 3.5}, {10.5, 3.5}, {21, 14}, {2, 14}});
    rect(p, TAILLIGHT, 43, 17, 3, 3);
    rect(p, TRIM, 42, 25, 4, 3);
}

void van_head(QPainter& p)
{
    polygon(p, BODY,
            {{1, 42}, {0, 40}, {0, 29}, {1.5, 27}, {11, 24.5}, {21, 5}, {24, 1.5}, {29, 0}, {50, 0}, {50, 42}});
    polygon(p, GLASS, {{15.5, 23}, {23.5, 7}, {38, 7}, {38, 23}});
    rect(p, HEADLIGHT, 0, 29, 2, 3);
    rect(p, TRIM, 0, 36, 4, 4);
}

void van_back(QPainter& p)
{
    polygon(p, BODY, {{0, 0}, {49, 0}, {51, 1.5}, {52, 4}, {52, 38}, {51, 42}, {0, 42}});
    rect(p, GLASS, 6, 7, 26, 16);
    rect(p, TAILLIGHT, 50, 24, 2, 8);
    rect(p, TRIM, 48, 36, 4, 4);
}

void bus_door(QPainter& p, int x)
{
    rect(p, GLASS, x, 8, 14, 35);
    rect(p, BODY, x + 6, 8, 2, 35);
}

void bus_head(QPainter& p)
{
    polygon(p, BODY, {{1, 46}, {0, 44.5}, {0, 4}, {1.2, 1.2}, {4, 0}, {120, 0}, {120, 46}});
    rect(p, GLASS, 0, 4, 2, 24);  // the windscreen, seen from the side
    rect(p, SIGN, 6, 2, 28, 4);
    bus_door(p, 7);
    for (int x = 24; x + 16 <= 120; x += 20) rect(p, GLASS, x, 8, 16, 16);
    rect(p, HEADLIGHT, 0, 37, 2, 3);
}

void bus_back(QPainter& p)
{
    polygon(p, BODY, {{0, 0}, {126, 0}, {129, 1.5}, {130, 5}, {130, 44.5}, {129, 46}, {0, 46}});
    for (int x = 3; x + 16 <= 120; x += 20) {
        if (x == 83)
            bus_door(p, 84);
        else
            rect(p, GLASS, x, 8, 16, 16);
    }
    rect(p, GLASS, 128, 6, 2, 16);  // the rear window, seen from the side
    rect(p, TAILLIGHT, 128, 33, 2, 6);
}

// The articulation: folds of the bellows, open at the top and bottom.
void bus_link(QPainter& p)
{
    for (int x = 0; x < 14; x += 2) rect(p, (x / 2) % 2 ? QColor(34, 34, 34) : QColor(78, 78, 78), x, 3, 2, 40);
}

// Truck heads are the cab alone: the body behind it is the renderer's black box, which starts
// right at the head's edge. A narrow gap above the frame parts cab and body.
void heavy_head(QPainter& p)
{
    polygon(p, BODY, {{1, 50}, {0, 48}, {0, 13}, {1, 9.5}, {4, 8}, {66, 8}, {67, 9}, {67, 50}});
    rect(p, BLACK, 67, 36, 3, 14);  // the frame under the gap
    rect(p, GLASS, 0, 12, 2, 16);   // the windscreen, seen from the side
    polygon(p, GLASS, {{27, 27}, {27, 15}, {29, 13}, {46, 13}, {46, 27}});
    rect(p, GLASS, 52, 13, 10, 7);  // sleeper window
    rect(p, TRIM, 25, 12, 1, 31);
    rect(p, TRIM, 48, 12, 1, 31);
    rect(p, HEADLIGHT, 0, 36, 3, 3);
    rect(p, TRIM, 0, 42, 6, 6);
}

void light_head(QPainter& p)
{
    polygon(p, BODY, {{1, 42}, {0, 40}, {0, 28}, {2, 26}, {8, 25}, {15, 9.5}, {18, 8}, {52, 8}, {53, 9}, {53, 42}});
    rect(p, BLACK, 53, 30, 3, 12);
    polygon(p, GLASS, {{17, 24}, {22.5, 12}, {34, 12}, {34, 24}});
    rect(p, TRIM, 36, 11, 1, 24);
    rect(p, HEADLIGHT, 0, 29, 2, 3);
    rect(p, TRIM, 0, 36, 5, 4);
}

void motor_head(QPainter& p)
{
    const QPointF axle(16, 22);
    line(p, METAL, 2, axle, QPointF(21, 6));                  // fork
    line(p, BLACK, 1.6, QPointF(19.5, 3), QPointF(24, 1.5));  // handlebar
    line(p, BLACK, 1.4, QPointF(21, 6), QPointF(20.5, 3));
    // Tank and engine; the band of the middle piece joins at the right edge.
    polygon(p, BODY, {{21, 6.5}, {24, 5}, {29, 4}, {32, 4}, {32, 27}, {26, 27}, {24.5, 23}, {23.5, 12}});
    for (int y = 15; y < 25; y += 3) rect(p, TRIM, 26, y, 6, 1);  // cylinder fins
    disc(p, BODY, QPointF(18, 9.5), 3.2);
    disc(p, HEADLIGHT, QPointF(17.2, 9.5), 1.8);
    p.setPen(QPen(BODY, 1.6, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(axle.x() - 9.5, axle.y() - 9.5, 19, 19), 60 * 16, 100 * 16);  // front fender
    p.setPen(Qt::NoPen);
    wheel(p, axle, 7.6);
}

void motor_back(QPainter& p)
{
    const QPointF axle(16, 22);
    // Engine, seat and tail.
    polygon(
        p, BODY,
        {{0, 4}, {3, 6.5}, {17, 6.5}, {23, 5}, {28, 4.5}, {28, 7.5}, {20, 10}, {12, 13}, {7, 19}, {6, 27}, {0, 27}});
    for (int y = 15; y < 25; y += 3) rect(p, TRIM, 0, y, 4, 1);
    line(p, TRIM, 2, QPointF(5, 20), axle);                    // swing arm
    line(p, METAL, 2, QPointF(4, 25.5), QPointF(26.5, 18.5));  // exhaust
    rect(p, TAILLIGHT, 27, 4, 3, 3);
    p.setPen(QPen(BODY, 1.6, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(axle.x() - 9.5, axle.y() - 9.5, 19, 19), 10 * 16, 90 * 16);  // rear fender
    p.setPen(Qt::NoPen);
    wheel(p, axle, 7.6);
}

void tractor_head(QPainter& p)
{
    const QPointF axle(26, 38);
    polygon(p, BODY, {{1, 37}, {1, 19}, {4, 15}, {52, 15}, {52, 37}});  // the bonnet
    for (int y = 21; y < 35; y += 3) rect(p, TRIM, 1, y, 3, 2);         // grille
    rect(p, HEADLIGHT, 3, 16, 3, 3);
    rect(p, TRIM, 40, 3, 3, 12);  // exhaust
    rect(p, BLACK, 39, 1, 5, 2);
    fender(p, axle, 13.5, 2);
    wheel(p, axle, 11.8, true);
}

void tractor_back(QPainter& p)
{
    const QPointF axle(30, 30);
    rect(p, BODY, 0, 15, 12, 22);  // where the bonnet joins
    rect(p, BODY, 4, 0, 46, 3);    // cab roof and pillars
    rect(p, BODY, 4, 3, 3, 24);
    rect(p, BODY, 47, 3, 3, 24);
    rect(p, GLASS, 7, 3, 40, 24);
    rect(p, BODY, 26, 3, 2, 24);
    rect(p, TAILLIGHT, 50, 8, 2, 3);
    rect(p, TRIM, 48, 37, 12, 3);  // drawbar
    fender(p, axle, 21.8, 3);
    wheel(p, axle, 19.8, true);
}

struct Sprite {
    const char* name;
    int width;
    int height;
    std::function<void(QPainter&)> draw;
    QColor paint = BLACK;
    int sill = 0;                             // rows at the bottom that are black: the upper half of the type's wheel
    enum { none, right, left } joint = none;  // the edge where a black piece joins
};

bool is_paint(QRgb pixel, const QColor& paint)
{
    const QColor c = QColor::fromRgba(pixel);
    return qAlpha(pixel) > 0 && std::abs(c.red() - paint.red()) <= 2 && std::abs(c.green() - paint.green()) <= 2 &&
           std::abs(c.blue() - paint.blue()) <= 2;
}

// The paint turns black in the sill rows and fades to black over the last columns at the joint.
void finish(QImage& image, const Sprite& sprite)
{
    if (sprite.paint == BLACK) return;
    constexpr int FADE = 8;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (!is_paint(pixel, sprite.paint)) continue;
            double keep = y >= image.height() - sprite.sill ? 0.0 : 1.0;
            const int from_joint = sprite.joint == Sprite::right  ? image.width() - 1 - x
                                   : sprite.joint == Sprite::left ? x
                                                                  : FADE;
            if (from_joint < FADE) keep = std::min(keep, from_joint / double(FADE));
            const QColor c = QColor::fromRgba(pixel);
            image.setPixel(x, y,
                           qRgba(int(c.red() * keep), int(c.green() * keep), int(c.blue() * keep), qAlpha(pixel)));
        }
    }
}

const QColor CAR_PAINT(158, 32, 40);
const QColor VAN_PAINT(206, 210, 216);
const QColor BUS_PAINT(236, 170, 36);
const QColor HEAVY_PAINT(38, 88, 168);
const QColor LIGHT_PAINT(44, 128, 84);
const QColor MOTOR_PAINT(176, 36, 36);
const QColor TRACTOR_PAINT(52, 132, 56);

const Sprite SPRITES[] = {
    {"CarHead", 46, 30, car_head, CAR_PAINT, 9, Sprite::right},
    {"CarBack", 46, 30, car_back, CAR_PAINT, 9, Sprite::left},
    {"CarTire", 18, 18, [](QPainter& p) { tire(p, 18, 1, 9); }},
    {"VanHead", 50, 42, van_head, VAN_PAINT, 9, Sprite::right},
    {"VanBack", 52, 42, van_back, VAN_PAINT, 9, Sprite::left},
    {"VanTire", 18, 18, [](QPainter& p) { tire(p, 18, 1, 9); }},
    {"BusHead", 120, 46, bus_head, BUS_PAINT, 12, Sprite::right},
    {"BusBack", 130, 46, bus_back, BUS_PAINT, 12, Sprite::left},
    {"BusTire", 24, 24, [](QPainter& p) { tire(p, 24, 1, 15); }},
    {"BusLink", 14, 46, bus_link},
    {"HeavyHead", 70, 50, heavy_head, HEAVY_PAINT, 13, Sprite::right},
    {"HeavyTire", 26, 26, [](QPainter& p) { tire(p, 26, 1, 13); }},
    {"LightHead", 56, 42, light_head, LIGHT_PAINT, 11, Sprite::right},
    {"LightTire", 22, 22, [](QPainter& p) { tire(p, 22, 1, 11); }},
    {"MotorHead", 32, 30, motor_head, MOTOR_PAINT, 0, Sprite::right},
    {"MotorBack", 32, 30, motor_back, MOTOR_PAINT, 0, Sprite::left},
    {"MotorTire", 14, 14, [](QPainter& p) { tire(p, 14, 0, 0); }},
    {"TractorHead", 52, 50, tractor_head, TRACTOR_PAINT, 0, Sprite::right},
    {"TractorBack", 60, 50, tractor_back, TRACTOR_PAINT, 0, Sprite::left},
    {"TractorTire", 14, 14, [](QPainter& p) { tire(p, 14, 0, 0); }},
    {"UncategorizedTire", 24, 24, [](QPainter& p) { tire(p, 24, 1, 0); }},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sprites DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    for (const Sprite& sprite : SPRITES) {
        QImage image(sprite.width, sprite.height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        BODY = sprite.paint;
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            sprite.draw(painter);
        }
        image = image.convertToFormat(QImage::Format_ARGB32);
        finish(image, sprite);
        QString path = dir + "/" + sprite.name + ".png";
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "make_sprites: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}

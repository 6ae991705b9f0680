#pragma once
// The sprites in tests/fixtures/sprites: plain rectangles of one colour each, in sizes that keep
// layouts easy to work out by hand. Every wheel has a transparent-white pixel at (0, 0) and a
// half transparent one at (1, 0); the bus link is transparent in its rows 10 to 19.
#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <ostream>
#include <stdexcept>

#include <string>

#include "schematic.h"

// Readable channel values in test failures.
inline void PrintTo(const QColor& c, std::ostream* out)
{
    *out << "rgba(" << c.red() << ", " << c.green() << ", " << c.blue() << ", " << c.alpha() << ")";
}

namespace fixtures {

struct Sprite {
    const char* name;
    int width;
    int height;
    QRgb colour;  // opaque
};

inline const Sprite SPRITES[] = {
    {"CarHead", 60, 40, qRgb(200, 0, 0)},
    {"CarBack", 30, 40, qRgb(0, 0, 200)},
    {"CarTire", 20, 20, qRgb(0, 200, 0)},
    {"VanHead", 64, 44, qRgb(200, 100, 0)},
    {"VanBack", 36, 44, qRgb(0, 100, 200)},
    {"VanTire", 20, 20, qRgb(100, 200, 0)},
    {"BusHead", 80, 48, qRgb(210, 0, 110)},
    {"BusBack", 40, 48, qRgb(110, 0, 210)},
    {"BusTire", 22, 22, qRgb(0, 210, 110)},
    {"BusLink", 20, 48, qRgb(220, 220, 0)},
    {"HeavyHead", 70, 45, qRgb(150, 30, 30)},
    {"HeavyTire", 24, 24, qRgb(30, 150, 30)},
    {"LightHead", 56, 42, qRgb(150, 90, 30)},
    {"LightTire", 20, 20, qRgb(90, 150, 30)},
    {"MotorHead", 40, 30, qRgb(230, 40, 40)},
    {"MotorBack", 20, 30, qRgb(40, 40, 230)},
    {"MotorTire", 16, 16, qRgb(40, 230, 40)},
    {"TractorHead", 70, 50, qRgb(120, 60, 0)},
    {"TractorBack", 30, 50, qRgb(0, 60, 120)},
    {"TractorTire", 14, 14, qRgb(60, 120, 0)},
    {"UncategorizedTire", 32, 32, qRgb(128, 128, 128)},
};

inline const QColor WHEEL_CLEAR_PIXEL{255, 255, 255, 0};  // at (0, 0)
inline const QColor WHEEL_HALF_PIXEL{10, 20, 30, 128};    // at (1, 0)
inline const int LINK_HOLE_TOP = 10, LINK_HOLE_BOTTOM = 19;

inline const Sprite& sprite(const std::string& name)
{
    for (const Sprite& s : SPRITES)
        if (name == s.name) return s;
    throw std::invalid_argument("no fixture sprite " + name);
}

inline QImage fixture_image(const Sprite& s)
{
    QImage image(s.width, s.height, QImage::Format_RGBA8888);
    image.fill(QColor::fromRgba(s.colour));
    std::string name = s.name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, "Tire") == 0) {
        image.setPixelColor(0, 0, WHEEL_CLEAR_PIXEL);
        image.setPixelColor(1, 0, WHEEL_HALF_PIXEL);
    }
    if (name == "BusLink")
        for (int y = LINK_HOLE_TOP; y <= LINK_HOLE_BOTTOM; ++y)
            for (int x = 0; x < s.width; ++x) image.setPixelColor(x, y, QColor(0, 0, 0, 0));
    return image;
}

inline std::string fixture_dir() { return std::string(WIMDESK_FIXTURES) + "/sprites"; }

inline const char* const FONT = WIMDESK_FONT;

inline wimdesk::RenderResources resources() { return {fixture_dir(), FONT}; }

// Fonts need a QGuiApplication; one for the whole test program, never torn down.
inline void start_gui()
{
    static int argc = 1;
    static char name[] = "schema_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

// A copy of the fixture sprites in which single files can be replaced or removed.
class SpriteFolder {
public:
    SpriteFolder()
    {
        for (const Sprite& s : SPRITES)
            QFile::copy(QString::fromStdString(fixture_dir() + "/" + s.name + ".png"), file(s.name));
    }
    void replace(const std::string& name, const QImage& image)
    {
        QFile::remove(file(name));
        image.save(file(name));
    }
    void remove(const std::string& name) { QFile::remove(file(name)); }
    wimdesk::RenderResources resources() const { return {dir_.path().toStdString(), FONT}; }

private:
    QString file(const std::string& name) const { return dir_.filePath(QString::fromStdString(name + ".png")); }
    QTemporaryDir dir_;
};

}  // namespace fixtures

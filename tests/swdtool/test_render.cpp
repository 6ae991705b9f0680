// swdtool render: the same drawing as the renderer's, written to a PNG file; bad input fails.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <string>

#include "schematic.h"
#include "sprite_fixtures.h"
#include "swdtool_run.h"

namespace {

ToolRun swdtool(const QStringList& args)
{
    std::vector<std::string> words{"render"};
    for (const QString& a : args) words.push_back(a.toStdString());
    return run_swdtool(words);
}

class RenderCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fixtures::start_gui(); }
    QTemporaryDir dir;
    QString out = dir.filePath("out.png");
};

}  // namespace

TEST_F(RenderCommand, WritesTheRenderersDrawing)
{
    ASSERT_EQ(swdtool({"--axconfig", "H3T2", "--distances", "4.0,1.3,5.0,1.3", "--weights", "7,8,8,6,6.125",
                       "--weight-units", "t", "-o", out})
                  .status,
              0);
    const std::string app(APP_DIR);
    QImage expected = wimdesk::generate_vehicle_schematic({4.0, 1.3, 5.0, 1.3}, std::string("H3T2"),
                                                          std::vector<double>{7, 8, 8, 6, 6.125}, "t", "m",
                                                          {app + "/vehicle_schema/res/sprites", app + "/arial.ttf"});
    EXPECT_EQ(QImage(out).convertToFormat(QImage::Format_RGBA8888), expected);

    // No code: wheels only.
    ASSERT_EQ(swdtool({"--distances", "3.0,1.3", "-o", out}).status, 0);
    EXPECT_EQ(QImage(out).convertToFormat(QImage::Format_RGBA8888),
              wimdesk::generate_vehicle_schematic({3.0, 1.3}, std::nullopt, std::nullopt, "kN", "m",
                                                  {app + "/vehicle_schema/res/sprites", app + "/arial.ttf"}));

    // "-": the same PNG on the standard output.
    const ToolRun piped = swdtool({"--distances", "3.0,1.3", "-o", "-"});
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(piped.out), "PNG"), QImage(out));
    ToolLimits full;
    full.standard_output = "/dev/full";
    const ToolRun lost = run_swdtool({"render", "--distances", "3.0,1.3", "-o", "-"}, full);
    EXPECT_EQ(lost.status, 1);
    EXPECT_NE(lost.err.find("Cannot write to standard output"), std::string::npos) << lost.err;
}

TEST_F(RenderCommand, BadInputFailsWithAMessage)
{
    // Wrong arguments exit 2 (with the usage), a drawing that cannot be made 1.
    const struct {
        QStringList args;
        int status;
        std::string message;
    } cases[] = {
        {{"--axconfig", "C2", "--distances", "2.6,x", "-o", "OUT"}, 2, "'x' is no number"},
        {{"--axconfig", "C2", "--distances", "2.6", "--weights", "0.8,,0.7", "-o", "OUT"}, 2, "'' is no number"},
        {{"--axconfig", "C2", "--distances", "2.6"}, 2, "--output is required"},
        {{"--axconfig", "C2", "-o", "OUT"}, 2, "--distances is required"},
        {{"--distances", "2.6", "--colour", "red", "-o", "OUT"}, 2, "not expected: red --colour"},
        {{"--distances", "2.6", "-o"}, 2, "--output: 1 required FILE missing"},
        {{"--axconfig", "C", "--distances", "2.6", "-o", "OUT"}, 1, "Axle configuration code C has no axle count"},
        {{"--axconfig", "C2", "--distances", "2.6", "--weights", "", "-o", "OUT"}, 1, "No axle weights for the scale"},
        {{"--axconfig", "C2", "--distances", "2.6", "-o", "/nonexistent/folder/out.png"}, 1, "cannot write"},
        {{"--distances", "300000,300000,300000", "-o", "OUT"}, 1, "The drawing would be 22500047 x 62 pixels"},
    };
    for (const auto& c : cases) {
        QStringList args = c.args;
        args.replaceInStrings("OUT", out);
        ToolRun run = swdtool(args);
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("usage: swdtool render") != std::string::npos, c.status == 2) << run.err;
        EXPECT_FALSE(QFile::exists(out)) << c.message;
    }
}

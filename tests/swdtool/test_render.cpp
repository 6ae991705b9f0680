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
}

TEST_F(RenderCommand, BadInputFailsWithAMessage)
{
    const struct {
        QStringList args;
        std::string message;
    } cases[] = {
        {{"--axconfig", "C2", "--distances", "2.6,x", "-o", "OUT"}, "'x' is no number"},
        {{"--axconfig", "C2", "--distances", "2.6", "--weights", "0.8,,0.7", "-o", "OUT"}, "'' is no number"},
        {{"--axconfig", "C2", "--distances", "2.6"}, "-o is missing"},
        {{"--axconfig", "C2", "-o", "OUT"}, "--distances is missing"},
        {{"--distances", "2.6", "--colour", "red", "-o", "OUT"}, "unknown option --colour"},
        {{"--distances", "2.6", "-o"}, "-o needs a value"},
        {{"--axconfig", "C", "--distances", "2.6", "-o", "OUT"}, "Axle configuration code C has no axle count"},
        {{"--axconfig", "C2", "--distances", "2.6", "--weights", "", "-o", "OUT"}, "No axle weights for the scale"},
        {{"--axconfig", "C2", "--distances", "2.6", "-o", "/nonexistent/folder/out.png"}, "cannot write"},
        {{"--distances", "300000,300000,300000", "-o", "OUT"}, "The drawing would be 22500047 x 62 pixels"},
    };
    for (const auto& c : cases) {
        QStringList args = c.args;
        args.replaceInStrings("OUT", out);
        ToolRun run = swdtool(args);
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(QFile::exists(out)) << c.message;
    }
}

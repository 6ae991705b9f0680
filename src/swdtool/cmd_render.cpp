// swdtool render: one vehicle schematic into a PNG file, drawn by the application's renderer.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "error.h"
#include "number_text.h"
#include "offscreen_gui.h"
#include "schematic.h"

namespace wimdesk {

namespace {

const char* const USAGE =
    "render [--axconfig CODE] --distances D1,D2,... [--weights W1,W2,...] [--weight-units U] [--length-units U] "
    "-o OUT.png";

struct RenderArgs {
    std::optional<std::string> axconfig;
    std::optional<std::vector<double>> distances;
    std::optional<std::vector<double>> weights;
    std::string weight_units = "kN";
    std::string length_units = "m";
    std::optional<std::string> output;
};

[[noreturn]] void no_number(const CommandLine& line, const std::string& option, const std::string& item)
{
    line.refuse(option + ": '" + item + "' is no number");
}

// Comma-separated numbers; an empty text is an empty list (a vehicle with one axle).
std::vector<double> number_list(const CommandLine& line, const std::string& option, const std::string& text)
{
    std::vector<double> values;
    if (text.empty()) return values;
    for (std::size_t start = 0;;) {
        std::size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::optional<double> value = parse_number(item);
        if (!value) no_number(line, option, item);
        values.push_back(*value);
        if (comma == std::string::npos) return values;
        start = comma + 1;
    }
}

// False after --help.
bool parse_args(const std::vector<std::string>& args, RenderArgs& parsed)
{
    CommandLine line("render", USAGE, "One vehicle schematic into a PNG file, drawn by the application's renderer.");
    std::string axconfig, distances, weights, output;
    line.app().add_option("--axconfig", axconfig, "the axle configuration code")->type_name("CODE");
    line.app()
        .add_option("--distances", distances, "the axle distances, front to back")
        ->required()
        ->type_name("D1,D2,...");
    line.app().add_option("--weights", weights, "the axle weights")->type_name("W1,W2,...");
    line.app()
        .add_option("--weight-units", parsed.weight_units, "the unit of the weights (default kN)")
        ->type_name("U");
    line.app()
        .add_option("--length-units", parsed.length_units, "the unit of the distances (default m)")
        ->type_name("U");
    line.app()
        .add_option("-o,--output", output, "the PNG file to write (-: the standard output)")
        ->required()
        ->type_name("FILE");
    if (!line.parse(args)) return false;
    if (line.app().count("--axconfig")) parsed.axconfig = axconfig;
    parsed.distances = number_list(line, "--distances", distances);
    if (line.app().count("--weights")) parsed.weights = number_list(line, "--weights", weights);
    parsed.output = output;
    return true;
}

int run_render(const std::vector<std::string>& args)
{
    RenderArgs parsed;
    if (!parse_args(args, parsed)) return 0;
    std::unique_ptr<QGuiApplication> app = start_offscreen_gui();
    QImage image = generate_vehicle_schematic(*parsed.distances, parsed.axconfig, parsed.weights, parsed.weight_units,
                                              parsed.length_units);
    if (image.isNull()) throw Error("swdtool render: the drawing is empty");

    if (*parsed.output == "-") {
        QBuffer png;
        if (!png.open(QIODevice::WriteOnly) || !image.save(&png, "PNG"))
            throw Error("swdtool render: cannot make the PNG image");
        const QByteArray& bytes = png.data();
        if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
            throw Error("Cannot write to standard output");
        return 0;
    }
    // Written beside the target and renamed over it, so a failed write leaves no broken file.
    QSaveFile file(QString::fromStdString(*parsed.output));
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        throw Error("swdtool render: cannot write " + *parsed.output + ": " + file.errorString().toStdString());
    return 0;
}

const bool registered = register_command("render", USAGE, run_render);

}  // namespace

}  // namespace wimdesk

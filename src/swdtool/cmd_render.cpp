// swdtool render: one vehicle schematic into a PNG file, drawn by the application's renderer.
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "error.h"
#include "number_text.h"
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

[[noreturn]] void no_number(const std::string& option, const std::string& item)
{
    throw Error("swdtool render: " + option + ": '" + item + "' is no number");
}

// Comma-separated numbers; an empty text is an empty list (a vehicle with one axle).
std::vector<double> number_list(const std::string& option, const std::string& text)
{
    std::vector<double> values;
    if (text.empty()) return values;
    for (std::size_t start = 0;;) {
        std::size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::optional<double> value = parse_number(item);
        if (!value) no_number(option, item);
        values.push_back(*value);
        if (comma == std::string::npos) return values;
        start = comma + 1;
    }
}

RenderArgs parse_args(const std::vector<std::string>& args)
{
    RenderArgs parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (i + 1 >= args.size()) throw Error("swdtool render: " + option + " needs a value\nusage: swdtool " + USAGE);
        const std::string& value = args[++i];
        if (option == "--axconfig")
            parsed.axconfig = value;
        else if (option == "--distances")
            parsed.distances = number_list(option, value);
        else if (option == "--weights")
            parsed.weights = number_list(option, value);
        else if (option == "--weight-units")
            parsed.weight_units = value;
        else if (option == "--length-units")
            parsed.length_units = value;
        else if (option == "-o")
            parsed.output = value;
        else
            throw Error("swdtool render: unknown option " + option + "\nusage: swdtool " + USAGE);
    }
    if (!parsed.distances) throw Error("swdtool render: --distances is missing\nusage: swdtool " + std::string(USAGE));
    if (!parsed.output) throw Error("swdtool render: -o is missing\nusage: swdtool " + std::string(USAGE));
    return parsed;
}

// The scale's font needs a QGuiApplication; swdtool has none of its own and no display.
std::unique_ptr<QGuiApplication> start_gui()
{
    if (QCoreApplication::instance()) return nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "swdtool";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

int run_render(const std::vector<std::string>& args)
{
    RenderArgs parsed = parse_args(args);
    std::unique_ptr<QGuiApplication> app = start_gui();
    QImage image = generate_vehicle_schematic(*parsed.distances, parsed.axconfig, parsed.weights, parsed.weight_units,
                                              parsed.length_units);
    if (image.isNull()) throw Error("swdtool render: the drawing is empty");

    // Written beside the target and renamed over it, so a failed write leaves no broken file.
    QSaveFile file(QString::fromStdString(*parsed.output));
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        throw Error("swdtool render: cannot write " + *parsed.output + ": " + file.errorString().toStdString());
    return 0;
}

const bool registered = register_command("render", USAGE, run_render);

}  // namespace

}  // namespace wimdesk

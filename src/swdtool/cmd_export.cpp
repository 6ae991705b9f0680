// swdtool export: the flat records as CSV or JSON lines (docs/swdtool-export.md).
#include <cstdio>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "codec_diagnostics.h"
#include "commands.h"
#include "error.h"
#include "export_table.h"
#include "json.h"
#include "replacing_file.h"
#include "swd.h"
#include "swd_batches.h"

namespace wimdesk {

namespace {

constexpr const char* USAGE = "export IN [-o OUT] [--format csv|jsonl]";
constexpr double G = 9.81;

struct ExportArgs {
    std::string in, out, format = "csv";
};

ExportArgs parse_export_args(const std::vector<std::string>& args)
{
    ExportArgs parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "-o" || a == "--format") && i + 1 < args.size()) {
            (a == "-o" ? parsed.out : parsed.format) = args[++i];
        } else if (parsed.in.empty() && !a.empty() && a[0] != '-') {
            parsed.in = a;
        } else {
            throw Error("export: unexpected argument '" + a + "'\nusage: swdtool " + USAGE);
        }
    }
    if (parsed.in.empty()) throw Error(std::string("usage: swdtool ") + USAGE);
    if (parsed.format != "csv" && parsed.format != "jsonl")
        throw Error("export: unknown format '" + parsed.format + "' (csv or jsonl)");
    return parsed;
}

void append_csv_row(std::string& text, const VehicleRecord& r, const std::vector<ExportColumn>& columns)
{
    for (size_t c = 0; c < columns.size(); ++c) text += (c ? "," : "") + csv_quote(csv_cell(r, columns[c]));
    text += '\n';
}

void append_jsonl_row(std::string& text, const VehicleRecord& r, const std::vector<ExportColumn>& columns)
{
    text += '{';
    for (size_t c = 0; c < columns.size(); ++c)
        text += (c ? "," : "") + json_string(columns[c].name()) + ":" + json_cell(r, columns[c]);
    text += "}\n";
}

// The columns of every record, in the order of export_columns over all of them: a batch's
// columns in their order, less those of keys that earlier batches had.
std::vector<ExportColumn> columns_of(const SwdVehicles& vehicles)
{
    std::vector<ExportColumn> columns;
    std::unordered_set<std::string> seen;
    using Columns = std::vector<ExportColumn>;
    vehicles.read<Columns>(
        G, [](std::vector<VehicleRecord>& records, size_t) { return export_columns(records); },
        [&](Columns& batch, size_t) {
            std::unordered_set<std::string> added;
            for (ExportColumn& c : batch) {
                if (seen.count(c.key) && !added.count(c.key)) continue;
                added.insert(c.key);
                columns.push_back(std::move(c));
            }
            seen.insert(added.begin(), added.end());
        });
    return columns;
}

// The codec's warnings were all heard in the pass that found the columns.
class QuietCodec {
public:
    QuietCodec() : previous_(set_diagnostic_sink([](DiagnosticLevel, const std::string&) {})) {}
    ~QuietCodec() { set_diagnostic_sink(previous_); }
    QuietCodec(const QuietCodec&) = delete;
    QuietCodec& operator=(const QuietCodec&) = delete;

private:
    DiagnosticSink previous_;
};

// Every vehicle is read twice, the second time batch by batch as the rows are written, so that
// memory does not grow with the number of vehicles; a file that cannot be read fails in the
// first pass, before anything is written.
int run_export(const std::vector<std::string>& args)
{
    const ExportArgs parsed = parse_export_args(args);
    std::unique_ptr<SwdVehicles> vehicles;
    std::vector<ExportColumn> columns;
    try {
        vehicles = std::make_unique<SwdVehicles>(parsed.in);
        columns = columns_of(*vehicles);
    } catch (const VehicleReadError& e) {
        throw Error(e.where() + ": " + e.what());
    }
    const bool csv = parsed.format == "csv";
    auto table = [&](const ChunkSink& write) {
        if (csv) {
            std::string head;
            for (size_t c = 0; c < columns.size(); ++c) head += (c ? "," : "") + csv_quote(columns[c].name());
            write(head + "\n");
        }
        const QuietCodec quiet;
        vehicles->read<std::string>(
            G,
            [&](std::vector<VehicleRecord>& records, size_t) {
                std::string rows;
                for (const VehicleRecord& r : records) (csv ? append_csv_row : append_jsonl_row)(rows, r, columns);
                return rows;
            },
            [&](std::string& rows, size_t) { write(rows); });
    };
    try {
        if (!parsed.out.empty()) {
            // A file that replaces OUT only when complete.
            write_file_replacing(parsed.out, table);
        } else {
            table([](std::string_view text) {
                if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
                    throw Error("Cannot write to standard output");
            });
            if (std::fflush(stdout) != 0) throw Error("Cannot write to standard output");
        }
    } catch (const VehicleReadError& e) {
        throw Error(e.where() + ": " + e.what());  // the file changed between the passes
    }
    return 0;
}

const bool registered = register_command("export", USAGE, run_export);

}  // namespace

}  // namespace wimdesk

// swdtool export: the flat records as CSV or JSON lines (docs/swdtool-export.md).
#include <cstdio>
#include <string_view>

#include "commands.h"
#include "error.h"
#include "export_table.h"
#include "json.h"
#include "replacing_file.h"
#include "swd.h"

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

void write_csv(const std::vector<VehicleRecord>& records, const std::vector<ExportColumn>& columns,
               const ChunkSink& write)
{
    std::string line;
    for (size_t c = 0; c < columns.size(); ++c) line += (c ? "," : "") + csv_quote(columns[c].name());
    write(line + "\n");
    for (const VehicleRecord& r : records) {
        line.clear();
        for (size_t c = 0; c < columns.size(); ++c) line += (c ? "," : "") + csv_quote(csv_cell(r, columns[c]));
        write(line + "\n");
    }
}

void write_jsonl(const std::vector<VehicleRecord>& records, const std::vector<ExportColumn>& columns,
                 const ChunkSink& write)
{
    std::string line;
    for (const VehicleRecord& r : records) {
        line = "{";
        for (size_t c = 0; c < columns.size(); ++c)
            line += (c ? "," : "") + json_string(columns[c].name()) + ":" + json_cell(r, columns[c]);
        write(line + "}\n");
    }
}

int run_export(const std::vector<std::string>& args)
{
    const ExportArgs parsed = parse_export_args(args);
    std::vector<VehicleRecord> records;
    try {
        records = parse_swd(parsed.in, G);
    } catch (const VehicleReadError& e) {
        throw Error(e.where() + ": " + e.what());
    }
    std::vector<ExportColumn> columns = export_columns(records);
    auto table = [&](const ChunkSink& write) {
        if (parsed.format == "csv")
            write_csv(records, columns, write);
        else
            write_jsonl(records, columns, write);
    };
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
    return 0;
}

const bool registered = register_command("export", USAGE, run_export);

}  // namespace

}  // namespace wimdesk

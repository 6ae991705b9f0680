// swdtool export: the flat records as CSV or JSON lines (docs/swdtool-export.md).
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "command_line.h"
#include "commands.h"
#include "error.h"
#include "export_table.h"
#include "json.h"
#include "progress.h"
#include "replacing_file.h"
#include "standard_input.h"
#include "swd.h"
#include "swd_batches.h"
#include "warning_channel.h"

namespace wimdesk {

namespace {

constexpr const char* USAGE = "export IN [-o OUT] [--format csv|jsonl] [-q] [--progress]";
constexpr double G = 9.81;

struct ExportArgs {
    std::string in, out, format = "csv";
    bool quiet = false;
    int progress = 0;
};

// False after --help.
bool parse_export_args(const std::vector<std::string>& args, ExportArgs& parsed)
{
    CommandLine line("export", USAGE, "The flat records of an SWD file as CSV or JSON lines, one row per vehicle.");
    line.argument("IN", parsed.in, "the SWD file (- for the standard input)");
    line.output(parsed.out);
    line.format(parsed.format, {"csv", "jsonl"});
    line.quiet(parsed.quiet);
    line.progress(parsed.progress);
    return line.parse(args);
}

// The table's columns, and what each row spells for every column.
class Table {
public:
    Table(std::vector<ExportColumn> columns, bool csv) : columns_(std::move(columns)), csv_(csv)
    {
        for (size_t c = 0; c < columns_.size(); ++c) {
            of_key_[columns_[c].key].push_back(c);
            if (!csv_) members_.push_back((c ? "," : "") + json_string(columns_[c].name()) + ":");
            empty_row_ += csv_ ? 1 : members_.back().size() + 4;
        }
        empty_row_ += 3;
    }

    std::string head() const
    {
        if (!csv_) return {};
        std::string head;
        for (size_t c = 0; c < columns_.size(); ++c) head += (c ? "," : "") + csv_quote(columns_[c].name());
        return head + "\n";
    }

    // The rows of a batch as a worker makes them: spelt out, or, when that would be long, only
    // the cells of the keys each record holds, the empty cells spelt out as the rows are written.
    // A file whose records each hold a key of their own has as many columns as vehicles, and its
    // batches in flight would otherwise hold the whole width of the table for every row.
    struct Rows {
        std::string text;                                   // the rows spelt out
        std::vector<std::pair<size_t, std::string>> cells;  // or (column, text), row by row, columns rising
        std::vector<size_t> ends;                           // where each row's cells end
    };

    Rows rows(const std::vector<VehicleRecord>& records) const
    {
        Rows rows = cells(records);
        size_t spelt = empty_row_ * rows.ends.size();
        for (const auto& cell : rows.cells) spelt += cell.second.size();
        // 48 batches in flight hold at most 48 MiB spelt out.
        if (spelt > (size_t(1) << 20)) return rows;
        rows.text.reserve(spelt);
        size_t cell = 0;
        for (size_t end : rows.ends) cell = append_row(rows.text, rows, cell, end);
        rows.cells = {};
        rows.ends = {};
        return rows;
    }

    // Writes the rows, every column of each, handing the text to `write` in pieces of about
    // 64 KiB or a row.
    void write_rows(const Rows& rows, const ChunkSink& write) const
    {
        if (!rows.text.empty()) return write(rows.text);
        constexpr size_t PIECE = 1 << 16;
        std::string text;
        size_t cell = 0;
        for (size_t end : rows.ends) {
            cell = append_row(text, rows, cell, end);
            if (text.size() >= PIECE) {
                write(text);
                text.clear();
            }
        }
        if (!text.empty()) write(text);
    }

private:
    Rows cells(const std::vector<VehicleRecord>& records) const
    {
        Rows rows;
        for (const VehicleRecord& r : records) {
            const size_t start = rows.cells.size();
            for (const auto& [key, value] : r) {
                auto it = of_key_.find(key);
                if (it == of_key_.end()) continue;
                for (size_t c : it->second)
                    rows.cells.emplace_back(c, csv_ ? csv_quote(csv_cell(value, columns_[c]))
                                                    : json_cell(value, columns_[c]));
            }
            // A key that comes twice in a record has the value of its first entry, as find() gives it.
            const auto first = rows.cells.begin() + std::ptrdiff_t(start);
            std::stable_sort(first, rows.cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            rows.cells.erase(
                std::unique(first, rows.cells.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                rows.cells.end());
            rows.ends.push_back(rows.cells.size());
        }
        return rows;
    }

    // The row of the cells from `cell` to `end`; gives `end`.
    size_t append_row(std::string& text, const Rows& rows, size_t cell, size_t end) const
    {
        if (!csv_) text += '{';
        for (size_t c = 0; c < columns_.size(); ++c) {
            const bool held = cell < end && rows.cells[cell].first == c;
            if (csv_) {
                if (c) text += ',';
                if (held) text += rows.cells[cell].second;
            } else {
                text += members_[c];
                text += held ? std::string_view(rows.cells[cell].second) : std::string_view("null");
            }
            cell += held;
        }
        text += csv_ ? "\n" : "}\n";
        return end;
    }

    std::vector<ExportColumn> columns_;
    bool csv_;
    std::unordered_map<std::string, std::vector<size_t>> of_key_;
    std::vector<std::string> members_;  // ,"name": of each column
    size_t empty_row_ = 0;              // the length of a row without a cell, at most
};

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

// Every vehicle is read twice, the second time batch by batch as the rows are written, so that
// memory does not grow with the number of vehicles; a file that cannot be read fails in the
// first pass, before anything is written.
int run_export(const std::vector<std::string>& args)
{
    ExportArgs parsed;
    if (!parse_export_args(args, parsed)) return 0;
    std::optional<SilencedWarnings> silenced;
    if (parsed.quiet) silenced.emplace();
    const InputFile input(parsed.in);
    std::unique_ptr<SwdVehicles> vehicles;
    std::vector<ExportColumn> columns;
    try {
        vehicles = std::make_unique<SwdVehicles>(input.path());
        columns = columns_of(*vehicles);
    } catch (const VehicleReadError& e) {
        throw Error(e.where() + ": " + e.what());
    }
    const Table rows_of(std::move(columns), parsed.format == "csv");
    auto table = [&](const ChunkSink& write) {
        if (const std::string head = rows_of.head(); !head.empty()) write(head);
        // The codec's warnings were all heard in the pass that found the columns.
        const SilencedWarnings heard;
        Progress progress("exported", parsed.progress, parsed.quiet);
        vehicles->read<Table::Rows>(
            G, [&](std::vector<VehicleRecord>& records, size_t) { return rows_of.rows(records); },
            [&](Table::Rows& rows, size_t) { rows_of.write_rows(rows, write); },
            [&](size_t done, size_t total) { progress.update(done, total); });
        progress.finish(vehicles->size());
    };
    try {
        if (!parsed.out.empty() && parsed.out != "-") {
            // A file that replaces OUT only when complete; a device or FIFO gets the stream.
            write_output(parsed.out, table);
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

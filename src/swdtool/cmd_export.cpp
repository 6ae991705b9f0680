// swdtool export: the flat records as CSV or JSON lines (docs/swdtool-export.md).
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "command_line.h"
#include "commands.h"
#include "error.h"
#include "export_table.h"
#include "file_answers.h"
#include "file_windows.h"
#include "input_files.h"
#include "json.h"
#include "partitioned_output.h"
#include "progress.h"
#include "replacing_file.h"
#include "standard_input.h"
#include "swd.h"
#include "swd_batches.h"
#include "warning_channel.h"

namespace wimdesk {

namespace {

constexpr const char* USAGE =
    "export IN... [-o OUT] [--format csv|jsonl] [--partition site,day] [--source-name NAME] [--positions FILE] [-q] "
    "[--progress]";
constexpr double G = 9.81;

struct ExportArgs {
    std::vector<std::string> ins;
    std::string out, format = "csv", source_name, positions;
    std::vector<std::string> partition;  // the keys of --partition, in folder order
    bool quiet = false;
    int progress = 0;
};

// False after --help.
bool parse_export_args(const std::vector<std::string>& args, ExportArgs& parsed)
{
    CommandLine line("export", USAGE, "The flat records of an SWD file as CSV or JSON lines, one row per vehicle.");
    line.app()
        .add_option("IN", parsed.ins, "the SWD files or folders (- for the standard input)")
        ->required()
        ->type_name("");
    line.output(parsed.out, "the output file (none or -: the standard output); with --partition the data set's folder");
    std::string partition;
    line.format(parsed.format, {"csv", "jsonl"});
    line.quiet(parsed.quiet);
    line.progress(parsed.progress);
    line.app()
        .add_option("--source-name", parsed.source_name, "the source_file column's text (default: IN as given)")
        ->type_name("NAME");
    line.app()
        .add_option("--positions", parsed.positions,
                    "the position and part columns' texts, one line per vehicle in file order: POSITION or "
                    "POSITION<tab>PART (default: 1, 2, ... and no part)")
        ->type_name("FILE");
    line.app()
        .add_option("--partition", partition,
                    "a partitioned data set in the folder -o DIR: DIR/site=NAME/day=YYYY-MM-DD/, one file per "
                    "input in each; a later run replaces the input's files")
        ->type_name("KEYS");
    if (!line.parse(args)) return false;
    if (!partition.empty()) {
        try {
            parsed.partition = partition_keys(partition);
        } catch (const Error& e) {
            line.refuse(e.what());
        }
        if (parsed.out.empty() || parsed.out == "-") line.refuse("--partition writes into a folder: give -o DIR");
    }
    parsed.ins = expand_inputs(parsed.ins);
    // Each input's files of the data set are named by its source_file text.
    if (parsed.ins.size() > 1 && (!parsed.source_name.empty() || !parsed.positions.empty()))
        line.refuse("--source-name and --positions name the rows of one file");
    if (std::count(parsed.ins.begin(), parsed.ins.end(), "-") > 1)
        line.refuse("the standard input can be read only once");
    return true;
}

// What every row of the file says in the identity columns before the record.
struct Identity {
    std::string site, source_file;
    // One per vehicle, "POSITION" or "POSITION<tab>PART"; none: 1, 2, ... and no part.
    std::vector<std::string> positions;

    std::pair<std::string, std::string> position(size_t index) const
    {
        if (positions.empty()) return {std::to_string(index + 1), ""};
        if (index >= positions.size()) return {};
        const std::string& line = positions[index];
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) return {line, ""};
        return {line.substr(0, tab), line.substr(tab + 1)};
    }
};

// The table's fixed columns, and what each row spells for every column.
class Table {
public:
    Table(Identity identity, bool csv) : identity_(std::move(identity)), csv_(csv)
    {
        const std::vector<ExportColumn>& columns = export_columns();
        names_.assign(std::begin(IDENTITY_COLUMNS), std::end(IDENTITY_COLUMNS));
        for (const ExportColumn& c : columns) names_.push_back(c.name());
        names_.emplace_back(EXTRA_COLUMN);
        for (size_t c = 0; c < columns.size(); ++c) of_key_[columns[c].key].push_back(c + IDENTITY);
        for (size_t c = 0; c < names_.size(); ++c) members_.push_back((c ? "," : "") + json_string(names_[c]) + ":");
    }

    std::string head() const
    {
        if (!csv_) return {};
        std::string head;
        for (size_t c = 0; c < names_.size(); ++c) head += (c ? "," : "") + csv_quote(names_[c]);
        return head + "\n";
    }

    std::string rows(const std::vector<VehicleRecord>& records, size_t first) const
    {
        std::string text;
        each_row(records, first, [&](const VehicleRecord&, std::string_view row) { text += row; });
        return text;
    }

    // The rows of a batch grouped by the day of their record, the groups and their rows in file order.
    std::vector<std::pair<std::string, std::string>> rows_by_day(const std::vector<VehicleRecord>& records,
                                                                 size_t first) const
    {
        std::vector<std::pair<std::string, std::string>> days;
        each_row(records, first, [&](const VehicleRecord& record, std::string_view row) {
            std::string day = record_day(record);
            if (days.empty() || days.back().first != day) days.emplace_back(std::move(day), std::string());
            days.back().second += row;
        });
        return days;
    }

private:
    static constexpr size_t IDENTITY = std::size(IDENTITY_COLUMNS);

    template <class Take>
    void each_row(const std::vector<VehicleRecord>& records, size_t first, const Take& take) const
    {
        std::string text;
        std::vector<std::string> cells(names_.size());
        for (size_t i = 0; i < records.size(); ++i) {
            text.clear();
            const VehicleRecord& r = records[i];
            for (std::string& cell : cells) cell.clear();
            std::vector<bool> held(names_.size(), false);
            const auto [position, part] = identity_.position(first + i);
            put(cells, held, 0, identity_.site, false);
            put(cells, held, 1, identity_.source_file, false);
            put(cells, held, 2, position, true);
            put(cells, held, 3, part, true);
            for (const auto& [key, value] : r) {
                auto it = of_key_.find(key);
                if (it == of_key_.end() || std::holds_alternative<RawFragment>(value)) continue;
                for (size_t c : it->second) {
                    // A key that comes twice in a record has the value of its first entry, as find() gives it.
                    if (held[c]) continue;
                    held[c] = true;
                    const ExportColumn& column = export_columns()[c - IDENTITY];
                    cells[c] = csv_ ? csv_quote(csv_cell(r, value, column)) : json_cell(r, value, column);
                }
            }
            put(cells, held, names_.size() - 1, extra_cell(r), false);
            append_row(text, cells, held);
            take(r, text);
        }
    }

    // An identity or extra cell: text, or for JSON a number when `number`; empty is none.
    void put(std::vector<std::string>& cells, std::vector<bool>& held, size_t c, const std::string& text,
             bool number) const
    {
        if (text.empty()) return;
        held[c] = true;
        cells[c] = csv_ ? csv_quote(text) : number && is_json_number(text) ? text : json_string(text);
    }

    void append_row(std::string& text, const std::vector<std::string>& cells, const std::vector<bool>& held) const
    {
        if (!csv_) text += '{';
        for (size_t c = 0; c < names_.size(); ++c) {
            if (csv_) {
                if (c) text += ',';
                text += cells[c];
            } else {
                text += members_[c];
                text += held[c] ? std::string_view(cells[c]) : std::string_view("null");
            }
        }
        text += csv_ ? "\n" : "}\n";
    }

    Identity identity_;
    bool csv_;
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::vector<size_t>> of_key_;
    std::vector<std::string> members_;  // ,"name": of each column
};

// The lines of a side list of positions, read whole: a line per vehicle.
std::vector<std::string> read_positions(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw Error("Cannot read the positions " + path);
    std::string text;
    char buffer[1 << 16];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) throw Error("Cannot read the positions " + path);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// One input made ready for its rows: read once, so that a vehicle that cannot be read fails
// before any row of the file is written.
struct Prepared {
    std::unique_ptr<ReadableInput> input;
    std::unique_ptr<SwdVehicles> vehicles;
    std::unique_ptr<Table> rows_of;
    std::string site, source_file;
};

Prepared prepare(const std::string& in, const ExportArgs& parsed)
{
    Prepared p;
    p.input = std::make_unique<ReadableInput>(in);
    Identity identity;
    identity.source_file = parsed.source_name.empty() ? in : parsed.source_name;
    if (!parsed.positions.empty()) identity.positions = read_positions(parsed.positions);
    try {
        p.vehicles = std::make_unique<SwdVehicles>(p.input->path());
        p.vehicles->read<int>(
            G, [](std::vector<VehicleRecord>&, size_t) { return 0; }, [](int&, size_t) {});
    } catch (const VehicleReadError& e) {
        throw Error(e.where() + ": " + e.what());
    } catch (const Error& e) {
        throw Error(p.input->named(e.what()));
    }
    if (!identity.positions.empty() && identity.positions.size() != p.vehicles->size())
        throw Error("The positions " + parsed.positions + " give " + std::to_string(identity.positions.size()) +
                    " lines for " + std::to_string(p.vehicles->size()) + " vehicles");
    try {
        identity.site = get_site_name(p.input->path());
    } catch (const Error&) {
        // a file without a site name has an empty site column
    }
    p.vehicles->keep_stored_texts();
    p.site = identity.site;
    p.source_file = identity.source_file;
    p.rows_of = std::make_unique<Table>(std::move(identity), parsed.format == "csv");
    return p;
}

// One input's files of the partitioned data set, each put in place once all are complete.
void write_partitioned(Prepared& p, const ExportArgs& parsed)
{
    PartitionedInput data_set(parsed.out, parsed.partition, p.site, p.source_file, parsed.format, p.rows_of->head());
    const SilencedWarnings heard;
    Progress progress("exported", parsed.progress, parsed.quiet);
    p.vehicles->read<std::vector<std::pair<std::string, std::string>>>(
        G, [&](std::vector<VehicleRecord>& records, size_t first) { return p.rows_of->rows_by_day(records, first); },
        [&](std::vector<std::pair<std::string, std::string>>& days, size_t) {
            for (const auto& [day, rows] : days) data_set.write(day, rows);
        },
        [&](size_t done, size_t total) { progress.update(done, total); });
    progress.finish(p.vehicles->size());
    data_set.finish();
}

// The one table of every input, its head once; false when a file could not be read.
bool write_table(const ExportArgs& parsed, std::optional<Prepared>& only, const ChunkSink& write)
{
    if (const std::string head = Table(Identity{}, parsed.format == "csv").head(); !head.empty()) write(head);
    Progress progress("exported", parsed.progress, parsed.quiet);
    size_t before = 0;
    const bool all = for_each_file(parsed.ins, "", [&](const std::string& in) {
        Prepared p = only ? std::move(*only) : prepare(in, parsed);
        // The codec's warnings were all heard in the first pass.
        const SilencedWarnings heard;
        p.vehicles->read<std::string>(
            G, [&](std::vector<VehicleRecord>& records, size_t first) { return p.rows_of->rows(records, first); },
            [&](std::string& rows, size_t) { write(rows); },
            [&](size_t done, size_t total) { progress.update(before + done, parsed.ins.size() == 1 ? total : 0); });
        before += p.vehicles->size();
    });
    progress.finish(before);
    return all;
}

// Each file's vehicles are read twice, the second time batch by batch as the rows are written,
// so that memory does not grow with the number of vehicles. One file that cannot be read fails
// before anything is written; of many, it is named and the others are written.
int run_export(const std::vector<std::string>& args)
{
    ExportArgs parsed;
    if (!parse_export_args(args, parsed)) return 0;
    std::optional<SilencedWarnings> silenced;
    if (parsed.quiet) silenced.emplace();
    std::optional<Prepared> only;
    if (parsed.ins.size() == 1) only = prepare(parsed.ins.front(), parsed);
    bool all = true;
    try {
        if (!parsed.partition.empty()) {
            all = for_each_file(parsed.ins, "", [&](const std::string& in) {
                Prepared p = only ? std::move(*only) : prepare(in, parsed);
                write_partitioned(p, parsed);
            });
        } else if (!parsed.out.empty() && parsed.out != "-") {
            // A file that replaces OUT only when complete; a device or FIFO gets the stream.
            write_output(parsed.out, [&](const ChunkSink& write) { all = write_table(parsed, only, write); });
        } else {
            all = write_table(parsed, only, [](std::string_view text) {
                if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
                    throw Error("Cannot write to standard output");
            });
            if (std::fflush(stdout) != 0) throw Error("Cannot write to standard output");
        }
    } catch (const VehicleReadError& e) {
        throw Error(e.where() + ": " + e.what());  // the file changed between the passes
    }
    return all ? 0 : 1;
}

const bool registered = register_command("export", USAGE, run_export);

}  // namespace

}  // namespace wimdesk

// The commands that read a file window by window: the same answers as the whole document gave,
// over many files and folders, compressed or not.
#include <libxml/tree.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "tool_run.h"
#include "vehicle_bytes.h"
#include "vehicle_windows.h"

namespace {

namespace fs = std::filesystem;
const std::string FIXTURES = WIMDESK_FIXTURES;
const std::string EXAMPLES = WIMDESK_EXAMPLES;

std::string element_xml(xmlNodePtr node)
{
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, node->doc, node, 0, 0);
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), size_t(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return text;
}

class Streaming : public SwdtoolTest {
protected:
    // Traffic of three lanes over two days (about 1.3 MB, several windows), with two vehicles
    // written twice far apart in the file: one within the first window, one across the file.
    std::string traffic(const std::string& folder)
    {
        fs::create_directories(folder);
        std::string path = folder + "/traffic.swd";
        const ToolRun made =
            run({"generate", "--vehicles", "3000", "--seed", "7", "--lanes", "3", "--days", "2", "-o", path});
        EXPECT_EQ(made.status, 0) << made.err;
        std::vector<std::string> lines;
        std::ifstream in(path, std::ios::binary);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        std::vector<size_t> starts;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find("<vehicle>") != std::string::npos) starts.push_back(i);
        const std::string early = lines[starts[100]], late = lines[starts[2000]];
        lines.insert(lines.begin() + long(starts.back()), early);
        lines.insert(lines.begin() + long(starts[10]), late);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (size_t i = 0; i < lines.size(); ++i) out << lines[i] << (i + 1 < lines.size() ? "\n" : "");
        return path;
    }

    ToolRun run_in(const std::string& folder, const std::vector<std::string>& args)
    {
        ToolLimits limits;
        limits.working_directory = folder;
        return run_swdtool(args, limits);
    }
};

// The answers of the whole document, kept from before the commands read windows.
TEST_F(Streaming, AnswersAsTheWholeDocumentGaveThem)
{
    const std::string folder = dir_ + "traffic";
    traffic(folder);
    const struct {
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {{"info", "traffic.swd"}, "info.txt"},
        {{"info", "traffic.swd", "--format", "json"}, "info.json"},
        {{"check", "traffic.swd"}, "check.txt"},
        {{"check", "traffic.swd", "--format", "csv"}, "check.csv"},
        {{"check", "traffic.swd", "--format", "jsonl"}, "check.jsonl"},
        {{"check", "traffic.swd", "--site", "--format", "csv"}, "site.csv"},
        {{"health", "traffic.swd", "--format", "csv"}, "health.csv"},
    };
    for (const auto& c : cases) {
        const ToolRun r = run_in(folder, c.args);
        EXPECT_EQ(r.status, 0) << c.expected << ": " << r.err;
        EXPECT_EQ(r.out, read_text(FIXTURES + "/streaming/" + c.expected)) << c.expected;
    }
}

// Each vehicle read from its own bytes within the file's head is the whole document's vehicle:
// the same element, texts and equalised weights, whichever window it falls in.
TEST_F(Streaming, VehiclesReadFromTheirBytesAreTheWholeDocuments)
{
    const std::string generated = traffic(dir_ + "reader");
    for (const std::string& path : {generated, EXAMPLES + "/sample.swd", FIXTURES + "/document/document.swd",
                                    FIXTURES + "/document/axles.swd", FIXTURES + "/document/rows.swd"}) {
        const std::string classes = fs::path(path).parent_path().string() + "/vehicle_classes.conf";
        const wimdesk::SWD whole(path, classes);
        for (size_t window_bytes : {size_t(1), size_t(4096), size_t(1) << 20}) {
            std::ifstream in(path, std::ios::binary);
            wimdesk::VehicleWindows windows(
                [&](char* buffer, size_t size) {
                    in.read(buffer, std::streamsize(size));
                    return size_t(in.gcount());
                },
                window_bytes);
            wimdesk::VehicleWindow w;
            size_t seen = 0;
            while (windows.next(w)) {
                const wimdesk::VehicleFrame frame{path, windows.head(), classes};
                const std::unique_ptr<wimdesk::SWD> part = wimdesk::read_vehicles_from_bytes(frame, w.bytes, w.count);
                ASSERT_EQ(part->vehicles.size(), w.count) << path;
                for (size_t k = 0; k < w.count; ++k) {
                    const size_t at = w.first + k;
                    ASSERT_LT(at, whole.vehicles.size());
                    EXPECT_EQ(element_xml(part->vehicles[k]), element_xml(whole.vehicles[at]))
                        << path << " vehicle " << at + 1 << ", windows of " << window_bytes << " bytes";
                }
                for (const wimdesk::EqualisedVehicle& e : part->equalised) {
                    const auto it = std::find_if(whole.equalised.begin(), whole.equalised.end(),
                                                 [&](const auto& o) { return o.id == e.id + w.first; });
                    ASSERT_NE(it, whole.equalised.end()) << path;
                    EXPECT_EQ(it->weights, e.weights) << path;
                }
                seen += w.count;
            }
            EXPECT_EQ(seen, whole.vehicles.size()) << path << ", windows of " << window_bytes << " bytes";
        }
    }
}

// A folder gives its files, nested ones and compressed ones, in name order, however they were
// made; each file's answer stands where it would stand if the files were named one by one.
TEST_F(Streaming, FolderGivesItsFilesInNameOrder)
{
    const std::string base = dir_ + "archive";
    const std::string source = traffic(dir_ + "source");
    const std::string sample = EXAMPLES + "/sample.swd";
    // Made in scrambled order: c, a/b (compressed), a, b.
    fs::create_directories(base + "/a");
    fs::copy_file(sample, base + "/c.swd");
    fs::copy_file(source, base + "/a/b.swd");
    ASSERT_EQ(std::system(("gzip -n " + base + "/a/b.swd").c_str()), 0);
    fs::copy_file(sample, base + "/a/a.swd");
    fs::copy_file(source, base + "/b.swd");
    std::ofstream(base + "/notes.txt") << "not an SWD file\n";
    fs::create_directory_symlink("..", base + "/a/up");  // a link back up is not followed again
    const std::string catalogue = fs::path(source).parent_path().string() + "/vehicle_classes.conf";
    const std::vector<std::string> in_order = {base + "/a/a.swd", base + "/a/b.swd.gz", base + "/b.swd",
                                               base + "/c.swd"};
    for (const std::vector<std::string>& command :
         std::vector<std::vector<std::string>>{{"info"},
                                               {"info", "--format", "json"},
                                               {"check", "--format", "csv"},
                                               {"check"},
                                               {"health", "--format", "csv"}}) {
        std::vector<std::string> folder_args = command, file_args = command;
        folder_args.insert(folder_args.end(), {base, "--catalogue", catalogue});
        file_args.insert(file_args.end(), in_order.begin(), in_order.end());
        file_args.insert(file_args.end(), {"--catalogue", catalogue});
        const ToolRun folder = run(folder_args), files = run(file_args);
        EXPECT_EQ(folder.status, 0) << command[0] << ": " << folder.err;
        EXPECT_EQ(folder.out, files.out) << command[0];
        if (command[0] != "health") {  // whose rows are sites
            EXPECT_NE(folder.out.find(base + "/a/b.swd.gz"), std::string::npos) << command[0];
        }
    }
    // Small files are answered side by side, large ones alone: the summaries stand as one call
    // per file gives them.
    std::string one_by_one;
    for (const std::string& file : in_order) one_by_one += run({"info", file, "--catalogue", catalogue}).out;
    EXPECT_EQ(run({"info", base, "--catalogue", catalogue}).out, one_by_one);
    // The compressed file answers as the plain one.
    const ToolRun plain = run({"info", base + "/b.swd", "--catalogue", catalogue});
    const ToolRun packed = run({"info", base + "/a/b.swd.gz", "--catalogue", catalogue});
    EXPECT_EQ(packed.out.substr(packed.out.find('\n')), plain.out.substr(plain.out.find('\n')));
}

// --catalogue stands for the catalogue beside each file; without it a file without one fails.
TEST_F(Streaming, CatalogueForAllFiles)
{
    const std::string lone = dir_ + "lone";
    fs::create_directories(lone);
    fs::copy_file(EXAMPLES + "/sample.swd", lone + "/sample.swd");
    for (const char* command : {"info", "check"}) {
        const ToolRun without = run({command, lone + "/sample.swd"});
        EXPECT_EQ(without.status, 1) << command;
        EXPECT_NE(without.err.find("has no vehicle_classes.conf beside it"), std::string::npos) << without.err;
        const ToolRun with = run({command, lone + "/sample.swd", "--catalogue", EXAMPLES + "/vehicle_classes.conf"});
        EXPECT_EQ(with.status, 0) << command << ": " << with.err;
        const ToolRun beside = run({command, EXAMPLES + "/sample.swd"});
        // The summary names its file in the first line; the findings do not.
        auto body = [&](const std::string& out) {
            return command == std::string("info") ? out.substr(out.find('\n')) : out;
        };
        EXPECT_EQ(body(with.out), body(beside.out)) << command;
    }
}

// A broken file among good ones is named with its fault and makes the status 1; the good ones
// are still answered, in their order.
TEST_F(Streaming, BrokenFileAmongGoodOnes)
{
    const std::string folder = dir_ + "batch";
    fs::create_directories(folder);
    fs::copy_file(EXAMPLES + "/sample.swd", folder + "/1.swd");
    fs::copy_file(EXAMPLES + "/vehicle_classes.conf", folder + "/vehicle_classes.conf");
    std::string text = read_text(EXAMPLES + "/sample.swd");
    std::ofstream(folder + "/2.swd", std::ios::binary) << text.substr(0, text.size() / 2);
    fs::copy_file(EXAMPLES + "/sample.swd", folder + "/3.swd");
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"info", folder}, {"check", folder, "--format", "csv"}}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find(folder + "/2.swd"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("not well-formed"), std::string::npos) << r.err;
        EXPECT_NE(r.out.find(folder + "/1.swd"), std::string::npos) << args[0];
        EXPECT_NE(r.out.find(folder + "/3.swd"), std::string::npos) << args[0];
        EXPECT_EQ(r.out.find(folder + "/2.swd"), std::string::npos) << args[0];
    }
    const ToolRun failing = run({"check", folder, "--fail-on", "unclassified"});
    EXPECT_EQ(failing.status, 2) << "a failure with --fail-on is 2";

    // A compressed file that cannot be read is named as given, never as its unpacked copy.
    std::ofstream(folder + "/4.swd", std::ios::binary) << text.substr(0, text.size() / 2);
    ASSERT_EQ(std::system(("gzip -n " + folder + "/4.swd").c_str()), 0);
    for (const char* command : {"info", "check", "export"}) {
        const ToolRun r = run({command, folder + "/4.swd.gz"});
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_NE(r.err.find(folder + "/4.swd.gz"), std::string::npos) << command << ": " << r.err;
        EXPECT_EQ(r.err.find("/proc/self/fd"), std::string::npos) << command << ": " << r.err;
    }
}

}  // namespace

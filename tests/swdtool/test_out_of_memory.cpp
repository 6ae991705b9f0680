// Memory that runs out in a subcommand: swdtool says so with the command line, after the
// warnings that came before, instead of a bare "std::bad_alloc".
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "codec_diagnostics.h"
#include "document_load.h"
#include "failing_allocation.h"
#include "run_command.h"

using namespace wimdesk;

namespace {

const std::string REFUSED = "swdtool: out of memory (the system refused more) while running 'convert ";

// Warns twice, then asks for a buffer; "refused" makes that allocation fail.
int needs_memory(const std::vector<std::string>& args)
{
    codec_warning("vehicle 3: odd lane");
    codec_warning("vehicle 3: odd lane");
    if (args.at(0) == "refused") test_support::fail_allocation(0);
    std::vector<char> buffer(size_t(1) << 20);
    return buffer.empty() ? 2 : 0;
}

// Opens the file of its argument as the subcommands that read a document do.
int opens(const std::vector<std::string>& args)
{
    xmlFreeDoc(parse_swd_file(args.at(0)));
    return 0;
}

struct Outcome {
    int status;
    std::string err;
};

Outcome run(const std::vector<std::string>& args)
{
    std::FILE* err = std::tmpfile();
    const int status = run_command("convert", args, needs_memory, err);
    std::string text(size_t(std::ftell(err)), '\0');
    std::rewind(err);
    text.resize(std::fread(text.data(), 1, text.size(), err));
    std::fclose(err);
    return {status, text};
}

}  // namespace

TEST(OutOfMemory, TheCommandLineIsNamedAfterTheWarnings)
{
    const Outcome failed = run({"refused", "out\x1b[2J.swd"});
    EXPECT_TRUE(test_support::allocation_failed());
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, "vehicle 3: odd lane (2 times)\n" + REFUSED + "refused out\\x1b[2J.swd'\n");

    // Nothing stays armed or installed: the same command runs through when memory is there.
    EXPECT_EQ(run({"granted", "out.swd"}).status, 0);
}

// Wherever the memory runs out, the run ends with status 1 and says so; the catch's own
// allocations failing too leave a shorter message.
TEST(OutOfMemory, EveryAllocationOfTheRunMayFail)
{
    const std::string name = "convert";
    const std::vector<std::string> args = {"granted"};
    for (size_t skip = 0;; ++skip) {
        SCOPED_TRACE("allocation " + std::to_string(skip + 1));
        std::FILE* err = std::tmpfile();
        test_support::fail_allocation(skip);
        const int status = run_command(name, args, needs_memory, err);
        const bool failed = test_support::allocation_failed();
        std::fclose(err);
        if (!failed) {
            EXPECT_EQ(status, 0);
            EXPECT_GT(skip, 3u);
            break;
        }
        EXPECT_EQ(status, 1);
    }
}

// Memory that runs out in libxml2 while a file is opened, wherever it does: swdtool says that
// once, and libxml2 nothing (it would print on the error output, file descriptor 2).
TEST(OutOfMemory, AnOpenThatRanOutInLibxml2SaysSoOnce)
{
    prepare_document_parser();  // as swdtool's main does
    const std::string path = std::string(WIMDESK_FIXTURES) + "/document/nested_vehicles.swd";
    const std::string refused = "swdtool: out of memory (the system refused more) while running 'info " + path + "'\n";
    for (size_t skip = 0;; ++skip) {
        SCOPED_TRACE("allocation " + std::to_string(skip + 1));
        testing::internal::CaptureStderr();
        std::FILE* err = std::tmpfile();
        test_support::fail_libxml2_allocation(skip, true);
        const int status = run_command("info", {path}, opens, err);
        const bool failed = test_support::allocation_failed();
        std::string text(size_t(std::ftell(err)), '\0');
        std::rewind(err);
        text.resize(std::fread(text.data(), 1, text.size(), err));
        std::fclose(err);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        if (!failed) {
            EXPECT_EQ(status, 0);
            EXPECT_GT(skip, 10u);
            break;
        }
        EXPECT_EQ(status, 1);
        EXPECT_EQ(text, refused);
    }
}

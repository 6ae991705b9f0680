// Files that stand together: each is written in full before any is put in place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "error.h"
#include "files.h"
#include "replacing_file.h"
#include "scratch_folder.h"

using namespace wimdesk;
namespace fs = std::filesystem;

namespace {

class PreparedFileTest : public testing::Test {
protected:
    std::string file(const std::string& name) const { return folder + "/" + name; }
    size_t entries() const { return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator())); }

    const ScratchFolder scratch{"prepared"};
    const std::string folder = scratch.path;
};

}  // namespace

TEST_F(PreparedFileTest, TargetsKeepTheirBytesUntilEachIsCommitted)
{
    std::ofstream(file("a")) << "old a";
    PreparedFile a = prepare_file_replacing(file("a"), [](const ChunkSink& put) { put("new a"); });
    PreparedFile b = prepare_file_replacing(file("b"), [](const ChunkSink& put) {
        put("new ");
        put("b");
    });
    EXPECT_EQ(read_text(file("a")), "old a");
    EXPECT_FALSE(fs::exists(file("b")));
    b.commit();
    EXPECT_EQ(read_text(file("b")), "new b");
    EXPECT_EQ(read_text(file("a")), "old a");
    a.commit();
    EXPECT_EQ(read_text(file("a")), "new a");
    EXPECT_EQ(entries(), 2u);  // no new file left beside them
    EXPECT_THROW(a.commit(), Error);
}

TEST_F(PreparedFileTest, OneThatIsNeverCommittedLeavesNothing)
{
    std::ofstream(file("a")) << "old a";
    {
        PreparedFile a = prepare_file_replacing(file("a"), [](const ChunkSink& put) { put("new a"); });
        PreparedFile moved = std::move(a);
        // The second file of the pair fails while it is written: the first is dropped with it.
        EXPECT_THROW(prepare_file_replacing(file("b"), [](const ChunkSink&) { throw Error("disk full"); }), Error);
    }
    EXPECT_EQ(read_text(file("a")), "old a");
    EXPECT_EQ(entries(), 1u);
}

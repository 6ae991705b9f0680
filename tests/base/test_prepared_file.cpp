// Files that stand together: each is written in full before any is put in place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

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

// Several files filled at once, chunk by chunk, as rows come for each; small chunks and ones
// larger than the writer gathers keep their order.
TEST_F(PreparedFileTest, WritersFedAtOnceArePreparedLikeOneFile)
{
    std::ofstream(file("a")) << "old a";
    const std::string large(200000, 'x');
    std::string a_text, b_text;
    {
        ReplacingWriter a(file("a")), b(file("b")), dropped(file("c"));
        for (int i = 0; i < 3; ++i) {
            const std::string small(1, char('0' + i)), big = large + small;
            for (auto [writer, text, chunk] :
                 {std::tuple{&a, &a_text, i % 2 ? big : small}, std::tuple{&b, &b_text, i % 2 ? small : big}}) {
                writer->write(chunk);
                *text += chunk;
            }
        }
        dropped.write("never put in place");
        PreparedFile prepared_a = a.prepared(), prepared_b = b.prepared();
        EXPECT_THROW(a.write("late"), Error);
        EXPECT_EQ(read_text(file("a")), "old a");
        prepared_a.commit();
        prepared_b.commit();
    }
    EXPECT_EQ(read_text(file("a")), a_text);
    EXPECT_EQ(read_text(file("b")), b_text);
    EXPECT_EQ(entries(), 2u);
}

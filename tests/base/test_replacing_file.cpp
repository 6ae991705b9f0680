// The replacing write under the conditions a save meets: symbolic links, special permission
// bits, a process killed part way, and temporary files that others left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "error.h"
#include "failure.h"
#include "files.h"
#include "replacing_file.h"
#include "scratch_folder.h"
#include "special_files.h"

using namespace wimdesk;
namespace fs = std::filesystem;

namespace {

class ReplacingFileTest : public testing::Test {
protected:
    std::string file(const std::string& name) const { return folder + "/" + name; }
    static std::string read(const std::string& path) { return read_text(path); }
    std::set<std::string> names() const
    {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
        return out;
    }
    static void write(const std::string& path, const std::string& bytes)
    {
        write_file_replacing(path, [&](const ChunkSink& put) { put(bytes); });
    }
    static std::string host()
    {
        char h[256] = {};
        ::gethostname(h, sizeof h - 1);
        return h;
    }
    static std::string message_of(const std::function<void()>& f) { return failure_message(f); }

    const ScratchFolder scratch{"replacing"};
    const std::string folder = scratch.path;
};

// A process id that no process holds: a child that has exited and been reaped.
pid_t gone_pid()
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

void age(const std::string& path, time_t seconds)
{
    const time_t then = ::time(nullptr) - seconds;
    const utimbuf times{then, then};
    ::utime(path.c_str(), &times);
}

}  // namespace

TEST_F(ReplacingFileTest, WritesThroughASymbolicLinkToItsTarget)
{
    fs::create_directory(file("real"));
    std::ofstream(file("real/week.swd")) << "old";
    fs::create_symlink("real/week.swd", file("link.swd"));
    write(file("link.swd"), "new");
    EXPECT_TRUE(fs::is_symlink(file("link.swd")));
    EXPECT_EQ(read(file("real/week.swd")), "new");
    EXPECT_EQ(names(), (std::set<std::string>{"link.swd", "real"}));
    EXPECT_EQ(fs::directory_iterator(file("real"))->path().filename(), "week.swd");
}

TEST_F(ReplacingFileTest, RefusesADanglingLink)
{
    fs::create_symlink("gone.swd", file("link.swd"));
    EXPECT_EQ(message_of([&] { write(file("link.swd"), "new"); }),
              "Cannot write " + file("link.swd") + ": it is a symbolic link to gone.swd, which does not exist");
    EXPECT_TRUE(fs::is_symlink(file("link.swd")));
    EXPECT_FALSE(fs::exists(file("gone.swd")));
    EXPECT_EQ(names(), std::set<std::string>{"link.swd"});
}

TEST_F(ReplacingFileTest, KeepsPermissionsAndGroupButNotSetuidOrSetgid)
{
    std::ofstream(file("week.swd")) << "old";
    ASSERT_EQ(::chmod(file("week.swd").c_str(), 06754), 0);
    // A group the user may give the file: any for root, else one of the user's own.
    gid_t group = ::getegid();
    if (::geteuid() == 0) group = 4321;
    ASSERT_EQ(::chown(file("week.swd").c_str(), uid_t(-1), group), 0);
    ASSERT_EQ(::chmod(file("week.swd").c_str(), 06754), 0);  // chown may clear the bits
    write(file("week.swd"), "new");
    struct stat st {};
    ASSERT_EQ(::stat(file("week.swd").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0754u);
    EXPECT_EQ(st.st_gid, group);
}

TEST_F(ReplacingFileTest, HardLinksKeepTheOldBytes)
{
    std::ofstream(file("week.swd")) << "old";
    fs::create_hard_link(file("week.swd"), file("other.swd"));
    write(file("week.swd"), "new");
    EXPECT_EQ(read(file("week.swd")), "new");
    EXPECT_EQ(read(file("other.swd")), "old");
}

TEST_F(ReplacingFileTest, AWriteKilledPartWayLeavesNothingBehind)
{
    const int probe = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0) GTEST_SKIP() << "this file system has no unnamed files; the named fallback is cleaned up later";
    ::close(probe);
    std::ofstream(file("week.swd")) << "old";
    const pid_t child = ::fork();
    if (child == 0) {
        write_file_replacing(file("week.swd"), [](const ChunkSink& put) {
            put(std::string(200000, 'x'));  // past the gathering buffer: really on the disk
            ::raise(SIGKILL);
        });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(read(file("week.swd")), "old");
    EXPECT_EQ(names(), std::set<std::string>{"week.swd"});
}

TEST_F(ReplacingFileTest, RemovesOnlyStaleTemporariesOfThisHost)
{
    const std::string me = std::to_string(::getpid());
    const std::string gone = std::to_string(gone_pid());
    const std::string stale = ".week.swd.tmp~" + host() + "~" + gone + "~0";
    const std::string recent = ".week.swd.tmp~" + host() + "~" + gone + "~1";
    const std::string running = ".week.swd.tmp~" + host() + "~" + me + "~2";
    const std::string elsewhere = ".week.swd.tmp~other-host~" + gone + "~3";
    for (const std::string& name : {stale, recent, running, elsewhere}) {
        std::ofstream(file(name)) << "left behind";
        if (name != recent) age(file(name), 2 * 3600);
    }
    write(file("day.swd"), "new");
    EXPECT_EQ(names(), (std::set<std::string>{"day.swd", recent, running, elsewhere}));
}

// Only a regular file is replaced: a FIFO or a character device (a named pipe, /dev/null) gets
// the stream written into it, also through a symbolic link, and stays what it was.
TEST_F(ReplacingFileTest, AFifoOrACharacterDeviceGetsTheStreamAndStays)
{
    ASSERT_EQ(::mkfifo(file("pipe").c_str(), 0600), 0);
    fs::create_symlink("pipe", file("link"));
    // Open for reading first, so that the writer's open does not wait; the stream fits the pipe.
    const int reader = ::open(file("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::string expected;
    for (int i = 0; i < 300; ++i) expected += "vehicle " + std::to_string(i) + "\n";
    for (const std::string& target : {file("pipe"), file("link")}) {
        write_file_replacing(target, [&](const ChunkSink& put) {
            for (size_t at = 0; at < expected.size(); at += 100) put(std::string_view(expected).substr(at, 100));
        });
        EXPECT_EQ(drain(reader), expected) << target;
        EXPECT_EQ(kind_of(file("pipe")), S_IFIFO);
    }
    EXPECT_EQ(kind_of(file("link")), S_IFLNK);
    ::close(reader);

    // Nodes like /dev/null and a disk of the test's own (only root may make them): the first
    // takes a stream past the gathering buffer, the second is refused, never replaced.
    if (::mknod(file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
        ::mknod(file("disk").c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0) {
        write(file("null"), std::string(200000, 'x'));
        EXPECT_EQ(kind_of(file("null")), S_IFCHR);
        EXPECT_EQ(message_of([&] { write(file("disk"), "new"); }),
                  "Cannot write " + file("disk") + ": it is a block device, not a file");
        EXPECT_EQ(kind_of(file("disk")), S_IFBLK);
    }
    for (const std::string& name : names())
        EXPECT_TRUE(name == "pipe" || name == "link" || name == "null" || name == "disk") << name << " left behind";
}

// Files prepared to stand together are put in place by a rename, which would replace a node.
TEST_F(ReplacingFileTest, APreparedFileRefusesAFifo)
{
    ASSERT_EQ(::mkfifo(file("pipe").c_str(), 0600), 0);
    EXPECT_EQ(
        message_of([&] { prepare_file_replacing(file("pipe"), [](const ChunkSink& put) { put("new"); }).commit(); }),
        "Cannot write " + file("pipe") + ": it is a FIFO, which is not replaced");
    EXPECT_EQ(kind_of(file("pipe")), S_IFIFO);
    EXPECT_EQ(names(), std::set<std::string>{"pipe"});
}

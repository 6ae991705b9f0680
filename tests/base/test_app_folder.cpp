// The application folder stays known when the running executable is replaced on disk.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app_folder.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(ApplicationFolder, IsTheExecutablesFolder)
{
    EXPECT_EQ(wimdesk::application_folder(), fs::canonical("/proc/self/exe").parent_path().string());
}

// Runs in a copy of this test program that removes itself, as an update that replaces the
// program while it runs does.
TEST(ApplicationFolder, OutlivesTheExecutable)
{
    if (const char* expected = std::getenv("WIMDESK_APP_FOLDER_CHILD")) {
        const std::string before = wimdesk::application_folder();
        fs::remove(fs::canonical("/proc/self/exe"));
        const std::string after = wimdesk::application_folder();
        std::_Exit(before == expected && after == expected ? 0 : 3);
    }
    const ScratchFolder scratch("app_folder");
    const fs::path folder = scratch.path;
    const fs::path copy = folder / "program";
    fs::copy_file(fs::canonical("/proc/self/exe"), copy, fs::copy_options::overwrite_existing);
    const std::string expected = fs::canonical(folder).string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("WIMDESK_APP_FOLDER_CHILD", expected.c_str(), 1);
        ::execl(copy.c_str(), copy.c_str(), "--gtest_filter=ApplicationFolder.OutlivesTheExecutable", nullptr);
        std::_Exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(copy));
}

}  // namespace

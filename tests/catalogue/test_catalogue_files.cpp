// The catalogue beside a data file, and its copy for Save As into another folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue_files.h"
#include "error.h"
#include "files.h"
#include "scratch_folder.h"
#include "vehicle_classes.h"

using namespace wimdesk;
namespace fs = std::filesystem;

namespace {

class Folders : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(root / "from");
        fs::create_directories(root / "to");
    }

    static void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    static std::string read(const fs::path& file) { return read_text(file.string()); }

    const ScratchFolder scratch{"catalogue_files"};
    const fs::path root = scratch.path;
};

}  // namespace

TEST_F(Folders, CopiesTheCatalogueAndTheCheckSettings)
{
    write(root / "from" / CATALOGUE_FILE_NAME, "[classes]\n");
    write(root / "from" / CHECKS_FILE_NAME, "[checks]\n");
    EXPECT_FALSE(catalogue_beside((root / "to" / "week.swd").string()));

    const auto copied = copy_catalogue((root / "from").string(), (root / "to").string());

    EXPECT_EQ(copied, (std::vector<std::string>{CATALOGUE_FILE_NAME, CHECKS_FILE_NAME}));
    EXPECT_EQ(read(root / "to" / CATALOGUE_FILE_NAME), "[classes]\n");
    EXPECT_EQ(read(root / "to" / CHECKS_FILE_NAME), "[checks]\n");
    EXPECT_TRUE(catalogue_beside((root / "to" / "week.swd").string()));
}

TEST_F(Folders, WithoutCheckSettingsOnlyTheCatalogue)
{
    write(root / "from" / CATALOGUE_FILE_NAME, "[classes]\n");
    EXPECT_EQ(copy_catalogue((root / "from").string(), (root / "to").string()),
              (std::vector<std::string>{CATALOGUE_FILE_NAME}));
    EXPECT_FALSE(fs::exists(root / "to" / CHECKS_FILE_NAME));
}

TEST_F(Folders, NoCatalogueToCopyIsRefusedAndWritesNothing)
{
    write(root / "from" / CHECKS_FILE_NAME, "[checks]\n");
    try {
        copy_catalogue((root / "from").string(), (root / "to").string());
        ADD_FAILURE() << "no refusal";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(CATALOGUE_FILE_NAME), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_empty(root / "to"));
}

TEST_F(Folders, TheSameFolderCopiesNothing)
{
    write(root / "from" / CATALOGUE_FILE_NAME, "[classes]\n");
    EXPECT_TRUE(copy_catalogue((root / "from").string(), (root / "from" / ".").string()).empty());
    EXPECT_EQ(read(root / "from" / CATALOGUE_FILE_NAME), "[classes]\n");
}

TEST(SectionName, FirstSectionOfTheSubclassInFileOrder)
{
    const char* text = "[rigid_40]\ncategory = 4\nmax_GVW__kN = 1\nnumber_of_axles = 1\n"
                       "[semi_110]\ncategory = 1\nmax_GVW__kN = 1\nnumber_of_axles = 1\n"
                       "[rigid_40_second]\ncategory = 4\nmax_GVW__kN = 1\nnumber_of_axles = 1\n";
    const VehicleClasses classes = VehicleClasses::from_text(text, "test.conf");
    EXPECT_EQ(classes.section_name(40), std::optional<std::string>("rigid_40"));
    EXPECT_EQ(classes.section_name(110), std::optional<std::string>("semi_110"));
    EXPECT_EQ(classes.section_name(140), std::nullopt);
}

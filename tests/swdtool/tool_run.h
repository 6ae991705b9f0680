#pragma once
// The fixture of the command-line tests: the built swdtool, and files of the test's own for it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "swdtool_run.h"

class SwdtoolTest : public testing::Test {
protected:
    void SetUp() override
    {
        tool_ = WIMDESK_SWDTOOL;
        ASSERT_EQ(access(tool_.c_str(), X_OK), 0) << "swdtool not built at " << tool_;
    }

    // A file of the test's own, removed with the test's folder.
    std::string write_file(const std::string& name, const std::string& text)
    {
        std::string path = dir_ + std::to_string(counter_++) + "_" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    ToolRun run(const std::vector<std::string>& args) { return run_swdtool(args); }

    ScratchFolder folder_{"swdtool"};
    std::string tool_, dir_ = folder_.path + "/";
    int counter_ = 0;
};

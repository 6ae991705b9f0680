#pragma once
// Runs the built swdtool with arguments and captures its exit status and both outputs.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ToolRun {
    int status = -1;
    std::string out, err;
};

inline std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string shell_quote(const std::string& arg)
{
    std::string out = "'";
    for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class SwdtoolTest : public testing::Test {
protected:
    void SetUp() override
    {
        tool_ = WIMDESK_SWDTOOL;
        ASSERT_EQ(access(tool_.c_str(), X_OK), 0) << "swdtool not built at " << tool_;
        dir_ = testing::TempDir() + "swdtool_" + std::to_string(getpid()) + "_";
    }

    // A file of the test's own, removed by nobody: names are unique per process.
    std::string write_file(const std::string& name, const std::string& text)
    {
        std::string path = dir_ + std::to_string(counter_++) + "_" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    ToolRun run(const std::vector<std::string>& args)
    {
        std::string out = dir_ + "out.txt", err = dir_ + "err.txt";
        std::string command = shell_quote(tool_);
        for (const std::string& a : args) command += " " + shell_quote(a);
        command += " >" + shell_quote(out) + " 2>" + shell_quote(err);
        ToolRun r;
        int status = std::system(command.c_str());
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = slurp(out);
        r.err = slurp(err);
        std::remove(out.c_str());
        std::remove(err.c_str());
        return r;
    }

    std::string tool_, dir_;
    int counter_ = 0;
};

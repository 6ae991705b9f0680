#pragma once
// Runs the built swdtool as a user does: its arguments, no shell, and what it leaves behind.
// Tests that use it are defined in tests/swdtool, which gives them WIMDESK_SWDTOOL.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "files.h"
#include "scratch_folder.h"

struct ToolRun {
    int status = -1;  // the exit status, -1 when a signal ended it
    std::string out, err;
    long peak_kb = 0;  // the most memory it held at once (resident, KiB)
};

struct ToolLimits {
    // Files the tool writes may grow to this many bytes (0: no limit); past it a write fails
    // as on a full disk.
    long long max_file_bytes = 0;
    // Seconds of processor time before the tool is ended by a signal (0: no limit): a bound on
    // work that holds however loaded the machine is.
    long long cpu_seconds = 0;
    // Variables set for the run only, on top of the test's environment.
    std::vector<std::pair<std::string, std::string>> environment;
    // The standard output goes into this file instead of being kept ("/dev/full": a full disk).
    std::string standard_output;
    // The standard output is a pipe that nobody reads any more.
    bool closed_pipe = false;
    // What the standard input gives, through a pipe (empty: /dev/null), or the file it reads.
    std::string input_text, input_file;
    // The folder the tool runs in (empty: the test's own).
    std::string working_directory;
};

inline ToolRun run_swdtool(const std::vector<std::string>& args, const ToolLimits& limits = {})
{
    const ScratchFolder folder("swdtool-run");
    const std::string out_name = folder.file("out"), err_name = folder.file("err");
    const int out = ::open(out_name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const int err = ::open(err_name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const std::string tool = WIMDESK_SWDTOOL;
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int pipe_ends[2] = {-1, -1}, input[2] = {-1, -1};
    if (!limits.input_text.empty() && ::pipe2(input, O_CLOEXEC) != 0) return ToolRun{};
    if (limits.closed_pipe && ::pipe2(pipe_ends, O_CLOEXEC) == 0) ::close(pipe_ends[0]);
    ToolRun run;
    const pid_t child = ::fork();
    if (child == 0) {
        const int in = input[0] >= 0               ? input[0]
                       : limits.input_file.empty() ? ::open("/dev/null", O_RDONLY)
                                                   : ::open(limits.input_file.c_str(), O_RDONLY);
        ::dup2(in, 0);
        if (limits.closed_pipe)
            ::dup2(pipe_ends[1], 1);
        else if (!limits.standard_output.empty())
            ::dup2(::open(limits.standard_output.c_str(), O_WRONLY | O_CLOEXEC), 1);
        else
            ::dup2(out, 1);
        ::dup2(err, 2);
        if (!limits.working_directory.empty() && ::chdir(limits.working_directory.c_str()) != 0) ::_exit(127);
        for (const auto& [name, value] : limits.environment) ::setenv(name.c_str(), value.c_str(), 1);
        if (limits.max_file_bytes > 0) {
            std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the tool
            const rlimit limit{rlim_t(limits.max_file_bytes), rlim_t(limits.max_file_bytes)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (limits.cpu_seconds > 0) {
            const rlimit limit{rlim_t(limits.cpu_seconds), rlim_t(limits.cpu_seconds)};
            ::setrlimit(RLIMIT_CPU, &limit);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (input[0] >= 0) {
        ::close(input[0]);
        std::signal(SIGPIPE, SIG_IGN);  // a tool that stops reading early fails the test, not the test program
        for (size_t done = 0; done < limits.input_text.size();) {
            const ssize_t n = ::write(input[1], limits.input_text.data() + done, limits.input_text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            done += size_t(n);
        }
        ::close(input[1]);
    }
    int status = 0;
    if (child > 0) {
        rusage usage{};
        while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {}
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.peak_kb = usage.ru_maxrss;
    }
    if (pipe_ends[1] >= 0) ::close(pipe_ends[1]);
    ::close(out);
    ::close(err);
    run.out = read_text(out_name);
    run.err = read_text(err_name);
    return run;
}

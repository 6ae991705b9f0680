#include "file_answers.h"

#include <cstdio>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>

#include "error.h"
#include "file_windows.h"
#include "input_files.h"
#include "xml_text.h"

namespace wimdesk {

bool for_each_file(const std::vector<std::string>& files, const std::string& prefix,
                   const std::function<void(const std::string& file)>& each)
{
    if (files.size() == 1) {
        each(files.front());
        return true;
    }
    bool all = true;
    for (const std::string& file : files) {
        try {
            each(file);
        } catch (const Error& e) {
            std::fprintf(stderr, "%s%s\n", prefix.c_str(), escape_controls(e.what()).c_str());
            all = false;
        }
    }
    return all;
}

namespace {

// Files below this many bytes on disk (a few thousand vehicles, a tree of some 15 MB) are answered
// several at once; a larger one fills the cores
// by itself with its windows.
constexpr uint64_t SMALL_FILE = uint64_t(1) << 20;

}  // namespace

bool small_file(const std::string& path)
{
    std::error_code ec;
    if (path == "-" || !std::filesystem::is_regular_file(path, ec)) return false;
    const uint64_t size = std::filesystem::file_size(path, ec);
    return !ec && size * (is_compressed(path) ? 8 : 1) < SMALL_FILE;
}

namespace {

// What a file answered: its text, or the failure.
struct Answered {
    bool wrote = false;
    std::string text;
    std::exception_ptr failure;
};

// The answer of a file on a worker, kept.
Answered answered(const FileAnswer& answer, const std::string& file)
{
    Answered a;
    try {
        answer(
            file,
            [&a](std::string_view text) {
                a.wrote = true;
                a.text += text;
            },
            false);
    } catch (const Error&) {
        a.failure = std::current_exception();
    }
    return a;
}

// The answer streamed, its prologue before its first piece.
void answer_directly(const FileAnswer& answer, const std::string& file, const ChunkSink& put, const Prologue& prologue)
{
    bool wrote = false;
    answer(
        file,
        [&](std::string_view text) {
            if (!wrote && prologue) put(prologue(file));
            wrote = true;
            put(text);
        },
        true);
}

}  // namespace

bool answer_files(const std::vector<std::string>& files, const std::string& prefix, const FileAnswer& answer,
                  const ChunkSink& put, const Prologue& prologue)
{
    if (files.size() == 1) {
        answer_directly(answer, files.front(), put, prologue);
        return true;
    }
    bool all = true;
    auto failed = [&](const std::exception_ptr& failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const Error& e) {
            std::fprintf(stderr, "%s%s\n", prefix.c_str(), escape_controls(e.what()).c_str());
            all = false;
        }
    };
    std::deque<std::pair<std::string, std::future<Answered>>> flight;
    auto take_front = [&] {
        Answered a = flight.front().second.get();
        const std::string file = std::move(flight.front().first);
        flight.pop_front();
        if (a.failure) return failed(a.failure);
        if (a.wrote && prologue) put(prologue(file));
        if (a.wrote) put(a.text);
    };
    try {
        for (const std::string& file : files) {
            if (small_file(file)) {
                flight.emplace_back(file, std::async(std::launch::async, answered, std::cref(answer), file));
                while (flight.size() >= worker_threads()) take_front();
                continue;
            }
            while (!flight.empty()) take_front();
            try {
                answer_directly(answer, file, put, prologue);
            } catch (const Error&) {
                failed(std::current_exception());
            }
        }
        while (!flight.empty()) take_front();
    } catch (...) {
        flight.clear();  // waits for the workers
        throw;
    }
    return all;
}

}  // namespace wimdesk

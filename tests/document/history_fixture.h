#pragma once
// What the history and journal tests share: the saved bytes of a document, the corrections of
// the edit fixture as steps, and a state folder of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "editing_fixture.h"
#include "history.h"
#include "scratch_folder.h"

namespace history_fixture {

using namespace wimdesk;

inline std::string saved(const SWD& swd)
{
    std::string bytes;
    swd.get_swd_generator([&](std::string_view chunk) { bytes.append(chunk); }, false);
    return bytes;
}

// One correction of the vehicle in `row`, made as a step of the history.
using Correction = std::function<void(SWD&, History&, long long row)>;

inline Correction edit(const std::string& tag_path, const std::string& value)
{
    return [=](SWD& swd, History& h, long long row) {
        h.record_edit(
            swd.vehicle_id(row), [&] { swd.edit_text(row, tag_path, value, true); }, tag_path);
    };
}

inline Correction axle_edit(const std::string& what, double x)
{
    return [=](SWD& swd, History& h, long long row) {
        h.record_edit(
            swd.vehicle_id(row),
            [&] {
                if (what == "delete") swd.delete_axle(row, static_cast<long long>(x));
                if (what == "split") swd.split_axle(row, static_cast<long long>(x));
                if (what == "add") swd.add_axle(row, x);
            },
            what);
    };
}

inline Correction division(double distance)
{
    return [=](SWD& swd, History& h, long long row) {
        h.record_division(
            swd.vehicle_id(row),
            [&] {
                swd.divide_vehicle(row, distance);
                return swd.vehicle_id(row + 1);
            },
            "divide");
    };
}

// A random correction of a random row; one that the document refuses is simply not a step.
inline bool random_correction(SWD& swd, History& h, std::mt19937& random)
{
    const std::vector<Correction> corrections = {edit("wim/acws/w[1]", "7.5"),
                                                 edit("wim/acws/w[2]", "3.25"),
                                                 edit("wim/ads/d[1]", "2.4"),
                                                 edit("other/pb/note", "checked"),
                                                 edit("wim/v", "88"),
                                                 axle_edit("delete", 1),
                                                 axle_edit("split", 0),
                                                 axle_edit("add", 1.5),
                                                 division(2.0),
                                                 division(4.0)};
    if (swd.length() == 0) return false;
    const long long row = static_cast<long long>(random() % swd.length());
    const size_t before = h.size();
    try {
        corrections[random() % corrections.size()](swd, h, row);
    } catch (const Error&) {
        EXPECT_EQ(h.size(), before);
        return false;
    }
    return true;
}

// Points XDG_STATE_HOME at a fresh folder for the length of a test.
class StateFolder {
public:
    StateFolder()
    {
        const char* old = std::getenv("XDG_STATE_HOME");
        if (old) previous_ = old;
        had_ = old != nullptr;
        ::setenv("XDG_STATE_HOME", path_.c_str(), 1);
    }
    ~StateFolder()
    {
        if (had_)
            ::setenv("XDG_STATE_HOME", previous_.c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }
    StateFolder(const StateFolder&) = delete;
    StateFolder& operator=(const StateFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    const ScratchFolder folder_{"state"};
    const std::filesystem::path path_ = folder_.path;
    std::string previous_;
    bool had_ = false;
};

}  // namespace history_fixture

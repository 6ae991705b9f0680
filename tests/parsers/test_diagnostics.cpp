// The diagnostic channel takes warnings from many threads at once.
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "codec_test_support.h"
#include "swd.h"
#include "swd_tag_parsers.h"

using namespace wimdesk;
using namespace wimdesk::testing;

TEST(Diagnostics, DeliversEveryMessageWholeFromManyThreads)
{
    // The sink is a plain vector: only the channel's serialisation keeps it intact.
    CapturedWarnings warnings;
    std::vector<std::thread> threads;
    for (int t = 0; t < 12; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 2000; ++i)
                codec_warning("thread " + std::to_string(t) + " message " + std::to_string(i));
        });
    for (std::thread& t : threads) t.join();
    ASSERT_EQ(warnings.messages.size(), 12u * 2000u);
    std::map<int, int> next;  // each thread's messages arrive in its own order
    for (const std::string& m : warnings.messages) {
        int t = 0, i = 0;
        ASSERT_EQ(std::sscanf(m.c_str(), "thread %d message %d", &t, &i), 2) << m;
        EXPECT_EQ(i, next[t]++);
    }
}

TEST(Diagnostics, TheParallelReaderWarnsOncePerUnknownElement)
{
    ScratchFolder folder;
    std::vector<std::string> lines(3000, "<vehicle><wim><lane>1</lane><probe/></wim><other><x/></other></vehicle>");
    write_text(folder.file("w.swd"), swd_text(lines));
    CapturedWarnings warnings;
    parse_swd(folder.file("w.swd"), 9.81);
    ASSERT_EQ(warnings.messages.size(), 6000u);
    EXPECT_EQ(std::count(warnings.messages.begin(), warnings.messages.end(), "UNKNOWN TAG IN WIM: probe"), 3000);
    EXPECT_EQ(std::count(warnings.messages.begin(), warnings.messages.end(), "UNKNOWN TAG IN OTHER: x"), 3000);
}

TEST(Diagnostics, WithoutASinkTheBareMessageGoesToStandardError)
{
    DiagnosticSink previous = set_diagnostic_sink({});
    ::testing::internal::CaptureStderr();
    parse_vehicle_xml("<vehicle><anpr><odd>1</odd></anpr></vehicle>", 9.81);
    std::string err = ::testing::internal::GetCapturedStderr();
    set_diagnostic_sink(previous);
    EXPECT_EQ(err, "UNKNOWN TAG IN ANPR: odd\n");
}

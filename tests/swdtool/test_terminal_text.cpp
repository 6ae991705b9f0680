// Every text line swdtool prints shows the texts of a file, and file names, with control
// characters and line breaks escaped: none can act on the terminal or forge a line of the
// output. CSV and JSON lines carry them exactly, quoted.
#include <algorithm>

#include "tool_run.h"

namespace {

const std::string EXAMPLES = WIMDESK_EXAMPLES;
const std::string CSI = "\xc2\x9b";  // a C1 control: starts an escape sequence on some terminals

std::string swd(const std::string& note)
{
    return "<?xml version=\"1.0\" ?>\n<swd version=\"1\"><site><name>Site&#10;vehicles: 999999</name><vehicles>\n"
           "<vehicle><wim><ts>2023-03-06-10-00-00-000</ts><lane>1" +
           CSI +
           "2J</lane><naxles>2</naxles><cls>20&#13;30</cls><axgrps>11</axgrps><acws><w>60</w><w>50</w></acws>"
           "<ads><d>3</d></ads><gvw>110</gvw></wim><other><pb><note>" +
           note + "</note></pb></other></vehicle>\n</vehicles></site></swd>\n";
}

// Nothing a terminal acts on: no control character but the line feeds that end the lines.
bool inert(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if ((c < 0x20 && c != '\n') || c == 0x7f || (c == 0xc2 && next >= 0x80 && next <= 0x9f)) return false;
    }
    return true;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

class SwdtoolTerminalText : public SwdtoolTest {
protected:
    void SetUp() override
    {
        SwdtoolTest::SetUp();
        std::ofstream(dir_ + "vehicle_classes.conf") << read_text(EXAMPLES + "/vehicle_classes.conf");
        // A name that retitles the terminal; a note whose line break would forge a line of the diff.
        std::ofstream(hostile_, std::ios::binary) << swd("ok&#10;  wim/gvw: 1 -&gt; 2");
        std::ofstream(plain_, std::ios::binary) << swd("ok");
    }
    const std::string hostile_ = dir_ + "a\x1b]0;owned\x07.swd", plain_ = dir_ + "plain.swd";
};

}  // namespace

TEST_F(SwdtoolTerminalText, TextLinesEscapeWhatTheFileAndItsNameHold)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string line;  // one of the lines printed
        size_t lines;
    } cases[] = {
        {{"info", hostile_}, 0, "site: Site\\x0avehicles: 999999", 7},
        {{"info", hostile_}, 0, "file: " + dir_ + "a\\x1b]0;owned\\x07.swd", 7},
        {{"info", hostile_}, 0, "lanes: 1\\u009b2J=1", 7},
        {{"check", hostile_, "--only", "inconsistent"},
         0,
         "1  2023-03-06-10-00-00-000  lane 1\\u009b2J  class 20\\x0d30  inconsistent: lane '1\\u009b2J' is no number; "
         "class '20\\x0d30' is no number; no speed",
         4},
        {{"check", hostile_, "--site"}, 0, "1\\u009b2J 2023-03-06         1      1.00            0.00       0", 5},
        {{"diff", plain_, hostile_}, 1, "  other/pb/note: ok -> ok\\x0a  wim/gvw: 1 -> 2", 2},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.args);
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_TRUE(inert(r.out)) << r.out;
        EXPECT_TRUE(inert(r.err)) << r.err;
        const std::vector<std::string> lines = lines_of(r.out);
        EXPECT_EQ(lines.size(), c.lines) << r.out;
        EXPECT_NE(
            std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(c.line, 0) == 0; }),
            lines.end())
            << r.out;
    }

    // The tables quote instead: the texts stay exact.
    const ToolRun csv = run({"check", hostile_, "--format", "csv", "--only", "inconsistent"});
    EXPECT_NE(csv.out.find(",1" + CSI + "2J,\"20\r30\",inconsistent,"), std::string::npos) << csv.out;
    const ToolRun jsonl = run({"diff", plain_, hostile_, "--format", "jsonl"});
    EXPECT_NE(jsonl.out.find("{\"path\":\"other/pb/note\",\"old\":\"ok\",\"new\":\"ok\\n  wim/gvw: 1 -> 2\"}"),
              std::string::npos)
        << jsonl.out;
}

// Failures name the file as given, on one line, and a usage after a line break of its own.
TEST_F(SwdtoolTerminalText, MessagesEscapeTheNamesTheyQuote)
{
    const std::string nowhere = dir_ + "no\nwhere/b\x1b[2J.swd";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string first_line;
        size_t lines;
    } cases[] = {
        {{"check", nowhere}, 1, "check: " + dir_ + "no\\x0awhere/b\\x1b[2J.swd has no vehicle_classes.conf", 1},
        {{"info", nowhere}, 1, "swdtool info: " + dir_ + "no\\x0awhere/b\\x1b[2J.swd has no vehicle_classes.conf", 1},
        {{"convert", nowhere, dir_ + "out.swd"}, 1, "Cannot open " + dir_ + "no\\x0awhere/b\\x1b[2J.swd", 1},
        {{"export", nowhere}, 1, "Cannot open " + dir_ + "no\\x0awhere/b\\x1b[2J.swd", 1},
        {{"diff", nowhere, plain_}, 2, dir_ + "no\\x0awhere/b\\x1b[2J.swd", 1},
        {{"check", plain_, "--format", "x\ny"}, 2, "swdtool check: unknown format 'x\\x0ay'", 2},
        {{"diff", plain_, plain_, "--format", "x\ny"}, 2, "swdtool diff: unknown format 'x\\x0ay'", 2},
        {{"classes", plain_, "--x\x1b"}, 2, "swdtool classes: The following argument was not expected: --x\\x1b", 2},
        {{"no\x1bsuch"}, 2, "swdtool: unknown command 'no\\x1bsuch'", 0},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.args);
        SCOPED_TRACE(c.args[0]);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_TRUE(inert(r.err)) << r.err;
        const std::vector<std::string> lines = lines_of(r.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].rfind(c.first_line, 0), 0u) << r.err;
        if (c.lines) {
            EXPECT_EQ(lines.size(), c.lines) << r.err;
        }
        if (c.lines == 2) {
            EXPECT_EQ(lines[1].rfind("usage: swdtool ", 0), 0u) << r.err;
        }
    }
}

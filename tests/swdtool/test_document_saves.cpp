// What the document saves, the codec reads: every vehicle, with its values.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "replacing_file.h"
#include "scratch_folder.h"
#include "swd.h"
#include "swdtool_run.h"
#include "utilities.h"

namespace wimdesk {
namespace {

std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void save(const std::string& from, const std::string& to, const std::string& classes)
{
    SWD doc(from, classes);
    write_file_replacing(to, [&](const ChunkSink& sink) { doc.get_swd_generator(sink); });
}

TEST(DocumentSaves, NotesWithLineBreaksKeepEveryVehicleForTheCodec)
{
    const ScratchFolder folder("document_saves");
    const std::string classes = std::string(WIMDESK_EXAMPLES) + "/vehicle_classes.conf";
    const std::string opened = folder.file("opened.swd"), saved = folder.file("saved.swd");
    std::ofstream(opened, std::ios::binary)
        << "<?xml version=\"1.0\" ?>\n<swd version=\"1\">\n  <site>\n    <name>s</name>\n    <vehicles>\n"
           "      <vehicle><wim><ts>2021-05-03-10-00-00-000</ts><axgrps>1</axgrps><acws><w>1</w></acws></wim>"
           "<other><pb><note>first&#10;second</note></pb></other></vehicle>\n"
           "      <vehicle><wim><ts>2021-05-03-10-00-01-000</ts><axgrps>1</axgrps><acws><w>2</w></acws></wim>"
           "<other><pb><note>a&#13;&#10;b&#13;</note></pb></other></vehicle>\n"
           "      <vehicle><wim><ts>2021-05-03-10-00-02-000</ts><axgrps>1</axgrps><acws><w>3</w></acws></wim>"
           "<other><pb><note>&#10;</note></pb></other></vehicle>\n"
           "    </vehicles>\n  </site>\n</swd>\n\n";
    save(opened, saved, classes);

    const std::vector<VehicleRecord> records = parse_swd(saved, 9.81);
    ASSERT_EQ(records.size(), 3u);
    const char* const notes[] = {"first\nsecond", "a\r\nb\r", "\n"};
    for (size_t i = 0; i < 3; ++i) {
        const RecordValue* note = records[i].find("other_pb_note");
        ASSERT_TRUE(note) << i;
        EXPECT_EQ(std::get<Text>(*note), Text(notes[i])) << i;
    }
    EXPECT_EQ(run_swdtool({"convert", saved, folder.file("converted.swd")}).status, 0);
    EXPECT_EQ(parse_swd(folder.file("converted.swd"), 9.81).size(), 3u);
    const ToolRun exported = run_swdtool({"export", saved, "-o", folder.file("exported.csv")});
    EXPECT_EQ(exported.status, 0) << exported.err;

    // Saving the saved file again changes nothing.
    const std::string again = folder.file("again.swd");
    save(saved, again, classes);
    EXPECT_EQ(read_bytes(again), read_bytes(saved));
}

}  // namespace
}  // namespace wimdesk

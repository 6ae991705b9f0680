#pragma once
// The partitioned data set of swdtool export --partition: DIR/site=NAME/day=YYYY-MM-DD/HASH.EXT,
// one file per input and partition (docs/swdtool.md, "The partitioned data set").
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "replacing_file.h"
#include "vehicle_record.h"

namespace wimdesk {

// The partition keys of --partition ("site,day"), in folder order; throws Error naming what is wrong.
std::vector<std::string> partition_keys(const std::string& list);

// A folder's name KEY=VALUE: every byte of the value but ASCII letters, digits and "-_.~" as %XX,
// which the engines decode to the exact value. No value (empty) is the engines' null folder. The
// name is never "." or "..", holds no "/" and no NUL: no value can lead out of the data set.
std::string partition_folder(const std::string& key, const std::string& value);

// The file of an input in each of its partitions: a hash of the source_file text, so that the next
// run over the same input finds it again.
std::string partition_file_name(const std::string& source_file, const std::string& extension);

// The partition value `day` of a record: the date of wim_ts, empty when it has none.
std::string record_day(const VehicleRecord& record);

// The rows of one input. Each partition's file is written by the replacing write as its rows come;
// finish() puts them all in place and removes this input's files of partitions it no longer has.
// Destroyed before finish(), nothing in the data set changes.
class PartitionedInput {
public:
    // `head` starts every file (the CSV head line; empty for JSON lines).
    PartitionedInput(std::string folder, std::vector<std::string> keys, std::string site,
                     const std::string& source_file, const std::string& extension, std::string head);

    void write(const std::string& day, std::string_view rows);
    void finish();

private:
    std::string relative_folder(const std::string& day) const;
    void remove_earlier(const std::string& relative, size_t depth) const;

    std::string folder_, site_, file_name_, head_;
    std::vector<std::string> keys_;
    std::map<std::string, ReplacingWriter> writers_;  // by folder below folder_
};

}  // namespace wimdesk

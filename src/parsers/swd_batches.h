#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "swd.h"

namespace wimdesk {

class MappedFile;

// The vehicles of one file, mapped and checked once (encoding, cut short, one per line, with the
// messages of the other readers), for passes of a pool of workers that read them in batches.
// Memory stays at the map, the vehicles' offsets and a bounded number of batches in flight,
// whatever the number of vehicles; the pages a pass is done with leave the process.
class SwdVehicles {
public:
    explicit SwdVehicles(const std::string& filename);
    ~SwdVehicles();
    SwdVehicles(const SwdVehicles&) = delete;
    SwdVehicles& operator=(const SwdVehicles&) = delete;

    size_t size() const { return spans_.size(); }

    // The records of later passes also hold the texts their numbers were read from.
    void keep_stored_texts() { stored_texts_ = true; }

    // One pass over every vehicle. On a worker, `work` makes a batch's result from its records
    // (vehicles first, first + 1, ... in file order); in the calling thread, `take` gets the
    // results in file order while the workers go on, and `progress` the vehicles taken so far.
    // The first vehicle in file order that cannot be read ends the pass with its
    // VehicleReadError. A failure of `work` or `take` stops the results, but the pass reads on
    // and throws it only when no vehicle fails to read: a fault of the file is reported first.
    template <class Result>
    void read(double g, const std::function<Result(std::vector<VehicleRecord>& records, size_t first)>& work,
              const std::function<void(Result& result, size_t first)>& take, const ParseProgress& progress = {}) const
    {
        std::vector<Result> results(in_flight());
        read_slots(
            g,
            [&](std::vector<VehicleRecord>& records, size_t first, size_t slot) {
                results[slot] = work(records, first);
            },
            [&](size_t slot, size_t first) {
                take(results[slot], first);
                results[slot] = Result();
            },
            progress);
    }

private:
    using SlotWork = std::function<void(std::vector<VehicleRecord>&, size_t first, size_t slot)>;
    using SlotTake = std::function<void(size_t slot, size_t first)>;
    static size_t in_flight();
    void read_slots(double g, const SlotWork& work, const SlotTake& take, const ParseProgress& progress) const;

    std::unique_ptr<MappedFile> map_;
    std::vector<Span> spans_;
    bool stored_texts_ = false;
};

}  // namespace wimdesk

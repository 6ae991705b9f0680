// The save stream: the document written back as SWD text, one chunk per vehicle.
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <numeric>
#include <thread>

#include "error.h"
#include "parallel.h"
#include "save_frame.h"
#include "sort_keys.h"
#include "tag_path.h"
#include "utilities.h"
#include "vehicle_text.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

// A run of vehicles written into one buffer, with where each vehicle's text ends.
struct Batch {
    std::string bytes;
    std::vector<size_t> ends;
    bool ready = false;
};

constexpr size_t BATCH_VEHICLES = 2048;
constexpr size_t BATCHES_PER_WORKER = 2;  // in flight: written and not yet given to the sink

void write_batch(const SWD& swd, const std::vector<size_t>& order, size_t number, VehicleText& writer, Batch& batch,
                 VehicleSerialiser serialiser)
{
    batch.bytes.clear();
    batch.ends.clear();
    const size_t first = number * BATCH_VEHICLES, last = std::min(first + BATCH_VEHICLES, order.size());
    for (size_t i = first; i < last; ++i) {
        if (serialiser == VehicleSerialiser::Libxml2)
            writer.append_by_libxml2(batch.bytes, swd.doc, swd.vehicles[order[i]]);
        else
            writer.append(batch.bytes, swd.doc, swd.vehicles[order[i]]);
        batch.ends.push_back(batch.bytes.size());
    }
}

void give(const Batch& batch, const std::function<void(std::string_view)>& sink)
{
    size_t begin = 0;
    for (size_t end : batch.ends) {
        sink(std::string_view(batch.bytes).substr(begin, end - begin));
        begin = end;
    }
}

// The workers write batches ahead into a ring of slots while the calling thread gives the
// finished ones to the sink in order, so that the sink's writing overlaps the serialising.
class BatchRing {
public:
    BatchRing(size_t workers, size_t batches) : slots_(workers * BATCHES_PER_WORKER), batches_(batches) {}

    // The next batch number for a worker and its slot, once the slot is free; false when all
    // are taken or the save stopped.
    bool claim(size_t& number, Batch*& slot)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (stopped_ || next_ >= batches_) return false;
        number = next_++;
        freed_.wait(lock, [&] { return stopped_ || number < given_ + slots_.size(); });
        if (stopped_) return false;
        slot = &slots_[number % slots_.size()];
        return true;
    }
    void done(Batch& slot)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        slot.ready = true;
        filled_.notify_all();
    }
    // Batch `number`, written; null when the save stopped.
    Batch* wait(size_t number)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        Batch& slot = slots_[number % slots_.size()];
        filled_.wait(lock, [&] { return stopped_ || slot.ready; });
        return stopped_ ? nullptr : &slot;
    }
    void given(Batch& slot)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        slot.ready = false;
        ++given_;
        freed_.notify_all();
    }
    void stop()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        freed_.notify_all();
        filled_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable freed_, filled_;
    std::vector<Batch> slots_;
    const size_t batches_;
    size_t next_ = 0, given_ = 0;
    bool stopped_ = false;
};

}  // namespace

void SWD::write_vehicles(const std::vector<size_t>& order, const std::function<void(std::string_view)>& sink,
                         size_t workers, VehicleSerialiser serialiser) const
{
    if (workers == 0) workers = worker_count(order.size(), BATCH_VEHICLES);
    const size_t batches = (order.size() + BATCH_VEHICLES - 1) / BATCH_VEHICLES;
    if (workers <= 1 || batches <= 1) {
        VehicleText writer;
        Batch batch;
        for (size_t number = 0; number < batches; ++number) {
            write_batch(*this, order, number, writer, batch, serialiser);
            give(batch, sink);
        }
        return;
    }
    BatchRing ring(workers, batches);
    std::vector<std::exception_ptr> failures(workers);
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (size_t w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            try {
                VehicleText writer;
                size_t number = 0;
                Batch* slot = nullptr;
                while (ring.claim(number, slot)) {
                    write_batch(*this, order, number, writer, *slot, serialiser);
                    ring.done(*slot);
                }
            } catch (...) {
                failures[w] = std::current_exception();
                ring.stop();
            }
        });
    std::exception_ptr failure;
    try {
        for (size_t number = 0; number < batches; ++number) {
            Batch* batch = ring.wait(number);
            if (!batch) break;
            give(*batch, sink);
            ring.given(*batch);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    ring.stop();
    for (auto& t : threads) t.join();
    for (auto& f : failures)
        if (!failure && f) failure = f;
    if (failure) std::rethrow_exception(failure);
}

std::vector<size_t> SWD::save_order(bool filtered) const
{
    const SortKeys keys(*this, "wim/ts");
    std::vector<size_t> order;
    if (filtered) {
        order = sorted_indices;
    } else {
        order.resize(vehicles.size());
        std::iota(order.begin(), order.end(), size_t(0));
    }
    sort_by_keys(order, keys, false);
    return order;
}

void SWD::get_swd_generator(const std::function<void(std::string_view)>& sink, bool filtered) const
{
    const SaveFrame frame = save_frame(doc, xml);
    const std::vector<size_t> order = save_order(filtered);
    sink(frame.head);
    write_vehicles(order, sink);
    sink(frame.foot);
}

}  // namespace wimdesk

#include "swd_batches.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "codec_diagnostics.h"
#include "mapped_file.h"
#include "swd_layout.h"
#include "swd_tag_parsers.h"

namespace wimdesk {

namespace {

constexpr unsigned WORKERS = 12;
constexpr size_t BATCH = 256;                      // vehicles
constexpr size_t IN_FLIGHT = size_t(4) * WORKERS;  // batches done or being made, not yet taken

// The workers claim batches in file order and wait for a free slot; the caller takes the slots
// in file order and frees them. A failure of the work or the take at a batch ends the results
// there (the batches before it are still made and taken, so the failure reported is the first
// in file order); the workers then only read, into no slot, up to the first unreadable vehicle,
// whose failure ends the results at once.
class BatchPass {
public:
    BatchPass(const MappedFile& map, const std::vector<Span>& spans, double g, bool stored_texts)
        : map_(map),
          spans_(spans),
          g_(g),
          stored_texts_(stored_texts),
          batches_((spans.size() + BATCH - 1) / BATCH),
          ready_(IN_FLIGHT, NONE)
    {}

    void run(const std::function<void(std::vector<VehicleRecord>&, size_t, size_t)>& work,
             const std::function<void(size_t, size_t)>& take, const ParseProgress& progress)
    {
        work_ = &work;
        std::vector<std::thread> pool;
        const unsigned workers = unsigned(std::min<size_t>(WORKERS, std::max<size_t>(batches_, 1)));
        try {
            for (unsigned i = 0; i < workers; ++i) pool.emplace_back([this] { work_loop(); });
        } catch (...) {
            abandon();
            for (std::thread& t : pool) t.join();
            throw;
        }
        take_loop(take, progress);
        for (std::thread& t : pool) t.join();
        if (const size_t failed = read_failure_.load(); failed != NONE)
            throw VehicleReadError(read_message_, failed, spans_[failed]);
        if (other_failure_) std::rethrow_exception(other_failure_);
        if (progress && batches_ == 0) progress(0, 0);
    }

private:
    static constexpr size_t NONE = SIZE_MAX;

    void take_loop(const std::function<void(size_t, size_t)>& take, const ParseProgress& progress)
    {
        const size_t total = spans_.size();
        for (size_t b = 0; b < batches_; ++b) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                taken_cv_.wait(lock, [&] { return ready_[b % IN_FLIGHT] == b || !wanted(b); });
                if (!wanted(b)) return;
            }
            try {
                take(b % IN_FLIGHT, b * BATCH);
            } catch (...) {
                fail_other(b, std::current_exception());
                return;
            }
            const size_t next = std::min(total, (b + 1) * BATCH);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ready_[b % IN_FLIGHT] = NONE;
                taken_ = b + 1;
            }
            slot_cv_.notify_all();
            // Every worker is past these bytes.
            map_.release(released_, next < total ? spans_[next].start : map_.size());
            released_ = next < total ? spans_[next].start : map_.size();
            if (progress) progress(next, total);
        }
    }

    void work_loop()
    {
        std::vector<VehicleRecord> records;
        for (;;) {
            size_t b = 0;
            bool into_slot = false;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                b = next_batch_;
                // Batches past the first unreadable vehicle cannot change the report.
                if (stop_ || b >= batches_ || b * BATCH > read_failure_.load()) return;
                ++next_batch_;
                slot_cv_.wait(lock, [&] { return b < taken_ + IN_FLIGHT || !wanted(b); });
                into_slot = wanted(b);
            }
            const size_t first = b * BATCH, last = std::min(spans_.size(), first + BATCH);
            try {
                records.clear();
                if (!read_batch(first, last, records) || !into_slot) continue;
                (*work_)(records, first, b % IN_FLIGHT);
            } catch (...) {
                fail_other(b, std::current_exception());
                continue;
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ready_[b % IN_FLIGHT] = b;
            }
            taken_cv_.notify_one();
        }
    }

    // False when a vehicle of the batch cannot be read.
    bool read_batch(size_t first, size_t last, std::vector<VehicleRecord>& records)
    {
        for (size_t i = first; i < last; ++i) {
            if (i > read_failure_.load()) return false;
            const Span& span = spans_[i];
            try {
                const DiagnosticVehicle where(i);
                records.push_back(parse_vehicle_xml(
                    std::string_view(map_.data() + span.start, size_t(span.end - span.start)), g_, stored_texts_));
            } catch (const std::exception& e) {
                fail_read(i, e.what());
                return false;
            } catch (...) {
                fail_read(i, "unknown error");
                return false;
            }
        }
        return true;
    }

    void fail_read(size_t index, std::string message)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (index < read_failure_.load()) {
                read_failure_.store(index);
                read_message_ = std::move(message);
            }
        }
        wake_all();
    }

    void fail_other(size_t batch, std::exception_ptr failure)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (batch < other_batch_) {
                other_batch_ = batch;
                other_failure_ = std::move(failure);
            }
        }
        wake_all();
    }

    void abandon()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_all();
    }

    // Whether batch b is still to be made and taken; under the mutex.
    bool wanted(size_t b) const { return !stop_ && read_failure_.load() == NONE && b < other_batch_; }

    void wake_all()
    {
        slot_cv_.notify_all();
        taken_cv_.notify_all();
    }

    const MappedFile& map_;
    const std::vector<Span>& spans_;
    const double g_;
    const bool stored_texts_;
    const size_t batches_;
    const std::function<void(std::vector<VehicleRecord>&, size_t, size_t)>* work_ = nullptr;

    std::mutex mutex_;
    std::condition_variable slot_cv_;   // workers wait for a free slot
    std::condition_variable taken_cv_;  // the caller waits for the next batch
    size_t next_batch_ = 0;
    size_t taken_ = 0;
    std::vector<size_t> ready_;  // per slot, the batch done in it
    bool stop_ = false;
    std::atomic<size_t> read_failure_{NONE};
    std::string read_message_;
    size_t other_batch_ = NONE;
    std::exception_ptr other_failure_;
    uint64_t released_ = 0;  // the caller's alone
};

}  // namespace

SwdVehicles::SwdVehicles(const std::string& filename)
{
    prepare_xml_parser();
    map_ = std::make_unique<MappedFile>(filename);
    uint64_t released = 0;
    spans_ = readable_vehicle_spans(filename, std::string_view(map_->data(), map_->size()), [&](uint64_t done) {
        map_->release(released, done);
        released = done;
    });
    // The check read every page; a pass brings back only those it is at.
    map_->release(0, map_->size());
}

SwdVehicles::~SwdVehicles() = default;

size_t SwdVehicles::in_flight() { return IN_FLIGHT; }

void SwdVehicles::read_slots(double g, const SlotWork& work, const SlotTake& take, const ParseProgress& progress) const
{
    BatchPass pass(*map_, spans_, g, stored_texts_);
    pass.run(work, take, progress);
}

}  // namespace wimdesk

// Worker threads take job numbers from one atomic counter and send results
// through a queue; the index belongs to the orchestrating thread alone.
#include "sodir/orchestrator.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <variant>

#include "http/cancel.hpp"
#include "sodir/catalogue.hpp"
#include "sodir/clock.hpp"

namespace sodir::orchestrator {

namespace {

// Outcome of a download: the row count that fetch_dataset returned and the time it took, measured
// on the steady clock.
struct Fetched {
    std::uint64_t rows = 0;
    double seconds = 0.0;
};
// The server's count equalled the previous row count, so nothing was downloaded.
struct Unchanged {};
using WorkerResult = std::variant<Fetched, Unchanged, SodirError>;

// An unbounded queue with many senders and one receiver; closed when the
// last sender is done.
class Channel {
public:
    // senders_ starts at the planned worker count, and receive reports the end only after
    // sender_done has been called that many times. Each worker, including one that never started,
    // must therefore be counted down exactly once.
    explicit Channel(std::size_t senders) : senders_(senders) {}
    // notify_one is enough because there is only one receiver.
    void send(std::string stem, WorkerResult result) {
        std::lock_guard lock(mutex_);
        queue_.emplace_back(std::move(stem), std::move(result));
        ready_.notify_one();
    }
    void sender_done() {
        std::lock_guard lock(mutex_);
        --senders_;
        ready_.notify_one();
    }
    // False once the queue is empty and every sender is done. Waits in short
    // slices, asking for a stop (Ctrl-C) between them: this thread runs the
    // probe, and the workers' transfers end on the request it makes.
    bool receive(std::pair<std::string, WorkerResult>& out) {
        std::unique_lock lock(mutex_);
        while (!ready_.wait_for(lock, std::chrono::milliseconds(100),
                                [&] { return !queue_.empty() || senders_ == 0; })) {
            // The lock is dropped around the stop probe so that workers can still send while it
            // runs. Its return value is not used here.
            lock.unlock();
            http::stop_requested();
            lock.lock();
        }
        // The queue can be empty here only when senders_ is 0. Queued results are drained before
        // false is returned.
        if (queue_.empty()) return false;
        out = std::move(queue_.front());
        queue_.pop_front();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::pair<std::string, WorkerResult>> queue_;
    std::size_t senders_;
};

// Shared by reference with every worker. jobs and workdir refer to refresh_cache's locals, which
// outlive the threads because all of them are joined before it returns.
struct RunState {
    const std::vector<FetchJob>& jobs;
    const Workdir& workdir;
    // fetch_add hands each job index to exactly one worker. Every worker takes one index past the
    // end before it quits.
    std::atomic<std::size_t> next{0};
    // Set by a worker that threw, by a thread that failed to start, or by a failed index save.
    // Workers read it only before claiming a job, so a job in progress still finishes.
    std::atomic<bool> stop{false};
    Channel channel;
    // The first exception a worker let escape (a broken invariant, or memory
    // exhausted); rethrown once every worker has ended.
    std::mutex broken_mutex;
    std::exception_ptr broken;
};

// A missing entry and an entry with 0 rows give the same 0, so they sort together.
std::uint64_t previous_count(const SodirIndex& index, const std::string& stem) {
    auto it = index.datasets.find(stem);
    return it == index.datasets.end() ? 0 : it->second.row_count;
}

// Due without a parseable timestamp. Otherwise due once the age reaches the cooldown: with 7 days,
// an age of 6.5 is not due and 7.0 is.
bool full_check_due(const SodirIndex& index, std::int64_t index_cooldown_days) {
    if (!index.last_full_check_iso) return true;
    auto last = clock::parse_rfc3339(*index.last_full_check_iso);
    if (!last) return true;
    return clock::age_days_whole_seconds(*last, clock::now()) >= static_cast<double>(index_cooldown_days);
}

// Failures come back as SodirError values. Exceptions are not caught here; they reach
// fetch_worker.
WorkerResult run_job(const FetchJob& job, const Workdir& workdir, const ClientHandle& handle) {
    const auto csv_path = workdir.dataset_csv_path(job.stem);
    std::optional<std::uint64_t> server_count;
    if (job.check_count_first) {
        auto count = query_row_count(handle, job.stem);
        if (!count) return std::move(count.error());
        // With a previous count of 1200, a server count of 1200 gives Unchanged, while 1201
        // downloads and passes 1201 on. With no previous count the download always happens.
        if (job.previous_row_count && *count == *job.previous_row_count) return Unchanged{};
        server_count = *count;
    }
    const auto start = std::chrono::steady_clock::now();
    auto rows = fetch_dataset(handle, job.stem, csv_path, server_count);
    const auto end = std::chrono::steady_clock::now();
    if (!rows) return std::move(rows.error());
    double secs = end < start ? 0.0 : std::chrono::duration<double>(end - start).count();
    return Fetched{*rows, secs};
}

void fetch_worker(RunState& state, ClientHandle handle) {
    for (;;) {
        // Checked before claiming an index, so a claimed job is always run and its result sent
        // unless it throws.
        if (state.stop.load(std::memory_order_relaxed) || http::stop_requested()) break;
        std::size_t n = state.next.fetch_add(1, std::memory_order_relaxed);
        if (n >= state.jobs.size()) break;
        const FetchJob& job = state.jobs[n];
        // Only exceptions land in the catch. The first one is kept and later ones are dropped;
        // stop makes the other workers quit after their current job.
        try {
            state.channel.send(job.stem, run_job(job, state.workdir, handle));
        } catch (...) {
            std::lock_guard lock(state.broken_mutex);
            if (!state.broken) state.broken = std::current_exception();
            state.stop = true;
            break;
        }
    }
    // Reached on every exit from the loop, the catch's break included, so the channel's sender
    // count always drops for this thread.
    state.channel.sender_done();
}

}  // namespace

bool compare_jobs(const FetchJob& a, const FetchJob& b, const SodirIndex& index) {
    return previous_count(index, a.stem) > previous_count(index, b.stem);
}

// For example, 0 gives 1 and 200 gives 64.
std::uint64_t worker_count(std::uint64_t concurrency) { return std::clamp<std::uint64_t>(concurrency, 1, MAX_WORKERS); }

std::expected<CacheLists, SodirError> refresh_cache(const Workdir& workdir, const ClientHandle& handle,
                                                    const std::vector<std::string>& stems, SodirIndex& index,
                                                    std::int64_t index_cooldown_days,
                                                    std::int64_t dataset_cooldown_days, std::uint64_t concurrency) {
    CacheLists lists;
    // When a full check is due, entries that would otherwise count as cached get a count check
    // instead.
    const bool due = full_check_due(index, index_cooldown_days);
    const CacheDecision fresh = due ? CacheDecision::CountCheck : CacheDecision::Cached;

    // Sorted and deduplicated, so a stem given twice yields one job or list entry, and jobs are
    // built in alphabetical order.
    std::vector<std::string> order = stems;
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());

    std::vector<FetchJob> jobs;
    for (const auto& stem : order) {
        if (catalogue::is_catalogue_stem(stem)) {
            auto it = index.datasets.find(stem);
            const DatasetEntry* entry = it == index.datasets.end() ? nullptr : &it->second;
            switch (decide_dataset_cache(entry, workdir.dataset_csv_path(stem), fresh, dataset_cooldown_days)) {
            case CacheDecision::Cached: lists.cached.push_back(stem); break;
            case CacheDecision::CountCheck: jobs.push_back({stem, true, std::nullopt}); break;
            case CacheDecision::Fetch: jobs.push_back({stem, false, std::nullopt}); break;
            }
            continue;
        }
        // A stem from the blueprint must never name a file outside csv/.
        if (!is_safe_stem(stem)) {
            lists.unfetchable.push_back(stem);
            continue;
        }
        const auto path = workdir.dataset_csv_path(stem);
        struct stat s {};
        // stat follows symbolic links, so a link to a regular file counts as user supplied.
        if (::stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode)) {
            lists.user_supplied.push_back(stem);
            // An existing entry is kept, so the rows are counted only the first time the stem is
            // seen.
            if (!index.datasets.contains(stem))
                index.datasets.emplace(
                    stem, DatasetEntry::user_supplied(stem, count_data_rows(path), clock::format_rfc3339(clock::now())));
        } else {
            lists.unfetchable.push_back(stem);
        }
    }

    // Largest previous row count first. Since jobs were built alphabetically, stable_sort keeps
    // equal counts, including stems without an entry, in alphabetical order.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [&](const FetchJob& a, const FetchJob& b) { return compare_jobs(a, b, index); });
    // Filled in after sorting; run_job compares it with the server count to decide on Unchanged.
    for (auto& job : jobs) {
        auto it = index.datasets.find(job.stem);
        if (it != index.datasets.end()) job.previous_row_count = it->second.row_count;
    }

    if (!jobs.empty()) {
        const std::uint64_t workers = worker_count(concurrency);
        RunState state{jobs, workdir, {}, {}, Channel(static_cast<std::size_t>(workers)), {}, {}};
        std::vector<std::thread> threads;
        threads.reserve(static_cast<std::size_t>(workers));
        std::optional<SodirError> failure;
        // If creating thread i throws, threads i to workers-1 never run.
        for (std::uint64_t i = 0; i < workers; ++i) {
            try {
                threads.emplace_back(fetch_worker, std::ref(state), handle);
            } catch (...) {
                // The threads that never started will not report being done.
                for (std::uint64_t k = i; k < workers; ++k) state.channel.sender_done();
                state.stop = true;
                std::lock_guard lock(state.broken_mutex);
                if (!state.broken) state.broken = std::current_exception();
                break;
            }
        }
        std::pair<std::string, WorkerResult> message;
        // Stops when the channel is drained and closed, when a save failed, or when stop is set.
        // In the last two cases results still queued are not applied to the index.
        while (!failure && !state.stop && state.channel.receive(message)) {
            auto& [stem, result] = message;
            // A dataset's error is listed and the run goes on; its index entry is left as it was.
            if (auto* err = std::get_if<SodirError>(&result)) {
                lists.errors.emplace_back(stem, err->render());
            } else if (std::holds_alternative<Unchanged>(result)) {
                if (auto it = index.datasets.find(stem); it != index.datasets.end())
                    it->second.count_checked_at_iso = clock::format_rfc3339(clock::now());
                lists.unchanged.push_back(stem);
            } else {
                const auto& fetched = std::get<Fetched>(result);
                auto kind = catalogue::dataset_kind(stem);
                auto endpoint = catalogue::dataset_endpoint(stem, handle.urls);
                // The entry is replaced only when the catalogue yields both a kind and an
                // endpoint. The stem is listed as fetched either way.
                if (kind && endpoint) {
                    index.datasets[stem] =
                        DatasetEntry::fetched(catalogue::kind_text(*kind), endpoint->layer_id, endpoint->base_url, stem,
                                              fetched.rows, clock::format_rfc3339(clock::now()), fetched.seconds);
                }
                lists.fetched.push_back(stem);
            }
            // Saved after every message, so each result already applied is on disk even if the run
            // ends early.
            if (auto saved = save_index(workdir, index); !saved) {
                state.stop = true;
                failure = std::move(saved.error());
            }
        }
        // Joined before rethrowing or returning: state lives in this frame, and destroying a
        // joinable std::thread terminates the program.
        for (auto& t : threads) t.join();
        // A worker that could not start or that threw is no failure of one
        // dataset: it goes up to the caller as a broken invariant.
        if (state.broken) std::rethrow_exception(state.broken);
        if (failure) return std::unexpected(std::move(*failure));
    }
    // Reached only when no exception and no save failure occurred, including when there were no
    // jobs. The index is changed in memory only.
    if (due) index.last_full_check_iso = clock::format_rfc3339(clock::now());
    return lists;
}

}  // namespace sodir::orchestrator

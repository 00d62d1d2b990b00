#pragma once
// Side by side: every iteration runs an operation and its floor (the least the same work can cost),
// each timed on its own, alternating which goes first so that neither always finds warm caches.
// The times are the thread's CPU time, so that a busy machine taking the processor away does not
// land on one side only. The counters give both times per item (in the unit named) and the ratio
// operation / floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

#include <malloc.h>
#include <time.h>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace zel::bench {

enum class TimeUnit { Nanoseconds, Milliseconds };

// CPU time of the calling thread.
struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    static std::chrono::time_point<ThreadClock, duration> now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::time_point<ThreadClock, duration>(duration(std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec));
    }
};

// Keeps freed memory in the process: otherwise whichever side frees last hands its pages back and
// pays for faulting them in again on the next iteration, which on a virtual machine outweighs the
// work measured.
inline void KeepFreedMemory()
{
    static const bool kept = [] {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        return true;
    }();
    (void)kept;
}

// The floor of reading a file: open, read(2) into the caller's buffer until the end, close.
inline void ReadWholeFile(const char* path, std::vector<char>& bytes)
{
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0)
        return;
    bytes.resize(size_t(::lseek(fd, 0, SEEK_END)));
    ::lseek(fd, 0, SEEK_SET);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
}

template <typename Operation, typename Floor>
void RunBesideFloor(benchmark::State& state, Operation&& operation, Floor&& floor, double itemsPerIteration = 1,
                    TimeUnit unit = TimeUnit::Nanoseconds)
{
    KeepFreedMemory();
    using Clock = ThreadClock;
    Clock::duration operationTime{};
    Clock::duration floorTime{};
    bool operationFirst = true;
    for (auto _ : state) {
        if (operationFirst) {
            const auto t0 = Clock::now();
            operation();
            const auto t1 = Clock::now();
            floor();
            floorTime += Clock::now() - t1;
            operationTime += t1 - t0;
        } else {
            const auto t0 = Clock::now();
            floor();
            const auto t1 = Clock::now();
            operation();
            operationTime += Clock::now() - t1;
            floorTime += t1 - t0;
        }
        operationFirst = !operationFirst;
    }
    const double items = double(state.iterations()) * itemsPerIteration;
    const double scale = unit == TimeUnit::Milliseconds ? 1e6 : 1;
    const std::string suffix = unit == TimeUnit::Milliseconds ? "_ms" : "_ns";
    const double operationValue = std::chrono::duration<double, std::nano>(operationTime).count() / items / scale;
    const double floorValue = std::chrono::duration<double, std::nano>(floorTime).count() / items / scale;
    state.counters["op" + suffix] = operationValue;
    state.counters["floor" + suffix] = floorValue;
    state.counters["ratio"] = floorValue > 0 ? operationValue / floorValue : 0;
}

// RunBesideFloor with the floor of one plain read of the whole file at path.
template <typename Operation>
void RunBesideFileRead(benchmark::State& state, Operation&& operation, const char* path, double itemsPerIteration = 1,
                       TimeUnit unit = TimeUnit::Nanoseconds)
{
    std::vector<char> bytes;
    RunBesideFloor(
        state, std::forward<Operation>(operation),
        [&] {
            ReadWholeFile(path, bytes);
            benchmark::DoNotOptimize(bytes.data());
        },
        itemsPerIteration, unit);
}

}  // namespace zel::bench

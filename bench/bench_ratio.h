#pragma once
// Side by side: every iteration runs an operation and its floor (the least the same work can cost),
// each timed on its own, alternating which goes first so that neither always finds warm caches.
// The times are wall-clock times, so that fsync and every other wait count as a user waits for them;
// the thread's CPU time is given beside them (`*_cpu` counters). The counters give both times per item
// (in the unit named) and the ratio operation / floor of the wall times.
// A hot path runs at two sizes of its data (1x and 10x); `ReportGrowth` then prints beside the larger
// run how much longer one iteration of the operation took than at the smaller size (`growth`, and
// `growth_cpu` by CPU time), so that a cost growing faster than the data shows itself.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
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

using WallClock = std::chrono::steady_clock;

// Wall and CPU time from one start.
class Stopwatch {
public:
    Stopwatch() : wallStart_(WallClock::now()), cpuStart_(ThreadClock::now()) {}
    double WallNs() const { return std::chrono::duration<double, std::nano>(WallClock::now() - wallStart_).count(); }
    double CpuNs() const { return std::chrono::duration<double, std::nano>(ThreadClock::now() - cpuStart_).count(); }

private:
    WallClock::time_point wallStart_;
    std::chrono::time_point<ThreadClock, ThreadClock::duration> cpuStart_;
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

// The wall time of one iteration of the last RunBesideFloor's operation, for ReportGrowth.
inline double& LastOperationNsPerIteration()
{
    static double last = 0;
    return last;
}

// The wall time of one iteration of the last RunBesideFloor's floor: ReportGrowth prints its growth
// beside the operation's, so that a floor dominated by a fixed cost shows itself.
inline double& LastFloorNsPerIteration()
{
    static double last = 0;
    return last;
}

// Its CPU time: on a busy machine the wall time's growth follows the other work, the CPU time's
// still shows a path that grows faster than its data.
inline double& LastOperationCpuNsPerIteration()
{
    static double last = 0;
    return last;
}

// The floor of writing a file: open, one write(2) of the bytes, close.
inline void WriteWholeFile(const char* path, const std::string& bytes)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
}

// The floor of an import of a text file into fixed-size records: the file read in one read(2), each
// line taken by `take` (its bytes and length; false skips it), whose `cut` (line, length, record)
// places the line's fields into the record's text, and all records written in one write(2). Each
// record is recordSize bytes: a little-endian number, a status byte and the text.
template <typename Cut>
void ImportLinesFloor(const char* source, const char* target, std::size_t recordSize, std::vector<char>& bytes,
                      std::string& records, Cut&& cut)
{
    ReadWholeFile(source, bytes);
    records.clear();
    std::int32_t number = 0;
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* lineEnd = eol ? eol : end;
        std::size_t length = std::size_t(lineEnd - p);
        if (length > 0 && p[length - 1] == '\r')
            --length;
        const std::size_t at = records.size();
        records.resize(at + recordSize, ' ');
        char* record = records.data() + at;
        if (cut(p, length, record + 5)) {
            ++number;
            std::memcpy(record, &number, 4);
            record[4] = 0;
        } else {
            records.resize(at);
        }
        p = eol ? eol + 1 : end;
    }
    WriteWholeFile(target, records);
}

// RunBesideFloor where each side first needs data of its own that it consumes (a list to delete
// from): setUp() makes it, untimed, before each run of either side.
template <typename SetUp, typename Operation, typename Floor>
void RunBesideFloorAfterSetUp(benchmark::State& state, SetUp&& setUp, Operation&& operation, Floor&& floor,
                              double itemsPerIteration = 1, TimeUnit unit = TimeUnit::Nanoseconds)
{
    KeepFreedMemory();
    double operationWall = 0;
    double operationCpu = 0;
    double floorWall = 0;
    double floorCpu = 0;
    const auto timed = [&setUp](auto& work, double& wall, double& cpu) {
        setUp();
        const Stopwatch watch;
        work();
        // CPU first: reading the wall clock last keeps the CPU read inside the wall span.
        cpu += watch.CpuNs();
        wall += watch.WallNs();
    };
    bool operationFirst = true;
    for (auto _ : state) {
        if (operationFirst) {
            timed(operation, operationWall, operationCpu);
            timed(floor, floorWall, floorCpu);
        } else {
            timed(floor, floorWall, floorCpu);
            timed(operation, operationWall, operationCpu);
        }
        operationFirst = !operationFirst;
    }
    const double iterations = double(state.iterations());
    const double items = iterations * itemsPerIteration;
    const double scale = unit == TimeUnit::Milliseconds ? 1e6 : 1;
    const std::string suffix = unit == TimeUnit::Milliseconds ? "_ms" : "_ns";
    const double operationValue = operationWall / items / scale;
    const double floorValue = floorWall / items / scale;
    state.counters["op" + suffix] = operationValue;
    state.counters["floor" + suffix] = floorValue;
    state.counters["ratio"] = floorValue > 0 ? operationValue / floorValue : 0;
    state.counters["op_cpu" + suffix] = operationCpu / items / scale;
    state.counters["floor_cpu" + suffix] = floorCpu / items / scale;
    LastOperationNsPerIteration() = iterations > 0 ? operationWall / iterations : 0;
    LastOperationCpuNsPerIteration() = iterations > 0 ? operationCpu / iterations : 0;
    LastFloorNsPerIteration() = iterations > 0 ? floorWall / iterations : 0;
}

template <typename Operation, typename Floor>
void RunBesideFloor(benchmark::State& state, Operation&& operation, Floor&& floor, double itemsPerIteration = 1,
                    TimeUnit unit = TimeUnit::Nanoseconds)
{
    RunBesideFloorAfterSetUp(
        state, [] {}, std::forward<Operation>(operation), std::forward<Floor>(floor), itemsPerIteration, unit);
}

// After RunBesideFloor: records the operation's time per iteration for `family` at `size` (of its
// data) and, when the same family ran at a smaller size before, sets `growth` (this time over that
// one), `floor_growth` (the same of its floor) and `size_x` (this size over that one). Register the
// sizes from small to large. The operation holds when its growth is at most 1.5 times its floor's.
inline void ReportGrowth(benchmark::State& state, const std::string& family, double size)
{
    struct Run {
        double size;
        double ns;
        double cpuNs;
        double floorNs;
    };
    static std::map<std::string, Run> smallest;
    const double ns = LastOperationNsPerIteration();
    const double cpuNs = LastOperationCpuNsPerIteration();
    const double floorNs = LastFloorNsPerIteration();
    // Read once: a benchmark that times its sides itself sets only the operation's time.
    LastFloorNsPerIteration() = 0;
    auto it = smallest.find(family);
    if (it == smallest.end() || size <= it->second.size) {
        smallest[family] = {size, ns, cpuNs, floorNs};
        return;
    }
    state.counters["growth"] = it->second.ns > 0 ? ns / it->second.ns : 0;
    if (it->second.floorNs > 0 && floorNs > 0)
        state.counters["floor_growth"] = floorNs / it->second.floorNs;
    state.counters["growth_cpu"] = it->second.cpuNs > 0 ? cpuNs / it->second.cpuNs : 0;
    state.counters["size_x"] = size / it->second.size;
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

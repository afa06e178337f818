// CPU time for benchmarks on a machine that is busy with other work: a
// single-threaded cost is its thread's CPU time, which other processes do not
// stretch as they stretch the wall time.
#pragma once

#include <ctime>

namespace bench_support {

inline double secondsOf(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The calling thread's CPU time.
inline double threadSeconds() { return secondsOf(CLOCK_THREAD_CPUTIME_ID); }

// The CPU time of every thread of the process.
inline double processSeconds() { return secondsOf(CLOCK_PROCESS_CPUTIME_ID); }

}  // namespace bench_support

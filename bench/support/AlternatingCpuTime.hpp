#pragma once

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace VtBench {

// CPU time of the whole process, every thread included: work spread over threads is counted, as a
// loaded phone would pay for it.
inline double processCpuMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The medians of the CPU time of two cases run one after the other in every iteration, so that a
// change in the machine's load falls on both.
struct AlternatingResult {
    double first = 0;
    double second = 0;
    double ratio() const { return second > 0 ? first / second : 0; }
};

// The same, with `beforeFirst` and `beforeSecond` run untimed ahead of each case: what a case is
// handed by a part of the app it does not measure (a response as the HTTP client delivers it).
template <class First, class Second, class BeforeFirst, class BeforeSecond>
AlternatingResult alternateCpuTime(std::size_t iterations, First&& first, Second&& second,
                                   BeforeFirst&& beforeFirst, BeforeSecond&& beforeSecond) {
    std::vector<double> a, b;
    a.reserve(iterations);
    b.reserve(iterations);
    for (std::size_t i = 0; i < iterations; ++i) {
        beforeFirst();
        const double t0 = processCpuMilliseconds();
        first();
        const double t1 = processCpuMilliseconds();
        beforeSecond();
        const double t2 = processCpuMilliseconds();
        second();
        const double t3 = processCpuMilliseconds();
        a.push_back(t1 - t0);
        b.push_back(t3 - t2);
    }
    return {median(std::move(a)), median(std::move(b))};
}

template <class First, class Second>
AlternatingResult alternateCpuTime(std::size_t iterations, First&& first, Second&& second) {
    return alternateCpuTime(iterations, first, second, [] {}, [] {});
}

}  // namespace VtBench

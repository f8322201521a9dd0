// GCC instruments only with -fsanitize-coverage=trace-pc, which this libFuzzer no longer reads. This
// file (built without instrumentation) turns each traced program counter into a hit of one of the
// 8-bit counters that libFuzzer does read, so the fuzzing stays coverage guided.
#include <cstddef>
#include <cstdint>

namespace GccCoverage {

extern "C" void __sanitizer_cov_8bit_counters_init(std::uint8_t* start, std::uint8_t* stop);

namespace {

constexpr std::size_t counterCount = 1 << 16;
std::uint8_t counters[counterCount];

[[gnu::constructor]] void registerCounters() { __sanitizer_cov_8bit_counters_init(counters, counters + counterCount); }

}  // namespace

extern "C" void __sanitizer_cov_trace_pc() {
    const auto pc = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    const std::size_t slot = (pc ^ (pc >> 16)) & (counterCount - 1);
    counters[slot] = static_cast<std::uint8_t>(counters[slot] + 1);
}

}  // namespace GccCoverage

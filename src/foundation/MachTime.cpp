#include "src/foundation/MachTime.hpp"

#include "platform/concurrency/Clock.hpp"

namespace {

// The timebase of the tick counter. The continuous clock here already counts nanoseconds, so the
// ratio is 1/1; it is still read once per process, in a thread-safe way.
struct Timebase {
    std::uint64_t numerator = 1;
    std::uint64_t denominator = 1;
};

const Timebase& timebase() {
    static const Timebase base{};
    return base;
}

}  // namespace

MachTime MachTime::now() {
    const auto& base = timebase();
    return MachTime{Concurrency::continuousNanoseconds() * base.numerator / base.denominator};
}

#pragma once

#include <cstddef>
#include <utility>

// The allocations a piece of code makes on the calling thread, counted by the replaced global allocator
// of the one test program that links AllocationCount.cpp (its other threads are not counted).
namespace AllocationCount {

struct Tally {
    // Blocks of at least this many bytes are also counted apart.
    std::size_t large = 0;
    std::size_t bytes = 0;
    std::size_t blocks = 0;
    std::size_t largeBytes = 0;
    std::size_t largeBlocks = 0;
};

// Starts counting into `tally`, in place of any open one; `end` stops.
void begin(Tally& tally);
void end();

template <class F>
Tally during(std::size_t large, F&& body) {
    Tally tally;
    tally.large = large;
    begin(tally);
    std::forward<F>(body)();
    end();
    return tally;
}

}  // namespace AllocationCount

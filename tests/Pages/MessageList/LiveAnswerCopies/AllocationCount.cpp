// The global allocator of this test program: malloc and free, as the default one, counting the
// calling thread's blocks while a tally is open. Every replaceable form is defined, so that no block
// is freed by a form this file does not define.
#include "tests/Pages/MessageList/LiveAnswerCopies/AllocationCount.hpp"

#include <cstdlib>
#include <new>

namespace AllocationCount {

namespace {

// Null means this thread is not counting. Being thread-local, it leaves other threads' allocations
// out of an open tally. The tally is borrowed, so it must stay alive until `end`.
thread_local Tally* open = nullptr;

// Runs before the memory is requested, so a failed request is counted too. Frees subtract nothing:
// the sums are of bytes asked for, not bytes still held.
void note(std::size_t n) {
    Tally* tally = open;
    if (!tally) return;
    tally->bytes += n;
    ++tally->blocks;
    // The threshold is inclusive, and large blocks stay in the overall totals as well.
    if (n >= tally->large) {
        tally->largeBytes += n;
        ++tally->largeBlocks;
    }
}

void* allocate(std::size_t n) {
    note(n);
    // malloc(0) may return null, which would pass for a failure here, while operator new must
    // return a non-null pointer even for zero bytes.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t n, std::align_val_t alignment) {
    note(n);
    const auto align = static_cast<std::size_t>(alignment);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 40 bytes at 32 become 71
    // / 32 * 32 = 64, while the tally counts 40.
    const std::size_t rounded = (n + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded ? rounded : align)) return p;
    throw std::bad_alloc();
}

}  // namespace

void begin(Tally& tally) {
    open = &tally;
}

void end() {
    // Tallies do not nest: an outer one replaced by `begin` is not resumed.
    open = nullptr;
}

}  // namespace AllocationCount

using AllocationCount::allocate;
using AllocationCount::allocateAligned;

void* operator new(std::size_t n) {
    return allocate(n);
}
void* operator new[](std::size_t n) {
    return allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    // An exception leaving a noexcept function would terminate the program, so failure becomes
    // null.
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept {
    return operator new(n, tag);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return allocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return allocateAligned(n, a);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return allocateAligned(n, a);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t& tag) noexcept {
    return operator new(n, a, tag);
}

// Blocks from malloc and aligned_alloc are both released by free, which ignores null, so every
// delete form can share it.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

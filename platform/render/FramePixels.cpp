#include "platform/render/FramePixels.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <future>
#include <mutex>

namespace Render::FramePixels {

namespace {

struct Ahead {
    std::mutex mutex;
    int width = 0, height = 0;
    std::future<std::vector<std::uint32_t>> pixels;
};

Ahead& ahead() {
    static Ahead a;
    return a;
}

std::size_t count(int width, int height) {
    return width > 0 && height > 0 ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) : 0;
}

// A screen-sized buffer in 2 MB pages where the system has them to give, its pages faulted in by one
// call before they are first written: a few page faults in place of thousands, for the same memory.
std::vector<std::uint32_t> allocate(std::size_t n) {
    std::vector<std::uint32_t> pixels;
    pixels.reserve(n);
    const auto begin = reinterpret_cast<std::uintptr_t>(pixels.data());
    const auto end = begin + n * sizeof(std::uint32_t);
    constexpr std::uintptr_t hugePage = std::uintptr_t{2} << 20;
    const std::uintptr_t firstHuge = (begin + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t lastHuge = end & ~(hugePage - 1);
    if (lastHuge > firstHuge)
        ::madvise(reinterpret_cast<void*>(firstHuge), lastHuge - firstHuge, MADV_HUGEPAGE);
    // Where the system cannot (an older kernel), the pages fault in one by one as they are cleared.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t last = end & ~(page - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
    pixels.resize(n);
    return pixels;
}

}  // namespace

void prepare(int width, int height) {
    const std::size_t n = count(width, height);
    if (n == 0) return;
    auto& a = ahead();
    std::lock_guard lock(a.mutex);
    a.width = width;
    a.height = height;
    // Value-initialised: every page is written once, on that thread.
    a.pixels = std::async(std::launch::async, [n] { return allocate(n); });
}

std::vector<std::uint32_t> take(int width, int height) {
    std::future<std::vector<std::uint32_t>> made;
    {
        auto& a = ahead();
        std::lock_guard lock(a.mutex);
        if (a.pixels.valid() && a.width == width && a.height == height) made = std::move(a.pixels);
    }
    if (made.valid()) return made.get();
    return allocate(count(width, height));
}

}  // namespace Render::FramePixels

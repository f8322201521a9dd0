#include "platform/render/FramePixels.hpp"

#include <sys/mman.h>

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

// A screen-sized buffer in 2 MB pages where the system has them to give: a few page faults on its
// first touch in place of thousands, for the same memory.
std::vector<std::uint32_t> allocate(std::size_t n) {
    std::vector<std::uint32_t> pixels;
    pixels.reserve(n);
    constexpr std::uintptr_t hugePage = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(pixels.data());
    const std::uintptr_t first = (begin + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t last = (begin + n * sizeof(std::uint32_t)) & ~(hugePage - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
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

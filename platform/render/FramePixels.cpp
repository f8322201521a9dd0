#include "platform/render/FramePixels.hpp"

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

}  // namespace

void prepare(int width, int height) {
    const std::size_t n = count(width, height);
    if (n == 0) return;
    auto& a = ahead();
    std::lock_guard lock(a.mutex);
    a.width = width;
    a.height = height;
    // Value-initialised: every page is written once, on that thread.
    a.pixels = std::async(std::launch::async, [n] { return std::vector<std::uint32_t>(n); });
}

std::vector<std::uint32_t> take(int width, int height) {
    std::future<std::vector<std::uint32_t>> made;
    {
        auto& a = ahead();
        std::lock_guard lock(a.mutex);
        if (a.pixels.valid() && a.width == width && a.height == height) made = std::move(a.pixels);
    }
    if (made.valid()) return made.get();
    return std::vector<std::uint32_t>(count(width, height));
}

}  // namespace Render::FramePixels

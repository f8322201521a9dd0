#include "platform/host/WindowHost.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/MainLoopWait.hpp"
#include "platform/host/HostInput.hpp"
#include "platform/host/KeyboardPanel.hpp"
#include "platform/host/SdlClipboard.hpp"
#include "platform/host/SdlWindow.hpp"
#include "platform/render/FramePixels.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/CGContext.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIKeyInput.hpp"
#include "platform/uikit/UIPasteboard.hpp"
#include "platform/uikit/UIResponder.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIViewPresentation.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace Render {

struct WindowHost::Impl {
    Options options;
    std::unique_ptr<detail::SdlWindow> window;
    detail::HostInput input;
    int width = 0, height = 0;
    double last = -1;
    // The last frame's start, and whether a job ran since it began.
    double lastStart = -1;
    bool changed = false;
    double started = 0;
    bool stopping = false;
    int frames = 0;
    // The frame's pixels, kept from frame to frame: a frame allocates and copies no picture of its own.
    std::vector<std::uint32_t> pixels;
    // The pasteboard's backend before the desktop clipboard took over.
    std::unique_ptr<UIKit::UIPasteboard::Backend> previousPasteboard;

    Impl(const Options& o, std::unique_ptr<detail::SdlWindow> w, int wpx, int hpx)
        : options(o), window(std::move(w)), input(1 / o.windowScale), width(wpx), height(hpx) {}
};

namespace {
// Visible windows from back to front (level, then creation order).
std::vector<UIKit::UIWindow*> windowsByLevel() {
    std::vector<UIKit::UIWindow*> list;
    for (auto* w : UIKit::UIApplication::shared().windows())
        if (!w->isHidden()) list.push_back(w);
    std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->windowLevel < b->windowLevel; });
    return list;
}

bool layerAnimates(const UIKit::CALayer& layer) {
    if (!layer.animationKeys().empty()) return true;
    for (const auto& sub : layer.sublayers())
        if (layerAnimates(*sub)) return true;
    return false;
}

bool viewAnimates(const UIKit::UIView& view) {
    if (view.isHidden()) return false;
    if (layerAnimates(*view.layer())) return true;
    for (const auto& sub : view.subviews())
        if (viewAnimates(*sub)) return true;
    return false;
}

double frameInterval() { return 1.0 / std::max(1, UIKit::UIScreen::main().maximumFramesPerSecond()); }

std::chrono::nanoseconds nanoseconds(double seconds) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

}  // namespace

std::expected<std::unique_ptr<WindowHost>, std::string> WindowHost::open(const Options& options) {
    const UIKit::CGSize size = UIKit::UIScreen::main().size;
    const double scale = options.windowScale > 0 ? options.windowScale : 1;
    const int w = static_cast<int>(std::lround(size.width * scale));
    const int h = static_cast<int>(std::lround(size.height * scale));
    auto window = detail::SdlWindow::open(options.title, w, h);
    if (!window) return std::unexpected(window.error());
    FramePixels::prepare(w, h);
    Options o = options;
    o.windowScale = scale;
    auto impl = std::make_unique<Impl>(o, std::move(*window), w, h);
    impl->previousPasteboard = UIKit::UIPasteboard::general().setBackend(std::make_unique<detail::SdlClipboard>());
    // In the window, animations take their time.
    UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::stepped);
    return std::unique_ptr<WindowHost>(new WindowHost(std::move(impl)));
}

WindowHost::WindowHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WindowHost::~WindowHost() {
    UIKit::UIPasteboard::general().setBackend(std::move(impl_->previousPasteboard));
    // Back to headless timing: whatever still waits completes now.
    UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::immediate);
}

void WindowHost::stop() { impl_->stopping = true; }

void WindowHost::frame(double now) {
    auto& m = *impl_;
    m.lastStart = now;
    m.changed = false;
    const auto windows = windowsByLevel();
    for (const auto& e : m.window->poll()) m.input.handle(e, windows, now);
    if (m.input.quitRequested()) m.stopping = true;
    Concurrency::MainActor::drain();
    // The input method's candidates follow the caret.
    if (auto* input = dynamic_cast<UIKit::UIKeyInput*>(UIKit::UIResponder::currentFirstResponder())) {
        if (const auto caret = input->caretRectInWindow()) {
            const double s = m.options.windowScale;
            m.window->setTextInputRect(static_cast<int>(std::lround(caret->minX() * s)),
                                       static_cast<int>(std::lround(caret->minY() * s)),
                                       static_cast<int>(std::lround(caret->width() * s)),
                                       static_cast<int>(std::lround(caret->height() * s)));
        }
    }
    const double dt = m.last < 0 ? 0 : std::max(0.0, now - m.last);
    m.last = now;
    UIKit::UIAnimationClock::advance(dt);
    UIKit::CADisplayLink::frame(now);
    for (auto* w : windowsByLevel()) w->advanceTouchTime(now);
    if (m.pixels.size() != static_cast<std::size_t>(m.width) * static_cast<std::size_t>(m.height))
        m.pixels = FramePixels::take(m.width, m.height);
    if (!Snapshot::drawWindows(windowsByLevel(), m.options.windowScale, m.pixels.data(), m.width, m.height)) return;
    detail::drawKeyboardPanel(m.pixels, m.width, m.height, m.options.windowScale);
    m.window->present(m.pixels.data(), m.width, m.height);
    ++m.frames;
}

// A frame would look like the last one when no job ran and nothing waits or moves on its own.
bool WindowHost::wantsFrame() const {
    const auto& m = *impl_;
    if (m.lastStart < 0 || m.changed || m.stopping || m.input.touching()) return true;
    if (UIKit::CADisplayLink::activeCount() > 0 || UIKit::UIAnimationClock::pendingCount() > 0 ||
        UIKit::runningPresentationCount() > 0)
        return true;
    if (detail::SdlWindow::hasEvents()) return true;
    for (auto* w : windowsByLevel())
        if (viewAnimates(*w)) return true;
    return false;
}

bool WindowHost::turn() {
    auto& m = *impl_;
    const double interval = frameInterval();
    for (;;) {
        const double now = Concurrency::currentMediaTime();
        if (m.lastStart >= 0 && now < m.lastStart + interval) {
            const auto due = std::chrono::steady_clock::now() + nanoseconds(m.lastStart + interval - now);
            if (Concurrency::MainLoopWait::runUntil(due) > 0)
                m.changed = true;
            continue;
        }
        if (wantsFrame()) {
            frame(now);
            return true;
        }
        // No frame: the animation clock keeps the time all the same, so that an animation begun
        // by the next job starts from now.
        UIKit::UIAnimationClock::advance(m.last < 0 ? 0 : std::max(0.0, now - m.last));
        m.last = now;
        if (Concurrency::MainLoopWait::forJobs(nanoseconds(interval)) == 0) return false;
        m.changed = true;
    }
}

int WindowHost::run() {
    auto& m = *impl_;
    m.started = Concurrency::currentMediaTime();
    while (!m.stopping) {
        turn();
        const double ran = Concurrency::currentMediaTime() - m.started;
        if (m.options.runSeconds && ran >= *m.options.runSeconds) break;
    }
    return m.frames;
}

}  // namespace Render

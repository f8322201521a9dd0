#include "platform/host/WindowHost.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/MainLoopWait.hpp"
#include "platform/foundation/Try.hpp"
#include "platform/host/HostInput.hpp"
#include "platform/host/KeyboardPanel.hpp"
#include "platform/host/PresentedLayout.hpp"
#include "platform/host/SdlClipboard.hpp"
#include "platform/host/SdlWindow.hpp"
#include "platform/render/FramePixels.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/render/ViewPainter.hpp"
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
    // The desktop asked for the window to be drawn again (it was uncovered or shown).
    bool redraw = false;
    double started = 0;
    bool stopping = false;
    int frames = 0;
    // The frame's pixels, kept from frame to frame: a frame allocates and copies no picture of its own,
    // and draws again only where the damage says the views changed.
    std::vector<std::uint32_t> pixels;
    FrameDamage damage;
    std::vector<PixelRect> lastDrawn;
    WindowHost::FrameWork lastWork;
    // The visible windows by level: for a turn's passing look, and for the frame being drawn.
    std::vector<UIKit::UIWindow*> levels, frameWindows;
    // The on-screen keyboard as the last frame drew it: the views under it are drawn anew when it
    // moves, comes or goes.
    std::optional<detail::KeyboardPanelLook> keyboard;
    // The pasteboard's backend before the desktop clipboard took over.
    std::unique_ptr<UIKit::UIPasteboard::Backend> previousPasteboard;

    // Where the desktop's events come from, and the loop's watch on it.
    detail::SdlWindow::EventSource source;
    std::unique_ptr<Concurrency::MainLoopReadable> desktop;
    // A request to end the app from outside (the session ending, a kill) ends the loop as a close does.
    std::unique_ptr<Concurrency::MainLoopReadable> quitRequests;
    std::vector<std::pair<int, struct sigaction>> previousHandlers;
    bool shown = true;
    // Events taken from the desktop and not delivered yet, each with the frame on the screen when it
    // was taken: the one the person was looking at when they acted.
    struct Taken {
        detail::HostEvent event;
        int shownFrame;
    };
    std::vector<Taken> taken;
    // What the last frame drawn shows of the views (frame number `frames`), and the frame before it.
    detail::PresentedLayout onScreen, before;

    Impl(const Options& o, std::unique_ptr<detail::SdlWindow> w, int wpx, int hpx)
        : options(o), window(std::move(w)), input(1 / o.windowScale), width(wpx), height(hpx) {}

    void take(int shownFrame) {
        for (auto& e : window->poll()) taken.push_back({std::move(e), shownFrame});
    }
};

namespace {
// Visible windows from back to front (level, then creation order), into a list kept from turn to turn.
const std::vector<UIKit::UIWindow*>& windowsByLevel(std::vector<UIKit::UIWindow*>& list) {
    list.clear();
    for (auto* w : UIKit::UIApplication::shared().windows())
        if (!w->isHidden()) list.push_back(w);
    std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->windowLevel < b->windowLevel; });
    return list;
}

bool layerAnimates(const UIKit::CALayer& layer) {
    if (layer.hasAnimations()) return true;
    for (const auto& sub : layer.sublayers())
        if (layerAnimates(*sub)) return true;
    return false;
}

bool viewAnimates(const UIKit::UIView& view) {
    if (view.isHidden()) return false;
    if (layerAnimates(view.shownLayer())) return true;
    for (const auto& sub : view.subviews())
        if (viewAnimates(*sub)) return true;
    return false;
}

double frameInterval() { return 1.0 / std::max(1, UIKit::UIScreen::main().maximumFramesPerSecond()); }

// Written by the signal handler, read on the main loop: the only safe way out of a handler.
int quitPipe[2] = {-1, -1};

void onQuitSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(quitPipe[1], &byte, 1);
}

std::chrono::nanoseconds nanoseconds(double seconds) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

}  // namespace

std::expected<std::unique_ptr<WindowHost>, std::string> WindowHost::open(const Options& options) {
    const UIKit::CGSize size = UIKit::UIScreen::main().size;
    const double scale = options.windowScale > 0 ? options.windowScale : 1;
    const int w = static_cast<int>(std::lround(size.width * scale));
    const int h = static_cast<int>(std::lround(size.height * scale));
    auto window = VT_TRY(detail::SdlWindow::open(options.title, w, h));
    FramePixels::prepare(w, h);
    Options o = options;
    o.windowScale = scale;
    auto impl = std::make_unique<Impl>(o, std::move(window), w, h);
    impl->previousPasteboard = UIKit::UIPasteboard::general().setBackend(std::make_unique<detail::SdlClipboard>());
    // The loop sleeps until the desktop has something for it: its connection wakes the loop, which
    // takes the events at once, so that each one is known with the frame it was aimed at.
    impl->source = impl->window->eventSource();
    if (impl->source.kind == detail::SdlWindow::EventSource::Kind::descriptor) {
        auto* raw = impl.get();
        impl->desktop = std::make_unique<Concurrency::MainLoopReadable>(raw->source.descriptor,
                                                                        [raw] { raw->take(raw->frames); });
    }
    if (quitPipe[0] >= 0 || ::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        auto* raw = impl.get();
        impl->quitRequests = std::make_unique<Concurrency::MainLoopReadable>(quitPipe[0], [raw] {
            char bytes[16];
            while (::read(quitPipe[0], bytes, sizeof bytes) > 0) {
            }
            raw->stopping = true;
        });
        struct sigaction action {};
        action.sa_handler = onQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction previous {};
            if (::sigaction(signal, &action, &previous) == 0) impl->previousHandlers.emplace_back(signal, previous);
        }
    }
    // In the window, animations take their time.
    UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::stepped);
    // The screen is drawn at the window's scale while the host shows it.
    UIKit::UIScreen::main().setDrawingScale(scale);
    return std::unique_ptr<WindowHost>(new WindowHost(std::move(impl)));
}

WindowHost::WindowHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WindowHost::~WindowHost() {
    for (const auto& [signal, previous] : impl_->previousHandlers) ::sigaction(signal, &previous, nullptr);
    impl_->quitRequests.reset();
    impl_->desktop.reset();
    UIKit::UIPasteboard::general().setBackend(std::move(impl_->previousPasteboard));
    // Back to headless timing: whatever still waits completes now.
    UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::immediate);
    UIKit::UIScreen::main().setDrawingScale(0);
}

void WindowHost::stop() { impl_->stopping = true; }

void WindowHost::deliverInput(const std::vector<UIKit::UIWindow*>& windows, double now) {
    auto& m = *impl_;
    m.take(m.frames);
    if (m.taken.empty()) return;
    const auto batch = std::exchange(m.taken, {});
    std::vector<detail::HostEvent> events;
    events.reserve(batch.size());
    for (const auto& t : batch) events.push_back(t.event);
    // A touch goes to what is under it only while that is what the person saw there; an event that
    // waited through a long turn finds the views moved, covered or gone, and is dropped.
    m.input.deliver(events, windows, now, [&](std::size_t i, UIKit::CGPoint point, const UIKit::UIView* wheeled) {
        const int seen = batch[i].shownFrame;
        const auto& layout = seen == m.frames ? m.onScreen : m.before;
        if (seen != m.frames && seen != m.frames - 1) return false;
        return wheeled ? layout.showedUnder(*wheeled, point) : layout.sameUnder(windows, point);
    });
    if (m.input.quitRequested()) m.stopping = true;
}

void WindowHost::frame(double now) {
    auto& m = *impl_;
    const std::uint64_t passesBefore = UIKit::UIView::layoutPassCount();
    const unsigned long long masksBefore = ViewPainter::masksPainted();
    m.lastStart = now;
    m.changed = false;
    m.redraw = false;
    deliverInput(windowsByLevel(m.levels), now);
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
    for (auto* w : windowsByLevel(m.levels)) w->advanceTouchTime(now);
    m.input.heldUntil(now);
    if (m.pixels.size() != static_cast<std::size_t>(m.width) * static_cast<std::size_t>(m.height)) {
        m.pixels = FramePixels::take(m.width, m.height);
        m.damage.invalidate();
    }
    const auto& windows = windowsByLevel(m.frameWindows);
    const auto keyboard = detail::keyboardPanelLook(m.height, m.options.windowScale);
    if (keyboard != m.keyboard) m.damage.invalidate();
    m.keyboard = keyboard;
    if (keyboard) m.damage.cover({0, keyboard->top, m.width, m.height - keyboard->top});
    const double scale = m.options.windowScale;
    const DamageRegion region = m.damage.measure(windows, scale, m.width, m.height);
    if (!Snapshot::drawWindows(windows, scale, m.pixels.data(), m.width, m.height, m.damage, region)) return;
    if (!region.isEmpty()) {
        detail::drawKeyboardPanel(m.pixels, m.width, m.height, scale, region.rects);
        // The window takes the moved pixels too.
        std::vector<PixelRect> presented = region.rects;
        for (const auto& shift : region.shifts) presented.push_back(shift.area);
        m.window->present(m.pixels.data(), m.width, m.height, presented);
    }
    m.lastDrawn = region.rects;
    ++m.frames;
    // Touches from now on are aimed at what this frame shows; those that came while it was drawn
    // were aimed at the one before.
    m.before = m.onScreen;
    m.onScreen.record(windows);
    m.lastWork = {m.damage.lastVisited(), UIKit::UIView::layoutPassCount() - passesBefore,
                  ViewPainter::masksPainted() - masksBefore, m.onScreen.lastRecorded()};
    m.take(m.frames - 1);
}

// A frame would look like the last one when no job ran and nothing waits or moves on its own. A
// hidden window draws none.
bool WindowHost::wantsFrame() {
    auto& m = *impl_;
    if (!m.shown) return false;
    if (m.window->takeRedraw()) {
        m.redraw = true;
        m.damage.invalidate();
    }
    if (m.lastStart < 0 || m.changed || m.stopping || m.redraw || m.input.touching() || !m.taken.empty())
        return true;
    if (UIKit::CADisplayLink::runningCount() > 0 || UIKit::UIAnimationClock::pendingCount() > 0 ||
        UIKit::runningPresentationCount() > 0)
        return true;
    for (auto* w : windowsByLevel(m.levels))
        if (viewAnimates(*w)) return true;
    return false;
}

bool WindowHost::turn(std::optional<std::chrono::steady_clock::time_point> until) {
    auto& m = *impl_;
    const double interval = frameInterval();
    const auto passed = [&] { return until && std::chrono::steady_clock::now() >= *until; };
    for (;;) {
        m.take(m.frames);
        const bool shown = m.window->isShown();
        if (shown && !m.shown) {
            // Drawn again, all of it, as it comes back.
            m.changed = true;
            m.damage.invalidate();
        }
        m.shown = shown;
        const double now = Concurrency::currentMediaTime();
        // Within a frame interval of the last frame, the next waits for the interval's end; with
        // nothing to draw, the loop sleeps until something wakes it instead.
        const bool early = m.shown && m.lastStart >= 0 && now < m.lastStart + interval;
        const bool wanted = wantsFrame();
        if (early && wanted) {
            auto due = std::chrono::steady_clock::now() + nanoseconds(m.lastStart + interval - now);
            if (until) due = std::min(due, *until);
            if (Concurrency::MainLoopWait::runUntil(due) > 0) m.changed = true;
            if (passed()) return false;
            continue;
        }
        if (wanted) {
            frame(now);
            return true;
        }
        // A hidden window still takes its input (a close).
        if (!m.taken.empty()) deliverInput(windowsByLevel(m.levels), now);
        if (m.stopping) return false;
        // No frame: the animation clock keeps the time all the same, so that an animation begun
        // by the next job starts from now.
        UIKit::UIAnimationClock::advance(m.last < 0 ? 0 : std::max(0.0, now - m.last));
        m.last = now;
        // Nothing to draw: the loop sleeps until a job, the desktop's next event or the limit. A
        // desktop that cannot wake the loop is looked at every frame, or four times a second while
        // the window is hidden.
        auto deadline = until;
        if (m.source.kind == detail::SdlWindow::EventSource::Kind::polled) {
            const auto look = std::chrono::steady_clock::now() + nanoseconds(m.shown ? interval : 0.25);
            deadline = deadline ? std::min(*deadline, look) : look;
        }
        if (Concurrency::MainLoopWait::forJobs(deadline) > 0) m.changed = true;
        if (passed()) return false;
    }
}

const std::vector<PixelRect>& WindowHost::lastDrawn() const { return impl_->lastDrawn; }

const WindowHost::FrameWork& WindowHost::lastFrameWork() const { return impl_->lastWork; }

int WindowHost::run() {
    auto& m = *impl_;
    m.started = Concurrency::currentMediaTime();
    std::optional<std::chrono::steady_clock::time_point> end;
    if (m.options.runSeconds) end = std::chrono::steady_clock::now() + nanoseconds(*m.options.runSeconds);
    while (!m.stopping) {
        turn(end);
        if (end && std::chrono::steady_clock::now() >= *end) break;
    }
    return m.frames;
}

}  // namespace Render

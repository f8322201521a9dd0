#include "platform/host/SdlWindow.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/concurrency/Clock.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace Render::detail {

namespace {
// The display server's clock (milliseconds in 32 bits, from its own start) on the media clock. An
// event is taken after it happened: the one taken soonest gives the distance between the clocks.
struct ServerClock {
    bool started = false;
    std::uint32_t lastRaw = 0;
    std::int64_t milliseconds = 0;  // counted on past the wrap of the 32 bits
    double offset = 0;
    double map(unsigned long time, double takenAt) {
        const auto raw = static_cast<std::uint32_t>(time);
        if (started) milliseconds += static_cast<std::int32_t>(raw - lastRaw);
        else milliseconds = raw;
        lastRaw = raw;
        const double server = static_cast<double>(milliseconds) / 1000;
        offset = started ? std::min(offset, takenAt - server) : takenAt - server;
        started = true;
        return server + offset;
    }
};
}  // namespace

struct SdlWindow::Handles {
    SDL_Window* window = nullptr;
    // The surface the last frame went to: a new one (after the desktop remade it) is filled whole.
    SDL_Surface* shown = nullptr;
    int width = 0, height = 0;
    bool redraw = false;
    ServerClock serverClock;
    ~Handles() {
        if (window) SDL_DestroyWindow(window);
        SDL_StopTextInput();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {
// The GL driver that the desktop's video loads keeps allocations for the life of the process,
// which the leak checker would report at exit; it has no symbols to suppress them by.
struct ScopedLeakCheckPause {
#if defined(__SANITIZE_ADDRESS__)
    ScopedLeakCheckPause() { __lsan_disable(); }
    ~ScopedLeakCheckPause() { __lsan_enable(); }
#endif
};
}  // namespace

std::expected<std::unique_ptr<SdlWindow>, std::string> SdlWindow::open(const std::string& title, int width, int height) {
    [[maybe_unused]] const ScopedLeakCheckPause pause;
    // Frames are drawn by cairo on the processor: the window only shows them. The window's own
    // surface on the display server's image transfer does that without a GL driver, whose software
    // rasteriser would start a thread per core and hold tens of megabytes for a copy of pixels, and
    // sends only the parts of a frame that changed.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::unexpected(std::string(SDL_GetError()));
    auto h = std::make_unique<Handles>();
    h->width = width;
    h->height = height;
    h->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    if (!h->window) return std::unexpected(std::string(SDL_GetError()));
    if (!SDL_GetWindowSurface(h->window)) return std::unexpected(std::string(SDL_GetError()));
    // The input method draws its own candidate window.
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_StartTextInput();
    // The display server's own events come along: they carry the time each input happened.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(h)));
}

SdlWindow::SdlWindow(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}
SdlWindow::~SdlWindow() = default;

namespace {
// The display server's event that SDL announces ahead of the events it makes from it: which kind of
// input it was and when it happened, on the media clock.
struct ServerStamp {
    HostEvent::Kind kind;  // mouseDown stands for wheel turns too, key for text and composition
    double time;
    bool stamps(HostEvent::Kind made) const {
        using K = HostEvent::Kind;
        if (kind == K::mouseDown) return made == K::mouseDown || made == K::wheel;
        if (kind == K::key) return made == K::key || made == K::text || made == K::editing;
        return made == kind;
    }
};

std::optional<ServerStamp> serverStamp([[maybe_unused]] const SDL_SysWMmsg& message,
                                       [[maybe_unused]] ServerClock& clock, [[maybe_unused]] double takenAt) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (message.subsystem != SDL_SYSWM_X11) return std::nullopt;
    const XEvent& x = message.msg.x11.event;
    using K = HostEvent::Kind;
    switch (x.type) {
        case ButtonPress: return ServerStamp{K::mouseDown, clock.map(x.xbutton.time, takenAt)};
        case ButtonRelease: return ServerStamp{K::mouseUp, clock.map(x.xbutton.time, takenAt)};
        case MotionNotify: return ServerStamp{K::mouseMove, clock.map(x.xmotion.time, takenAt)};
        case EnterNotify:
        case LeaveNotify: return ServerStamp{K::mouseMove, clock.map(x.xcrossing.time, takenAt)};
        case KeyPress: return ServerStamp{K::key, clock.map(x.xkey.time, takenAt)};
        default: return std::nullopt;
    }
#else
    return std::nullopt;
#endif
}
}  // namespace

std::vector<HostEvent> SdlWindow::poll() {
    std::vector<HostEvent> events;
    SDL_PumpEvents();
    // The clocks as the events are taken; SDL stamps an event with its own clock when it queues it.
    const double takenAt = Concurrency::currentMediaTime();
    const Uint32 ticks = SDL_GetTicks();
    // The display server's event that the events from here on were made from.
    std::optional<ServerStamp> stamp;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        if (e.type == SDL_SYSWMEVENT) {
            stamp = e.syswm.msg ? serverStamp(*e.syswm.msg, handles_->serverClock, takenAt) : std::nullopt;
            continue;
        }
        HostEvent h;
        switch (e.type) {
            case SDL_QUIT: h.kind = HostEvent::Kind::quit; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED)
                    handles_->redraw = true;
                continue;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) continue;
                h.kind = e.type == SDL_MOUSEBUTTONDOWN ? HostEvent::Kind::mouseDown : HostEvent::Kind::mouseUp;
                h.button = e.button.button == SDL_BUTTON_RIGHT ? HostEvent::Button::secondary
                                                                : HostEvent::Button::primary;
                h.x = e.button.x;
                h.y = e.button.y;
                break;
            case SDL_MOUSEMOTION:
                h.kind = HostEvent::Kind::mouseMove;
                h.x = e.motion.x;
                h.y = e.motion.y;
                break;
            case SDL_MOUSEWHEEL:
                h.kind = HostEvent::Kind::wheel;
                h.x = e.wheel.preciseX;
                h.y = e.wheel.preciseY;
                break;
            case SDL_TEXTINPUT:
                h.kind = HostEvent::Kind::text;
                h.text = e.text.text;
                break;
            case SDL_TEXTEDITING:
                h.kind = HostEvent::Kind::editing;
                h.text = e.edit.text;
                h.start = e.edit.start;
                h.length = e.edit.length;
                break;
            case SDL_KEYDOWN: {
                h.kind = HostEvent::Kind::key;
                const Uint16 mod = e.key.keysym.mod;
                h.shift = (mod & KMOD_SHIFT) != 0;
                h.command = (mod & (KMOD_CTRL | KMOD_GUI)) != 0;
                h.alternate = (mod & KMOD_ALT) != 0;
                const SDL_Keycode sym = e.key.keysym.sym;
                switch (sym) {
                    case SDLK_BACKSPACE: h.key = HostEvent::Key::backspace; break;
                    case SDLK_DELETE: h.key = HostEvent::Key::deleteForward; break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER: h.key = HostEvent::Key::enter; break;
                    case SDLK_LEFT: h.key = HostEvent::Key::left; break;
                    case SDLK_RIGHT: h.key = HostEvent::Key::right; break;
                    case SDLK_UP: h.key = HostEvent::Key::up; break;
                    case SDLK_DOWN: h.key = HostEvent::Key::down; break;
                    case SDLK_HOME: h.key = HostEvent::Key::home; break;
                    case SDLK_END: h.key = HostEvent::Key::end; break;
                    case SDLK_ESCAPE: h.key = HostEvent::Key::escape; break;
                    default:
                        // Letters and digits matter only as shortcuts: typed text comes as text input.
                        if (!h.command || !((sym >= SDLK_a && sym <= SDLK_z) || (sym >= SDLK_0 && sym <= SDLK_9)))
                            continue;
                        h.key = HostEvent::Key::character;
                        h.text = std::string(1, static_cast<char>(sym));
                        break;
                }
                break;
            }
            default: continue;
        }
        if (stamp && stamp->stamps(h.kind)) {
            h.time = stamp->time;
        } else {
            const auto queuedFor = static_cast<std::int32_t>(ticks - e.common.timestamp);
            h.time = takenAt - static_cast<double>(std::max(0, queuedFor)) / 1000;
        }
        events.push_back(std::move(h));
    }
    return events;
}

void SdlWindow::present(const std::uint32_t* pixels, int width, int height,
                        const std::vector<PixelRect>& changed) {
    if (width != handles_->width || height != handles_->height) return;
    SDL_Surface* surface = SDL_GetWindowSurface(handles_->window);
    if (!surface || surface->w != width || surface->h != height) return;
    // The surface keeps the frame before: only what changed is copied into it and sent.
    std::vector<SDL_Rect> rects;
    if (surface != std::exchange(handles_->shown, surface))
        rects.push_back({0, 0, width, height});
    else
        for (const auto& [x, y, w, h] : changed)
            if (x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= width && y + h <= height) rects.push_back({x, y, w, h});
    if (rects.empty()) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    auto* target = static_cast<std::uint8_t*>(surface->pixels);
    for (const auto& r : rects)
        SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888, pixels + static_cast<std::size_t>(r.y) * width + r.x,
                          width * 4, surface->format->format,
                          target + static_cast<std::size_t>(r.y) * surface->pitch +
                              static_cast<std::size_t>(r.x) * surface->format->BytesPerPixel,
                          surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurfaceRects(handles_->window, rects.data(), static_cast<int>(rects.size()));
}

void SdlWindow::setTextInputRect(int x, int y, int width, int height) {
    SDL_Rect rect{x, y, width, height};
    SDL_SetTextInputRect(&rect);
}

SdlWindow::EventSource SdlWindow::eventSource() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
        return {EventSource::Kind::none, -1};
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(handles_->window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display)
        return {EventSource::Kind::descriptor, ConnectionNumber(info.info.x11.display)};
#endif
    return {EventSource::Kind::polled, -1};
}

bool SdlWindow::takeRedraw() {
    return std::exchange(handles_->redraw, false);
}

bool SdlWindow::isShown() const {
    return (SDL_GetWindowFlags(handles_->window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

}  // namespace Render::detail

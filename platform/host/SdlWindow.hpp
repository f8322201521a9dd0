#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/FrameDamage.hpp"

namespace Render::detail {

// What the host gets from the desktop, independent of SDL's types.
struct HostEvent {
    // editing: an input method's composition (text, with the cursor at start and length selected,
    // both in code points).
    enum class Kind { quit, mouseDown, mouseMove, mouseUp, wheel, text, editing, key };
    // character: a letter or digit key, lower case, in text.
    enum class Key {
        other, backspace, deleteForward, enter, left, right, up, down, home, end, escape, character
    };
    // The mouse button of a press or release.
    enum class Button { primary, secondary };
    Kind kind = Kind::quit;
    double x = 0, y = 0;  // window pixels, or wheel steps
    Button button = Button::primary;
    std::string text;
    int start = 0, length = 0;
    Key key = Key::other;
    // Held with the key. Control and the system key both count as command, the desktop's way.
    bool shift = false, command = false, alternate = false;
    // When it happened, on the media clock; none: when it is delivered. Input waits in the queue
    // while a frame is drawn or a job runs, so the time it is taken says little of how long a
    // press lasted.
    std::optional<double> time;
};

// The SDL window, its renderer and its streaming texture (RAII over SDL's handles).
class SdlWindow {
public:
    static std::expected<std::unique_ptr<SdlWindow>, std::string> open(const std::string& title, int width, int height);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Events waiting now (does not block).
    std::vector<HostEvent> poll();
    // Where the desktop's events come from: a descriptor the loop can sleep on (the display
    // server's connection), none at all (a driver without a desktop), or a source that has to be
    // looked at now and then.
    struct EventSource {
        enum class Kind { descriptor, none, polled };
        Kind kind = Kind::polled;
        int descriptor = -1;
    };
    EventSource eventSource() const;
    // Shown on the desktop: neither hidden nor minimised.
    bool isShown() const;
    // Whether the desktop asked, in the events taken so far, for the window to be drawn again (it
    // was shown, exposed or restored); the request is taken.
    bool takeRedraw();
    // Shows one frame of 32-bit ARGB pixels of the window's size; only the rectangles given
    // differ from the frame before.
    void present(const std::uint32_t* pixels, int width, int height, const std::vector<PixelRect>& changed);
    // Where the input method shows its candidates, in window pixels.
    void setTextInputRect(int x, int y, int width, int height);

private:
    struct Handles;
    explicit SdlWindow(std::unique_ptr<Handles> handles);
    std::unique_ptr<Handles> handles_;
};

}  // namespace Render::detail

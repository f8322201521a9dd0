#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace Render::detail {

// What the host gets from the desktop, independent of SDL's types.
struct HostEvent {
    enum class Kind { quit, mouseDown, mouseMove, mouseUp, wheel, text, key };
    enum class Key { other, backspace, enter, left, right, escape };
    Kind kind = Kind::quit;
    double x = 0, y = 0;  // window pixels, or wheel steps
    std::string text;
    Key key = Key::other;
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
    // Shows one frame of 32-bit ARGB pixels of the window's size.
    void present(const std::uint32_t* pixels, int width, int height);
    static void delay(double seconds);

private:
    struct Handles;
    explicit SdlWindow(std::unique_ptr<Handles> handles);
    std::unique_ptr<Handles> handles_;
};

}  // namespace Render::detail

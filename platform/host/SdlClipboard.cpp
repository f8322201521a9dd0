/*
 * Reads and writes the desktop's clipboard through SDL, giving nullopt when there is no text to be
 * had.
 */
#include "platform/host/SdlClipboard.hpp"

#include <SDL.h>

#include <memory>

namespace Render::detail {

std::optional<std::string> SdlClipboard::string() const {
    if (!SDL_HasClipboardText()) return std::nullopt;
    // SDL allocates this buffer and the caller must release it with SDL_free.
    const std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), &SDL_free);
    if (!text) return std::nullopt;
    return std::string(text.get());
}

void SdlClipboard::setString(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

}  // namespace Render::detail

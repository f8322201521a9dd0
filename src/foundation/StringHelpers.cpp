#include "src/foundation/StringHelpers.hpp"

std::optional<std::string> lastDotComponent(std::string_view text) {
    std::optional<std::string> last;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t dot = text.find('.', start);
        const std::string_view piece = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!piece.empty()) last = std::string(piece);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return last;
}

/*
 * Converts statuses to and from the names they are stored under; an unknown name gives nullopt.
 */
#include "platform/photos/PHAuthorizationStatus.hpp"

#include <array>

namespace Photos {

namespace {
// Indexed by the enum's value in both directions, so the order must match the enum's declaration.
constexpr std::array<std::string_view, 5> rawValues{"notDetermined", "restricted", "denied", "authorized",
                                                    "limited"};
}  // namespace

std::string_view toRaw(PHAuthorizationStatus status) {
    return rawValues[static_cast<std::size_t>(status)];
}

std::optional<PHAuthorizationStatus> authorizationStatusFromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < rawValues.size(); ++i)
        if (rawValues[i] == raw) return static_cast<PHAuthorizationStatus>(i);
    return std::nullopt;
}

}  // namespace Photos

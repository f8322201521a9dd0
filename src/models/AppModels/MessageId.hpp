#pragma once

#include <cstdint>
#include <limits>

namespace AppModels {

// Message ids: the virtual root has the lowest value and its parent the highest; a local id (a message
// the service has not confirmed yet) lies above the lowest value and below -1; every other value is a
// service id.
using MessageId = std::int64_t;

inline constexpr MessageId rootMessageId = std::numeric_limits<MessageId>::min();
inline constexpr MessageId rootParentMessageId = std::numeric_limits<MessageId>::max();

// id + 1, as unsigned with wrap-around, is at least 2^63 + 2.
constexpr bool isLocalMessageId(MessageId id) {
    return static_cast<std::uint64_t>(id) + 1u >= (std::uint64_t{1} << 63) + 2u;
}

}  // namespace AppModels

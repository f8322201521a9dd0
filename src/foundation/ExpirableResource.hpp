#pragma once

#include "src/foundation/MachTime.hpp"

#include <concepts>

// A resource with an expiry: after expiredAt it must not be handed out.
// AppModels::ChallengResponse and AccountContext::PrefetchedSession conform through their field.
template <class R>
concept ExpirableResource = requires(const R& r) {
    { r.expiredAt } -> std::convertible_to<MachTime>;
};

#pragma once

#include "platform/concurrency/Task.hpp"
#include "src/foundation/PublishedRef.hpp"
#include "src/network/BizResponseError.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace Sse {

// What stopping one attempt means: usually a soft stop request for its answer. It fails with the
// request's error.
using StopResult = std::expected<void, Http::BizResponseError>;
using StopAction = std::function<Concurrency::Task<StopResult>()>;
// The stop holder of an attempt: none while there is nothing to stop. Holders subscribe to it to
// know whether a stop is offered.
using StopHolder = PublishedRef<std::optional<StopAction>>;

inline std::shared_ptr<StopHolder> makeStopHolder(std::optional<StopAction> action = std::nullopt) {
    return std::make_shared<StopHolder>(std::move(action));
}

}  // namespace Sse

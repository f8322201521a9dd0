/*
 * Runs the attempt's stop action, ignoring calls made while one is pending.
 */
#include "src/chat/PreSendStream.hpp"

namespace Sse {

void PreSendStream::stop() {
    const auto action = stopBlock->value();
    if (!action || isStopping) return;
    isStopping = true;
    // The captured pointer keeps this object alive until the action ends.
    Concurrency::spawnOnMainActor([action = *action, self = shared_from_this()]() -> Concurrency::Task<void> {
        (void)co_await action();
        self->isStopping = false;
    });
}

}  // namespace Sse

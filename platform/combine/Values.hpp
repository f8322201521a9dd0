#pragma once

#include "platform/combine/Publisher.hpp"
#include "platform/concurrency/AsyncStream.hpp"

#include <memory>

namespace Combine {

// publisher.values: the publisher's values as an asynchronous sequence. It subscribes at once (a
// current-value subject's value is the first element), buffers without limit, ends when the
// publisher completes (a failure ends it too), and cancels the subscription when the consumer's
// task is cancelled or the stream is dropped.
template <class Output, class Failure>
Concurrency::AsyncStream<Output> values(const Publisher<Output, Failure>& publisher) {
    using Stream = Concurrency::AsyncStream<Output>;
    auto [stream, continuation] = Stream::makeStream();
    auto subscription = std::make_shared<AnyCancellable>();
    continuation.onTermination([subscription](typename Stream::Termination) { subscription->cancel(); });
    *subscription = publisher.sink([continuation](const Completion<Failure>&) { continuation.finish(); },
                                   [continuation](const Output& v) { continuation.yield(v); });
    return std::move(stream);
}

}  // namespace Combine

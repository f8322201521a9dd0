#pragma once

#include "src/foundation/AsyncFunction.hpp"

#include <functional>
#include <memory>

// Turns a closure into an AsyncFunction: exec(input) returns what block returns.
// The block is shared by copies, so a task started from it stays valid while any copy lives.
template <class InputT, class OutputT, class FailureT>
struct NormalAsyncFunction {
    using Input = InputT;
    using Output = OutputT;
    using Failure = FailureT;
    using Result = std::expected<Output, Failure>;
    using Block = std::function<Concurrency::Task<Result>(Input)>;

    explicit NormalAsyncFunction(Block block) : block(std::make_shared<const Block>(std::move(block))) {}

    Concurrency::Task<Result> exec(Input input) const {
        // Keeps the block alive for the whole call, also when this copy goes away meanwhile.
        const auto keep = block;
        co_return co_await (*keep)(std::move(input));
    }

    std::shared_ptr<const Block> block;
};

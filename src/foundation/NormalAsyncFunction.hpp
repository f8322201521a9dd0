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

    // Not a coroutine itself: the task it returns starts later and must not read this wrapper then.
    Concurrency::Task<Result> exec(Input input) const { return run(block, std::move(input)); }

    std::shared_ptr<const Block> block;

private:
    // The block is held by the task for the whole call, also when every wrapper is gone meanwhile.
    static Concurrency::Task<Result> run(std::shared_ptr<const Block> keep, Input input) {
        co_return co_await (*keep)(std::move(input));
    }
};

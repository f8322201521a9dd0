/*
 * Splits text at dots and counts characters without blocking the caller.
 */
#include "src/foundation/StringHelpers.hpp"

#include "platform/concurrency/CheckedContinuation.hpp"
#include "platform/concurrency/Executor.hpp"
#include "src/Markdown/CharacterCount.hpp"

std::optional<std::string> lastDotComponent(std::string_view text) {
    std::optional<std::string> last;
    std::size_t start = 0;
    // Equality is allowed because a trailing dot puts start at the size, where substr is still
    // valid. For "a.b." the last piece is empty, so "b" stays the result.
    while (start <= text.size()) {
        const std::size_t dot = text.find('.', start);
        const std::string_view piece = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!piece.empty()) last = std::string(piece);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return last;
}

Concurrency::Task<std::int64_t> asyncCount(std::string text) {
    using Continuation = Concurrency::CheckedContinuation<std::int64_t>;
    // Mutable, so that the text can be moved on into the pool job; a const capture would be copied
    // instead. The job owns its text and resumes the continuation once.
    auto body = [text = std::move(text)](Continuation continuation) mutable {
        Concurrency::globalExecutor()->post([text = std::move(text), continuation] {
            continuation.resume(static_cast<std::int64_t>(CharacterCount::count(text)));
        });
    };
    co_return co_await Concurrency::withCheckedContinuation<std::int64_t>("asyncCount()", std::move(body));
}

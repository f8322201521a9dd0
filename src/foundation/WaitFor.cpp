/*
 * Pulls values from a Bool publisher one by one, skipping unwanted ones, until the wanted value
 * arrives or the stream ends, which gives the error.
 */
#include "src/foundation/WaitFor.hpp"

#include "platform/combine/Values.hpp"

Concurrency::Task<std::expected<bool, WaitForError>> waitFor(Combine::Publisher<bool, Combine::Never> publisher,
                                                             bool wanted) {
    auto values = Combine::values(publisher);
    for (;;) {
        const auto next = co_await values.next();
        if (!next) break;
        if (*next == wanted) co_return *next;
    }
    co_return std::unexpected(WaitForError{});
}

/*
 * Numbers new trees from one atomic counter, so concurrent callers get different ids.
 */
#include "src/Markdown/MarkupRootId.hpp"

#include <atomic>

namespace {
std::atomic<uint64_t> rootIdCounter{0};
}

uint64_t cmarkup_increment_and_get_unique_id() {
    // `fetch_add` returns the value before the addition, 0 at first, hence the + 1.
    return rootIdCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

#pragma once

#include "platform/json/JSONNode.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace AppModels::Request {

// One page of the conversation list. The list runs pinned first, then the others, each newest
// first; a cursor is a position in that order.
struct ChatSessionFetchPage {
    struct Cursor {
        double updatedAt = 0;  // seconds since 1970
        bool pinned = false;

        // Its own coding, under "updatedAt" and "pinned"; the page query does not use it.
        std::string jsonText() const;
        static Cursor decode(const Foundation::JSONNode& node);
        friend bool operator==(const Cursor&, const Cursor&) = default;
    };

    std::optional<Cursor> lteCursor;
    std::optional<Cursor> gteCursor;
    std::optional<std::int64_t> count;

    // The query as a JSON object of texts: "lte_cursor.pinned", "lte_cursor.updated_at",
    // "gte_cursor.pinned", "gte_cursor.updated_at" and "count", each only when it has a value.
    std::string queryParameters() const;
};

}  // namespace AppModels::Request

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "src/models/DBModel/ColumnValue.hpp"
#include "src/models/DBModel/TableDeclaration.hpp"

namespace DBModel {

// One row of a user's conversation list.
struct Session {
    std::string id;
    std::string title;
    bool pinned = false;
    double createdAt = 0;
    double updatedAt = 0;
    std::optional<std::int64_t> cacheVersion;
    std::optional<std::int64_t> currentMessageId;
    std::optional<std::int64_t> schemaVersion;  // absent while no messages are stored
    std::int64_t seqId = 0;

    static const TableDeclaration& tableDeclaration();
    std::vector<ColumnValue> columnValues() const;
    static std::optional<Session> fromColumns(std::span<const ColumnValue> columns);
};

}  // namespace DBModel

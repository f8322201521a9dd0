/*
 * Maps a session to and from a nine-value database row. The declaration, the writer and the reader
 * share one column order by position alone, so a change to one must be made in all three.
 */
#include "src/models/DBModel/Session.hpp"

namespace DBModel {

const TableDeclaration& Session::tableDeclaration() {
    using T = TableDeclaration::ColumnType;
    static const TableDeclaration declaration{{
        {"id", T::text},
        {"title", T::text},
        {"pinned", T::integer},
        {"createdAt", T::real},
        {"updatedAt", T::real},
        {"cacheVersion", T::integer},
        {"currentMessageId", T::integer},
        {"schemaVersion", T::integer},
        {"seqId", T::integer},
    }};
    return declaration;
}

std::vector<ColumnValue> Session::columnValues() const {
    std::vector<ColumnValue> row;
    row.reserve(9);
    row.emplace_back(id);
    row.emplace_back(title);
    row.emplace_back(std::int64_t{pinned});
    row.emplace_back(createdAt);
    row.emplace_back(updatedAt);
    // An unset optional is stored as NULL and not as 0, so zero remains a real value.
    row.push_back(optionalColumn(cacheVersion));
    row.push_back(optionalColumn(currentMessageId));
    row.push_back(optionalColumn(schemaVersion));
    row.emplace_back(seqId);
    return row;
}

std::optional<Session> Session::fromColumns(std::span<const ColumnValue> c) {
    if (c.size() != 9) return std::nullopt;
    const auto id = textColumn(c[0]);
    const auto title = textColumn(c[1]);
    const auto pinned = boolColumn(c[2]);
    // Goes through realColumn, so a time stored as the integer 5 loads as 5.0.
    const auto createdAt = realColumn(c[3]);
    const auto updatedAt = realColumn(c[4]);
    const auto seqId = integerColumn(c[8]);
    if (!id || !title || !pinned || !createdAt || !updatedAt || !seqId) return std::nullopt;
    Session s;
    s.id = *id;
    s.title = *title;
    s.pinned = *pinned;
    s.createdAt = *createdAt;
    s.updatedAt = *updatedAt;
    // These three columns are left out of the check above: NULL, or a value that is not an
    // integer, loads as nullopt and does not refuse the row.
    s.cacheVersion = integerColumn(c[5]);
    s.currentMessageId = integerColumn(c[6]);
    s.schemaVersion = integerColumn(c[7]);
    s.seqId = *seqId;
    return s;
}

}  // namespace DBModel

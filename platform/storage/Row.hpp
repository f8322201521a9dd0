#pragma once

#include "platform/storage/DatabaseError.hpp"
#include "platform/storage/RowReader.hpp"
#include "platform/storage/RowWriter.hpp"
#include "platform/storage/TableDeclaration.hpp"

#include <concepts>
#include <expected>

namespace Storage {

// A row type lists its columns once and reads and writes itself in that order:
//
//     struct Note {
//         std::string id;
//         std::optional<std::int64_t> stars;
//         static const TableDeclaration& declaration() {
//             static const TableDeclaration d({{"id", ColumnType::text}, {"stars", ColumnType::integer}}, "id");
//             return d;
//         }
//         void write(RowWriter& w) const { w.add(id).add(stars); }
//         static std::expected<Note, DatabaseError> read(RowReader& r) {
//             Note n{r.text(), r.optionalInteger()};
//             return r.finish(std::move(n));
//         }
//     };
template <class R>
concept Row = requires(const R& row, RowWriter& writer, RowReader& reader) {
    { R::declaration() } -> std::same_as<const TableDeclaration&>;
    row.write(writer);
    { R::read(reader) } -> std::same_as<std::expected<R, DatabaseError>>;
};

}  // namespace Storage

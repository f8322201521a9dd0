#pragma once

#include "src/Markdown/SourceName.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// A position in a Markdown source: line and column count from 1, the column in UTF-8 bytes.
// `source` is the URL of the document the text came from, absent unless the parse was given one.
struct SourceLocation {
    int64_t line = 1;
    int64_t column = 1;
    SourceName source;

    SourceLocation() = default;
    SourceLocation(int64_t line, int64_t column, SourceName source = std::nullopt)
        : line(line), column(column), source(std::move(source)) {}

    // Equal only when line, column and source are all equal.
    friend bool operator==(const SourceLocation&, const SourceLocation&) = default;

    // Ordered by line, then column; the source plays no part, so locations of two
    // sources can be neither equal nor ordered.
    friend bool operator<(const SourceLocation& a, const SourceLocation& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    }
    friend bool operator>(const SourceLocation& a, const SourceLocation& b) { return b < a; }
    friend bool operator<=(const SourceLocation& a, const SourceLocation& b) { return !(b < a); }
    friend bool operator>=(const SourceLocation& a, const SourceLocation& b) { return !(a < b); }

    // "path:line:column", or "line:column" when there is no source or its path is empty.
    std::string description() const;

    // The path of `source`, empty when there is none.
    std::string sourcePath() const;
};

template <>
struct std::hash<SourceLocation> {
    std::size_t operator()(const SourceLocation& location) const noexcept;
};

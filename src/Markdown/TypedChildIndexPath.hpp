#pragma once

#include "src/Markdown/RawMarkupKind.hpp"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

// A descendant named by child positions; each step may also name the node type expected there
// (by the kind of that type, e.g. `Paragraph::kind`).
class TypedChildIndexPath {
  public:
    struct Element {
        Element(int64_t index, std::optional<RawMarkupKind> expectedType)
            : index(index), expectedType(expectedType) {}

        int64_t index;
        std::optional<RawMarkupKind> expectedType;  // absent: any node is accepted

        friend bool operator==(const Element&, const Element&) = default;
    };

    TypedChildIndexPath() = default;
    explicit TypedChildIndexPath(std::vector<Element> elements) : elements(std::move(elements)) {}
    // From a list of (index, node type or none) pairs, in order.
    TypedChildIndexPath(std::initializer_list<Element> pairs) : elements(pairs) {}

    std::vector<Element> elements;

    // A random-access collection of the steps, positions as in an array.
    int64_t startIndex() const { return 0; }
    int64_t endIndex() const { return static_cast<int64_t>(elements.size()); }
    int64_t count() const { return endIndex(); }
    bool isEmpty() const { return elements.empty(); }
    const Element& operator[](int64_t position) const;
    int64_t indexAfter(int64_t position) const { return position + 1; }
    int64_t indexBefore(int64_t position) const { return position - 1; }
    int64_t indexOffsetBy(int64_t position, int64_t distance) const { return position + distance; }
    // None when the move would pass `limit`: in the direction of travel, at or after the start and before the
    // target.
    std::optional<int64_t> indexOffsetBy(int64_t position, int64_t distance, int64_t limit) const;
    int64_t distance(int64_t from, int64_t to) const { return to - from; }
    auto begin() const { return elements.begin(); }
    auto end() const { return elements.end(); }

    friend bool operator==(const TypedChildIndexPath&, const TypedChildIndexPath&) = default;
};

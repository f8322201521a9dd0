#pragma once

#include <compare>
#include <cstddef>
#include <functional>

namespace UIKit {

// A position in a sectioned list: the section and the row (tables) or item (collections).
struct IndexPath {
    int section = 0;
    int item = 0;
    int row() const { return item; }
    static IndexPath forRow(int row, int section) { return {section, row}; }
    static IndexPath forItem(int item, int section) { return {section, item}; }
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

}  // namespace UIKit

template <>
struct std::hash<UIKit::IndexPath> {
    std::size_t operator()(const UIKit::IndexPath& p) const noexcept {
        return std::hash<long long>()((static_cast<long long>(p.section) << 32) ^ static_cast<unsigned>(p.item));
    }
};

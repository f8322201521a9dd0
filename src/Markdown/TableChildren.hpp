#pragma once

#include "src/Markdown/ContainerChildren.hpp"
#include "src/Markdown/Markup.hpp"
#include "src/Markdown/MarkupStop.hpp"

#include <string_view>
#include <vector>

// Child handling shared by the row-like table nodes and the table body.
namespace TableChildren {

// The children, stopping unless each is of `kind` (typed arguments always are).
inline std::vector<RawMarkupPtr> checked(std::vector<RawMarkupPtr> children, RawMarkupKind kind,
                                         std::string_view file) {
    for (const auto& child : children)
        if (child->data().kind() != kind)
            markupStop(file, "Expected a " + std::string(rawMarkupKindName(kind)) + " child but got " +
                                 child->data().description());
    return children;
}

template <class Node>
std::vector<Node> childrenAs(const Markup& parent) {
    std::vector<Node> nodes;
    for (const auto& child : parent.children()) nodes.push_back(Node(child->_data));
    return nodes;
}

// The raw children with those at [lower, upper) replaced by `incoming`; a range outside 0 ... childCount
// breaks the caller's precondition.
template <class Node>
std::vector<RawMarkupPtr> replacing(const Markup& parent, int64_t lower, int64_t upper,
                                    const std::vector<Node>& incoming, std::string_view file) {
    auto children =
        ContainerChildren::replacingRange(parent, lower, upper, MarkupChildSupport::rawNodes(incoming));
    if (!children) markupStop(file, "Child range out of bounds");
    return std::move(*children);
}

}  // namespace TableChildren

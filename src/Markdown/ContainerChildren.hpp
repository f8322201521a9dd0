#pragma once

#include "platform/foundation/Try.hpp"
#include "src/Markdown/ContainerEditError.hpp"
#include "src/Markdown/Markup.hpp"
#include "src/Markdown/MarkupStop.hpp"

#include <cstdint>
#include <expected>
#include <span>
#include <type_traits>
#include <vector>

// Child replacement shared by the container protocols and the table nodes.
namespace ContainerChildren {

// The node a protocol view belongs to: every container protocol is adopted by node types only.
template <class Protocol>
auto& markupOf(Protocol& container) {
    using Node = std::conditional_t<std::is_const_v<Protocol>, const Markup, Markup>;
    auto* markup = dynamic_cast<Node*>(&container);
    if (!markup) markupStop("Markdown/ContainerChildren", "A container that is not a node");
    return *markup;
}

// The raw nodes of `children`. Typed children are of the right kind by their type; boxed ones are checked.
template <class Protocol, class Children>
std::expected<std::vector<RawMarkupPtr>, ContainerEditError> checkedRawNodes(const Children& children) {
    std::vector<RawMarkupPtr> raws;
    for (const auto& child : children) {
        if constexpr (std::same_as<std::remove_cvref_t<decltype(child)>, MarkupPtr>) {
            if (!child || !child->template as<Protocol>())
                return std::unexpected(ContainerEditError::childOfWrongKind);
        }
        raws.push_back(MarkupChildSupport::node(child).raw().markup);
    }
    return raws;
}

// The raw children of `parent` with those at [lower, upper) replaced by `incoming`.
std::expected<std::vector<RawMarkupPtr>, ContainerEditError> replacingRange(
    const Markup& parent, int64_t lower, int64_t upper, std::span<const RawMarkupPtr> incoming);

// Rebuilds `container` in a new tree with the children at [lower, upper) replaced by `incoming`; a refused
// edit leaves it as it was.
std::expected<void, ContainerEditError> replace(Markup& container, int64_t lower, int64_t upper,
                                                std::span<const RawMarkupPtr> incoming);

// The container protocols' entry: `children` checked as `Protocol` nodes, then `replace`.
template <class Protocol, class Container, class Children>
std::expected<void, ContainerEditError> replaceItems(Container& container, int64_t lower, int64_t upper,
                                                     const Children& children) {
    auto raws = VT_TRY(checkedRawNodes<Protocol>(children));
    return replace(markupOf(container), lower, upper, raws);
}

}  // namespace ContainerChildren

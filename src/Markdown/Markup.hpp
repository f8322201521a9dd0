#pragma once

#include "src/Markdown/MarkupData.hpp"
#include "src/Markdown/RawMarkup.hpp"
#include "src/Markdown/TypedChildIndexPath.hpp"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Markup;
class MarkupChildren;
template <class Result>
class MarkupVisitor;

// A node value boxed in a small heap holder; its dynamic type is the node type of its kind.
// Null stands for "no node".
using MarkupPtr = std::shared_ptr<const Markup>;

// The protocol of every syntax-tree node: a typed view (`_data`) of a shared raw node, placed in one tree.
// Node values are immutable apart from their own `_data`; a write rebuilds the path to the root in a new
// tree and leaves every other value, and the old tree, as they were.
class Markup {
  public:
    virtual ~Markup() = default;

    MarkupData _data;

    // The kind of the node's own type (not of its raw node).
    virtual RawMarkupKind markupKind() const = 0;
    // A copy of this value in a heap holder.
    virtual MarkupPtr boxed() const = 0;

    // Calls the visitor's operation for this node's type (defined in MarkupVisitor.hpp).
    template <class Result>
    Result accept(MarkupVisitor<Result>& visitor) const;

    const AbsoluteRawMarkup& raw() const { return _data.raw; }
    const RawMarkupData& rawData() const { return _data.raw.markup->data(); }
    std::optional<SourceRange> range() const { return _data.raw.markup->parsedRange(); }
    int64_t childCount() const { return _data.raw.markup->childCount(); }
    int64_t subtreeCount() const { return _data.raw.markup->subtreeCount(); }
    bool isLeaf() const { return childCount() == 0; }
    int64_t indexInParent() const { return _data.raw.metadata.indexInParent; }
    const MarkupIdentifier& identifier() const { return _data.raw.metadata.id; }
    const MarkupPtr& parent() const { return _data.parent; }

    // The top of the parent chain, identifiers unchanged.
    MarkupPtr root() const;
    // This node as the root of its own tree (itself when it is a root already).
    MarkupPtr detached() const;

    // The child at `index` (not negative); null at or beyond the child count.
    MarkupPtr childAt(int64_t index) const;
    // The descendant along `path`, or null when the tree does not have that shape.
    MarkupPtr childThrough(const TypedChildIndexPath& path) const;
    MarkupPtr childThrough(std::initializer_list<int64_t> indices) const;
    template <std::ranges::input_range Indices>
    requires std::integral<std::ranges::range_value_t<Indices>> MarkupPtr childThrough(const Indices& indices)
    const {
        TypedChildIndexPath path;
        for (auto index : indices) path.elements.emplace_back(static_cast<int64_t>(index), std::nullopt);
        return childThrough(path);
    }

    MarkupChildren children() const;

    bool isLastChild() const;
    bool isLastNodeOfTree() const;

    // Same tree and same position; raw nodes are not compared.
    bool isSameNode(const Markup& other) const { return identifier() == other.identifier(); }
    bool isStructurallyEqual(const Markup& other) const {
        return raw().markup->isStructurallyEqual(*other.raw().markup);
    }

    // A copy of this node with other children (unchecked), placed in a rebuilt tree.
    template <std::ranges::input_range Children>
    MarkupPtr withUncheckedChildren(const Children& children) const;
    MarkupPtr withUncheckedRawChildren(std::span<const RawMarkupPtr> children) const;

    // This node with every soft break rewritten as a text of one space (defined with `SoftBreakDeleter`);
    // null when the rewrite is not of this node's own type, as for a soft break itself.
    MarkupPtr removingSoftBreaks() const;

    // Puts `newRaw` at the child index path below this node, copying every raw node on the way (each keeping
    // its own range with `preserveRange`) and rebuilding the tree above; null for an empty or impossible
    // path.
    MarkupPtr replacingDescendant(std::span<const int64_t> path, RawMarkupPtr newRaw,
                                  bool preserveRange) const;

    // This value viewed as a node type or protocol, or null.
    template <class T>
    const T* as() const {
        return dynamic_cast<const T*>(this);
    }

    // "Paragraph(rootId: 3, childId: 1, indexInParent: 0)"
    std::string description() const;

  protected:
    explicit Markup(MarkupData data) : _data(std::move(data)) {}
    Markup(const Markup&) = default;
    Markup(Markup&&) = default;
    Markup& operator=(const Markup&) = default;
    Markup& operator=(Markup&&) = default;

    // The payload of the node's kind; any other kind stops the program (reported at `file`).
    template <class Payload>
    const Payload& payload(std::string_view file) const {
        if (const auto* value = rawData().getIf<Payload>()) return *value;
        wrappedUnexpected(file);
    }
    [[noreturn]] void wrappedUnexpected(std::string_view file) const;

    // Rebuilds this node with `data`, its current children and no range, in a new tree.
    void replaceRawData(RawMarkupData data);
    // Rebuilds this node with its data and range and `children`, in a new tree.
    void replaceRawChildren(std::vector<RawMarkupPtr> children);
};

// Children handed to node constructors: node values of a protocol, or boxed nodes (unchecked).
template <class Element, class Protocol>
concept MarkupChildOf = std::same_as<std::remove_cvref_t<Element>, MarkupPtr> ||
    (std::derived_from<Element, Markup>&& std::derived_from<Element, Protocol>);

template <class Range, class Protocol>
concept MarkupChildRange = std::ranges::input_range<Range> &&
    MarkupChildOf<std::remove_cvref_t<std::ranges::range_value_t<Range>>, Protocol>;

namespace MarkupChildSupport {
inline const Markup& node(const Markup& markup) {
    return markup;
}
inline const Markup& node(const MarkupPtr& markup) {
    return *markup;
}

template <class Range>
std::vector<RawMarkupPtr> rawNodes(const Range& children) {
    std::vector<RawMarkupPtr> raws;
    for (const auto& child : children) raws.push_back(node(child).raw().markup);
    return raws;
}

template <class... Children>
std::vector<RawMarkupPtr> rawNodesOf(const Children&... children) {
    return {node(children).raw().markup...};
}
}  // namespace MarkupChildSupport

template <std::ranges::input_range Children>
MarkupPtr Markup::withUncheckedChildren(const Children& children) const {
    return withUncheckedRawChildren(MarkupChildSupport::rawNodes(children));
}

#include "src/Markdown/MarkupChildren.hpp"

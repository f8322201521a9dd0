/*
 * Finds, walks and rebuilds typed nodes over shared raw nodes. Raw nodes hold no position, so
 * identifiers are worked out on the way down: a child's id is its parent's id plus 1 plus the
 * subtree counts of the siblings before it. childAt and both iterators must agree on that sum, or
 * isSameNode would fail for the same child reached in two ways. Writes build a new raw node and
 * pass it to replacingSelf, whose result becomes either a new boxed node or this value's own
 * _data.
 */
#include "src/Markdown/Markup.hpp"

#include "src/Markdown/MakeMarkup.hpp"
#include "src/Markdown/MarkupStop.hpp"

namespace {
MarkupPtr makeChild(const MarkupPtr& parent, const MarkupMetadata& metadata) {
    // Uses the index in the metadata unchecked, so callers must keep it within the child count.
    const auto& childRaw = parent->raw().markup->child(metadata.indexInParent);
    return makeMarkup(MarkupData{AbsoluteRawMarkup{childRaw, metadata}, parent});
}
}  // namespace

MarkupPtr Markup::root() const {
    if (!parent()) return boxed();
    // Plain pointers are enough while climbing, because this node's parent link keeps the whole
    // chain above it alive.
    const Markup* node = parent().get();
    while (node->parent()) node = node->parent().get();
    return makeMarkup(node->_data);
}

MarkupPtr Markup::detached() const {
    // Id 0 belongs to the root alone, since pre-order numbering starts there.
    if (identifier().childId == 0) return boxed();
    return makeMarkup(MarkupData::newRoot(raw().markup));
}

MarkupPtr Markup::childAt(int64_t index) const {
    if (index < 0) markupStop("Markdown/Markup", "child(at:) needs an index of at least 0");
    if (index >= childCount()) return nullptr;
    // The child's pre-order number, counted over the siblings on the nearer side: the last children of a
    // long document cost as little as the first.
    const auto& markup = *raw().markup;
    const auto children = markup.childSpan();
    int64_t childId = identifier().childId;
    // Example: a node with id 10 has children with subtree counts 2, 3 and 4, so its own count is
    // 10. Index 1 counts forward, 10 + 1 + 2 = 13; index 2 counts back from the end, 10 + 10 - 4 =
    // 16.
    if (index <= childCount() / 2) {
        childId += 1;
        for (int64_t i = 0; i < index; ++i) childId += children[static_cast<std::size_t>(i)]->subtreeCount();
    } else {
        childId += markup.subtreeCount();
        for (int64_t i = childCount() - 1; i >= index; --i)
            childId -= children[static_cast<std::size_t>(i)]->subtreeCount();
    }
    return makeChild(boxed(), MarkupMetadata{{identifier().rootId, childId}, index});
}

MarkupPtr Markup::childThrough(const TypedChildIndexPath& path) const {
    MarkupPtr current = boxed();
    for (const auto& element : path) {
        // An index equal to the child count passes here and gets null from childAt. Indices must
        // not be negative, as childAt stops the program on those.
        if (current->childCount() < element.index) return nullptr;
        auto child = current->childAt(element.index);
        if (!child) return nullptr;
        if (element.expectedType && child->markupKind() != *element.expectedType) return nullptr;
        current = std::move(child);
    }
    return current;
}

MarkupPtr Markup::childThrough(std::initializer_list<int64_t> indices) const {
    // The span selects the template overload, which builds a path without expected types; passing
    // the list itself would call this function again.
    return childThrough(std::span<const int64_t>(indices.begin(), indices.size()));
}

MarkupChildren Markup::children() const {
    return MarkupChildren(boxed());
}

bool Markup::isLastChild() const {
    if (!parent()) return true;
    return indexInParent() + 1 >= parent()->childCount();
}

bool Markup::isLastNodeOfTree() const {
    if (childCount() > 0) return false;
    // A leaf ends the tree only if it and all its ancestors are last children; the root counts as
    // one.
    for (const Markup* node = this; node; node = node->parent().get())
        if (!node->isLastChild()) return false;
    return true;
}

MarkupPtr Markup::withUncheckedRawChildren(std::span<const RawMarkupPtr> children) const {
    auto newRaw = RawMarkup::make(rawData(), range(), children);
    return makeMarkup(_data.replacingSelf(std::move(newRaw), false));
}

MarkupPtr Markup::replacingDescendant(std::span<const int64_t> path, RawMarkupPtr newRaw,
                                      bool preserveRange) const {
    if (path.empty()) return nullptr;
    // Holds the raw nodes whose child will be replaced, from this node down. Plain pointers stay
    // valid because this node's raw tree owns them.
    std::vector<const RawMarkup*> chain{raw().markup.get()};
    for (std::size_t depth = 0; depth < path.size(); ++depth) {
        const RawMarkup* current = chain.back();
        // The whole path is checked before anything is built, so a bad step costs no copies.
        if (path[depth] < 0 || path[depth] >= current->childCount()) return nullptr;
        if (depth + 1 < path.size()) chain.push_back(current->child(path[depth]).get());
    }
    RawMarkupPtr replacement = std::move(newRaw);
    // Rebuilds from the bottom up, as each copy needs its finished child. For path 2, 0 the new
    // node first becomes child 0 of the old child 2, and that copy then becomes child 2 of this
    // node.
    for (std::size_t depth = path.size(); depth > 0; --depth)
        replacement =
            chain[depth - 1]->replacingChild(path[depth - 1], std::move(replacement), preserveRange);
    return makeMarkup(_data.replacingSelf(std::move(replacement), preserveRange));
}

std::string Markup::description() const {
    return std::string(markupTypeName(markupKind())) + "(rootId: " + std::to_string(identifier().rootId) +
           ", childId: " + std::to_string(identifier().childId) +
           ", indexInParent: " + std::to_string(indexInParent()) + ")";
}

void Markup::wrappedUnexpected(std::string_view file) const {
    markupStop(file, description() + " markup wrapped unexpected " + raw().description());
}

void Markup::replaceRawData(RawMarkupData data) {
    // The child span views the current raw node, so the new one must be complete before _data is
    // overwritten below.
    auto newRaw = RawMarkup::make(std::move(data), std::nullopt, raw().markup->childSpan());
    _data = _data.replacingSelf(std::move(newRaw), false);
}

void Markup::replaceRawChildren(std::vector<RawMarkupPtr> children) {
    auto newRaw = RawMarkup::make(rawData(), range(), children);
    _data = _data.replacingSelf(std::move(newRaw), false);
}

MarkupPtr MarkupChildren::Iterator::operator*() const {
    return makeChild(parent, childMetadata);
}

MarkupChildren::Iterator& MarkupChildren::Iterator::operator++() {
    // Adds the count of the child being left, so this must come before the index moves on.
    childMetadata.id.childId += parent->raw().markup->child(childMetadata.indexInParent)->subtreeCount();
    childMetadata.indexInParent += 1;
    return *this;
}

MarkupChildren::Iterator MarkupChildren::begin() const {
    return Iterator(parent,
                    MarkupMetadata{{parent->identifier().rootId, parent->identifier().childId + 1}, 0});
}

MarkupPtr ReversedMarkupChildren::Iterator::operator*() const {
    return makeChild(parent, childMetadata);
}

ReversedMarkupChildren::Iterator& ReversedMarkupChildren::Iterator::operator++() {
    // Here the index moves first, because going back subtracts the count of the child being
    // entered: ids 16, 13, 11 for counts 2, 3, 4 under id 10. At index -1 there is no child to
    // read.
    childMetadata.indexInParent -= 1;
    if (childMetadata.indexInParent >= 0)
        childMetadata.id.childId -= parent->raw().markup->child(childMetadata.indexInParent)->subtreeCount();
    return *this;
}

ReversedMarkupChildren::Iterator ReversedMarkupChildren::begin() const {
    int64_t index = parent->childCount() - 1;
    // Starts one past the last id in the parent's subtree, then steps back over the last child: 10
    // + 10 - 4 = 16. A parent without children starts at index -1.
    int64_t runningId = parent->identifier().childId + parent->subtreeCount();
    if (index >= 0) runningId -= parent->raw().markup->child(index)->subtreeCount();
    return Iterator(parent, MarkupMetadata{{parent->identifier().rootId, runningId}, index});
}

/*
 * Keeps a tree of flexbox nodes and its cached layout results consistent while styles and children
 * change. Children are owned through shared pointers and point back to their parent with a raw
 * pointer, so whatever takes a child out of the list also clears that pointer. Style setters build
 * a changed copy of the style and pass it to `updateStyle`, which cleans it and marks the node
 * dirty only on a real difference. Dirt travels up to the root, each parent recording its earliest
 * changed child. The measuring and placing itself is handed to `FlexLayout`, with NaN standing for
 * a side left to the content.
 */
#include "platform/layout/FlexNode.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/layout/FlexLayout.hpp"

namespace Layout {

std::shared_ptr<FlexNode> FlexNode::make() {
    return std::make_shared<FlexNode>(Key{});
}

// Children may outlive this node through other shared pointers, so their raw back pointers are
// cleared before they dangle.
FlexNode::~FlexNode() {
    for (const auto& child : children_) child->parent_ = nullptr;
}

// The largest index is clamped to the end of the list by `insertChild`, which makes this an
// append.
FlexNode& FlexNode::addChild(std::shared_ptr<FlexNode> child) {
    return insertChild(std::move(child), std::numeric_limits<std::size_t>::max());
}

// Refuses null, the node itself and its ancestors by returning without a change, before anything
// is detached. A cycle would make the parent walks endless and keep the shared pointers alive
// forever.
FlexNode& FlexNode::insertChild(std::shared_ptr<FlexNode> child, std::size_t index) {
    if (!child || child.get() == this) return *this;
    for (const FlexNode* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        if (ancestor == child.get()) return *this;  // a node cannot hold its own ancestor
    }
    child->removeFromParent();
    child->parent_ = this;
    // The position is worked out after the child has left its old parent, which may be this same
    // node. With children A, B, C, inserting A at 3 finds two left, clamps to 2 and gives B, C, A.
    const auto position = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(position), std::move(child));
    reindexChildren(position);
    noteChildChanged(position);
    markDirtyUpwards();
    return *this;
}

// The index must be valid. The parent pointer is cleared before the erase, since dropping the
// list's reference may destroy the child.
void FlexNode::detachChild(std::size_t index) {
    children_[index]->parent_ = nullptr;
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    reindexChildren(index);
    noteChildChanged(index);
    markDirtyUpwards();
}

// Restores the rule that `indexInParent_` matches the place in the list; only children from the
// changed position on have shifted.
void FlexNode::reindexChildren(std::size_t from) {
    for (std::size_t i = from; i < children_.size(); ++i) children_[i]->indexInParent_ = i;
}

// Keeps the common prefix and rebuilds the rest: going from A, B, C to A, C keeps A, detaches B
// and C, then appends C. A node listed twice ends up at its last place, because adding it again
// moves it.
void FlexNode::setChildren(const std::vector<std::shared_ptr<FlexNode>>& children) {
    std::size_t same = 0;
    while (same < children.size() && same < children_.size() && children_[same] == children[same]) ++same;
    // An identical list leaves the caches intact.
    if (same == children.size() && same == children_.size()) return;
    if (same < children_.size()) {
        for (std::size_t i = same; i < children_.size(); ++i) children_[i]->parent_ = nullptr;
        children_.resize(same);
        noteChildChanged(same);
        markDirtyUpwards();
    }
    for (std::size_t i = same; i < children.size(); ++i) addChild(children[i]);
}

// Tries the stored index first and confirms it by identity, then falls back to a search. A node
// that is not a child here changes nothing.
void FlexNode::removeChild(const FlexNode& child) {
    if (child.parent_ == this && child.indexInParent_ < children_.size() &&
        children_[child.indexInParent_].get() == &child)
        return detachChild(child.indexInParent_);
    for (std::size_t index = 0; index < children_.size(); ++index) {
        if (children_[index].get() == &child) return detachChild(index);
    }
}

void FlexNode::removeAllChildren() {
    if (children_.empty()) return;
    for (const auto& child : children_) child->parent_ = nullptr;
    children_.clear();
    noteChildChanged(0);
    markDirtyUpwards();
}

void FlexNode::removeFromParent() {
    if (!parent_) return;
    // The index is known: no search among the siblings.
    if (indexInParent_ < parent_->children_.size() && parent_->children_[indexInParent_].get() == this)
        return parent_->detachChild(indexInParent_);
    parent_->removeChild(*this);
}

FlexNode& FlexNode::includedInLayout(bool included) {
    if (included_ != included) {
        included_ = included;
        markDirty();
    }
    return *this;
}

// Function objects cannot be compared for equality, so each call marks the node dirty, even with
// an equivalent function.
FlexNode& FlexNode::setMeasureFunction(MeasureFunction measure) {
    measure_ = std::move(measure);
    markDirty();
    return *this;
}

// A change to the node itself can affect where its children go, so they all count as changed from
// index 0.
void FlexNode::markDirty() {
    noteChildChanged(0);
    markDirtyUpwards();
}

// Walks on to the root without stopping at a node that is already dirty, so each parent still
// learns the index. The lowest one wins: a parent holding 5 that is told 3 keeps 3.
void FlexNode::markDirtyUpwards() {
    for (FlexNode* node = this; node; node = node->parent_) {
        if (node->parent_) node->parent_->noteChildChanged(node->indexInParent_);
        node->dirty_ = true;
        node->measurements_.clear();
        node->lastLayout_.reset();
    }
}

namespace {
// Numbers that are not finite (a NaN from a bad measurement, say) would spread through the whole tree:
// lengths become automatic, factors and gaps 0, edges unset.
void sanitize(FlexLength& length) {
    // The value is checked whatever the unit, so an infinite percentage becomes automatic too.
    if (!std::isfinite(length.value)) length = FlexLength::automatic();
}
void sanitize(double& value) {
    if (!std::isfinite(value)) value = 0;
}
void sanitize(FlexEdges& edges) {
    for (auto* side : {&edges.left, &edges.top, &edges.right, &edges.bottom, &edges.start, &edges.end,
                       &edges.horizontal, &edges.vertical, &edges.all}) {
        if (*side && !std::isfinite(**side)) side->reset();
    }
}
}  // namespace

// Cleaning comes before the comparison: NaN never equals itself, so a stored NaN would make every
// later setter look like a change. Setting `grow` to NaN twice stores 0 and the second call does
// nothing.
FlexNode& FlexNode::updateStyle(const FlexStyle& style) {
    FlexStyle clean = style;
    for (auto* length : {&clean.basis, &clean.width, &clean.height, &clean.minWidth, &clean.minHeight,
                         &clean.maxWidth, &clean.maxHeight}) {
        sanitize(*length);
    }
    for (auto* number : {&clean.grow, &clean.shrink, &clean.rowGap, &clean.columnGap}) sanitize(*number);
    sanitize(clean.margin);
    sanitize(clean.padding);
    if (!(clean == style_)) {
        style_ = clean;
        markDirty();
    }
    return *this;
}

FlexNode& FlexNode::setStyle(const FlexStyle& style) { return updateStyle(style); }

namespace {
// Returns a copy with one member replaced, leaving the node's own style untouched so that
// `updateStyle` can still compare old with new.
template <typename Member, typename Value>
FlexStyle with(const FlexStyle& style, Member member, Value value) {
    FlexStyle copy = style;
    copy.*member = value;
    return copy;
}
}  // namespace

FlexNode& FlexNode::direction(FlexDirection value) { return updateStyle(with(style_, &FlexStyle::direction, value)); }
FlexNode& FlexNode::wrap(FlexWrap value) { return updateStyle(with(style_, &FlexStyle::wrap, value)); }
FlexNode& FlexNode::justifyContent(FlexJustify value) {
    return updateStyle(with(style_, &FlexStyle::justifyContent, value));
}
FlexNode& FlexNode::alignItems(FlexAlign value) { return updateStyle(with(style_, &FlexStyle::alignItems, value)); }
FlexNode& FlexNode::alignSelf(FlexAlign value) { return updateStyle(with(style_, &FlexStyle::alignSelf, value)); }
FlexNode& FlexNode::alignContent(FlexAlign value) {
    return updateStyle(with(style_, &FlexStyle::alignContent, value));
}
FlexNode& FlexNode::display(FlexDisplay value) { return updateStyle(with(style_, &FlexStyle::display, value)); }
FlexNode& FlexNode::layoutDirection(FlexLayoutDirection value) {
    return updateStyle(with(style_, &FlexStyle::layoutDirection, value));
}
FlexNode& FlexNode::grow(double value) { return updateStyle(with(style_, &FlexStyle::grow, value)); }
FlexNode& FlexNode::shrink(double value) { return updateStyle(with(style_, &FlexStyle::shrink, value)); }
FlexNode& FlexNode::basis(FlexLength value) { return updateStyle(with(style_, &FlexStyle::basis, value)); }
FlexNode& FlexNode::width(FlexLength value) { return updateStyle(with(style_, &FlexStyle::width, value)); }
FlexNode& FlexNode::height(FlexLength value) { return updateStyle(with(style_, &FlexStyle::height, value)); }
// Both sides go into one copy, so the tree is marked dirty at most once.
FlexNode& FlexNode::size(FlexLength width, FlexLength height) {
    FlexStyle copy = style_;
    copy.width = width;
    copy.height = height;
    return updateStyle(copy);
}
FlexNode& FlexNode::minWidth(FlexLength value) { return updateStyle(with(style_, &FlexStyle::minWidth, value)); }
FlexNode& FlexNode::minHeight(FlexLength value) { return updateStyle(with(style_, &FlexStyle::minHeight, value)); }
FlexNode& FlexNode::maxWidth(FlexLength value) { return updateStyle(with(style_, &FlexStyle::maxWidth, value)); }
FlexNode& FlexNode::maxHeight(FlexLength value) { return updateStyle(with(style_, &FlexStyle::maxHeight, value)); }
FlexNode& FlexNode::rowGap(double value) { return updateStyle(with(style_, &FlexStyle::rowGap, value)); }
FlexNode& FlexNode::columnGap(double value) { return updateStyle(with(style_, &FlexStyle::columnGap, value)); }
FlexNode& FlexNode::gap(double value) {
    FlexStyle copy = style_;
    copy.rowGap = value;
    copy.columnGap = value;
    return updateStyle(copy);
}

FlexNode& FlexNode::margin(FlexEdge edge, std::optional<double> value) {
    FlexStyle copy = style_;
    copy.margin[edge] = value;
    return updateStyle(copy);
}
FlexNode& FlexNode::margin(double all) { return margin(FlexEdge::all, all); }
// Writes just these four sides; values set earlier for start, end, horizontal, vertical or all
// stay in the style.
FlexNode& FlexNode::margin(double top, double left, double bottom, double right) {
    FlexStyle copy = style_;
    copy.margin.top = top;
    copy.margin.left = left;
    copy.margin.bottom = bottom;
    copy.margin.right = right;
    return updateStyle(copy);
}

FlexNode& FlexNode::padding(FlexEdge edge, std::optional<double> value) {
    FlexStyle copy = style_;
    copy.padding[edge] = value;
    return updateStyle(copy);
}
FlexNode& FlexNode::padding(double all) { return padding(FlexEdge::all, all); }
FlexNode& FlexNode::padding(double top, double left, double bottom, double right) {
    FlexStyle copy = style_;
    copy.padding.top = top;
    copy.padding.left = left;
    copy.padding.bottom = bottom;
    copy.padding.right = right;
    return updateStyle(copy);
}

namespace {
// Folds both infinities and NaN into NaN, the one form passed on for an unbounded side. Finite
// values, negative ones included, pass unchanged.
double boundedOrNaN(double value) {
    return std::isfinite(value) ? value : std::numeric_limits<double>::quiet_NaN();
}
}  // namespace

void FlexNode::calculateLayout(double width, double height, FlexLayoutDirection direction) {
    FlexLayout::layoutRoot(*this, boundedOrNaN(width), boundedOrNaN(height), direction);
}

// The adjusted side is left to the content: a 320 by 480 container with `adjustHeight` is laid out
// with width 320 and height NaN. Other modes pass both sides as given.
Size FlexNode::layout(FlexLayoutMode mode, Size containerSize, FlexLayoutDirection direction) {
    constexpr double unbounded = std::numeric_limits<double>::quiet_NaN();
    const double width = mode == FlexLayoutMode::adjustWidth ? unbounded : containerSize.width;
    const double height = mode == FlexLayoutMode::adjustHeight ? unbounded : containerSize.height;
    calculateLayout(width, height, direction);
    return {frame_.width, frame_.height};
}

Size FlexNode::sizeThatFits(Size size, FlexLayoutDirection direction) {
    return FlexLayout::measureRoot(*this, boundedOrNaN(size.width), boundedOrNaN(size.height), direction);
}

// The count is static, shared by all trees, so it also grows when an unrelated root is laid out.
std::uint64_t FlexNode::layoutCount() {
    return FlexLayout::passes();
}

}  // namespace Layout

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/layout/Rect.hpp"
#include "platform/layout/Size.hpp"
#include "platform/layout/FlexStyle.hpp"

namespace Layout {

class FlexLayout;

// One box of a flexbox tree: its style, its children in order, and, after a layout, its frame.
// A node without children that has a measure function is sized by it; results are cached until the
// node is marked dirty (style setters and tree changes mark it dirty themselves; a change of what the
// measure function would answer must be marked by the owner). Main thread only.
class FlexNode {
public:
    // Answers the size that fits in the given one; an unbounded side is infinity.
    using MeasureFunction = std::function<Size(Size fitting)>;

    static std::shared_ptr<FlexNode> make();

    // Only `make()` can name the key: every node lives in a shared_ptr.
    class Key {
        friend class FlexNode;
        explicit Key() = default;
    };
    explicit FlexNode(Key) {}
    ~FlexNode();
    FlexNode(const FlexNode&) = delete;
    FlexNode& operator=(const FlexNode&) = delete;

    // Tree. Adding a node takes it from its old parent; adding a child again moves it to the end.
    FlexNode& addChild(std::shared_ptr<FlexNode> child);
    FlexNode& insertChild(std::shared_ptr<FlexNode> child, std::size_t index);
    void removeChild(const FlexNode& child);
    void removeAllChildren();
    // Makes these the children, in order; the leading ones already in place are left alone.
    void setChildren(const std::vector<std::shared_ptr<FlexNode>>& children);
    void removeFromParent();
    const std::vector<std::shared_ptr<FlexNode>>& children() const { return children_; }
    FlexNode* parent() const { return parent_; }

    // A node left out of the layout is neither measured nor placed; its frame keeps its last value.
    FlexNode& includedInLayout(bool included);
    bool isIncludedInLayout() const { return included_; }

    FlexNode& setMeasureFunction(MeasureFunction measure);
    bool hasMeasureFunction() const { return static_cast<bool>(measure_); }

    // Forgets the cached results of this node and of its ancestors.
    void markDirty();
    bool isDirty() const { return dirty_; }

    // Style: each setter returns the node, so calls chain.
    const FlexStyle& style() const { return style_; }
    FlexNode& setStyle(const FlexStyle& style);
    FlexNode& direction(FlexDirection value);
    FlexNode& wrap(FlexWrap value);
    FlexNode& justifyContent(FlexJustify value);
    FlexNode& alignItems(FlexAlign value);
    FlexNode& alignSelf(FlexAlign value);
    FlexNode& alignContent(FlexAlign value);
    FlexNode& display(FlexDisplay value);
    FlexNode& layoutDirection(FlexLayoutDirection value);
    FlexNode& grow(double value);
    FlexNode& shrink(double value);
    FlexNode& basis(FlexLength value);
    FlexNode& width(FlexLength value);
    FlexNode& height(FlexLength value);
    FlexNode& size(FlexLength width, FlexLength height);
    FlexNode& minWidth(FlexLength value);
    FlexNode& minHeight(FlexLength value);
    FlexNode& maxWidth(FlexLength value);
    FlexNode& maxHeight(FlexLength value);
    FlexNode& gap(double value);
    FlexNode& rowGap(double value);
    FlexNode& columnGap(double value);

    // Margins and paddings: one side (std::nullopt clears it), all sides, or top, left, bottom, right.
    FlexNode& margin(FlexEdge edge, std::optional<double> value);
    FlexNode& margin(double all);
    FlexNode& margin(double top, double left, double bottom, double right);
    FlexNode& marginTop(double value) { return margin(FlexEdge::top, value); }
    FlexNode& marginLeft(double value) { return margin(FlexEdge::left, value); }
    FlexNode& marginBottom(double value) { return margin(FlexEdge::bottom, value); }
    FlexNode& marginRight(double value) { return margin(FlexEdge::right, value); }
    FlexNode& marginStart(double value) { return margin(FlexEdge::start, value); }
    FlexNode& marginEnd(double value) { return margin(FlexEdge::end, value); }
    FlexNode& marginHorizontal(double value) { return margin(FlexEdge::horizontal, value); }
    FlexNode& marginVertical(double value) { return margin(FlexEdge::vertical, value); }
    FlexNode& padding(FlexEdge edge, std::optional<double> value);
    FlexNode& padding(double all);
    FlexNode& padding(double top, double left, double bottom, double right);
    FlexNode& paddingTop(double value) { return padding(FlexEdge::top, value); }
    FlexNode& paddingLeft(double value) { return padding(FlexEdge::left, value); }
    FlexNode& paddingBottom(double value) { return padding(FlexEdge::bottom, value); }
    FlexNode& paddingRight(double value) { return padding(FlexEdge::right, value); }
    FlexNode& paddingStart(double value) { return padding(FlexEdge::start, value); }
    FlexNode& paddingEnd(double value) { return padding(FlexEdge::end, value); }
    FlexNode& paddingHorizontal(double value) { return padding(FlexEdge::horizontal, value); }
    FlexNode& paddingVertical(double value) { return padding(FlexEdge::vertical, value); }

    // Lays this node's tree out as a root in an area of the given size; an infinite or NaN side leaves
    // that side to the content.
    void calculateLayout(double width, double height,
                         FlexLayoutDirection direction = FlexLayoutDirection::leftToRight);
    // Lays out in a container of the given size as the mode says; returns the root's new size.
    Size layout(FlexLayoutMode mode, Size containerSize,
                    FlexLayoutDirection direction = FlexLayoutDirection::leftToRight);
    // The size this tree takes within at most the given size (infinite sides unbounded), placing nothing.
    Size sizeThatFits(Size size, FlexLayoutDirection direction = FlexLayoutDirection::leftToRight);

    // The frame of the last layout: relative to the parent's box, or to the layout's origin for the root.
    // A layout leaves the frames of nodes left out of it, and of their subtrees, as they were.
    const Rect& frame() const { return frame_; }

    // Layouts are counted; a layout that places this node's children again gives their frames from
    // `firstPlacedChild()` on (the ones before keep theirs: in a column whose leading children are
    // as they were at its last layout, only the ones after them are measured and placed again).
    static std::uint64_t layoutCount();
    // The layout that last placed this node's children (0: none).
    std::uint64_t childrenPlacedIn() const { return childrenPlacedIn_; }
    std::size_t firstPlacedChild() const { return firstPlacedChild_; }

  private:
    friend class FlexLayout;
    FlexNode& updateStyle(const FlexStyle& style);
    void detachChild(std::size_t index);
    // Marks this node and its ancestors dirty; each parent notes which child changed.
    void markDirtyUpwards();
    void noteChildChanged(std::size_t index) { firstChangedChild_ = std::min(firstChangedChild_, index); }
    void reindexChildren(std::size_t from);

    struct CacheEntry {
        int widthMode;
        double width;
        int heightMode;
        double height;
        bool rightToLeft;
        Size size;
    };

    FlexStyle style_;
    std::vector<std::shared_ptr<FlexNode>> children_;
    FlexNode* parent_ = nullptr;
    MeasureFunction measure_;
    bool included_ = true;
    bool dirty_ = true;
    Rect frame_;
    std::vector<CacheEntry> measurements_;
    std::optional<CacheEntry> lastLayout_;

    // Where this node sits among its parent's children.
    std::size_t indexInParent_ = 0;
    // The children from this index on may have changed since they were last placed.
    std::size_t firstChangedChild_ = 0;
    std::uint64_t childrenPlacedIn_ = 0;
    std::size_t firstPlacedChild_ = 0;
    // A column that places its items one after the other, as at its last layout: the inner size
    // across and the direction it was placed in.
    struct ColumnRecord {
        bool valid = false;
        double innerCross = 0;
        bool rightToLeft = false;
    } column_;
    // The running sums of the parent's column at this child, as that layout left them.
    struct ColumnSlot {
        double sum = 0;        // of the outer main sizes, for the column's own size
        double position = 0;   // where the next item starts
        bool anyItem = false;  // whether an item came before (this one included)
        bool plain = true;     // no item so far grows, shrinks or takes a percentage along the column
    } slot_;
};

}  // namespace Layout

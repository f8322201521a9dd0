/*
 * Lays out a tree of flexbox nodes by recursion: a node's size follows from a limit on each side,
 * from its children or, without any, from its measure function. Measuring passes return sizes and
 * fill caches; performing passes also write frames, with the node setting its own width and height
 * and its parent then setting the origin. A root is measured first where a side is open, then
 * performed with both sides exact. Columns also record running sums at each child, so that a later
 * layout can go on from the first changed child.
 */
#include "platform/layout/FlexLayout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace Layout {

namespace {

using Mode = FlexLayout::Mode;
using Limit = FlexLayout::Limit;

// Marks a length that is not set or not known. It has to be tested with defined() before it is
// compared, since comparisons with NaN are false.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr std::size_t cacheCapacity = 16;

bool defined(double value) { return !std::isnan(value); }

Limit exactly(double value) { return {Mode::exact, std::max(0.0, value)}; }
Limit atMost(double value) { return {Mode::atMost, std::max(0.0, value)}; }
// The value is a fixed 0 rather than NaN, because sameLimit compares values with == and a NaN
// would never match itself in the caches.
Limit unbounded() { return {Mode::undefined, 0}; }
bool sameLimit(Limit a, Limit b) { return a.mode == b.mode && a.value == b.value; }

// Points, a percentage of `reference`, or NaN.
double resolve(const FlexLength& length, double reference) {
    switch (length.unit) {
        case FlexLength::Unit::points: return length.value;
        // A percentage of an unknown size counts as not set, so the caller falls back as if the
        // style had no value. 50 percent of 300 gives 150.
        case FlexLength::Unit::percent: return defined(reference) ? length.value * reference / 100.0 : nan;
        case FlexLength::Unit::automatic: break;
    }
    return nan;
}

// Max first, then min: a minimum larger than the maximum wins.
double clamp(double value, double minimum, double maximum) {
    // With value 50, minimum 80 and maximum 60 the result is 80. A bound that is NaN is skipped.
    if (defined(maximum)) value = std::min(value, maximum);
    if (defined(minimum)) value = std::max(value, minimum);
    return value;
}

// Measure functions may return NaN, infinite or negative sizes; these become 0 so that they don't
// spread through the sums.
double sanitized(double value) { return std::isfinite(value) && value > 0 ? value : 0.0; }

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    double horizontal() const { return left + right; }
    double vertical() const { return top + bottom; }
};

Box resolveEdges(const FlexEdges& edges, bool rightToLeft) {
    return {edges.resolved(FlexEdge::left, rightToLeft), edges.resolved(FlexEdge::top, rightToLeft),
            edges.resolved(FlexEdge::right, rightToLeft), edges.resolved(FlexEdge::bottom, rightToLeft)};
}

bool resolveRightToLeft(const FlexStyle& style, bool parentRightToLeft) {
    switch (style.layoutDirection) {
        case FlexLayoutDirection::leftToRight: return false;
        case FlexLayoutDirection::rightToLeft: return true;
        case FlexLayoutDirection::inherit: break;
    }
    return parentRightToLeft;
}

// A child as the line-breaking, flexing and placing steps see it, in main and cross terms.
struct Item {
    FlexNode* node = nullptr;
    FlexAlign align = FlexAlign::stretch;
    Box margin;
    // Start and end follow the way items and lines run: in a row laid from right to left, the main
    // start is the right margin.
    double mainMarginStart = 0, mainMarginEnd = 0, crossMarginStart = 0, crossMarginEnd = 0;
    double definedMain = nan, definedCross = nan;
    double minMain = 0, maxMain = nan, minCross = 0, maxCross = nan;
    // The basis is the size before flexing, the hypothetical size is the basis held to min and
    // max, and the target is the size after flexing.
    double basis = 0, hypothetical = 0, target = 0;
    bool frozen = false;
    // How far the bounds moved the target from its share in the current round: positive when a
    // minimum raised it, negative when a maximum cut it.
    double violation = 0;
    double cross = 0;
    // Measured from the start edge of the content box in the direction of travel; mirroring for
    // reversed axes comes only when frames are written.
    double mainOffset = 0, crossOffset = 0;

    double mainMargins() const { return mainMarginStart + mainMarginEnd; }
    double crossMargins() const { return crossMarginStart + crossMarginEnd; }
};

struct Line {
    std::size_t first = 0, end = 0;  // items [first, end)
    double crossSize = 0;
    double crossOffset = 0;
};

// Sizes of the items of one line along the main axis (grow, shrink, min and max).
void resolveFlexibleLengths(std::vector<Item>& items, const Line& line, double innerMain, double gap) {
    const std::size_t count = line.end - line.first;
    const double gaps = count > 1 ? gap * static_cast<double>(count - 1) : 0.0;
    double used = gaps;
    for (std::size_t i = line.first; i < line.end; ++i) used += items[i].hypothetical + items[i].mainMargins();
    // Decided once from the hypothetical sizes and kept for all rounds, so a line either grows or
    // shrinks and never switches midway.
    const bool growing = innerMain > used;

    for (std::size_t i = line.first; i < line.end; ++i) {
        Item& item = items[i];
        const double factor = growing ? item.node->style().grow : item.node->style().shrink;
        item.target = item.hypothetical;
        // An item stays at its hypothetical size if it has no factor, or if a bound already works
        // against the direction: a maximum that cut the basis while growing, or a minimum that
        // raised it while shrinking.
        item.frozen = factor <= 0 || (growing && item.basis > item.hypothetical) ||
                      (!growing && item.basis < item.hypothetical);
    }
    // With finite sizes each round freezes at least one item, which ends the loop. Two items of
    // basis 50 and grow 1 in 300 first get 150 each; if the first has maximum 80, it freezes
    // there, and the second round gives the other 50 + 170 = 220.
    for (;;) {
        double free = innerMain - gaps;
        double factors = 0, scaledFactors = 0;
        bool anyUnfrozen = false;
        for (std::size_t i = line.first; i < line.end; ++i) {
            const Item& item = items[i];
            // Frozen items take up their final size, the others only their basis, because free
            // space is shared out from the basis anew in each round.
            free -= (item.frozen ? item.target : item.basis) + item.mainMargins();
            if (item.frozen) continue;
            anyUnfrozen = true;
            factors += growing ? item.node->style().grow : item.node->style().shrink;
            scaledFactors += item.node->style().shrink * item.basis;
        }
        if (!anyUnfrozen) return;
        // Factors that add up to less than 1 hand out only that part of the space. A single item
        // of basis 100 and grow 0.5 in 300 gets 100 of the 200 free and ends at 200.
        if (factors < 1) {
            const double limited = (innerMain - used) * factors;
            if (std::fabs(limited) < std::fabs(free)) free = limited;
        }
        double totalViolation = 0;
        for (std::size_t i = line.first; i < line.end; ++i) {
            Item& item = items[i];
            if (item.frozen) continue;
            double size = item.basis;
            if (growing) {
                size += free * item.node->style().grow / factors;
            } else if (scaledFactors > 0) {
                // Shrinking is weighted by the basis, so large items give up more: bases 100 and
                // 200 with shrink 1 in 200 lose about 33.3 and 66.7. The check above avoids
                // dividing by zero when all bases are 0.
                size += free * item.node->style().shrink * item.basis / scaledFactors;
            }
            item.target = std::max(0.0, clamp(size, item.minMain, item.maxMain));
            item.violation = item.target - size;
            totalViolation += item.violation;
        }
        // Freeze what the bounds held back (all of it when nothing was), and share out the rest again.
        for (std::size_t i = line.first; i < line.end; ++i) {
            Item& item = items[i];
            if (item.frozen) continue;
            // A positive total means minimums took more space than maximums released, so the items
            // raised by a minimum are settled first; a negative total settles those cut by a
            // maximum. The tolerance absorbs rounding.
            if (std::fabs(totalViolation) < 1e-9 || (totalViolation > 0 && item.violation > 0) ||
                (totalViolation < 0 && item.violation < 0)) {
                item.frozen = true;
            }
        }
    }
}

// Where the first item goes and the extra space between items, for a free space along an axis.
void distribute(double free, std::size_t count, FlexJustify justify, double& lead, double& between) {
    lead = 0;
    between = 0;
    if (count == 0) return;
    switch (justify) {
        case FlexJustify::start: break;
        // Free space may be negative here: content that is too long then spills over the start, or
        // over both sides when centred.
        case FlexJustify::end: lead = free; break;
        case FlexJustify::center: lead = free / 2; break;
        case FlexJustify::spaceBetween:
            if (free > 0 && count > 1) between = free / static_cast<double>(count - 1);
            break;
        case FlexJustify::spaceAround:
            if (free > 0) {
                // 60 free for 3 items puts 20 between them and 10 at each end.
                between = free / static_cast<double>(count);
                lead = between / 2;
            } else {
                // Without free space to share, this falls back to centring, as does spaceEvenly.
                lead = free / 2;
            }
            break;
        case FlexJustify::spaceEvenly:
            if (free > 0) {
                // Counts the gaps at both ends too: 60 free for 3 items gives four equal spaces of
                // 15.
                between = free / static_cast<double>(count + 1);
                lead = between;
            } else {
                lead = free / 2;
            }
            break;
    }
}

FlexJustify contentAlignmentAsJustify(FlexAlign align) {
    switch (align) {
        case FlexAlign::end: return FlexJustify::end;
        case FlexAlign::center: return FlexJustify::center;
        case FlexAlign::spaceBetween: return FlexJustify::spaceBetween;
        case FlexAlign::spaceAround: return FlexJustify::spaceAround;
        case FlexAlign::spaceEvenly: return FlexJustify::spaceEvenly;
        // Stretch lands here as well, but the caller handles it before it distributes lines.
        default: return FlexJustify::start;
    }
}

}  // namespace

// Every size in the recursion goes through here, so this is where caching happens. The result is
// the node's outer size, padding included and margins excluded. With perform set, the frames below
// the node are brought up to date as well.
Size FlexLayout::compute(FlexNode& node, Limit width, Limit height, bool parentRightToLeft, bool perform) {
    const bool rightToLeft = resolveRightToLeft(node.style_, parentRightToLeft);
    // A changed node must drop both caches before they are searched, or it would answer with sizes
    // from its old style or content.
    if (node.dirty_) {
        node.measurements_.clear();
        node.lastLayout_.reset();
        node.dirty_ = false;
    }
    const auto matches = [&](const FlexNode::CacheEntry& entry) {
        return sameLimit({static_cast<Mode>(entry.widthMode), entry.width}, width) &&
               sameLimit({static_cast<Mode>(entry.heightMode), entry.height}, height) &&
               entry.rightToLeft == rightToLeft;
    };
    // This also serves a performing call: the last layout with these limits already wrote the
    // frames below this node. Its origin is left to the caller.
    if (node.lastLayout_ && matches(*node.lastLayout_)) return node.lastLayout_->size;
    // Measurements can't answer a performing call, because they wrote no frames.
    if (!perform) {
        for (const auto& entry : node.measurements_) {
            if (matches(entry)) return entry.size;
        }
    }

    bool hasChildren = false;
    // Children with display none count here too, so that layoutChildren gets to clear their
    // frames.
    for (const auto& child : node.children_) hasChildren = hasChildren || child->included_;
    const Size size = hasChildren ? layoutChildren(node, width, height, rightToLeft, perform)
                                      : measureLeaf(node, width, height, rightToLeft);

    const FlexNode::CacheEntry entry{static_cast<int>(width.mode), width.value, static_cast<int>(height.mode),
                                     height.value, rightToLeft, size};
    if (perform) {
        node.lastLayout_ = entry;
        node.frame_.width = size.width;
        node.frame_.height = size.height;
    } else {
        // Entries are appended, so erasing the first drops the oldest one.
        if (node.measurements_.size() == cacheCapacity) node.measurements_.erase(node.measurements_.begin());
        node.measurements_.push_back(entry);
    }
    return size;
}

Size FlexLayout::measureLeaf(FlexNode& node, Limit width, Limit height, bool rightToLeft) {
    const Box padding = resolveEdges(node.style_.padding, rightToLeft);
    Size content;
    // With both sides exact the content can't change the result, so the measure function, which
    // may be costly, isn't called.
    const bool bothExact = width.mode == Mode::exact && height.mode == Mode::exact;
    if (node.measure_ && !bothExact) {
        const auto fitting = [](Limit limit, double padding) {
            // The measure function sees the space inside the padding, and infinity on a side
            // without a limit.
            return limit.mode == Mode::undefined ? infinity : std::max(0.0, limit.value - padding);
        };
        const Size measured =
            node.measure_({fitting(width, padding.horizontal()), fitting(height, padding.vertical())});
        content = {sanitized(measured.width), sanitized(measured.height)};
    }
    const auto side = [](Limit limit, double contentSize, double padding) {
        switch (limit.mode) {
            case Mode::exact: return limit.value;
            // Limited to the space available but never less than the padding. At most 100 with
            // padding 20 and content 95 gives 100; at most 15 with the same padding gives 20.
            case Mode::atMost: return std::max(padding, std::min(contentSize + padding, limit.value));
            case Mode::undefined: break;
        }
        return contentSize + padding;
    };
    return {side(width, content.width, padding.horizontal()), side(height, content.height, padding.vertical())};
}

void FlexLayout::zeroSubtree(FlexNode& node) {
    node.frame_ = {};
    // Without this, showing the node again with the same limits would hit the last layout and
    // leave its frames at zero. The measurements stay, as they hold sizes only.
    node.lastLayout_.reset();
    // Its children's frames are gone: the next layout places them all again.
    node.noteChildChanged(0);
    for (const auto& child : node.children_) {
        if (child->included_) zeroSubtree(*child);
    }
}

Size FlexLayout::layoutChildren(FlexNode& node, Limit width, Limit height, bool rightToLeft, bool perform) {
    const FlexStyle& style = node.style_;
    const bool isRow = style.direction == FlexDirection::row || style.direction == FlexDirection::rowReverse;
    bool mainReverse = style.direction == FlexDirection::rowReverse || style.direction == FlexDirection::columnReverse;
    // Right-to-left flips rows only, so rowReverse then runs from left to right again.
    if (isRow && rightToLeft) mainReverse = !mainReverse;
    const bool wraps = style.wrap != FlexWrap::noWrap;
    // Wrap-reverse and a right-to-left column each mirror the cross axis, and together they cancel
    // out.
    const bool crossReverse = (style.wrap == FlexWrap::wrapReverse) != (!isRow && rightToLeft);

    const Box padding = resolveEdges(style.padding, rightToLeft);
    const auto inner = [](Limit limit, double padding) {
        // An at-most limit also gives a number, so percentages resolve against it; only a side
        // without a limit leaves them unset.
        return limit.mode == Mode::undefined ? nan : std::max(0.0, limit.value - padding);
    };
    const double innerWidth = inner(width, padding.horizontal());
    const double innerHeight = inner(height, padding.vertical());
    const Limit mainLimit = isRow ? width : height;
    const Limit crossLimit = isRow ? height : width;
    const double innerMain = isRow ? innerWidth : innerHeight;
    const double innerCross = isRow ? innerHeight : innerWidth;
    const double mainGap = isRow ? style.columnGap : style.rowGap;
    const double crossGap = isRow ? style.rowGap : style.columnGap;

    // An item's view of a child: alignment, margins, and its sizes as far as the style fixes them.
    const auto makeItem = [&](FlexNode& child) {
        const FlexStyle& cs = child.style_;
        // The child's own direction decides what its start and end edges mean, while the
        // container's direction decides which way the items run.
        const bool childRightToLeft = resolveRightToLeft(cs, rightToLeft);
        Item item;
        item.node = &child;
        item.align = cs.alignSelf == FlexAlign::automatic ? style.alignItems : cs.alignSelf;
        item.margin = resolveEdges(cs.margin, childRightToLeft);
        const Box& m = item.margin;
        item.mainMarginStart = isRow ? (mainReverse ? m.right : m.left) : (mainReverse ? m.bottom : m.top);
        item.mainMarginEnd = isRow ? (mainReverse ? m.left : m.right) : (mainReverse ? m.top : m.bottom);
        item.crossMarginStart = isRow ? (crossReverse ? m.bottom : m.top) : (crossReverse ? m.right : m.left);
        item.crossMarginEnd = isRow ? (crossReverse ? m.top : m.bottom) : (crossReverse ? m.left : m.right);
        const Box childPadding = resolveEdges(cs.padding, childRightToLeft);
        const double paddingMain = isRow ? childPadding.horizontal() : childPadding.vertical();
        const double paddingCross = isRow ? childPadding.vertical() : childPadding.horizontal();
        const FlexLength& mainSize = isRow ? cs.width : cs.height;
        const FlexLength& crossSize = isRow ? cs.height : cs.width;
        item.definedMain = resolve(mainSize, innerMain);
        item.definedCross = resolve(crossSize, innerCross);
        const double minMain = resolve(isRow ? cs.minWidth : cs.minHeight, innerMain);
        const double minCross = resolve(isRow ? cs.minHeight : cs.minWidth, innerCross);
        // The padding is a lower bound for the size: a minimum of 10 with padding 12 on both sides
        // becomes 24.
        item.minMain = std::max(defined(minMain) ? minMain : 0.0, paddingMain);
        item.minCross = std::max(defined(minCross) ? minCross : 0.0, paddingCross);
        item.maxMain = resolve(isRow ? cs.maxWidth : cs.maxHeight, innerMain);
        item.maxCross = resolve(isRow ? cs.maxHeight : cs.maxWidth, innerCross);
        return item;
    };
    const auto isItem = [](const FlexNode& child) {
        return child.included_ && child.style_.display != FlexDisplay::none;
    };
    // An item that neither grows nor shrinks and sizes along the main axis without the container's
    // size: its size and place do not depend on the items after it.
    const auto isPlain = [&](const FlexNode& child) {
        const FlexStyle& cs = child.style_;
        const auto percent = [](const FlexLength& length) {
            return length.unit == FlexLength::Unit::percent;
        };
        // Percentages along the main axis would tie the item to the container's main size, which
        // the column record neither stores nor compares.
        return cs.grow <= 0 && cs.shrink <= 0 && !percent(cs.basis) &&
               !percent(isRow ? cs.width : cs.height) && !percent(isRow ? cs.minWidth : cs.minHeight) &&
               !percent(isRow ? cs.maxWidth : cs.maxHeight);
    };

    // Measures an item; each side that was not given exactly is held to the item's min and max.
    const auto measure = [&](const Item& item, Limit main, Limit cross) {
        // Translates main and cross into width and height for the call and back for the result. It
        // never performs, so frames stay untouched.
        const Size size =
            compute(*item.node, isRow ? main : cross, isRow ? cross : main, rightToLeft, false);
        double mainSize = isRow ? size.width : size.height;
        double crossSize = isRow ? size.height : size.width;
        if (main.mode != Mode::exact) mainSize = clamp(mainSize, item.minMain, item.maxMain);
        if (cross.mode != Mode::exact) crossSize = clamp(crossSize, item.minCross, item.maxCross);
        return std::pair{mainSize, crossSize};
    };
    const auto stretches = [](const Item& item) {
        // A cross size set by the style wins over stretching.
        return item.align == FlexAlign::stretch && !defined(item.definedCross);
    };
    // How an item may size across while it is measured.
    const auto crossLimitFor = [&](const Item& item) {
        if (defined(item.definedCross)) return exactly(clamp(item.definedCross, item.minCross, item.maxCross));
        // In a single line of known cross size the stretched size is already final, so no
        // measuring is needed for it: 200 inside with margins of 10 on both sides gives exactly
        // 180. When wrapping, the line's size isn't known yet.
        if (stretches(item) && crossLimit.mode == Mode::exact && !wraps) {
            return exactly(clamp(innerCross - item.crossMargins(), item.minCross, item.maxCross));
        }
        if (defined(innerCross)) {
            double available = innerCross - item.crossMargins();
            if (defined(item.maxCross)) available = std::min(available, item.maxCross);
            return atMost(available);
        }
        return defined(item.maxCross) ? atMost(item.maxCross) : unbounded();
    };

    // Flex basis and hypothetical main size.
    const auto sizeItem = [&](Item& item) {
        // The order of preference is the basis, then the size set along the main axis, then the
        // content.
        const double basis = resolve(item.node->style_.basis, innerMain);
        if (defined(basis)) {
            item.basis = std::max(0.0, basis);
        } else if (defined(item.definedMain)) {
            item.basis = std::max(0.0, item.definedMain);
        } else {
            // Content is measured without regard to the container's main size. An item that is too
            // long is cut down later by wrapping or shrinking.
            const Limit main = defined(item.maxMain) ? atMost(item.maxMain) : unbounded();
            item.basis = measure(item, main, crossLimitFor(item)).first;
        }
        item.hypothetical = clamp(item.basis, item.minMain, item.maxMain);
    };

    // A column placed item after item, whose leading children are as its last layout placed
    // them, goes on from the last of those.
    const bool sequentialColumn = !isRow && !mainReverse && !wraps &&
                                  style.justifyContent == FlexJustify::start &&
                                  crossLimit.mode == Mode::exact;
    // The same steps as below for one line whose items neither grow nor shrink, for the items
    // after the unchanged ones only; nothing when the last layout cannot be gone on from.
    const auto continueColumn = [&]() -> std::optional<Size> {
        const auto& children = node.children_;
        const std::size_t first = std::min(node.firstChangedChild_, children.size());
        const FlexNode::ColumnRecord& record = node.column_;
        // Going on needs a child to start from and the same cross size and direction as last time,
        // since a change in either could alter the children that would be skipped.
        if (first == 0 || !record.valid || record.innerCross != innerCross ||
            record.rightToLeft != rightToLeft)
            return std::nullopt;
        const FlexNode::ColumnSlot start = children[first - 1]->slot_;
        // An item that flexes or uses a percentage before this point could change size along with
        // the later children, so the full layout has to run.
        if (!start.plain) return std::nullopt;
        std::vector<Item> items;
        std::vector<FlexNode*> hidden;
        for (std::size_t i = first; i < children.size(); ++i) {
            FlexNode& child = *children[i];
            if (!child.included_) continue;
            if (child.style_.display == FlexDisplay::none) {
                hidden.push_back(&child);
                continue;
            }
            // Giving up happens here, before any item is sized or any frame written, so the full
            // layout starts from an untouched state.
            if (!isPlain(child)) return std::nullopt;
            items.push_back(makeItem(child));
        }
        for (Item& item : items) sizeItem(item);

        std::vector<FlexNode::ColumnSlot> slots(items.size());
        double sum = start.sum;
        bool any = start.anyItem;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // The gap is added only if an item came before, including one among the skipped
            // children.
            sum += items[i].hypothetical + items[i].mainMargins() + (any ? mainGap : 0.0);
            any = true;
            slots[i].sum = sum;
        }
        double containerMain = innerMain;
        if (mainLimit.mode != Mode::exact) {
            const double longest = std::max(0.0, sum);
            containerMain = mainLimit.mode == Mode::atMost ? std::min(longest, innerMain) : longest;
        }
        for (Item& item : items) {
            // Plain items have no grow or shrink factor, so the hypothetical size is already the
            // final one.
            item.target = item.hypothetical;
            const Limit cross = crossLimitFor(item);
            item.cross =
                cross.mode == Mode::exact ? cross.value : measure(item, exactly(item.target), cross).second;
        }
        const double lineCrossSize = innerCross;
        const double lineCrossOffset = 0;
        // Items packed at the start get no extra space between them, whatever space is left.
        const double between = 0;
        double position = start.position;
        for (std::size_t i = 0; i < items.size(); ++i) {
            Item& item = items[i];
            if (stretches(item)) {
                item.cross = clamp(lineCrossSize - item.crossMargins(), item.minCross, item.maxCross);
                item.cross = std::max(0.0, item.cross);
            }
            item.mainOffset = position + item.mainMarginStart;
            // The position includes the gap after the item. From 0, with margins of 5, a size of
            // 20 and a gap of 10, the item sits at 5 and the next position is 40.
            position += item.mainMargins() + item.target + mainGap + between;
            slots[i].position = position;
            const double room = lineCrossSize - item.cross - item.crossMargins();
            double within = item.crossMarginStart;
            if (item.align == FlexAlign::end) within += room;
            if (item.align == FlexAlign::center) within += room / 2;
            item.crossOffset = lineCrossOffset + within;
        }
        // The width is the column's cross size, and sequentialColumn made sure that it is exact.
        const Size size{width.value,
                        height.mode == Mode::exact ? height.value : containerMain + padding.vertical()};
        // A measuring call leaves before slots and frames are touched, so the record keeps
        // describing the last performed layout.
        if (!perform) return size;

        const double crossOuter = size.width;
        const double crossPaddingStart = crossReverse ? padding.right : padding.left;
        // Only the items from the first changed child on are performed; those before it keep their
        // frames.
        for (const Item& item : items) {
            const double mainPosition = padding.top + item.mainOffset;
            const double crossStart = crossPaddingStart + item.crossOffset;
            const double crossPosition = crossReverse ? crossOuter - crossStart - item.cross : crossStart;
            compute(*item.node, exactly(item.cross), exactly(item.target), rightToLeft, true);
            item.node->frame_.x = crossPosition;
            item.node->frame_.y = mainPosition;
        }
        for (FlexNode* child : hidden) zeroSubtree(*child);
        // The running sums at each child, carried over the children that are not items.
        FlexNode::ColumnSlot running = start;
        std::size_t next = 0;
        for (std::size_t i = first; i < children.size(); ++i) {
            FlexNode& child = *children[i];
            // Children that are not items take over the sums of the item before them, so a later
            // layout can start after any child.
            if (isItem(child)) {
                running.sum = slots[next].sum;
                running.position = slots[next].position;
                running.anyItem = true;
                ++next;
            }
            child.slot_ = running;
        }
        placedChildren(node, first);
        return size;
    };
    if (sequentialColumn) {
        // An empty result falls through to the full layout below.
        if (const auto size = continueColumn()) return *size;
    }

    // Gather the items.
    std::vector<Item> items;
    std::vector<FlexNode*> hidden;
    for (const auto& child : node.children_) {
        // A child that is not included is passed over entirely: it takes no space and its frame
        // isn't cleared.
        if (!child->included_) continue;
        if (child->style_.display == FlexDisplay::none) {
            hidden.push_back(child.get());
            continue;
        }
        items.push_back(makeItem(*child));
    }

    for (Item& item : items) sizeItem(item);

    // Lines.
    std::vector<Line> lines;
    {
        Line line;
        double lineMain = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const double outer = items[i].hypothetical + items[i].mainMargins();
            // A line's first item never breaks, so an item that is too long gets a line of its own
            // instead of an endless run of empty ones. With 100 inside, a gap of 10 and items of
            // 40, two items take 90 and the third would need 140, so it starts a new line.
            const bool breaks = wraps && defined(innerMain) && i > line.first &&
                                lineMain + mainGap + outer > innerMain + 1e-9;
            if (breaks) {
                line.end = i;
                lines.push_back(line);
                line = Line{i, i, 0, 0};
                lineMain = 0;
            }
            lineMain += (i > line.first ? mainGap : 0.0) + outer;
        }
        line.end = items.size();
        // Added even when there are no items, so there is at least one line and lines.front()
        // below is valid.
        lines.push_back(line);
    }

    // The main size of the content box.
    double containerMain = innerMain;
    if (mainLimit.mode != Mode::exact) {
        double longest = 0;
        for (const Line& line : lines) {
            double sum = 0;
            for (std::size_t i = line.first; i < line.end; ++i) {
                sum += items[i].hypothetical + items[i].mainMargins() + (i > line.first ? mainGap : 0.0);
            }
            longest = std::max(longest, sum);
        }
        // A container that isn't exact fits its longest line, up to its limit.
        containerMain = mainLimit.mode == Mode::atMost ? std::min(longest, innerMain) : longest;
    }

    // Flexing, then each item's size across and each line's.
    for (Line& line : lines) {
        resolveFlexibleLengths(items, line, containerMain, mainGap);
        for (std::size_t i = line.first; i < line.end; ++i) {
            Item& item = items[i];
            // Cross sizes come after flexing because they can depend on the final main size, as
            // with text that wraps at the width it was given.
            const Limit cross = crossLimitFor(item);
            item.cross = cross.mode == Mode::exact ? cross.value : measure(item, exactly(item.target), cross).second;
            line.crossSize = std::max(line.crossSize, item.cross + item.crossMargins());
        }
    }
    // A single line fills the known cross size, so items align against the whole container and not
    // just the tallest item.
    if (!wraps && crossLimit.mode == Mode::exact) lines.front().crossSize = innerCross;

    double linesCross = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) linesCross += lines[l].crossSize + (l > 0 ? crossGap : 0.0);
    double containerCross = innerCross;
    if (crossLimit.mode != Mode::exact) {
        containerCross = crossLimit.mode == Mode::atMost ? std::min(linesCross, innerCross) : linesCross;
    }

    // Lines across the container.
    {
        const double free = containerCross - linesCross;
        double lead = 0, between = 0;
        if (wraps && style.alignContent == FlexAlign::stretch) {
            if (free > 0) {
                // Spare space is split equally: 60 over three lines adds 20 to each. Lines are not
                // shrunk when there is too little.
                for (Line& line : lines) line.crossSize += free / static_cast<double>(lines.size());
            }
        } else if (wraps) {
            distribute(free, lines.size(), contentAlignmentAsJustify(style.alignContent), lead, between);
        }
        double offset = lead;
        for (Line& line : lines) {
            line.crossOffset = offset;
            offset += line.crossSize + crossGap + between;
        }
    }

    // Items along and across their line.
    std::vector<double> positionsAfter(sequentialColumn ? items.size() : 0);
    for (const Line& line : lines) {
        double used = 0;
        for (std::size_t i = line.first; i < line.end; ++i) {
            used += items[i].target + items[i].mainMargins() + (i > line.first ? mainGap : 0.0);
        }
        double lead = 0, between = 0;
        // What is left after flexing, so growing items that filled the line leave nothing to
        // justify. It is negative when the items overflow.
        distribute(containerMain - used, line.end - line.first, style.justifyContent, lead, between);
        double position = lead;
        for (std::size_t i = line.first; i < line.end; ++i) {
            Item& item = items[i];
            // Stretching waits until the line's cross size is final; while wrapping, the earlier
            // value was only a measurement.
            if (stretches(item)) {
                item.cross = clamp(line.crossSize - item.crossMargins(), item.minCross, item.maxCross);
                item.cross = std::max(0.0, item.cross);
            }
            item.mainOffset = position + item.mainMarginStart;
            position += item.mainMargins() + item.target + mainGap + between;
            if (sequentialColumn) positionsAfter[i] = position;
            // The space left across the line, negative on overflow. A line of 100 with an item of
            // 40 and margins of 10 leaves 40, so a centred item starts at 10 + 20 = 30.
            const double room = line.crossSize - item.cross - item.crossMargins();
            double within = item.crossMarginStart;
            if (item.align == FlexAlign::end) within += room;
            if (item.align == FlexAlign::center) within += room / 2;
            item.crossOffset = line.crossOffset + within;
        }
    }

    const Size size{
        width.mode == Mode::exact ? width.value : (isRow ? containerMain : containerCross) + padding.horizontal(),
        height.mode == Mode::exact ? height.value : (isRow ? containerCross : containerMain) + padding.vertical()};
    if (!perform) return size;

    const double mainOuter = isRow ? size.width : size.height;
    const double crossOuter = isRow ? size.height : size.width;
    const double mainPaddingStart = isRow ? (mainReverse ? padding.right : padding.left)
                                          : (mainReverse ? padding.bottom : padding.top);
    const double crossPaddingStart = isRow ? (crossReverse ? padding.bottom : padding.top)
                                           : (crossReverse ? padding.right : padding.left);
    for (const Item& item : items) {
        const double mainStart = mainPaddingStart + item.mainOffset;
        const double crossStart = crossPaddingStart + item.crossOffset;
        // Reversed axes are mirrored using the outer size: in a row 300 wide with right padding
        // 10, a first item of 50 lands at 300 - 10 - 50 = 240.
        const double mainPosition = mainReverse ? mainOuter - mainStart - item.target : mainStart;
        const double crossPosition = crossReverse ? crossOuter - crossStart - item.cross : crossStart;
        // Both sides are exact, so a leaf isn't measured again here. The call writes the item's
        // width and height, and the lines below its origin.
        compute(*item.node, exactly(isRow ? item.target : item.cross), exactly(isRow ? item.cross : item.target),
                rightToLeft, true);
        item.node->frame_.x = isRow ? mainPosition : crossPosition;
        item.node->frame_.y = isRow ? crossPosition : mainPosition;
    }
    for (FlexNode* child : hidden) zeroSubtree(*child);
    // What a later layout of a column needs to go on after any of its children.
    node.column_.valid = sequentialColumn;
    if (sequentialColumn) {
        node.column_.innerCross = innerCross;
        node.column_.rightToLeft = rightToLeft;
        FlexNode::ColumnSlot running;
        std::size_t next = 0;
        for (const auto& child : node.children_) {
            if (isItem(*child)) {
                const Item& item = items[next];
                // Adds up the same terms as the line sum above, so a continued column arrives at
                // the same content height as a full layout.
                running.sum += item.hypothetical + item.mainMargins() + (running.anyItem ? mainGap : 0.0);
                running.position = positionsAfter[next];
                running.anyItem = true;
                // Once one item isn't plain, the slots from there on stay that way and can't be
                // continued from.
                running.plain = running.plain && isPlain(*child);
                ++next;
            }
            child->slot_ = running;
        }
    }
    placedChildren(node, 0);
    return size;
}

void FlexLayout::placedChildren(FlexNode& node, std::size_t first) {
    // Stamps the node with the current pass and the first child placed in it. Setting the first
    // changed child to the child count means that nothing is pending.
    node.childrenPlacedIn_ = layoutPasses;
    node.firstPlacedChild_ = first;
    node.firstChangedChild_ = node.children_.size();
}

namespace {

struct RootLimits {
    Limit width, height;
    double minWidth, maxWidth, minHeight, maxHeight;
    Box margin;
};

RootLimits rootLimits(const FlexStyle& style, double width, double height, bool rightToLeft, bool fitting) {
    RootLimits limits;
    limits.margin = resolveEdges(style.margin, rightToLeft);
    // These stay NaN when the style sets none, and clamp skips them.
    limits.minWidth = resolve(style.minWidth, width);
    limits.maxWidth = resolve(style.maxWidth, width);
    limits.minHeight = resolve(style.minHeight, height);
    limits.maxHeight = resolve(style.maxHeight, height);
    const auto side = [fitting](const FlexLength& length, double available, double margins, double minimum,
                                double maximum) {
        // A size in the style comes first. Otherwise a known space of 320 with margins of 10 on
        // both sides gives exactly 300 for a layout but at most 300 when fitting. A NaN space
        // leaves the side to the content, up to the maximum.
        const double own = resolve(length, available);
        if (defined(own)) return exactly(clamp(own, minimum, maximum));
        if (defined(available)) {
            if (!fitting) return exactly(clamp(available - margins, minimum, maximum));
            // The minimum isn't applied here; measureRoot clamps the measured size afterwards.
            return atMost(defined(maximum) ? std::min(available - margins, maximum) : available - margins);
        }
        return defined(maximum) ? atMost(maximum) : unbounded();
    };
    limits.width = side(style.width, width, limits.margin.horizontal(), limits.minWidth, limits.maxWidth);
    limits.height = side(style.height, height, limits.margin.vertical(), limits.minHeight, limits.maxHeight);
    return limits;
}

}  // namespace

std::uint64_t FlexLayout::layoutPasses = 0;

void FlexLayout::layoutRoot(FlexNode& root, double width, double height, FlexLayoutDirection direction) {
    // Counted before any work, because placedChildren stamps nodes with this number.
    ++layoutPasses;
    // A node laid out on its own leaves the place its parent gave it.
    if (root.parent_) root.parent_->noteChildChanged(root.indexInParent_);
    const bool rightToLeft = resolveRightToLeft(root.style_, direction == FlexLayoutDirection::rightToLeft);
    RootLimits limits = rootLimits(root.style_, width, height, rightToLeft, false);
    // A side that follows the content is measured first, then fixed, so the performing pass gets
    // two exact sides. With width 320 and an open height that measures 140, the pass runs at 320
    // by 140.
    if (limits.width.mode != Mode::exact || limits.height.mode != Mode::exact) {
        const Size measured = compute(root, limits.width, limits.height, rightToLeft, false);
        if (limits.width.mode != Mode::exact) {
            limits.width = exactly(clamp(measured.width, limits.minWidth, limits.maxWidth));
        }
        if (limits.height.mode != Mode::exact) {
            limits.height = exactly(clamp(measured.height, limits.minHeight, limits.maxHeight));
        }
    }
    compute(root, limits.width, limits.height, rightToLeft, true);
    // The root has no parent to set its origin in this pass, so its margins do.
    root.frame_.x = limits.margin.left;
    root.frame_.y = limits.margin.top;
}

Size FlexLayout::measureRoot(FlexNode& root, double width, double height, FlexLayoutDirection direction) {
    const bool rightToLeft = resolveRightToLeft(root.style_, direction == FlexLayoutDirection::rightToLeft);
    const RootLimits limits = rootLimits(root.style_, width, height, rightToLeft, true);
    // Measures only: no pass is counted and no frames are written. The size returned leaves out
    // the root's margins.
    const Size measured = compute(root, limits.width, limits.height, rightToLeft, false);
    return {clamp(measured.width, limits.minWidth, limits.maxWidth),
            clamp(measured.height, limits.minHeight, limits.maxHeight)};
}

}  // namespace Layout

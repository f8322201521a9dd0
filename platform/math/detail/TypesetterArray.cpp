/*
 * Lays out a grid of math cells by measuring first and placing afterwards. Each cell is set with
 * hlist, which yields the width of its column and the height and depth of its row. From these
 * maxima come the baselines and horizontal rules, measured down from the grid's top edge, then the
 * column origins and vertical rules, measured from the left. Finally the pieces are shifted so
 * that the grid straddles the math axis, and delimiters are fitted to the finished size.
 */
#include <hb-ot.h>

#include <algorithm>

#include "platform/math/detail/Typesetter.hpp"

// Matrices, arrays, aligned equations, cases and broken lines: one grid layout, with the
// spacing of each environment.

namespace Math::detail {

namespace {

// The non-tight kinds take their row distances from kBaselineSkip, kLineSkip and a row gap, so
// stretch has no effect on them.
struct GridSpacing {
    double between = 1;    // em between columns (aligned: between column pairs)
    double outer = 0;      // em before the first and after the last column
    bool padEach = false;  // array: every column padded on both sides
    bool tight = true;     // rows of struts (array) rather than baselines apart (amsmath)
    double stretch = 1;    // \arraystretch
};

GridSpacing spacingFor(Array::Kind kind) {
    using K = Array::Kind;
    switch (kind) {
        case K::matrix:
            return {1, 0, false, true, 1};
        case K::smallMatrix:
            return {0.4, 0, false, true, 0.75};
        case K::array:
            return {0, 0, true, true, 1};
        case K::cases:
            return {1, 0, false, true, 1.2};
        case K::aligned:
            return {1, 0, false, false, 1};
        case K::gathered:
        case K::lines:
        case K::substack:
            return {1, 0, false, false, 1};
    }
    return {};
}

constexpr double kArrayColumnSep = 0.5;  // em on each side of an array column
constexpr double kRule = 0.04;           // em
constexpr double kDoubleRuleSep = 0.2;   // em
constexpr double kBaselineSkip = 1.2;    // em
constexpr double kLineSkip = 0.1;        // em
constexpr double kJot = 0.3;             // em

}  // namespace

Typesetter::Atom Typesetter::array(const Array& node, Style style) {
    using K = Array::Kind;
    Style cellStyle = style;
    if (node.cellStyle) {
        // An explicit cell style drops any cramping inherited from the surroundings.
        cellStyle = Style{*node.cellStyle, false};
    } else {
        switch (node.kind) {
            case K::aligned:
            case K::gathered:
                cellStyle = Style{StyleLevel::display, style.cramped};
                break;
            case K::lines:
            case K::substack:
                break;
            default:
                // Cells of a displayed matrix drop to text style, while those already in a smaller
                // style keep it.
                cellStyle = Style{std::max(style.level, StyleLevel::text), style.cramped};
                break;
        }
    }
    // Cells are never set larger than the formula around them: an aligned in script style gets
    // display from the switch and is brought back to script here.
    if (style.level >= StyleLevel::script) cellStyle.level = std::max(cellStyle.level, style.level);
    const GridSpacing spacing = spacingFor(node.kind);
    // Gaps and rules scale with the surrounding style, but row struts with the cell style, so
    // smaller cells also get shorter rows.
    const double unit = em(style);
    const double cellEm = em(cellStyle);
    const double rule = kRule * unit;

    std::size_t columns = node.columns.size();
    // Rows may be ragged or outrun the declared columns; the widest decides. A column without
    // cells keeps width 0 but still takes its gaps.
    for (const auto& row : node.rows) columns = std::max(columns, row.size());
    const std::size_t rows = node.rows.size();

    std::vector<std::vector<BoxPtr>> cells(rows);
    std::vector<double> widths(columns, 0);
    std::vector<double> heights(rows, 0), depths(rows, 0);
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < node.rows[r].size(); ++c) {
            // The right-hand side of an aligned pair begins after an empty atom, so that "&= b"
            // spaces its relation as "a = b" does.
            const bool leadingOrd = node.kind == K::aligned && c % 2 == 1;
            BoxPtr box = hlist(node.rows[r][c], cellStyle, leadingOrd);
            widths[c] = std::max(widths[c], box->width);
            heights[r] = std::max(heights[r], box->height);
            depths[r] = std::max(depths[r], box->depth);
            cells[r].push_back(std::move(box));
        }
        // Minimum row size: at stretch 1 the strut is 0.84 em high and 0.36 em deep, 1.2 em in
        // all; cases, at 1.2, gets 1.44 em. Taller cells push the row beyond it.
        if (spacing.tight) {
            heights[r] = std::max(heights[r], 0.7 * kBaselineSkip * spacing.stretch * cellEm);
            depths[r] = std::max(depths[r], 0.3 * kBaselineSkip * spacing.stretch * cellEm);
        }
    }

    // Index r means the rules above row r, and the index equal to the row count means those below
    // the last row. A short list counts as no rules.
    const auto hlinesAt = [&](std::size_t index) {
        return index < node.hlinesBefore.size() ? node.hlinesBefore[index] : 0;
    };
    const auto extraAfter = [&](std::size_t index) {
        return index < node.extraAfter.size() ? node.extraAfter[index] * unit : 0.0;
    };
    const double rowGap = node.kind == K::lines ? lineSpacing_ : node.kind == K::substack ? 0 : kJot * unit;

    // Rows, from the top down: baselines and horizontal rules.
    std::vector<double> baselines(rows, 0);
    std::vector<double> hlineTops;
    double cursor = 0;
    // Advances the shared cursor past the rules it records; two rules take 0.04 + 0.2 + 0.04 =
    // 0.28 em.
    const auto addHlines = [&](int count) {
        for (int k = 0; k < count; ++k) {
            if (k > 0) cursor += kDoubleRuleSep * unit;
            hlineTops.push_back(cursor);
            cursor += rule;
        }
    };
    for (std::size_t r = 0; r < rows; ++r) {
        if (r == 0 || spacing.tight) {
            // Tight rows are stacked edge to edge: bottom of the previous row, extra space, rules,
            // then this row's height down to its baseline.
            if (r > 0) cursor = baselines[r - 1] + depths[r - 1] + extraAfter(r - 1);
            addHlines(hlinesAt(r));
            baselines[r] = cursor + heights[r];
        } else {
            // Baselines stay 1.2 em apart until the rows would come closer than 0.1 em, and the
            // gap is added on top. In aligned, a depth of 0.3 em above a height of 0.8 em gives
            // 1.2 + 0.3 = 1.5 em; 0.5 and 1.0 give 1.6 + 0.3 = 1.9 em.
            const double distance =
                std::max(kBaselineSkip * unit, depths[r - 1] + heights[r] + kLineSkip * unit) + rowGap +
                extraAfter(r - 1);
            const int lines = hlinesAt(r);
            const double linesHeight = lines * rule + std::max(0, lines - 1) * kDoubleRuleSep * unit;
            cursor =
                baselines[r - 1] + depths[r - 1] + (distance - depths[r - 1] - heights[r] - linesHeight) / 2;
            addHlines(lines);
            // The rules' height is added to the distance, so they widen the gap instead of using
            // up the space between rows.
            baselines[r] = baselines[r - 1] + distance + linesHeight;
        }
    }
    // The cursor may still stand at the last group of rules, so it is moved to the bottom of the
    // last row before the closing rules. With no rows it stays at 0.
    if (rows > 0) cursor = baselines[rows - 1] + depths[rows - 1];
    addHlines(hlinesAt(rows));
    const double total = cursor;

    // Columns, from the left: cell origins and vertical rules.
    std::vector<double> columnX(columns, 0);
    std::vector<double> vlineX;
    double x = spacing.outer * unit;
    const auto addVlines = [&](int count) {
        for (int k = 0; k < count; ++k) {
            if (k > 0) x += kDoubleRuleSep * unit;
            vlineX.push_back(x);
            x += rule;
        }
    };
    for (std::size_t c = 0; c < columns; ++c) {
        // Rules stand outside the padding, so neighbouring array columns without rules are 0.5 +
        // 0.5 = 1 em apart. Columns beyond the declared ones get padding but no rules.
        if (spacing.padEach) {
            addVlines(c < node.columns.size() ? node.columns[c].rulesBefore : 0);
            x += kArrayColumnSep * unit;
        } else if (c > 0) {
            // In aligned, columns 0 and 1 touch so that the relation joins its left side; the gap
            // comes before columns 2, 4 and so on.
            const bool pairGap = node.kind != K::aligned || c % 2 == 0;
            x += pairGap ? spacing.between * unit : 0;
        }
        columnX[c] = x;
        x += widths[c];
        if (spacing.padEach) x += kArrayColumnSep * unit;
    }
    if (spacing.padEach) addVlines(node.rulesAfterLast);
    x += spacing.outer * unit;
    const double width = x;

    const auto alignment = [&](std::size_t c) {
        // Declared alignment counts for array only; its undeclared columns fall through to
        // centred.
        if (node.kind == K::array && c < node.columns.size()) return node.columns[c].align;
        switch (node.kind) {
            case K::aligned:
                return c % 2 == 0 ? Array::Align::right : Array::Align::left;
            case K::cases:
                return Array::Align::left;
            default:
                return Array::Align::centre;
        }
    };

    // Centred on the axis, as TeX's \vcenter.
    const double axis = constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, style);
    // Subtracting this turns a distance from the grid's top into an offset from the formula's
    // baseline, positive downwards. With a total of 2.4 em and an axis at 0.25 em, the grid
    // reaches 1.45 em above the baseline and 0.95 em below.
    const double top = axis + total / 2;
    std::vector<Placement> children;
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < cells[r].size(); ++c) {
            const BoxPtr& box = cells[r][c];
            double cx = columnX[c];
            switch (alignment(c)) {
                case Array::Align::left:
                    break;
                case Array::Align::centre:
                    cx += (widths[c] - box->width) / 2;
                    break;
                case Array::Align::right:
                    cx += widths[c] - box->width;
                    break;
            }
            children.push_back(Placement{cx, baselines[r] - top, box});
        }
    }
    // A rule's box sits on its bottom edge, hence the added thickness to reach from the recorded
    // top.
    for (const double y : hlineTops)
        children.push_back(Placement{0, y + rule - top, makeRule(width, rule, 0)});
    for (const double vx : vlineX) children.push_back(Placement{vx, total - top, makeRule(rule, total, 0)});
    // The list takes its size from its children, which may be smaller than their struts. The box
    // is copied so that its height and depth can be raised to the full grid before the delimiters
    // are sized from them.
    auto grid = std::make_shared<Box>(*makeList(std::move(children), width));
    grid->height = std::max(grid->height, top);
    grid->depth = std::max(grid->depth, total - top);

    // Without delimiters the grid spaces as an ordinary atom, with them as an inner one. If only
    // one side is set, the other is passed as 0, the null delimiter.
    if (!node.left && !node.right) return Atom{AtomType::ord, grid};
    const double size = delimiterSizeFor(grid->height, grid->depth, style);
    BoxPtr left = delimiter(node.left, size, style);
    BoxPtr right = delimiter(node.right, size, style);
    return Atom{AtomType::inner, makeList({Placement{0, 0, left}, Placement{left->width, 0, grid},
                                           Placement{left->width + grid->width, 0, right}},
                                          left->width + grid->width + right->width)};
}

}  // namespace Math::detail

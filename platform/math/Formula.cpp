/*
 * Turns parsed math into a measured box and paints that box with cairo. Typesetting checks the
 * options, lays out under the font lock and refuses oversized results, so a Formula holds a
 * finished box that its copies share. Drawing to a context or an image ends in drawFormula, which
 * takes the font lock itself. Cutting into pieces regroups the top-level children into new boxes
 * without laying out again.
 */
#include "platform/math/Formula.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/foundation/Try.hpp"
#include "platform/math/CairoDrawing.hpp"
#include "platform/math/detail/Box.hpp"
#include "platform/math/detail/BoxPainter.hpp"
#include "platform/math/detail/MathFont.hpp"
#include "platform/math/detail/Typesetter.hpp"
#include "platform/uikit/CGContext.hpp"
#include "platform/uikit/detail/CGContextAccess.hpp"

namespace Math {

Formula::Formula(ParsedFormula parsed, std::shared_ptr<const detail::Box> box, const TypesetOptions& options)
    : parsed_(std::move(parsed)),
      box_(std::move(box)),
      fontSize_(options.fontSize),
      style_(options.style),
      colour_(options.colour) {}

std::expected<Formula, MathError> Formula::typeset(std::string_view latex, const TypesetOptions& options) {
    auto parsed = VT_TRY(ParsedFormula::parse(latex));
    return typeset(parsed, options);
}

std::expected<Formula, MathError> Formula::typeset(const ParsedFormula& formula,
                                                   const TypesetOptions& options) {
    if (!std::isfinite(options.fontSize) || options.fontSize <= 0 || options.fontSize > 1000 ||
        !std::isfinite(options.lineSpacing) || std::abs(options.lineSpacing) > 1000)
        return std::unexpected(
            MathError{MathErrorCode::invalidArgument, "font size or line spacing out of range", 0});
    // Held until return, because layout uses the shared font throughout.
    std::lock_guard lock(detail::MathFont::lock());
    auto font = VT_TRY(detail::MathFont::shared());
    detail::Typesetter typesetter(*font, options.fontSize, options.lineSpacing);
    auto box = typesetter.layout(formula.list(), options.style);
    const double height = box->height + box->depth;
    // The negated comparisons also refuse NaN, which a plain > would let through. The area test
    // catches what fits on each side: 5000 by 300 is 1500000, over maxArea.
    if (!(box->width <= maxExtent) || !(height <= maxExtent) || box->width * height > maxArea)
        return std::unexpected(MathError{MathErrorCode::tooLarge, "formula too large to draw", 0});
    return Formula(formula, std::move(box), options);
}

UIKit::CGFloat Formula::width() const {
    // Negative spaces can leave the box with a negative width; callers get 0 instead.
    return std::max(0.0, box_->width);
}
UIKit::CGFloat Formula::ascent() const {
    return std::max(0.0, box_->height);
}
UIKit::CGFloat Formula::descent() const {
    return std::max(0.0, box_->depth);
}
namespace {

// A box that is not a list counts as ink whatever its size; a hidden list rules out everything
// inside it.
bool drawsSomething(const detail::Box& box) {
    if (box.kind != detail::Box::Kind::list) return true;
    if (box.hidden) return false;
    for (const auto& child : box.children)
        if (drawsSomething(*child.box)) return true;
    return false;
}

}  // namespace

bool Formula::isEmpty() const {
    // Both tests matter: a bare space has width but no ink, and ink may sit in a box of no width.
    return box_->width <= 0 && !drawsSomething(*box_);
}

void Formula::draw(UIKit::CGContext& context, UIKit::CGPoint origin) const {
    drawFormula(*this, UIKit::detail::CGContextAccess::cairo(context), origin.x, origin.y);
}

FormulaImage Formula::image(UIKit::CGFloat scale) const {
    const double top = std::ceil(ascent());
    const double bottom = std::ceil(descent());
    UIKit::CGContext context(UIKit::CGSize{std::ceil(width()), top + bottom}, scale);
    // Shifts the drawing down so the baseline falls on a whole point. With ascent 7.3 and descent
    // 2.4 the image is 8 + 3 high, drawing starts at 0.7, and the baseline is at 8, exactly 3
    // above the bottom.
    draw(context, UIKit::CGPoint{0, top - ascent()});
    return FormulaImage{context.makeImage(), bottom};
}

std::vector<Formula> Formula::pieces() const {
    if (isEmpty()) return {};
    if (box_->breaks.empty()) return {*this};
    std::vector<Formula> result;
    const auto& children = box_->children;
    std::size_t start = 0;
    // Takes children first to last, both included, and moves them so the first starts at 0. The
    // copy of *this keeps colour, size and style, and also the whole source: latex() of a piece is
    // not cut.
    const auto piece = [&](std::size_t first, std::size_t last, double end) {
        const double x0 = children[first].x;
        std::vector<detail::Placement> part(children.begin() + static_cast<std::ptrdiff_t>(first),
                                            children.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        for (auto& p : part) p.x -= x0;
        Formula f = *this;
        f.box_ = detail::makeList(std::move(part), end - x0);
        result.push_back(std::move(f));
    };
    // A negative space can pull what follows a cut back over it; pieces set side by side cannot
    // overlap, so such a cut is not taken.
    std::vector<double> reachBack(children.size() + 1, box_->width);
    // reachBack[i] is the leftmost x of child i and all after it, filled from the right in one
    // pass. If a cut would end at 15 and a later child starts at 12, the cut is skipped and its
    // children join the next piece.
    for (std::size_t i = children.size(); i-- > 0;) reachBack[i] = std::min(reachBack[i + 1], children[i].x);
    for (const std::size_t b : box_->breaks) {
        if (b < start || b >= children.size()) continue;
        const double end = children[b].x + children[b].box->width;
        if (end < children[start].x || reachBack[b + 1] < end) continue;
        piece(start, b, end);
        start = b + 1;
    }
    // The last piece runs to the full box width, not to its last child's edge, so trailing space
    // is kept. After a cut behind the final child nothing is left to add.
    if (start < children.size()) piece(start, children.size() - 1, box_->width);
    double total = 0;
    for (const auto& p : result) total += p.width();
    // Pieces wider together than the whole would change the line's length, so the formula stays
    // uncut; 1e-6 absorbs rounding.
    if (total > width() + 1e-6) return {*this};
    return result;
}

void drawFormula(const Formula& formula, cairo_t* cr, double x, double y) {
    if (!cr) return;
    std::lock_guard lock(detail::MathFont::lock());
    auto font = detail::MathFont::shared();
    if (!font) return;
    cairo_save(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    // Without hinting, glyph shapes and advances are not snapped to the pixel grid, so they match
    // the fractional positions of the layout at any scale.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    // cairo copied the options when they were set, so they can be freed before painting.
    cairo_font_options_destroy(options);
    // The painter takes the baseline, while y is the top edge, hence the added ascent.
    detail::BoxPainter::paint(cr, **font, formula.box(), x, y + formula.ascent(), formula.colour());
    cairo_restore(cr);
}

}  // namespace Math

/*
 * Walks a laid-out formula from its root box down and draws it with cairo, adding up child offsets
 * on the way so that glyphs, rules and text land at absolute positions. Colour is inherited: a
 * list with a colour of its own replaces the one passed in for its whole subtree. The boxes are
 * read and left unchanged.
 */
#include "platform/math/detail/BoxPainter.hpp"

#include <cairo.h>
#include <pango/pangocairo.h>

#include "platform/math/detail/MathFont.hpp"

namespace Math::detail {

void BoxPainter::paint(cairo_t* cr, const MathFont& font, const Box& box, double x, double baseline,
                       const UIKit::CGColor& colour) {
    switch (box.kind) {
        case Box::Kind::list: {
            if (box.hidden) return;
            const UIKit::CGColor& own = box.colour ? *box.colour : colour;
            for (const auto& child : box.children)
                paint(cr, font, *child.box, x + child.x, baseline + child.y, own);
            return;
        }
        case Box::Kind::glyph: {
            cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
            cairo_set_font_face(cr, font.cairoFace());
            cairo_set_font_size(cr, box.size);
            cairo_glyph_t glyph{box.glyph, x, baseline};
            cairo_show_glyphs(cr, &glyph, 1);
            return;
        }
        case Box::Kind::rule: {
            if (box.width <= 0 || box.height + box.depth <= 0) return;
            cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
            // Depth may be negative for a rule lying above the baseline: height 5 and depth -4
            // give a bar 1 thick, from baseline - 5 to baseline - 4.
            cairo_rectangle(cr, x, baseline - box.height, box.width, box.height + box.depth);
            cairo_fill(cr);
            return;
        }
        case Box::Kind::text: {
            if (!box.layout) return;
            cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
            // Pango draws from the layout's top left corner, so that corner goes layoutBaseline
            // above the baseline.
            cairo_move_to(cr, x, baseline - box.layoutBaseline);
            pango_cairo_show_layout(cr, box.layout.get());
            return;
        }
    }
}

}  // namespace Math::detail

/*
 * Shapes one run of UTF-8 with pango and returns it as a text box in points, measured from the
 * baseline. The finished layout travels inside the box together with its baseline.
 */
#include "platform/math/detail/TextShaper.hpp"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <string>

#include "platform/uikit/detail/PangoContext.hpp"

namespace Math::detail {

BoxPtr TextShaper::shape(std::string_view utf8, double size, const TextStyle& style) {
    PangoLayout* raw = pango_layout_new(UIKit::detail::pangoContext());
    // The shared pointer takes over the reference that pango_layout_new returns, so the layout
    // lives as long as a box holds it.
    std::shared_ptr<PangoLayout> layout(raw, [](PangoLayout* l) { g_object_unref(l); });
    PangoFontDescription* description = pango_font_description_new();
    const char* family = style.mono   ? "Latin Modern Mono, DejaVu Sans Mono, monospace"
                         : style.sans ? "Latin Modern Sans, Noto Sans, sans-serif"
                                      : "Latin Modern Roman, Noto Serif, Noto Sans, serif";
    pango_font_description_set_family(description, family);
    // Pango counts in units of 1/PANGO_SCALE; the floor of 0.1 keeps a zero or negative size from
    // reaching it.
    pango_font_description_set_absolute_size(description, std::max(size, 0.1) * PANGO_SCALE);
    pango_font_description_set_weight(description, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(raw, description);
    pango_font_description_free(description);
    pango_layout_set_single_paragraph_mode(raw, TRUE);
    pango_layout_set_text(raw, utf8.data(), static_cast<int>(utf8.size()));

    PangoRectangle ink{}, logical{};
    pango_layout_get_extents(raw, &ink, &logical);
    const double baseline = pango_layout_get_baseline(raw) / static_cast<double>(PANGO_SCALE);
    auto box = std::make_shared<Box>();
    box->kind = Box::Kind::text;
    box->width = logical.width / static_cast<double>(PANGO_SCALE);
    // A run without ink, such as a space, keeps its advance but gets no height or depth. With the
    // baseline at 12, ink from 4 to 15 gives height 8 and depth 3.
    if (ink.height > 0) {
        box->height = std::max(0.0, baseline - ink.y / static_cast<double>(PANGO_SCALE));
        box->depth = std::max(0.0, (ink.y + ink.height) / static_cast<double>(PANGO_SCALE) - baseline);
    }
    box->layout = std::move(layout);
    box->layoutBaseline = baseline;
    return box;
}

}  // namespace Math::detail

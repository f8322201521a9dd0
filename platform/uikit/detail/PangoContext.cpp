#include "platform/uikit/detail/PangoContext.hpp"

#include <cairo.h>
#include <pango/pangocairo.h>

#include "platform/uikit/UIFont.hpp"

namespace UIKit::detail {

PangoContext* pangoContext() {
    static PangoContext* context = [] {
        PangoFontMap* map = pango_cairo_font_map_new();
        PangoContext* c = pango_font_map_create_context(map);
        g_object_unref(map);
        pango_cairo_context_set_resolution(c, 72);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(c, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(c, FALSE);
        return c;
    }();
    return context;
}

PangoFontDescription* fontDescription(const UIFont& font) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, font.familyName().c_str());
    pango_font_description_set_absolute_size(d, font.pointSize() * PANGO_SCALE);
    pango_font_description_set_weight(d, static_cast<PangoWeight>(font.cssWeight()));
    pango_font_description_set_style(d, font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

}  // namespace UIKit::detail

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig, pango and glib keep process-wide caches for the life of the process, and the syntax
// highlighter's grammar parser keeps what it parsed; the leak checker would report them at exit in
// every program that measures text. SDL's desktop video driver starts D-Bus, which keeps its
// connection data for the process too.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\nleak:libpangocairo-1.0.so\n"
           "leak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libharfbuzz.so\nleak:libcairo.so\nleak:librsvg-2.so\n"
           "leak:libsource-highlight.so\n"
           "leak:libdbus-1.so\n";
}
#endif

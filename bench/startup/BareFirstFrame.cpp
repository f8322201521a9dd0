// The least a start-up to a first frame can be: an image surface of the screen's size with one line of
// text drawn by pango. Prints "first chat frame WIDTHxHEIGHT" when drawn, as the app does.
//   bench_cold_start_bare WIDTH HEIGHT
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: bench_cold_start_bare WIDTH HEIGHT\n", stderr);
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    if (width <= 0 || height <= 0) return 2;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Sans 17");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "New chat", -1);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, 48, 48);
    pango_cairo_show_layout(cr, layout);
    cairo_surface_flush(surface);
    std::printf("first chat frame %dx%d\n", cairo_image_surface_get_width(surface),
                cairo_image_surface_get_height(surface));
    std::fflush(stdout);
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return 0;
}

/*
 * Finds an OpenType math font once for the process and answers questions about its glyphs in font
 * units. Loading goes through Pango, which picks the font file; HarfBuzz then reads metrics, size
 * variants and the MATH table, and cairo gets a face for drawing. Glyph ids and metrics are cached
 * inside const methods, so even lookups write to shared state and callers have to hold the mutex
 * from lock() around them; the methods do not take it themselves.
 */
#include "platform/math/detail/MathFont.hpp"

#include <cairo.h>
#include <hb-ot.h>
#include <hb.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/uikit/detail/PangoContext.hpp"

namespace Math::detail {

namespace {

// The math fonts Debian packages, in order of preference.
constexpr std::string_view kMathFamilies[] = {
    "Latin Modern Math", "STIX Two Math",        "STIXMath",  "TeX Gyre Termes Math", "TeX Gyre Pagella Math",
    "Libertinus Math",   "DejaVu Math TeX Gyre", "Asana Math"};

std::unique_ptr<MathFont>& instance() {
    static std::unique_ptr<MathFont> font;
    return font;
}

}  // namespace

std::mutex& MathFont::lock() {
    static std::mutex mutex;
    return mutex;
}

MathFont::~MathFont() {
    if (font_) hb_font_destroy(font_);
    if (cairoFace_) cairo_font_face_destroy(cairoFace_);
    if (pangoFont_) g_object_unref(pangoFont_);
    if (fontMap_) g_object_unref(fontMap_);
}

// The search runs once. Success is kept in instance(), and failure is remembered through the flag,
// so later calls return the same error without searching again, even if a font is installed while
// the process runs.
std::expected<const MathFont*, MathError> MathFont::shared() {
    static bool tried = false;
    auto& font = instance();
    if (font) return font.get();
    if (tried)
        return std::unexpected(
            MathError{MathErrorCode::fontUnavailable, "no OpenType math font installed", 0});
    tried = true;

    // The text layer's pango context: one font map for the process.
    PangoContext* context = UIKit::detail::pangoContext();
    PangoFontMap* map = pango_context_get_font_map(context);
    for (const auto family : kMathFamilies) {
        PangoFontDescription* description = pango_font_description_new();
        pango_font_description_set_family(description, std::string(family).c_str());
        // The size has no effect on results: the HarfBuzz font below is rescaled to font units and
        // cairo gets its size when painting.
        pango_font_description_set_absolute_size(description, 10 * PANGO_SCALE);
        PangoFont* loaded = pango_font_map_load_font(map, context, description);
        pango_font_description_free(description);
        if (!loaded) continue;
        hb_font_t* pangoHb = pango_font_get_hb_font(loaded);
        hb_face_t* face = pangoHb ? hb_font_get_face(pangoHb) : nullptr;
        cairo_scaled_font_t* scaled = PANGO_IS_CAIRO_FONT(loaded)
                                          ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(loaded))
                                          : nullptr;
        // Pango substitutes another font when a family is missing, so a successful load proves
        // little. What decides is the presence of a MATH table, without which the constants and
        // variants could not be read.
        if (!face || !hb_ot_math_has_data(face) || !scaled) {
            g_object_unref(loaded);
            continue;
        }
        std::unique_ptr<MathFont> result(new MathFont());
        // The reference returned by the load passes to the object, whereas the font map is
        // borrowed from the context and needs a reference of its own. The destructor drops both.
        result->pangoFont_ = loaded;
        result->fontMap_ = g_object_ref(map);
        result->upem_ = static_cast<int>(hb_face_get_upem(face));
        result->font_ = hb_font_create(face);
        // With the scale set to the units per em, HarfBuzz reports plain font units: in a font of
        // 1000 units an advance of 500 is half an em, or 8.5 points at size 17.
        hb_font_set_scale(result->font_, result->upem_, result->upem_);
        result->cairoFace_ = cairo_font_face_reference(cairo_scaled_font_get_font_face(scaled));
        font = std::move(result);
        break;
    }
    if (!font)
        return std::unexpected(
            MathError{MathErrorCode::fontUnavailable, "no OpenType math font installed", 0});
    return font.get();
}

int MathFont::constant(int which) const {
    return hb_ot_math_get_constant(font_, static_cast<hb_ot_math_constant_t>(which));
}

unsigned MathFont::glyph(char32_t codepoint, int scriptLevel) const {
    // The level takes the low two bits and the character the rest, so one character has separate
    // entries per level: "x", 0x78, at level 1 gives 0x1E1.
    const std::uint64_t key =
        (static_cast<std::uint64_t>(codepoint) << 2) | static_cast<unsigned>(scriptLevel & 3);
    if (const auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    hb_codepoint_t nominal = 0;
    unsigned result = 0;
    if (hb_font_get_nominal_glyph(font_, codepoint, &nominal)) {
        result = nominal;
        if (scriptLevel > 0) {
            // The script-style alternates come from the font's substitutions, so shape the one
            // character with "ssty" on.
            hb_buffer_t* buffer = hb_buffer_create();
            hb_buffer_add_codepoints(buffer, reinterpret_cast<const hb_codepoint_t*>(&codepoint), 1, 0, 1);
            hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
            hb_buffer_set_script(buffer, hb_script_from_string("Zmth", -1));
            hb_buffer_set_language(buffer, hb_language_get_default());
            hb_feature_t feature{};
            feature.tag = HB_TAG('s', 's', 't', 'y');
            feature.value = static_cast<std::uint32_t>(scriptLevel);
            feature.start = HB_FEATURE_GLOBAL_START;
            feature.end = HB_FEATURE_GLOBAL_END;
            hb_shape(font_, buffer, &feature, 1);
            unsigned count = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
            // The alternate is accepted if shaping gave exactly one real glyph; otherwise the
            // nominal glyph stands, and a font without "ssty" still works in scripts.
            if (count == 1 && info[0].codepoint != 0) result = info[0].codepoint;
            hb_buffer_destroy(buffer);
        }
    }
    // Only characters the font has are remembered: the cache stays within the font's size
    // whatever text comes through.
    if (result) glyphs_.emplace(key, result);
    return result;
}

GlyphMetrics MathFont::metrics(unsigned glyph) const {
    if (const auto it = metrics_.find(glyph); it != metrics_.end()) return it->second;
    GlyphMetrics m;
    m.advance = hb_font_get_glyph_h_advance(font_, glyph);
    hb_glyph_extents_t extents{};
    if (hb_font_get_glyph_extents(font_, glyph, &extents)) {
        m.ascent = extents.y_bearing;
        // HarfBuzz measures upwards from the baseline with a negative height: a bearing of 700 and
        // a height of -900 give an ascent of 700 and a descent of 200.
        m.descent = -(extents.y_bearing + extents.height);
    }
    m.italic = hb_ot_math_get_glyph_italics_correction(font_, glyph);
    m.topAccent = hb_ot_math_get_glyph_top_accent_attachment(font_, glyph);
    metrics_.emplace(glyph, m);
    return m;
}

std::vector<GlyphVariant> MathFont::variants(unsigned glyph, bool vertical) const {
    const hb_direction_t direction = vertical ? HB_DIRECTION_BTT : HB_DIRECTION_LTR;
    std::vector<GlyphVariant> result;
    hb_ot_math_glyph_variant_t buffer[32];
    unsigned offset = 0;
    for (;;) {
        // The count goes in as the room in the buffer and comes back as the number filled, so it
        // is reset for each batch of 32. The limit of 128 bounds the loop whatever the font
        // claims.
        unsigned count = 32;
        const unsigned total = hb_ot_math_get_glyph_variants(font_, glyph, direction, offset, &count, buffer);
        for (unsigned i = 0; i < count; ++i) result.push_back({buffer[i].glyph, buffer[i].advance});
        offset += count;
        if (count == 0 || offset >= total || offset >= 128) break;
    }
    return result;
}

std::vector<GlyphPart> MathFont::assembly(unsigned glyph, bool vertical) const {
    const hb_direction_t direction = vertical ? HB_DIRECTION_BTT : HB_DIRECTION_LTR;
    std::vector<GlyphPart> result;
    hb_ot_math_glyph_part_t parts[16];
    unsigned count = 16;
    hb_position_t italic = 0;
    hb_ot_math_get_glyph_assembly(font_, glyph, direction, 0, &count, parts, &italic);
    // The count now holds the parts written, at most 16, and is 0 for a glyph without an assembly.
    // Parts flagged as extenders are the ones that may be repeated to reach a length.
    for (unsigned i = 0; i < count; ++i)
        result.push_back({parts[i].glyph, parts[i].start_connector_length, parts[i].end_connector_length,
                          parts[i].full_advance,
                          (parts[i].flags & HB_OT_MATH_GLYPH_PART_FLAG_EXTENDER) != 0});
    return result;
}

int MathFont::minConnectorOverlap(bool vertical) const {
    return hb_ot_math_get_min_connector_overlap(font_, vertical ? HB_DIRECTION_BTT : HB_DIRECTION_LTR);
}

}  // namespace Math::detail

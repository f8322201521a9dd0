#include "platform/uikit/UIFont.hpp"

#include <hb.h>
#include <pango/pangocairo.h>

#include <atomic>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/uikit/detail/PangoContext.hpp"

namespace UIKit {

UIFont::UIFont(std::string family, CGFloat size, UIFontWeight weight, bool italic, bool monospacedDigits)
    : family_(std::move(family)),
      size_(size > 0 ? size : 1),
      weight_(weight),
      italic_(italic),
      monospacedDigits_(monospacedDigits) {}

namespace {
// Fonts are immutable; equal requests share one object (and its metrics).
UIFontPtr intern(const std::string& family, CGFloat size, UIFontWeight weight, bool italic,
                 bool monospacedDigits = false) {
    static std::map<std::tuple<std::string, CGFloat, UIFontWeight, bool, bool>, UIFontPtr> cache;
    auto key = std::make_tuple(family, size, weight, italic, monospacedDigits);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto font = std::make_shared<const UIFont>(family, size, weight, italic, monospacedDigits);
    cache.emplace(key, font);
    return font;
}
}  // namespace

UIFontPtr UIFont::systemFont(CGFloat size, UIFontWeight weight) { return intern(systemFamily, size, weight, false); }
UIFontPtr UIFont::italicSystemFont(CGFloat size) { return intern(systemFamily, size, UIFontWeightRegular, true); }
UIFontPtr UIFont::monospacedSystemFont(CGFloat size, UIFontWeight weight) {
    return intern(monospacedFamily, size, weight, false);
}

UIFontPtr UIFont::monospacedDigitSystemFont(CGFloat size, UIFontWeight weight) {
    return intern(systemFamily, size, weight, false, true);
}

UIFontPtr UIFont::named(const std::string& family, CGFloat size, UIFontWeight weight) {
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(pango_context_get_font_map(detail::pangoContext()), &families, &count);
    bool found = false;
    for (int i = 0; i < count && !found; ++i) found = g_ascii_strcasecmp(pango_font_family_get_name(families[i]), family.c_str()) == 0;
    g_free(families);
    if (!found) return nullptr;
    return intern(family, size, weight, false);
}

void UIFont::prepareFonts() {
    (void)detail::pangoContext();
}

UIFontPtr UIFont::withSize(CGFloat size) const { return intern(family_, size, weight_, italic_, monospacedDigits_); }
UIFontPtr UIFont::withWeight(UIFontWeight weight) const {
    return intern(family_, size_, weight, italic_, monospacedDigits_);
}
UIFontPtr UIFont::withItalic(bool italic) const { return intern(family_, size_, weight_, italic, monospacedDigits_); }

int UIFont::cssWeight() const {
    struct Step { UIFontWeight w; int css; };
    static constexpr Step steps[] = {{UIFontWeightUltraLight, 200}, {UIFontWeightThin, 100}, {UIFontWeightLight, 300},
                                     {UIFontWeightRegular, 400},    {UIFontWeightMedium, 500}, {UIFontWeightSemibold, 600},
                                     {UIFontWeightBold, 700},       {UIFontWeightHeavy, 800},  {UIFontWeightBlack, 900}};
    int best = 400;
    double distance = 1e9;
    for (const auto& s : steps)
        if (std::abs(s.w - weight_) < distance) { distance = std::abs(s.w - weight_); best = s.css; }
    return best;
}

namespace {

// The context's metrics of the description and the ink of an "H": shapes a sample text and the
// letter, which costs a few milliseconds a font.
struct FontMeasures {
    double ascender, descender, capHeight;
};

FontMeasures laidOutMetrics(PangoFontDescription* d) {
    PangoFontMetrics* m = pango_context_get_metrics(detail::pangoContext(), d, nullptr);
    const double scale = PANGO_SCALE;
    FontMeasures r{pango_font_metrics_get_ascent(m) / scale, -pango_font_metrics_get_descent(m) / scale, 0};
    // Pango 1.44+ reports the cap height through the font's own table when it has one.
    PangoFont* font = pango_context_load_font(detail::pangoContext(), d);
    r.capHeight = r.ascender * 0.7;
    if (font) {
        PangoRectangle ink{}, logical{};
        PangoLayout* layout = pango_layout_new(detail::pangoContext());
        pango_layout_set_font_description(layout, d);
        pango_layout_set_text(layout, "H", 1);
        pango_layout_get_extents(layout, &ink, &logical);
        const double baseline = pango_layout_get_baseline(layout) / scale;
        r.capHeight = baseline - ink.y / scale;
        g_object_unref(layout);
        g_object_unref(font);
    }
    pango_font_metrics_unref(m);
    return r;
}

// Fonts whose metrics were read, over the program's life.
std::atomic<std::uint64_t> measured{0};

}  // namespace

std::uint64_t UIFont::fontsMeasured() { return measured.load(); }

const UIFont::Metrics& UIFont::metrics() const {
    if (metrics_) return *metrics_;
    ++measured;
    PangoFontDescription* d = detail::fontDescription(*this);
    // The context's ascent and descent are those of the first font of the description's set, read
    // from its extents; the cap height is its "H"'s ink above the baseline. Read straight from the
    // font they are the same numbers without shaping anything. A set without a font, or a first font
    // without an "H", is laid out as before.
    PangoFont* font = pango_context_load_font(detail::pangoContext(), d);
    hb_font_t* hb = font ? pango_font_get_hb_font(font) : nullptr;
    hb_codepoint_t glyph = 0;
    hb_glyph_extents_t ink{};
    if (hb && hb_font_get_nominal_glyph(hb, 'H', &glyph) && hb_font_get_glyph_extents(hb, glyph, &ink)) {
        hb_font_extents_t extents{};
        hb_font_get_extents_for_direction(hb, HB_DIRECTION_LTR, &extents);
        const double scale = PANGO_SCALE;
        metrics_ = Metrics{extents.ascender / scale, extents.descender / scale, ink.y_bearing / scale};
    } else {
        const auto measured = laidOutMetrics(d);
        metrics_ = Metrics{measured.ascender, measured.descender, measured.capHeight};
    }
    if (font) g_object_unref(font);
    pango_font_description_free(d);
    return *metrics_;
}

CGFloat UIFont::ascender() const { return metrics().ascender; }
CGFloat UIFont::descender() const { return metrics().descender; }
CGFloat UIFont::capHeight() const { return metrics().capHeight; }

std::string UIFont::description() const {
    PangoFontDescription* d = detail::fontDescription(*this);
    char* text = pango_font_description_to_string(d);
    std::string r = text;
    g_free(text);
    pango_font_description_free(d);
    return r;
}

}  // namespace UIKit

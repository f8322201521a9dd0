#include "platform/uikit/detail/PangoContext.hpp"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/UIFont.hpp"

namespace UIKit::detail {

namespace {

// At the map's own resolution: sizes are given in pixels, so the resolution only goes into the patterns
// fontconfig is asked for, and pango's own contexts (the one it measures a font's average width with)
// ask for the very patterns ours do. A map set to another resolution lists every installed family again.
PangoContext* makeContext(PangoFontMap* map) {
    PangoContext* c = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(c, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(c, FALSE);
    // Text is itemized in the default language; fonts loaded for a description alone (a font's
    // metrics, an empty line) take it too, so that they share the font sets text loads.
    pango_context_set_language(c, pango_language_get_default());
    return c;
}

}  // namespace

PangoContext* pangoContext() {
    static PangoContext* context = [] {
        PangoFontMap* map = pango_cairo_font_map_new();
        PangoContext* c = makeContext(map);
        g_object_unref(map);
        return c;
    }();
    return context;
}

PangoContext* leftToRightPangoContext() {
    static PangoContext* context = [] {
        PangoContext* c = makeContext(pango_context_get_font_map(pangoContext()));
        pango_context_set_base_dir(c, PANGO_DIRECTION_LTR);
        return c;
    }();
    return context;
}

std::pair<PangoContext*, PangoContext*> newPangoContexts() {
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* own = makeContext(map);
    PangoContext* leftToRight = makeContext(map);
    pango_context_set_base_dir(leftToRight, PANGO_DIRECTION_LTR);
    g_object_unref(map);
    return {own, leftToRight};
}

namespace {

struct Face {
    int weight;
    bool italic;
};

// The installed faces of a family, looked up once per family; empty for a family not installed. Asked
// of fontconfig for the one family, as pango lists a family's faces: by the first family name of each
// font pango can draw. Listing every installed family through pango cost a start far more.
const std::vector<Face>& facesOf(const std::string& family) {
    static std::map<std::string, std::vector<Face>, std::less<>> known;
    if (const auto found = known.find(family); found != known.end()) return found->second;
    std::vector<Face> faces;
    PangoFontMap* map = pango_context_get_font_map(pangoContext());
    FcConfig* config = pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(map));
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_FONTFORMAT, nullptr);
    FcFontSet* set = FcFontList(config ? config : FcConfigGetCurrent(), pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    for (int i = 0; set && i < set->nfont; ++i) {
        const FcPattern* font = set->fonts[i];
        FcChar8* name = nullptr;
        FcChar8* format = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &name) != FcResultMatch ||
            g_ascii_strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) != 0)
            continue;
        // pango draws TrueType and CFF faces only.
        if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
            std::strcmp(reinterpret_cast<const char*>(format), "TrueType") != 0 &&
            std::strcmp(reinterpret_cast<const char*>(format), "CFF") != 0)
            continue;
        double weight = FC_WEIGHT_REGULAR;
        FcPatternGetDouble(font, FC_WEIGHT, 0, &weight);
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        faces.push_back({static_cast<int>(FcWeightToOpenTypeDouble(weight)), slant != FC_SLANT_ROMAN});
    }
    if (set) FcFontSetDestroy(set);
    return known.emplace(family, std::move(faces)).first->second;
}

}  // namespace

int resolvedWeight(const std::string& family, int weight, bool italic) {
    const auto& faces = facesOf(family);
    const bool hasSlant =
        std::any_of(faces.begin(), faces.end(), [&](const Face& f) { return f.italic == italic; });
    std::optional<int> heavier;
    int heaviest = 0;
    for (const auto& face : faces) {
        if (hasSlant && face.italic != italic) continue;
        heaviest = std::max(heaviest, face.weight);
        if (face.weight >= weight && (!heavier || face.weight < *heavier)) heavier = face.weight;
    }
    if (heavier) return *heavier;
    return faces.empty() ? weight : heaviest;
}

namespace {
std::size_t descriptionsMade = 0;

// With the app's own families naming no second family (fontconfig puts the Han face right after them),
// pango's own measure of a font's average width asks for the very set the text sorted already, not for
// one more. Set once, on the first description, which waits for fontconfig's set-up anyway.
bool hanFaceFollowsOwnFamilies() {
    static const bool ruled = [] {
        PangoFontMap* map = pango_context_get_font_map(pangoContext());
        FcConfig* config = pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(map));
        if (!config) config = FcConfigGetCurrent();
        std::string rules = "<?xml version=\"1.0\"?><fontconfig>";
        for (const char* family : {UIFont::systemFamily, UIFont::monospacedFamily})
            rules += std::string("<match target=\"pattern\"><test name=\"family\"><string>") + family +
                     "</string></test><edit name=\"family\" mode=\"append\" binding=\"strong\"><string>" +
                     UIFont::hanFamily + "</string></edit></match>";
        rules += "</fontconfig>";
        return config && FcConfigParseAndLoadFromMemory(
                             config, reinterpret_cast<const FcChar8*>(rules.c_str()), FcTrue);
    }();
    return ruled;
}

bool isOwnFamily(const std::string& family) {
    return family == UIFont::systemFamily || family == UIFont::monospacedFamily;
}
}  // namespace

std::size_t fontDescriptionsMade() {
    return descriptionsMade;
}

PangoFontDescription* fontDescription(const UIFont& font) {
    ++descriptionsMade;
    PangoFontDescription* d = pango_font_description_new();
    // Han text takes the simplified Chinese face, whatever the locale would pick.
    const std::string families = isOwnFamily(font.familyName()) && hanFaceFollowsOwnFamilies()
                                     ? font.familyName()
                                     : font.familyName() + ", " + UIFont::hanFamily;
    pango_font_description_set_family(d, families.c_str());
    pango_font_description_set_absolute_size(d, font.pointSize() * PANGO_SCALE);
    // A weight the family lacks takes its nearest heavier face: matching by distance would draw
    // strong text in the regular face.
    pango_font_description_set_weight(
        d, static_cast<PangoWeight>(resolvedWeight(font.familyName(), font.cssWeight(), font.isItalic())));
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

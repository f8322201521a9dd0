#pragma once

#include <cstdint>
#include <expected>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/math/MathError.hpp"

// Private: the OpenType math font, read through HarfBuzz (metrics, the MATH table, script-style
// alternates) and drawn through cairo. Loaded once for the process; every value here is in font
// units (the font's units per em).

typedef struct hb_font_t hb_font_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace Math::detail {

struct GlyphMetrics {
    int advance = 0;
    int ascent = 0;   // ink above the baseline
    int descent = 0;  // ink below the baseline
    int italic = 0;   // italic correction
    int topAccent = 0;
};

struct GlyphVariant {
    unsigned glyph = 0;
    int advance = 0;  // size in the stretch direction
};

struct GlyphPart {
    unsigned glyph = 0;
    int startConnector = 0;
    int endConnector = 0;
    int fullAdvance = 0;
    bool extender = false;
};

class MathFont {
  public:
    // The installed math font, or fontUnavailable.
    static std::expected<const MathFont*, MathError> shared();

    ~MathFont();
    MathFont(const MathFont&) = delete;
    MathFont& operator=(const MathFont&) = delete;

    int unitsPerEm() const { return upem_; }
    // A MATH table constant (hb_ot_math_constant_t); percentages come back as they are.
    int constant(int which) const;

    // The glyph for a character, with the script-style alternate for script levels 1 and 2;
    // 0 when the font has none.
    unsigned glyph(char32_t codepoint, int scriptLevel = 0) const;
    GlyphMetrics metrics(unsigned glyph) const;
    // Larger forms, smallest first, starting with the glyph itself.
    std::vector<GlyphVariant> variants(unsigned glyph, bool vertical) const;
    // Parts of an extensible form, in stretch order (bottom to top, left to right); empty when
    // the glyph has none.
    std::vector<GlyphPart> assembly(unsigned glyph, bool vertical) const;
    int minConnectorOverlap(bool vertical) const;

    cairo_font_face_t* cairoFace() const { return cairoFace_; }

    // Fontconfig, pango and HarfBuzz objects are not safe to use from two threads at once.
    static std::mutex& lock();

  private:
    MathFont() = default;

    hb_font_t* font_ = nullptr;
    cairo_font_face_t* cairoFace_ = nullptr;
    void* fontMap_ = nullptr;
    void* pangoFont_ = nullptr;  // keeps the face cairo draws with alive
    int upem_ = 1000;
    mutable std::unordered_map<std::uint64_t, unsigned> glyphs_;
    mutable std::unordered_map<unsigned, GlyphMetrics> metrics_;
};

}  // namespace Math::detail

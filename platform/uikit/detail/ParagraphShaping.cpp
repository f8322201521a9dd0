#include "platform/uikit/detail/ParagraphShaping.hpp"

#include <glib.h>

#include <algorithm>
#include <cstdint>

#include "platform/uikit/detail/ShapingWorker.hpp"

namespace UIKit::detail {

namespace {

// The width a paragraph's layout takes when pango wrapped none of it, in pango units, plus one.
constexpr const char* kOneLineWidth = "vt-one-line-width";

void insert(PangoAttrList* list, PangoAttribute* a, std::size_t start, std::size_t end) {
    a->start_index = static_cast<guint>(start);
    a->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, a);
}

}  // namespace

PangoAttribute* makeAttribute(const PangoAttrRange& attr) {
    const auto& v = attr.values;
    switch (attr.kind) {
        case PangoAttrRange::Kind::font:
            return pango_attr_font_desc_new(attr.font.get());
        case PangoAttrRange::Kind::foreground:
            return pango_attr_foreground_new(static_cast<guint16>(v[0]), static_cast<guint16>(v[1]),
                                             static_cast<guint16>(v[2]));
        case PangoAttrRange::Kind::foregroundAlpha:
            return pango_attr_foreground_alpha_new(static_cast<guint16>(v[0]));
        case PangoAttrRange::Kind::background:
            return pango_attr_background_new(static_cast<guint16>(v[0]), static_cast<guint16>(v[1]),
                                             static_cast<guint16>(v[2]));
        case PangoAttrRange::Kind::backgroundAlpha:
            return pango_attr_background_alpha_new(static_cast<guint16>(v[0]));
        case PangoAttrRange::Kind::rise:
            return pango_attr_rise_new(v[0]);
        case PangoAttrRange::Kind::letterSpacing:
            return pango_attr_letter_spacing_new(v[0]);
        case PangoAttrRange::Kind::underline:
            return pango_attr_underline_new(static_cast<PangoUnderline>(v[0]));
        case PangoAttrRange::Kind::strikethrough:
            return pango_attr_strikethrough_new(TRUE);
        case PangoAttrRange::Kind::shape: {
            PangoRectangle logical{v[0], v[1], v[2], v[3]};
            return pango_attr_shape_new(&logical, &logical);
        }
        case PangoAttrRange::Kind::noHyphens:
            return pango_attr_insert_hyphens_new(FALSE);
        case PangoAttrRange::Kind::fontFeatures:
            return pango_attr_font_features_new(v[0] ? "tnum" : "tnum=0");
    }
    return nullptr;
}

std::string ParagraphSetter::settingsKey(const ParagraphSettings& settings) const {
    std::string key;
    appendBytes(key, settings.continued ? serials.second : serials.first);
    appendBytes(key, settings.width);
    appendBytes(key, settings.wrap);
    appendBytes(key, settings.alignment);
    appendBytes(key, settings.justify);
    appendBytes(key, settings.indent.value_or(0));
    appendBytes(key, settings.continued);
    return key;
}

std::string ParagraphSetter::attributesKey(std::size_t from, std::size_t to, const AttrIndex& attrs,
                                           bool hyphens) {
    std::string key;
    for (const PangoAttrRange* found : attrs.over(from, to)) {
        const PangoAttrRange& attr = *found;
        if (!hyphens && attr.kind == PangoAttrRange::Kind::noHyphens) continue;
        const std::size_t a = std::max(attr.start, from), b = std::min(attr.end, to);
        appendBytes(key, attr.kind);
        appendBytes(key, static_cast<std::uint32_t>(a - from));
        appendBytes(key, static_cast<std::uint32_t>(b - from));
        appendBytes(key, attr.values);
        appendBytes(key, attr.fontId);
    }
    return key;
}

std::string ParagraphSetter::layoutKey(std::size_t from, std::size_t to,
                                       const ParagraphSettings& settings) const {
    std::string key = settingsKey(settings);
    appendBytes(key, to - from);
    key.append(s.substr(from, to - from));
    // Nothing wraps at no width, so where a word may take a hyphen changes nothing there; and which
    // words have a range against hyphens depends on the width they are laid out at.
    key += attributesKey(from, to, attrs, settings.width > 0);
    return key;
}

// A pango layout of the bytes [from, to), with the attributes cut to them. Paragraphs are looked up by
// what pango is given, so that an unchanged one is not shaped again.
PangoLayout* ParagraphSetter::layoutOf(std::size_t from, std::size_t to, const ParagraphSettings& settings,
                                       bool cached) const {
    std::string key;
    // A left-aligned paragraph that fits on one line is the same at any width it fits in (paragraphs are
    // set so only in left-to-right contexts): it is kept as if set at no width too, and found so for a
    // width it fits in (a table's cells, measured at one width and shown at their column's).
    const bool anyWidth = cached && settings.alignment == PANGO_ALIGN_LEFT && !settings.justify &&
                          !settings.ellipsize;
    const auto unboundedKey = [&] {
        ParagraphSettings unbounded = settings;
        unbounded.width = -1;
        return layoutKey(from, to, unbounded);
    };
    if (cached) {
        key = layoutKey(from, to, settings);
        if (find) {
            if (PangoLayout* found = find(key)) return found;
            if (anyWidth && settings.width > 0)
                if (PangoLayout* found = find(unboundedKey())) {
                    const auto fits =
                        reinterpret_cast<std::intptr_t>(g_object_get_data(G_OBJECT(found), kOneLineWidth));
                    if (fits > 0 && fits - 1 <= settings.width) return found;
                    ShapingWorker::unref(found);
                }
        }
    }
    if (shaped) *shaped += to - from;
    const auto held = hold ? hold() : std::unique_lock<std::recursive_mutex>();
    PangoLayout* layout = pango_layout_new(settings.continued ? leftToRight : context);
    // An empty text has no range for the attributes: pango would measure it, and load a font set
    // for it, in the context's own default font.
    const auto& all = attrs.all();
    if (!all.empty() && all.front().kind == PangoAttrRange::Kind::font)
        pango_layout_set_font_description(layout, all.front().font.get());
    pango_layout_set_text(layout, s.data() + from, static_cast<int>(to - from));
    PangoAttrList* list = pango_attr_list_new();
    for (const PangoAttrRange* attr : attrs.over(from, to))
        insert(list, makeAttribute(*attr), std::max(attr->start, from) - from,
               std::min(attr->end, to) - from);
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
    settings.apply(layout);
    if (made) made(layout);
    if (cached && keep) keep(key, layout);
    if (anyWidth && !pango_layout_is_wrapped(layout)) {
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        const std::intptr_t width = std::max(0, logical.x + logical.width);
        g_object_set_data(G_OBJECT(layout), kOneLineWidth, reinterpret_cast<void*>(width + 1));
        if (keep && settings.width > 0) keep(unboundedKey(), layout);
    }
    return layout;
}

// The paragraph that starts at `paragraph`, from its line start `from` to `to`, set in consecutive
// layouts of about kPieceBytes, each from a line start: pango's cost of a layout grows faster than its
// length (in time, and in memory where attributes break it into many items), and pango sets a
// paragraph of more than about 160 KB as one line. Every layout but the last ends in a line its own end
// cut short, which the next one starts with: greedy line breaking ends a line by what comes before the
// break. The parts' starts count from `paragraph`; each holds a reference of the caller's.
std::vector<ParagraphLayoutCache::Part> ParagraphSetter::setInParts(std::size_t paragraph, std::size_t from,
                                                                    std::size_t to,
                                                                    const ParagraphSettings& settings,
                                                                    bool cached) const {
    // A hanging indent would need every later layout's lines indented but their first.
    const bool cut = settings.width > 0 && settings.indent.value_or(0) >= 0;
    std::vector<ParagraphLayoutCache::Part> parts;
    for (std::size_t at = from, span = kPieceBytes;;) {
        std::size_t end = cut && to - at > span ? at + span : to;
        while (end < to && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
        ParagraphSettings own = settings;
        if (at > paragraph) {
            own.continued = true;
            own.indent.reset();
        }
        PangoLayout* layout = layoutOf(at, end, own, cached);
        const int count = pango_layout_get_line_count(layout);
        if (end == to) {
            parts.push_back({layout, at - paragraph, count});
            return parts;
        }
        const int restart = restartLine(layout, at, count - 1);
        if (restart == 0) {
            // No line to start the next layout with: a longer piece.
            ShapingWorker::unref(layout);
            span *= 2;
            continue;
        }
        parts.push_back({layout, at - paragraph, restart});
        at += static_cast<std::size_t>(pango_layout_get_line_readonly(layout, restart)->start_index);
        span = kPieceBytes;
        if (stop && stop()) return parts;
    }
}

// The last of the lines [0, last] of a layout of the text from `base` that a layout can start with as
// the whole paragraph sets it; 0 when none but the first. Its first character must have a script of its
// own: a number or a sign takes the script of the text before it, which can choose another font than
// the text after it would.
int ParagraphSetter::restartLine(PangoLayout* layout, std::size_t base, int last) const {
    for (int line = last; line > 0; --line) {
        const std::size_t at =
            base + static_cast<std::size_t>(pango_layout_get_line_readonly(layout, line)->start_index);
        const GUnicodeScript script = g_unichar_get_script(
            g_utf8_get_char_validated(s.data() + at, static_cast<gssize>(s.size() - at)));
        if (script != G_UNICODE_SCRIPT_COMMON && script != G_UNICODE_SCRIPT_INHERITED &&
            script != G_UNICODE_SCRIPT_UNKNOWN && script != G_UNICODE_SCRIPT_INVALID_CODE)
            return line;
    }
    return 0;
}

// While an answer is written its last paragraph grows at its end (and at last ends with its line break):
// the lines before the last line it had stay as they were set, and only the text from that line on is
// set again. Greedy line breaking ends a
// line by what comes before the break, so those lines are what setting the whole paragraph gives.
ParagraphLayoutCache::Grown ParagraphSetter::grow(std::size_t from, std::size_t to,
                                                  const ParagraphSettings& settings,
                                                  const ParagraphLayoutCache::Grown* before,
                                                  std::vector<ParagraphLayoutCache::Part>& made) const {
    ParagraphLayoutCache::Grown grown;
    grown.settings = settingsKey(settings);
    grown.text = std::string(s.substr(from, to - from));
    grown.attributes = attributesKey(from, to, attrs);
    if (before && before->text.size() == grown.text.size()) {
        grown.parts = before->parts;
    } else if (before) {
        grown.parts = before->parts;
        auto& last = grown.parts.back();
        const int kept = restartLine(last.layout, from + last.start, last.lines - 1);
        const PangoLayoutLine* line = pango_layout_get_line_readonly(last.layout, kept);
        const std::size_t restart = last.start + static_cast<std::size_t>(line->start_index);
        if ((last.lines = kept) == 0) grown.parts.pop_back();
        made = setInParts(from, from + restart, to, settings, false);
    } else {
        made = setInParts(from, from, to, settings, true);
    }
    grown.parts.insert(grown.parts.end(), made.begin(), made.end());
    const auto& last = grown.parts.back();
    const int restart = restartLine(last.layout, from + last.start, last.lines - 1);
    grown.restart = last.start + static_cast<std::size_t>(
                                     pango_layout_get_line_readonly(last.layout, restart)->start_index);
    grown.restartAttributes = attributesKey(from, from + grown.restart, attrs);
    return grown;
}

}  // namespace UIKit::detail

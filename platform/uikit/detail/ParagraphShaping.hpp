#pragma once

#include <pango/pango.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uikit/detail/ParagraphLayoutCache.hpp"

// Private to the text layout: what pango is given for one paragraph, and the setting of a paragraph
// in pango layouts, the same on the main thread and on the shaping worker.
namespace UIKit::detail {

// One attribute as pango is given it, over bytes of the whole text.
struct PangoAttrRange {
    enum class Kind : char {
        font,
        foreground,
        foregroundAlpha,
        background,
        backgroundAlpha,
        rise,
        letterSpacing,
        underline,
        strikethrough,
        shape,
        noHyphens,
        fontFeatures
    };
    Kind kind;
    std::size_t start, end;
    std::shared_ptr<PangoFontDescription> font;
    std::uint32_t fontId = 0;  // the font's description, as a number for cache keys
    std::array<int, 4> values{};
};

PangoAttribute* makeAttribute(const PangoAttrRange& attr);

// A text's attributes, found by the bytes they cover: each paragraph of a text of thousands (a long
// code block) asks for its own, which must not cost a look at every attribute of the text.
class AttrIndex {
  public:
    explicit AttrIndex(std::vector<PangoAttrRange> all) : all_(std::move(all)) {
        for (std::size_t i = 0; i < all_.size(); ++i) {
            const std::size_t length = all_[i].end - all_[i].start;
            (length > kWide ? wide_ : narrow_).push_back(i);
            if (length <= kWide) longestNarrow_ = std::max(longestNarrow_, length);
        }
        std::stable_sort(narrow_.begin(), narrow_.end(),
                         [&](std::size_t a, std::size_t b) { return all_[a].start < all_[b].start; });
    }

    const std::vector<PangoAttrRange>& all() const { return all_; }

    // The attributes over the bytes [from, to), an empty range's those around it, in their order.
    std::vector<const PangoAttrRange*> over(std::size_t from, std::size_t to) const {
        std::vector<std::size_t> found;
        const auto keep = [&](std::size_t i) {
            const PangoAttrRange& attr = all_[i];
            const std::size_t a = std::max(attr.start, from), b = std::min(attr.end, to);
            if (a < b || (a == b && attr.start <= from && from == to)) found.push_back(i);
        };
        for (const std::size_t i : wide_) keep(i);
        // A narrow attribute that reaches `from` starts at most the longest one's length before it.
        const std::size_t low = from > longestNarrow_ ? from - longestNarrow_ : 0;
        auto it = std::lower_bound(narrow_.begin(), narrow_.end(), low,
                                   [&](std::size_t i, std::size_t at) { return all_[i].start < at; });
        for (; it != narrow_.end() && all_[*it].start <= to; ++it) keep(*it);
        std::sort(found.begin(), found.end());
        std::vector<const PangoAttrRange*> out;
        out.reserve(found.size());
        for (const std::size_t i : found) out.push_back(&all_[i]);
        return out;
    }

  private:
    static constexpr std::size_t kWide = 4096;
    std::vector<PangoAttrRange> all_;
    std::vector<std::size_t> wide_;    // indices of those over more than kWide bytes
    std::vector<std::size_t> narrow_;  // the others', by their start
    std::size_t longestNarrow_ = 0;
};

template <class T>
void appendBytes(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Last paragraphs as long as this are set again from their last line only when they grow.
constexpr std::size_t kGrowingParagraphBytes = 256;
// Longer paragraphs are set in pango layouts of about this many bytes, each from a line start.
constexpr std::size_t kPieceBytes = 1024;

// A layout's paragraph-wide settings, as set on every pango layout of one text.
struct ParagraphSettings {
    int width = -1;
    PangoWrapMode wrap = PANGO_WRAP_WORD_CHAR;
    PangoAlignment alignment = PANGO_ALIGN_LEFT;
    bool justify = false;
    std::optional<int> indent;
    std::optional<PangoEllipsizeMode> ellipsize;
    int height = -1;
    // A layout of a left-to-right paragraph's text from a line after its first: set in that
    // direction, not in one its own text would find.
    bool continued = false;

    void apply(PangoLayout* layout) const {
        if (width > 0) pango_layout_set_width(layout, width);
        if (continued) pango_layout_set_auto_dir(layout, FALSE);
        pango_layout_set_wrap(layout, wrap);
        pango_layout_set_alignment(layout, alignment);
        pango_layout_set_justify(layout, justify);
        if (indent) pango_layout_set_indent(layout, *indent);
        if (ellipsize) {
            pango_layout_set_ellipsize(layout, *ellipsize);
            pango_layout_set_height(layout, height);
        }
    }
};

// Sets the paragraphs of a text in pango layouts of a pair of contexts (the paragraph's own, and the
// left-to-right one for layouts that continue a paragraph). Keys name what pango is given, with the
// serials of the contexts the main thread lays out in, so that layouts set anywhere are found by them.
struct ParagraphSetter {
    std::string_view s;
    const AttrIndex& attrs;
    PangoContext* context;
    PangoContext* leftToRight;
    std::pair<guint, guint> serials;
    // Layouts kept by key: looked up before setting one, and given each one set.
    std::function<PangoLayout*(const std::string&)> find;
    std::function<void(const std::string&, PangoLayout*)> keep;
    // Counts the bytes set anew, when given.
    std::size_t* shaped = nullptr;
    // Held while a layout is set, and given each layout set anew (off the main thread: to compute its
    // lines and extents while held).
    std::function<std::unique_lock<std::recursive_mutex>()> hold;
    std::function<void(PangoLayout*)> made;
    // Asked between the layouts of a long paragraph: true ends its setting early (what it gives is then
    // only part of it).
    std::function<bool()> stop;

    // What a paragraph's layout depends on besides its text and attributes.
    std::string settingsKey(const ParagraphSettings& settings) const;
    // The attributes as they are cut to the bytes [from, to); without the ranges against hyphens when
    // not `hyphens`.
    static std::string attributesKey(std::size_t from, std::size_t to, const AttrIndex& attrs,
                                     bool hyphens = true);
    std::string layoutKey(std::size_t from, std::size_t to, const ParagraphSettings& settings) const;
    PangoLayout* layoutOf(std::size_t from, std::size_t to, const ParagraphSettings& settings,
                          bool cached) const;
    std::vector<ParagraphLayoutCache::Part> setInParts(std::size_t paragraph, std::size_t from,
                                                       std::size_t to, const ParagraphSettings& settings,
                                                       bool cached) const;
    int restartLine(PangoLayout* layout, std::size_t base, int last) const;
    // The paragraph [from, to) grown from `before` (null: set whole). The parts taken over from
    // `before` are its; `made` gets those set here, each with a reference of the caller's.
    ParagraphLayoutCache::Grown grow(std::size_t from, std::size_t to, const ParagraphSettings& settings,
                                     const ParagraphLayoutCache::Grown* before,
                                     std::vector<ParagraphLayoutCache::Part>& made) const;
};

}  // namespace UIKit::detail

#include "platform/uikit/detail/TextLayout.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <tuple>

#include "platform/uikit/CGContext.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/detail/CGContextAccess.hpp"
#include "platform/uikit/detail/PangoContext.hpp"
#include "platform/uikit/detail/ParagraphLayoutCache.hpp"
#include "platform/uikit/detail/ParagraphShaping.hpp"
#include "platform/uikit/detail/ShapingWorker.hpp"

namespace UIKit::detail {

namespace {

constexpr double kScale = PANGO_SCALE;
std::size_t shaped = 0;
std::size_t placed = 0;
// Plans are built on the shaping worker's thread too.
std::atomic<std::size_t> indexed{0};
// Layouts are also planned beside the main thread.
std::atomic<std::size_t> hyphenRanges{0};

guint16 channel(double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

PangoAlignment toPango(NSTextAlignment a) {
    switch (a) {
        case NSTextAlignment::center: return PANGO_ALIGN_CENTER;
        case NSTextAlignment::right: return PANGO_ALIGN_RIGHT;
        default: return PANGO_ALIGN_LEFT;
    }
}

}  // namespace

namespace {

// A number for each font description, the same for the same description while the app runs: cache
// keys hold one per font run.
std::uint32_t fontIdOf(const char* description) {
    static std::unordered_map<std::string, std::uint32_t> ids;
    return ids.try_emplace(description, static_cast<std::uint32_t>(ids.size() + 1)).first->second;
}

// A font's pango description and its number, made once for all layouts: a short text (a table's cell)
// would otherwise cost as much in describing its fonts as in being set. A description is read only once
// made, by the worker too.
std::pair<std::shared_ptr<PangoFontDescription>, std::uint32_t> describedFont(const UIFont& f) {
    using Key = std::tuple<std::string, CGFloat, int, bool>;
    static std::map<Key, std::pair<std::shared_ptr<PangoFontDescription>, std::uint32_t>> described;
    Key key{f.familyName(), f.pointSize(), f.cssWeight(), f.isItalic()};
    if (const auto found = described.find(key); found != described.end()) return found->second;
    std::shared_ptr<PangoFontDescription> d(fontDescription(f), pango_font_description_free);
    char* name = pango_font_description_to_string(d.get());
    const std::uint32_t id = fontIdOf(name);
    g_free(name);
    return described.emplace(std::move(key), std::pair{std::move(d), id}).first->second;
}

// The words of a text that a hyphen would change the meaning of: numbers and addresses. A word
// is a run of bytes without a space or line break.
std::vector<std::pair<std::size_t, std::size_t>> unbreakableWords(const std::string& s, std::size_t from) {
    std::vector<std::pair<std::size_t, std::size_t>> words;
    const auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
    for (std::size_t i = from; i < s.size();) {
        if (isSpace(s[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        bool digit = false;
        for (; end < s.size() && !isSpace(s[end]); ++end) digit = digit || (s[end] >= '0' && s[end] <= '9');
        const std::string_view word(s.data() + i, end - i);
        if (digit || word.find("://") != std::string_view::npos || word.starts_with("www.") ||
            word.find('@') != std::string_view::npos)
            words.emplace_back(i, end);
        i = end;
    }
    return words;
}

// The UTF-16 offset of every character start of a text and the byte offset of every UTF-16
// offset, as the attributed string counts them.
class TextOffsets {
  public:
    explicit TextOffsets(const NSAttributedString& text) : text_(&text), ascii_(isAscii(text, 0)) {
        if (ascii_) return;
        byteAtUnit_.reserve(text.length() + 1);
        scan(0, 0);
    }

    // For the text that `text`, the one these were made for or taken over with, now is: the same up to
    // `byte` (`units` UTF-16 units), a character start.
    void goOn(const NSAttributedString& text, std::size_t byte, std::size_t units) {
        text_ = &text;
        if (ascii_ && isAscii(text, byte)) return;
        if (ascii_) {
            // Up to `byte` a unit is a byte.
            ascii_ = false;
            unitAtByte_.resize(byte);
            std::iota(unitAtByte_.begin(), unitAtByte_.end(), std::size_t{0});
            byteAtUnit_.resize(units);
            std::iota(byteAtUnit_.begin(), byteAtUnit_.end(), std::size_t{0});
        } else {
            unitAtByte_.resize(byte);
            byteAtUnit_.resize(units);
        }
        scan(byte, units);
    }

    std::size_t utf16Offset(std::size_t byte) const {
        if (ascii_ && byte <= text_->string().size()) return byte;
        if (byte < unitAtByte_.size() && unitAtByte_[byte] != kNone) return unitAtByte_[byte];
        return text_->utf16Offset(byte);
    }
    std::size_t byteOffset(std::size_t utf16) const {
        if (ascii_) return std::min(utf16, text_->string().size());
        return utf16 < byteAtUnit_.size() ? byteAtUnit_[utf16] : text_->string().size();
    }

  private:
    // A text of one byte per character needs no tables: most answers' long texts are such.
    static bool isAscii(const NSAttributedString& text, std::size_t from) {
        const std::string& s = text.string();
        if (text.length() != s.size()) return false;
        return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(std::min(from, s.size())), s.end(),
                           [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
    }

    // The offsets of the text from `from`, which is `units` units in.
    void scan(std::size_t from, std::size_t units) {
        const std::string& s = text_->string();
        indexed.fetch_add(s.size() - std::min(from, s.size()), std::memory_order_relaxed);
        unitAtByte_.resize(s.size() + 1, kNone);
        for (std::size_t i = from; i < s.size();) {
            const auto lead = static_cast<unsigned char>(s[i]);
            const std::size_t length = lead < 0x80 ? 1
                                       : (lead >> 5) == 0x6 ? 2
                                       : (lead >> 4) == 0xE ? 3
                                       : (lead >> 3) == 0x1E ? 4
                                                             : 1;
            const std::size_t n = std::min(length, s.size() - i);
            unitAtByte_[i] = units;
            byteAtUnit_.push_back(i);
            if (n == 4) byteAtUnit_.push_back(i + 4);
            units += n == 4 ? 2 : 1;
            i += n;
        }
        unitAtByte_[s.size()] = units;
        byteAtUnit_.push_back(s.size());
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const NSAttributedString* text_;
    bool ascii_;
    std::vector<std::size_t> unitAtByte_;
    std::vector<std::size_t> byteAtUnit_;
};

}  // namespace

namespace {

bool isLeftToRight(PangoContext* context) {
    const PangoDirection direction = pango_context_get_base_dir(context);
    return direction == PANGO_DIRECTION_LTR || direction == PANGO_DIRECTION_WEAK_LTR;
}

}  // namespace

// What a plan made off the main thread needs of the main thread's contexts and fonts.
struct TextLayout::Described {
    std::pair<guint, guint> serials;
    bool leftToRight = true;
    std::vector<std::pair<UIFontPtr, std::pair<std::shared_ptr<PangoFontDescription>, std::uint32_t>>> fonts;
};

struct TextLayout::Impl {
    // A pango layout of the text's bytes from `start`: the whole text, or one paragraph of it.
    struct Piece {
        PangoLayout* layout = nullptr;
        std::size_t start = 0;
        std::size_t length = 0;
        int lines = -1;  // the lines of the layout that are the piece's; all when negative
    };
    struct LineOf {
        std::size_t piece;
        int line;
    };

    NSAttributedString text;
    std::optional<TextOffsets> offsets;
    Options options;
    std::vector<Piece> pieces;
    std::vector<Line> lines;
    std::vector<LineOf> pangoLine;  // the pango line of each kept line
    std::vector<double> lineShiftX; // layout x of each line's origin
    std::vector<double> yAfter;     // where the line after each line starts
    // Every paragraph has layouts of its own (none spans two).
    bool split = false;
    // The pango contexts' serials when the text was laid out.
    std::pair<guint, guint> serials{0, 0};
    CGRect used;
    bool truncated = false;
    // The box of each attachment run, by the run's first character.
    std::vector<std::pair<std::size_t, CGRect>> attachmentBoxes;
    // The UTF-16 units of the text taken over with an earlier layout's (its paragraphs kept).
    std::size_t keptUnits = 0;
    // Taken over by a layout of a text that goes on from this one's: the pieces and lines left are those
    // of the last paragraph.
    bool goneOnFrom = false;
    // Some pieces were set by the shaping worker; some of those are drawn only under its lock.
    mutable bool foreign = false;
    mutable bool drawnLocked = false;
    // A plan made on the shaping worker's thread takes what the main thread's contexts and fonts gave
    // when the work was sent; a font not described then fails it.
    const Described* beside = nullptr;
    bool undescribed = false;

    ~Impl() {
        for (auto& piece : pieces) ShapingWorker::unref(piece.layout);
    }

    std::size_t utf16Offset(std::size_t byte) const { return offsets->utf16Offset(byte); }
    std::size_t byteOffset(std::size_t utf16) const { return offsets->byteOffset(utf16); }

    PangoLayoutLine* pangoLineAt(std::size_t index) const {
        const auto& of = pangoLine[index];
        return pango_layout_get_line_readonly(pieces[of.piece].layout, of.line);
    }
    std::size_t pieceStart(std::size_t index) const { return pieces[pangoLine[index].piece].start; }

    CGRect attachmentBox(std::size_t location, const NSTextAttachment& attachment) const {
        for (const auto& [at, box] : attachmentBoxes)
            if (at == location) return box;
        return attachment.effectiveBounds();
    }

    UIFontPtr fontAt(std::size_t utf16) const {
        const NSAttributes a = text.attributesAt(utf16);
        if (a.font) return a.font;
        return options.defaultFont ? options.defaultFont : UIFont::systemFont(12);
    }

    // The attributes of the runs from `firstRun` on, and of words from the byte `wordsFrom` on, over
    // those of the whole text.
    std::vector<PangoAttrRange> attributeRanges(std::size_t firstRun, std::size_t wordsFrom) {
        const std::string& s = text.string();
        std::vector<PangoAttrRange> attrs;
        // The runs of a long text share a few fonts: each is looked up once per layout.
        std::vector<std::pair<const UIFont*, std::pair<std::shared_ptr<PangoFontDescription>, std::uint32_t>>>
            described;
        const auto font = [&described, this](const UIFont& f) {
            for (const auto& [known, description] : described)
                if (known == &f) return description;
            if (beside) {
                for (const auto& [known, description] : beside->fonts)
                    if (known.get() == &f) return description;
                undescribed = true;
                return std::pair<std::shared_ptr<PangoFontDescription>, std::uint32_t>{};
            }
            described.emplace_back(&f, describedFont(f));
            return described.back().second;
        };
        const UIFontPtr defaultFont = options.defaultFont ? options.defaultFont : UIFont::systemFont(12);
        // A font with tabular figures sets every digit the same width; a run in another font over a
        // default that has them goes back to the font's own figures.
        const auto features = [&](const UIFont& f, std::size_t a, std::size_t b) {
            if (f.hasMonospacedDigits() || defaultFont->hasMonospacedDigits())
                attrs.push_back({PangoAttrRange::Kind::fontFeatures, a, b, nullptr, 0,
                                 {f.hasMonospacedDigits() ? 1 : 0, 0, 0, 0}});
        };
        const auto color = [&](PangoAttrRange::Kind kind, PangoAttrRange::Kind alpha, const UIColor& c,
                               std::size_t a, std::size_t b) {
            const CGColor g = c.cgColor();
            attrs.push_back({kind, a, b, nullptr, {}, {channel(g.red), channel(g.green), channel(g.blue), 0}});
            attrs.push_back({alpha, a, b, nullptr, {}, {channel(g.alpha), 0, 0, 0}});
        };
        const auto value = [&](PangoAttrRange::Kind kind, std::size_t a, std::size_t b, int v) {
            attrs.push_back({kind, a, b, nullptr, {}, {v, 0, 0, 0}});
        };
        {
            auto [d, name] = font(*defaultFont);
            attrs.push_back({PangoAttrRange::Kind::font, 0, s.size(), d, name, {}});
            features(*defaultFont, 0, s.size());
            color(PangoAttrRange::Kind::foreground, PangoAttrRange::Kind::foregroundAlpha, options.defaultColor, 0,
                  s.size());
        }
        // Only prose may be hyphenated where it wraps: never code, links, numbers or addresses.
        std::vector<std::pair<std::size_t, std::size_t>> unhyphenated;
        const auto noHyphens = [&](std::size_t a, std::size_t b) { unhyphenated.emplace_back(a, b); };
        const bool monospaced = defaultFont->familyName() == UIFont::monospacedFamily;
        if (monospaced) noHyphens(0, s.size());
        const auto& runs = text.runs();
        // A word that fits a line whole is never broken within, and takes no hyphen: only longer ones
        // need the attribute, whose every range pango sets apart (one per number of a paragraph of
        // citations made setting it half again as costly). A byte is given an em and a quarter of the
        // word's font, wider than any letter or figure, and the line what its paragraph's indents
        // leave of the width. The runs are walked as the words come, in order.
        std::size_t run = 0;
        const auto attributesOf = [&](std::size_t byte) -> const NSAttributes& {
            const std::size_t unit = utf16Offset(byte);
            while (run + 1 < runs.size() && runs[run].range.end() <= unit) ++run;
            return runs[run].attributes;
        };
        for (const auto& [a, b] : monospaced ? std::vector<std::pair<std::size_t, std::size_t>>()
                                             : unbreakableWords(s, wordsFrom)) {
            if (options.size.width > 0 && !runs.empty()) {
                CGFloat perByte = 0;
                CGFloat indent = 0;
                for (const std::size_t at : {a, b - 1}) {
                    const NSAttributes& attributes = attributesOf(at);
                    const CGFloat em = std::max(defaultFont->pointSize(),
                                                attributes.font ? attributes.font->pointSize() : 0);
                    const CGFloat kern = std::abs(static_cast<CGFloat>(attributes.kern.value_or(0)));
                    perByte = std::max(perByte, 1.25 * em + kern);
                    if (const auto& style = attributes.paragraphStyle)
                        indent = std::max({indent, style->headIndent, style->firstLineHeadIndent});
                }
                const CGFloat line = options.size.width - 2 * options.lineFragmentPadding - indent;
                if (static_cast<CGFloat>(b - a) * perByte < line) continue;
            }
            noHyphens(a, b);
        }
        for (std::size_t r = firstRun; r < runs.size(); ++r) {
            const auto& run = runs[r];
            const std::size_t a = byteOffset(run.range.location), b = byteOffset(run.range.end());
            const NSAttributes& at = run.attributes;
            const UIFont& runFont = at.font ? *at.font : *defaultFont;
            if (at.link || runFont.familyName() == UIFont::monospacedFamily) noHyphens(a, b);
            if (at.font) {
                auto [d, name] = font(*at.font);
                attrs.push_back({PangoAttrRange::Kind::font, a, b, d, name, {}});
                features(*at.font, a, b);
            }
            if (at.foregroundColor)
                color(PangoAttrRange::Kind::foreground, PangoAttrRange::Kind::foregroundAlpha, *at.foregroundColor, a, b);
            if (at.backgroundColor)
                color(PangoAttrRange::Kind::background, PangoAttrRange::Kind::backgroundAlpha, *at.backgroundColor, a, b);
            if (at.baselineOffset && *at.baselineOffset != 0)
                value(PangoAttrRange::Kind::rise, a, b, static_cast<int>(std::lround(*at.baselineOffset * kScale)));
            if (at.kern && *at.kern != 0)
                value(PangoAttrRange::Kind::letterSpacing, a, b, static_cast<int>(std::lround(*at.kern * kScale)));
            if (at.underlineStyle && *at.underlineStyle != NSUnderlineStyle::none)
                value(PangoAttrRange::Kind::underline, a, b,
                      *at.underlineStyle == NSUnderlineStyle::doubleLine ? PANGO_UNDERLINE_DOUBLE
                                                                         : PANGO_UNDERLINE_SINGLE);
            if (at.strikethroughStyle && *at.strikethroughStyle != NSUnderlineStyle::none)
                value(PangoAttrRange::Kind::strikethrough, a, b, 1);
            if (at.attachment && beside) {
                // Its box is the view's to give, on the main thread.
                undescribed = true;
            } else if (at.attachment) {
                const CGRect box = options.attachmentBounds ? options.attachmentBounds(run.range.location, *at.attachment)
                                                          : at.attachment->effectiveBounds();
                // Those of runs taken over with an earlier layout's text are known.
                if (run.range.location >= keptUnits) attachmentBoxes.emplace_back(run.range.location, box);
                attrs.push_back({PangoAttrRange::Kind::shape, a, b, nullptr, {},
                                 {0, static_cast<int>(-(box.origin.y + box.size.height) * kScale),
                                  static_cast<int>(box.size.width * kScale), static_cast<int>(box.size.height * kScale)}});
            }
        }
        // Pango copies every such attribute of an item into each line it breaks the item into: one
        // per number in a long paragraph makes its layout quadratic in memory. Ranges apart by
        // white space only are one range, since a break at a space never takes a hyphen.
        // The words come in order; runs of links or code among them need sorting.
        if (!std::is_sorted(unhyphenated.begin(), unhyphenated.end()))
            std::sort(unhyphenated.begin(), unhyphenated.end());
        for (std::size_t i = 0; i < unhyphenated.size();) {
            auto [a, b] = unhyphenated[i];
            for (++i; i < unhyphenated.size(); ++i) {
                const auto [c, d] = unhyphenated[i];
                if (c > b && s.find_first_not_of(" \t\r\n", b) < c) break;
                b = std::max(b, d);
            }
            attrs.push_back({PangoAttrRange::Kind::noHyphens, a, b, nullptr, {}, {}});
            ++hyphenRanges;
        }
        return attrs;
    }

    // Sets paragraphs of this text in the main thread's contexts, keeping them in the cache of
    // paragraph layouts.
    ParagraphSetter setter(const AttrIndex& attrs) const {
        ParagraphSetter out{text.string(), attrs, pangoContext(), leftToRightPangoContext(), serials, {}, {},
                            &shaped};
        out.find = [this](const std::string& key) { return found(ParagraphLayoutCache::find(key)); };
        out.keep = [](const std::string& key, PangoLayout* layout) {
            ParagraphLayoutCache::keep(key, layout);
        };
        return out;
    }

    // A layout found kept: one set by the shaping worker is measured in under its lock.
    PangoLayout* found(PangoLayout* layout) const {
        if (layout && ShapingWorker::isWorkers(layout)) {
            foreign = true;
            if (!ShapingWorker::drawsUnlocked(layout)) drawnLocked = true;
        }
        return layout;
    }

    // A long paragraph [from, to), set at a width. While an answer is written the text's last one
    // grows at its end: only the text from the last line it had on is set again. One that ended with
    // its line break is set so too, when it was kept as it grew; false when it was not (`grown`: it
    // was not last, and is set otherwise).
    bool addGrownParagraph(std::size_t from, std::size_t to, const AttrIndex& attrs,
                           const ParagraphSettings& settings, bool last) {
        const std::string& s = text.string();
        const ParagraphSetter set = setter(attrs);
        const std::string settingsKey = set.settingsKey(settings);
        const auto* before = ParagraphLayoutCache::findGrown(
            settingsKey, std::string_view(s).substr(from, to - from),
            [&](std::size_t length) { return ParagraphSetter::attributesKey(from, from + length, attrs); });
        if (!before && !last) return false;
        if (before)
            for (const auto& part : before->parts) found(part.layout);
        std::vector<ParagraphLayoutCache::Part> made;  // references of this call's, let go once the others are taken
        ParagraphLayoutCache::Grown grown = set.grow(from, to, settings, before, made);
        // The pieces hold references of their own; the kept paragraph takes its own.
        const auto parts = grown.parts;
        ParagraphLayoutCache::keepGrown(std::move(grown), before);
        for (const auto& part : parts) g_object_ref(part.layout);
        addParts(from, to, parts);
        for (const auto& part : made) g_object_unref(part.layout);
        return true;
    }

    // The pieces of the paragraph [from, to) set in parts, each taking a reference of its part.
    void addParts(std::size_t from, std::size_t to, const std::vector<ParagraphLayoutCache::Part>& parts) {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::size_t end = i + 1 < parts.size() ? parts[i + 1].start : to - from;
            pieces.push_back({parts[i].layout, from + parts[i].start, end - parts[i].start,
                              i + 1 < parts.size() ? parts[i].lines : -1});
        }
    }

    // Whether an earlier layout was set paragraph by paragraph under the same options and contexts,
    // untruncated: what it set holds for this one where the text is the same.
    bool laidOutAlike(const Impl& before) const {
        const Options& o = before.options;
        return before.split && !before.truncated && before.serials == serials &&
               o.maximumNumberOfLines == 0 && options.maximumNumberOfLines == 0 && o.size == options.size &&
               o.lineBreakMode == options.lineBreakMode &&
               o.lineFragmentPadding == options.lineFragmentPadding && o.defaultFont == options.defaultFont &&
               o.defaultColor == options.defaultColor && o.defaultAlignment == options.defaultAlignment;
    }

    // What a layout of text that goes on from an earlier one's takes over from it: the text, its offsets,
    // and the layouts and lines of every paragraph before the earlier text's last one, when those
    // paragraphs and their attributes are the same (known for the first `unchanged` UTF-16 units, compared
    // beyond). Gives the bytes kept (the start of that last paragraph), or 0 with nothing taken.
    std::size_t takeOver(Impl& before, const NSAttributedString& source, std::size_t unchanged) {
        const std::string& s = source.string();
        const std::string& was = before.text.string();
        if (!laidOutAlike(before)) return 0;
        const std::size_t lastBreak = was.rfind('\n');
        if (lastBreak == std::string::npos) return 0;
        const std::size_t kept = lastBreak + 1;
        if (s.size() < kept) return 0;
        const std::size_t units = before.offsets->utf16Offset(kept);
        if (units > unchanged) {
            if (s.compare(0, kept, was, 0, kept) != 0) return 0;
            // The same runs over the kept text.
            const auto& runs = source.runs();
            const auto& wasRuns = before.text.runs();
            for (std::size_t i = 0; i < wasRuns.size() && wasRuns[i].range.location < units; ++i) {
                if (i >= runs.size() || runs[i].range.location != wasRuns[i].range.location ||
                    !(runs[i].attributes == wasRuns[i].attributes))
                    return 0;
                const std::size_t end = std::min(wasRuns[i].range.end(), units);
                if (std::min(runs[i].range.end(), units) != end) return 0;
            }
        }
        std::size_t keptPieces = 0;
        while (keptPieces < before.pieces.size() && before.pieces[keptPieces].start < kept) ++keptPieces;
        std::size_t keptLines = 0;
        while (keptLines < before.lines.size() && before.pangoLine[keptLines].piece < keptPieces) ++keptLines;
        if (keptPieces == 0 || keptLines == 0) return 0;
        // A last paragraph of many lines that the text goes on from keeps its lines where its layouts stay.
        const bool tail = before.lines.size() > keptLines + 1 && source.startsWith(before.text);
        std::vector<Line> tailLines;
        std::vector<LineOf> tailPangoLine;
        std::vector<double> tailShiftX, tailYAfter;
        if (tail) {
            const auto from = static_cast<std::ptrdiff_t>(keptLines);
            tailLines.assign(before.lines.begin() + from, before.lines.end());
            tailPangoLine.assign(before.pangoLine.begin() + from, before.pangoLine.end());
            for (auto& of : tailPangoLine) of.piece -= keptPieces;
            tailShiftX.assign(before.lineShiftX.begin() + from, before.lineShiftX.end());
            tailYAfter.assign(before.yAfter.begin() + from, before.yAfter.end());
        }

        text = std::move(before.text);
        text.replaceCharacters({units, text.length() - units}, source.attributedSubstring({units, source.length() - units}));
        offsets = std::move(before.offsets);
        offsets->goOn(text, kept, units);
        const auto piecesEnd = before.pieces.begin() + static_cast<std::ptrdiff_t>(keptPieces);
        pieces.assign(before.pieces.begin(), piecesEnd);
        before.pieces.erase(before.pieces.begin(), piecesEnd);  // their references are ours now
        foreign = before.foreign;
        drawnLocked = before.drawnLocked;
        lines = std::move(before.lines);
        lines.resize(keptLines);
        pangoLine = std::move(before.pangoLine);
        pangoLine.resize(keptLines);
        lineShiftX = std::move(before.lineShiftX);
        lineShiftX.resize(keptLines);
        yAfter = std::move(before.yAfter);
        yAfter.resize(keptLines);
        attachmentBoxes = std::move(before.attachmentBoxes);
        std::erase_if(attachmentBoxes, [&](const auto& box) { return box.first >= units; });
        keptUnits = units;
        // What is left of the earlier layout is its last paragraph, its lines counted from there.
        before.lines = std::move(tailLines);
        before.pangoLine = std::move(tailPangoLine);
        before.lineShiftX = std::move(tailShiftX);
        before.yAfter = std::move(tailYAfter);
        before.goneOnFrom = tail;
        return kept;
    }

    // With `plan`, nothing is set here: the paragraphs from the one holding the byte `planFrom` on that
    // are not kept already go into the plan, for the shaping worker; false when the text is not set
    // paragraph by paragraph.
    bool build(const NSAttributedString& source, Impl* before, std::size_t unchanged,
               ShapingWorker::Job* plan = nullptr, std::size_t planFrom = 0) {
        serials = beside ? beside->serials
                            : std::pair{pango_context_get_serial(pangoContext()),
                                        pango_context_get_serial(leftToRightPangoContext())};
        std::size_t kept = before ? takeOver(*before, source, unchanged) : 0;
        // A text that goes on from the earlier one keeps the lines of the layouts of its last paragraph
        // that it shares with it; one of a single paragraph also its offsets.
        Impl* grewFrom = nullptr;
        if (kept > 0 && before->goneOnFrom)
            grewFrom = before;
        else if (kept == 0 && before && !plan && before->offsets && laidOutAlike(*before) &&
                 source.startsWith(before->text))
            grewFrom = before;
        if (kept == 0) {
            text = source;
            if (grewFrom) {
                offsets = std::move(grewFrom->offsets);
                offsets->goOn(text, grewFrom->text.string().size(), grewFrom->text.length());
            } else {
                offsets.emplace(text);
            }
        }
        const std::string& s = text.string();
        if (plan) {
            // Planned as a layout that went on from the text before that paragraph would be made.
            const std::size_t lastBreak =
                planFrom == 0 ? std::string::npos : s.rfind('\n', std::min(planFrom, s.size()) - 1);
            kept = lastBreak == std::string::npos ? 0 : lastBreak + 1;
            keptUnits = utf16Offset(kept);
        }

        const NSParagraphStyle style = paragraphStyleAt(0);
        const NSLineBreakMode mode = options.lineBreakMode.value_or(style.lineBreakMode);
        const double width = options.size.width > 0 ? options.size.width - 2 * options.lineFragmentPadding : -1;
        ParagraphSettings settings;
        if (width > 0) settings.width = static_cast<int>(width * kScale);
        settings.wrap = mode == NSLineBreakMode::byCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR;
        const NSTextAlignment alignment =
            style.alignment == NSTextAlignment::natural && options.defaultAlignment ? *options.defaultAlignment : style.alignment;
        settings.alignment = toPango(alignment);
        settings.justify = alignment == NSTextAlignment::justified;
        settings.indent = indentOf(style);
        const bool truncating = mode == NSLineBreakMode::byTruncatingTail || mode == NSLineBreakMode::byTruncatingHead ||
                                mode == NSLineBreakMode::byTruncatingMiddle;
        if (truncating && width > 0 && options.maximumNumberOfLines > 0) {
            settings.ellipsize = mode == NSLineBreakMode::byTruncatingHead     ? PANGO_ELLIPSIZE_START
                                 : mode == NSLineBreakMode::byTruncatingMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                               : PANGO_ELLIPSIZE_END;
            settings.height = -options.maximumNumberOfLines;
            // Pango measures a line without the spacing after its last letter but counts it when it
            // decides to ellipsize: kerned text would truncate at its own measured width.
            double kern = 0;
            for (const auto& run : text.runs())
                if (run.attributes.kern) kern = std::max(kern, std::abs(*run.attributes.kern));
            settings.width += static_cast<int>(std::lround(kern * kScale));
        }

        // Pango sets each paragraph on its own, so one layout per paragraph gives the lines of one
        // layout of the whole text, where nothing ties paragraphs together: no ellipsis over the
        // whole, no alignment within the widest line, every paragraph left to right.
        // The paragraphs from the first not kept.
        std::vector<std::pair<std::size_t, std::size_t>> paragraphs;
        for (std::size_t from = kept;;) {
            const std::size_t newline = s.find('\n', from);
            if (newline == std::string::npos) {
                paragraphs.emplace_back(from, s.size());
                break;
            }
            paragraphs.emplace_back(from, newline + 1);
            from = newline + 1;
        }
        split = !settings.ellipsize &&
                     (settings.width > 0 || (settings.alignment == PANGO_ALIGN_LEFT && !settings.justify)) &&
                (beside ? beside->leftToRight : isLeftToRight(pangoContext()));
        // The direction a paragraph's layout finds, as the whole text's layout does.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        for (std::size_t i = 0; split && i < paragraphs.size(); ++i) {
            const auto [from, to] = paragraphs[i];
            if (from < kept) continue;
            split = pango_find_base_dir(s.data() + from, static_cast<int>(to - from)) != PANGO_DIRECTION_RTL;
        }
        G_GNUC_END_IGNORE_DEPRECATIONS
        if (plan && !split) return false;
        if (!split && kept > 0) {
            // Kept pieces stand only for a text set paragraph by paragraph.
            for (auto& piece : pieces) ShapingWorker::unref(piece.layout);
            pieces.clear();
            lines.clear();
            pangoLine.clear();
            lineShiftX.clear();
            yAfter.clear();
            attachmentBoxes.clear();
            keptUnits = 0;
        }
        const std::size_t keptPieces = pieces.size();
        // A layout that goes on from kept paragraphs asks for the attributes past them only; the run
        // holding the last kept character still reaches an empty paragraph after it.
        std::size_t firstRun = 0;
        if (keptUnits > 0) {
            const auto& runs = text.runs();
            firstRun = static_cast<std::size_t>(
                std::upper_bound(runs.begin(), runs.end(), keptUnits - 1,
                                 [](std::size_t at, const NSAttributedString::Run& r) { return at < r.range.end(); }) -
                runs.begin());
        }
        const AttrIndex attrs(attributeRanges(firstRun, keptUnits > 0 ? kept : 0));
        if (undescribed) return false;
        // The first font described sets the font map's resolution, which changes the contexts: keys
        // name them as they are now.
        if (!beside)
            serials = {pango_context_get_serial(pangoContext()),
                       pango_context_get_serial(leftToRightPangoContext())};
        if (split) {
            for (const auto& [from, to] : paragraphs) {
                if (from < kept) continue;
                // Each paragraph is indented by its own style, as the platform sets it.
                ParagraphSettings own = settings;
                if (from > 0) own.indent = indentOf(paragraphStyleAt(utf16Offset(from)));
                const bool growable =
                    to - from >= kGrowingParagraphBytes && own.width > 0 && own.indent.value_or(0) == 0;
                const bool last = to == s.size();
                if (plan)
                    addToPlan(*plan, from, to, attrs, own, growable);
                else if (!growable || !addGrownParagraph(from, to, attrs, own, last))
                    addParts(from, to, setter(attrs).setInParts(from, from, to, own, true));
            }
        } else {
            pieces.push_back({setter(attrs).layoutOf(0, s.size(), settings, false), 0, s.size()});
        }
        if (plan) return true;
        std::size_t keptLines = 0;
        std::size_t placedFrom = 0;
        if (split && kept > 0) {
            keptLines = lines.size();
            while (placedFrom < pieces.size() && pieces[placedFrom].start < kept) ++placedFrom;
        }
        if (split && grewFrom) std::tie(placedFrom, keptLines) = takeLinesOf(*grewFrom, placedFrom);
        placeLines(style, placedFrom, keptLines);
        // Kept pieces were not ellipsized.
        for (std::size_t p = keptPieces; p < pieces.size(); ++p)
            truncated = truncated || pango_layout_is_ellipsized(pieces[p].layout);
        return true;
    }

    // The paragraph [from, to) for the shaping worker, unless it is set already.
    void addToPlan(ShapingWorker::Job& plan, std::size_t from, std::size_t to, const AttrIndex& attrs,
                   const ParagraphSettings& settings, bool growing) const {
        if (from == to) return;
        // The cache is the main thread's: a plan made beside it sets every paragraph.
        if (!beside && !growing && to - from <= kPieceBytes) {
            const ParagraphSetter set = setter(attrs);
            if (PangoLayout* known = ParagraphLayoutCache::find(set.layoutKey(from, to, settings))) {
                ShapingWorker::unref(known);
                return;
            }
        }
        ShapingWorker::Paragraph paragraph{text.string().substr(from, to - from), {}, settings, growing};
        for (const PangoAttrRange* attr : attrs.over(from, to)) {
            PangoAttrRange cut = *attr;
            cut.start = std::max(attr->start, from) - from;
            cut.end = std::min(attr->end, to) - from;
            paragraph.attrs.push_back(std::move(cut));
        }
        plan.paragraphs.push_back(std::move(paragraph));
    }

    // Pango's indent of a paragraph: the first line's head indent over the others' (negative:
    // a hanging indent); none when neither is set.
    static std::optional<int> indentOf(const NSParagraphStyle& style) {
        if (style.firstLineHeadIndent == style.headIndent && style.headIndent == 0) return std::nullopt;
        return static_cast<int>((style.firstLineHeadIndent - style.headIndent) * kScale);
    }

    // The style of the paragraph holding the character at a UTF-16 offset: the one set on the
    // paragraph's first character, as the platform reads it. An empty last line belongs to the
    // paragraph its line break ends.
    NSParagraphStyle paragraphStyleAt(std::size_t utf16) const {
        const std::string& s = text.string();
        if (s.empty()) return {};
        std::size_t byte = std::min(offsets->byteOffset(utf16), s.size());
        if (byte == s.size()) --byte;
        std::size_t start = byte;
        if (byte >= paragraphScan.byte) {
            // Lines are asked for in order: only the text since the last question is searched.
            const char* from = s.data() + paragraphScan.byte;
            const void* lastBreak = ::memrchr(from, '\n', byte - paragraphScan.byte);
            start = lastBreak ? static_cast<std::size_t>(static_cast<const char*>(lastBreak) - s.data()) + 1
                              : paragraphScan.start;
        } else {
            while (start > 0 && s[start - 1] != '\n') --start;
        }
        paragraphScan = {byte, start};
        return text.attributesAt(utf16Offset(start)).paragraphStyle.value_or(NSParagraphStyle{});
    }
    // Where the last paragraph looked up starts, and the byte it was looked up from.
    struct ParagraphScan {
        std::size_t byte = 0;
        std::size_t start = 0;
    };
    mutable ParagraphScan paragraphScan;

    // The lines of a piece that belong to the text: a paragraph's layout ends with the empty line
    // after its line break, which the next paragraph's first line stands for.
    int linesOf(std::size_t piece) const {
        PangoLayout* layout = pieces[piece].layout;
        if (pieces[piece].lines >= 0) return pieces[piece].lines;
        const int count = pango_layout_get_line_count(layout);
        if (piece + 1 == pieces.size() || count < 2) return count;
        const PangoLayoutLine* last = pango_layout_get_line_readonly(layout, count - 1);
        return last->length == 0 && static_cast<std::size_t>(last->start_index) == pieces[piece].length ? count - 1
                                                                                                      : count;
    }

    // The lines of the pieces from `keptPieces` on that this layout shares with an earlier one of a text it
    // goes on from, from its first piece: the same pango layouts over the same bytes, none the last of
    // either. Gives the pieces and lines this layout has then.
    std::pair<std::size_t, std::size_t> takeLinesOf(Impl& before, std::size_t keptPieces) {
        std::size_t same = 0;
        while (keptPieces + same + 1 < pieces.size() && same + 1 < before.pieces.size()) {
            const Piece& a = pieces[keptPieces + same];
            const Piece& b = before.pieces[same];
            if (a.layout != b.layout || a.start != b.start || a.length != b.length || a.lines != b.lines)
                break;
            ++same;
        }
        std::size_t count = 0;
        while (count < before.lines.size() && before.pangoLine[count].piece < same) ++count;
        const auto end = static_cast<std::ptrdiff_t>(count);
        lines.insert(lines.end(), before.lines.begin(), before.lines.begin() + end);
        for (std::size_t k = 0; k < count; ++k)
            pangoLine.push_back({before.pangoLine[k].piece + keptPieces, before.pangoLine[k].line});
        lineShiftX.insert(lineShiftX.end(), before.lineShiftX.begin(), before.lineShiftX.begin() + end);
        yAfter.insert(yAfter.end(), before.yAfter.begin(), before.yAfter.begin() + end);
        return {count > 0 ? keptPieces + same : keptPieces, lines.size()};
    }

    // The lines of the pieces from `keptPieces` on, after the first `keptLines` lines, which are the
    // earlier pieces' own.
    void placeLines(const NSParagraphStyle& firstStyle, std::size_t keptPieces, std::size_t keptLines) {
        std::vector<int> pieceLines(keptPieces, 0);
        int count = static_cast<int>(keptLines);
        for (std::size_t p = keptPieces; p < pieces.size(); ++p) {
            pieceLines.push_back(linesOf(p));
            count += pieceLines.back();
        }
        const int keep = options.maximumNumberOfLines > 0 ? std::min(count, options.maximumNumberOfLines) : count;
        truncated = keep < count;
        const double maxHeight = options.size.height > 0 ? options.size.height : std::numeric_limits<double>::infinity();
        double y = keptLines > 0 ? yAfter[keptLines - 1] : 0;
        used = CGRect::null();
        for (std::size_t k = 0; k < keptLines; ++k) {
            const Line& l = lines[k];
            used = used.unionWith({l.usedRect.minX() - options.lineFragmentPadding, l.rect.minY(),
                                   l.usedRect.width() + 2 * options.lineFragmentPadding, l.rect.height()});
        }
        int i = static_cast<int>(keptLines);
        for (std::size_t p = keptPieces; p < pieces.size() && i < keep; ++p) {
            PangoLayout* layout = pieces[p].layout;
            const std::size_t base = pieces[p].start;
            PangoLayoutIter* iter = pango_layout_get_iter(layout);
            bool stop = false;
            for (int j = 0; j < pieceLines[p] && i < keep; ++j, ++i) {
                PangoLayoutLine* line = pango_layout_get_line_readonly(layout, j);
                const std::size_t startByte = base + static_cast<std::size_t>(line->start_index);
                const NSParagraphStyle style = i == 0 ? firstStyle : paragraphStyleAt(utf16Offset(startByte));
                PangoRectangle logical{};
                pango_layout_iter_get_line_extents(iter, nullptr, &logical);
                PangoRectangle lineLogical{};
                pango_layout_line_get_extents(line, nullptr, &lineLogical);

                // Natural box from the fonts of the line's runs (the attachments count too).
                double ascent = 0, descent = 0;
                bool any = false;
                for (GSList* l = line->runs; l; l = l->next) {
                    auto* run = static_cast<PangoGlyphItem*>(l->data);
                    const std::size_t at = utf16Offset(base + static_cast<std::size_t>(run->item->offset));
                    const NSAttributes attrs = text.attributesAt(at);
                    const UIFontPtr f = attrs.font ? attrs.font : fontAt(at);
                    ascent = std::max(ascent, f->ascender());
                    descent = std::max(descent, -f->descender());
                    if (attrs.attachment) {
                        const CGRect r = attachmentBox(at, *attrs.attachment);
                        ascent = std::max(ascent, r.origin.y + r.size.height);
                        descent = std::max(descent, -r.origin.y);
                    }
                    any = true;
                }
                if (!any) {
                    const std::size_t at = utf16Offset(startByte);
                    const UIFontPtr f = fontAt(at > 0 ? at - 1 : 0);
                    ascent = f->ascender();
                    descent = -f->descender();
                }
                double box = ascent + descent;
                if (style.lineHeightMultiple > 0) box *= style.lineHeightMultiple;
                if (style.minimumLineHeight > 0) box = std::max(box, static_cast<double>(style.minimumLineHeight));
                if (style.maximumLineHeight > 0) box = std::min(box, static_cast<double>(style.maximumLineHeight));
                if (i > 0 && y + box > maxHeight + 0.01) {
                    truncated = true;
                    stop = true;
                    break;
                }
                const double x = logical.x / kScale + options.lineFragmentPadding;
                const double w = logical.width / kScale;
                Line out;
                out.rect = {options.lineFragmentPadding, y,
                            options.size.width > 0 ? options.size.width - 2 * options.lineFragmentPadding : w, box};
                out.usedRect = {x, y, w, box};
                out.baseline = y + box - descent;
                const std::size_t endByte = startByte + static_cast<std::size_t>(line->length);
                out.range = {utf16Offset(startByte), utf16Offset(endByte) - utf16Offset(startByte)};
                lines.push_back(out);
                ++placed;
                pangoLine.push_back({p, j});
                lineShiftX.push_back(x - lineLogical.x / kScale);
                used = used.unionWith({x - options.lineFragmentPadding, y, w + 2 * options.lineFragmentPadding, box});

                y += box + style.lineSpacing;
                if (endByte < text.string().size() && text.string()[endByte] == '\n') y += style.paragraphSpacing;
                yAfter.push_back(y);
                pango_layout_iter_next_line(iter);
            }
            pango_layout_iter_free(iter);
            if (stop) break;
        }
        if (used.isNull()) used = {};
        used.origin.x = std::max(0.0, used.origin.x);
    }
};

TextLayout::TextLayout(const NSAttributedString& text, const Options& options, std::unique_ptr<TextLayout> before,
                       std::size_t unchanged)
    : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    impl_->build(text, before ? before->impl_.get() : nullptr, unchanged);
}

TextLayout::~TextLayout() = default;

std::uint64_t TextLayout::prepare(const NSAttributedString& text, const Options& options, std::size_t from) {
    ShapingWorker::collect();
    Impl impl;
    impl.options = options;
    ShapingWorker::Job job;
    // Only the text from the paragraph holding `from` on is looked at: what pango is given for a
    // paragraph counts from its start. A text that grows by a little at a time costs what it added.
    const std::string& s = text.string();
    const std::size_t lastBreak =
        from == 0 || s.empty() ? std::string::npos : s.rfind('\n', std::min(from, s.size()) - 1);
    const std::size_t start = lastBreak == std::string::npos ? 0 : lastBreak + 1;
    if (start > 0) {
        const std::size_t units = text.utf16Offset(start);
        const NSAttributedString rest = text.attributedSubstring({units, text.length() - units});
        if (!impl.build(rest, nullptr, 0, &job, 0)) return 0;
    } else if (!impl.build(text, nullptr, 0, &job, from)) {
        return 0;
    }
    job.serials = impl.serials;
    return ShapingWorker::submit(std::move(job));
}

struct TextLayout::Batch::Work {
    ShapingWorker::Job job;
    bool collected = false;
};

TextLayout::Batch::Batch() : work_(std::make_unique<Work>()) {}

TextLayout::Batch::~Batch() = default;

bool TextLayout::Batch::add(const NSAttributedString& text, const Options& options) {
    // What the worker finished is looked for before a paragraph is sent again.
    if (!work_->collected) ShapingWorker::collect();
    work_->collected = true;
    Impl impl;
    impl.options = options;
    const std::size_t before = work_->job.paragraphs.size();
    if (!impl.build(text, nullptr, 0, &work_->job, 0)) {
        work_->job.paragraphs.erase(work_->job.paragraphs.begin() + static_cast<std::ptrdiff_t>(before),
                                    work_->job.paragraphs.end());
        return false;
    }
    work_->job.serials = impl.serials;
    return true;
}

std::uint64_t TextLayout::Batch::send() {
    work_->collected = false;
    if (work_->job.paragraphs.empty()) return 0;
    const std::uint64_t ticket = ShapingWorker::submit(std::move(work_->job));
    work_->job = {};
    return ticket;
}

std::uint64_t TextLayout::prepareMade(std::function<std::optional<NSAttributedString>()> make,
                                      Options options, const std::vector<UIFontPtr>& fonts) {
    ShapingWorker::collect();
    // The worker asks the view for nothing: a text with attachments is not sent.
    options.attachmentBounds = nullptr;
    if (!options.defaultFont) options.defaultFont = UIFont::systemFont(12);
    auto described = std::make_shared<Described>();
    described->leftToRight = isLeftToRight(pangoContext());
    std::vector<UIFontPtr> named = fonts;
    named.push_back(options.defaultFont);
    for (const UIFontPtr& font : named) {
        if (font) described->fonts.push_back({font, describedFont(*font)});
    }
    // Describing the first font can change the contexts' serials.
    described->serials = {pango_context_get_serial(pangoContext()),
                          pango_context_get_serial(leftToRightPangoContext())};
    ShapingWorker::Job job;
    job.serials = described->serials;
    job.plan = [make = std::move(make), options = std::move(options),
                described](ShapingWorker::Job& planned) {
        const std::optional<NSAttributedString> text = make();
        if (!text) return false;
        Impl impl;
        impl.options = options;
        impl.beside = described.get();
        return impl.build(*text, nullptr, 0, &planned, 0);
    };
    return ShapingWorker::submit(std::move(job));
}

bool TextLayout::isPrepared(std::uint64_t ticket) {
    ShapingWorker::collect();
    return ShapingWorker::isDone(ticket);
}

void TextLayout::cancelPrepared(std::uint64_t ticket) {
    ShapingWorker::cancel(ticket);
}

void TextLayout::waitForPrepared() {
    ShapingWorker::waitUntilIdle();
}

HeldFonts TextLayout::holdFonts() const {
    return ShapingWorker::lockFor(impl_->foreign);
}

HeldFonts TextLayout::holdFontsToDraw() const {
    return ShapingWorker::lockFor(impl_->drawnLocked);
}

bool TextLayout::isSetBesideTheMainThread() const {
    return impl_->foreign;
}

std::size_t TextLayout::bytesShaped() {
    return shaped;
}

std::size_t TextLayout::linesPlaced() {
    return placed;
}

std::size_t TextLayout::bytesIndexed() {
    return indexed.load(std::memory_order_relaxed);
}

std::size_t TextLayout::unhyphenatedRanges() {
    return hyphenRanges;
}

const std::vector<TextLayout::Line>& TextLayout::lines() const { return impl_->lines; }
CGRect TextLayout::usedRect() const { return impl_->used; }
bool TextLayout::isTruncated() const { return impl_->truncated; }

std::optional<std::size_t> TextLayout::characterIndexAt(CGPoint p) const {
    const auto hold = holdFonts();
    for (std::size_t i = 0; i < impl_->lines.size(); ++i) {
        const Line& l = impl_->lines[i];
        if (p.y < l.rect.minY() || p.y >= l.rect.maxY()) continue;
        // Beside the text the nearest character of the line counts, as on the platform.
        PangoLayoutLine* line = impl_->pangoLineAt(i);
        int index = 0, trailing = 0;
        pango_layout_line_x_to_index(line, static_cast<int>((p.x - impl_->lineShiftX[i]) * kScale), &index, &trailing);
        return impl_->utf16Offset(impl_->pieceStart(i) + static_cast<std::size_t>(index));
    }
    return std::nullopt;
}

CGRect TextLayout::boundingRectForRange(NSRange range) const {
    const auto hold = holdFonts();
    CGRect box = CGRect::null();
    for (std::size_t i = 0; i < impl_->lines.size(); ++i) {
        const Line& l = impl_->lines[i];
        const std::size_t a = std::max(range.location, l.range.location), b = std::min(range.end(), l.range.end());
        if (a >= b) continue;
        PangoLayoutLine* line = impl_->pangoLineAt(i);
        const std::size_t base = impl_->pieceStart(i);
        int x0 = 0, x1 = 0;
        pango_layout_line_index_to_x(line, static_cast<int>(impl_->byteOffset(a) - base), FALSE, &x0);
        pango_layout_line_index_to_x(line, static_cast<int>(impl_->byteOffset(b) - base), FALSE, &x1);
        const double left = std::min(x0, x1) / kScale + impl_->lineShiftX[i];
        const double right = std::max(x0, x1) / kScale + impl_->lineShiftX[i];
        box = box.unionWith({left, l.rect.minY(), right - left, l.rect.height()});
    }
    return box.isNull() ? CGRect{} : box;
}

void TextLayout::draw(CGContext& context, CGPoint origin) const {
    for (std::size_t i = 0; i < impl_->lines.size(); ++i) drawLine(context, i, origin);
}

void TextLayout::drawLine(CGContext& context, std::size_t index, CGPoint origin) const {
    if (index >= impl_->lines.size()) return;
    const auto hold = holdFontsToDraw();
    cairo_t* cr = CGContextAccess::cairo(context);
    const Line& l = impl_->lines[index];
    PangoLayoutLine* line = impl_->pangoLineAt(index);
    const std::size_t base = impl_->pieceStart(index);
    cairo_save(cr);
    cairo_move_to(cr, origin.x + impl_->lineShiftX[index], origin.y + l.baseline);
    pango_cairo_show_layout_line(cr, line);
    cairo_restore(cr);
    // Attachments: the pango shapes only hold their room; the images go on top.
    const auto& runs = impl_->text.runs();
    const auto first = std::lower_bound(runs.begin(), runs.end(), l.range.location,
                                        [](const NSAttributedString::Run& r, std::size_t at) { return r.range.location < at; });
    for (auto it = first; it != runs.end() && it->range.location < l.range.end(); ++it) {
        const auto& run = *it;
        if (!run.attributes.attachment || !run.attributes.attachment->image) continue;
        int x = 0;
        pango_layout_line_index_to_x(line, static_cast<int>(impl_->byteOffset(run.range.location) - base), FALSE, &x);
        const CGRect b = impl_->attachmentBox(run.range.location, *run.attributes.attachment);
        const CGRect rect{origin.x + impl_->lineShiftX[index] + x / kScale, origin.y + l.baseline - b.origin.y - b.size.height,
                          b.size.width, b.size.height};
        const auto& image = *run.attributes.attachment->image;
        if (image.renderingMode() == UIImageRenderingMode::alwaysTemplate) {
            const CGColor tint = run.attributes.foregroundColor.value_or(impl_->options.defaultColor).cgColor();
            context.drawImage(image, rect, &tint);
        } else {
            context.drawImage(image, rect);
        }
    }
}

}  // namespace UIKit::detail

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/uikit/NSAttributedString.hpp"
#include "platform/uikit/detail/HeldFonts.hpp"

namespace UIKit {
class CGContext;
namespace detail {

// Lays out attributed text with pango the way the platform's text system sets it: lines broken
// at the width, line boxes from the fonts' ascent and descent (or the fixed line heights of the
// paragraph the line belongs to, extra room above the glyphs), baseline offsets raising glyphs
// within their line.
class TextLayout {
public:
    struct Options {
        CGSize size{0, 0};        // 0 or less: unlimited in that direction
        int maximumNumberOfLines = 0;
        std::optional<NSLineBreakMode> lineBreakMode;  // overrides the paragraph's
        CGFloat lineFragmentPadding = 0;
        UIFontPtr defaultFont;
        UIColor defaultColor = UIColor::black();
        std::optional<NSTextAlignment> defaultAlignment;
        // The box of the attachment at a character (relative to the baseline, as its bounds are);
        // the attachment's own bounds when absent.
        std::function<CGRect(std::size_t location, const NSTextAttachment& attachment)> attachmentBounds;
    };
    struct Line {
        CGRect rect;          // the line box, in layout coordinates
        CGRect usedRect;      // the glyphs' extent within the box
        CGFloat baseline;     // from the layout's top
        NSRange range;
    };

    // With `before`, a layout of an earlier version of the text under the same options, given up to
    // this one: the paragraphs before its last one, when the text starts with them unchanged, keep
    // their layouts and lines (a long text growing at its end sets only its end again). The first
    // `unchanged` UTF-16 units are known to be as `before` had them: that part is taken over without
    // being compared, and a text that grew at its end costs what it added.
    TextLayout(const NSAttributedString& text, const Options& options, std::unique_ptr<TextLayout> before = nullptr,
               std::size_t unchanged = 0);
    // Sets the paragraphs of `text` from the one holding its byte `from` on off the main thread, as
    // a layout of it under `options` would set them: a later layout of the text, or of a part of it
    // that ends with a paragraph or with the same text, finds them set. 0 when the text is not set
    // paragraph by paragraph (nothing is sent); else the ticket of the work.
    static std::uint64_t prepare(const NSAttributedString& text, const Options& options, std::size_t from);
    // Sets the text `make` makes, from its start, on the shaping worker's thread, which also runs `make`:
    // a layout of a text that goes on with it from a paragraph's start, under `options`, finds its
    // paragraphs set. `fonts` are the fonts the made text may name (a text in another is not set). The
    // ticket of the work; `make` is run once, unless the work is called off first.
    static std::uint64_t prepareMade(std::function<std::optional<NSAttributedString>()> make, Options options,
                                     const std::vector<UIFontPtr>& fonts);
    // Whether the work of a ticket is done and its layouts can be found.
    static bool isPrepared(std::uint64_t ticket);
    // Texts sent beside the main thread as one piece of work, each set as `prepare` sets it from its
    // start: many short texts cost one hand-over.
    class Batch {
      public:
        Batch();
        ~Batch();
        // False when the text is not set paragraph by paragraph (nothing of it is sent).
        bool add(const NSAttributedString& text, const Options& options);
        // The ticket of the work, or 0 when it has nothing to set.
        std::uint64_t send();

      private:
        struct Work;
        std::unique_ptr<Work> work_;
    };
    static void cancelPrepared(std::uint64_t ticket);
    // Waits for all the work sent.
    static void waitForPrepared();
    // Held while measuring in the lines: some of them can be in fonts of the worker's.
    HeldFonts holdFonts() const;
    // Held while drawing lines one by one: none unless a line the worker set reads its fonts as drawn.
    HeldFonts holdFontsToDraw() const;
    // Whether some of the lines were set by the shaping worker.
    bool isSetBesideTheMainThread() const;

    // Bytes of text given to pango to set anew (not found set already) on the main thread since the
    // process started.
    static std::size_t bytesShaped();
    // Lines measured and placed anew (not kept from an earlier layout) since the process started.
    static std::size_t linesPlaced();
    // Bytes of text whose character offsets were put in tables since the process started.
    static std::size_t bytesIndexed();
    // Ranges of text set to take no hyphen where they wrap, in the layouts made since the process
    // started, beside the main thread too.
    static std::size_t unhyphenatedRanges();
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    const std::vector<Line>& lines() const;
    // The union of the used line rects (widths include the padding on both sides).
    CGRect usedRect() const;
    bool isTruncated() const;
    // The character nearest to a point within a line, absent above or below every line.
    std::optional<std::size_t> characterIndexAt(CGPoint point) const;
    CGRect boundingRectForRange(NSRange range) const;

    // Draws at origin; each line can be shifted by lineOffset(line index).
    void draw(CGContext& context, CGPoint origin) const;
    void drawLine(CGContext& context, std::size_t index, CGPoint origin) const;

private:
    struct Described;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace detail
}  // namespace UIKit

/*
 * Turns LaTeX source into attributed strings of formula images for inline use, and into parsed
 * formulas for blocks. Inline callers go through a renderer chosen once per process: one cuts a
 * formula into several attachments, the other draws it as a single image. Each path looks in its
 * own cache first and stores what it computes, so a formula is typeset or parsed again only after
 * the caches are cleared. The caches have no lock, so all calls must come from one thread.
 */
#include "src/Views/UIKit/Markdown/MathString.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Try.hpp"
#include "platform/math/Math.hpp"
#include "platform/uikit/NSTextAttachment.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"
#include "src/Views/UIKit/Markdown/CitationMaker.hpp"

using namespace UIKit;

namespace {

// The result depends on the order of mixing, so the same channel values in a different order
// normally hash differently.
std::size_t mixHash(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Formulas are images, drawn in the colours of the appearance badges are drawn for; the colour
// resolved for it is part of the key, so light and dark never share an entry.
struct InlineCacheKey {
    std::string raw;
    CGColor color;
    CGFloat fontSize;
    friend bool operator==(const InlineCacheKey&, const InlineCacheKey&) = default;
};
struct InlineCacheKeyHash {
    std::size_t operator()(const InlineCacheKey& k) const {
        std::size_t h = std::hash<std::string>{}(k.raw);
        // Equality treats 0 and -0 as the same number, so their hashes must agree too, or equal
        // keys could land in different buckets.
        for (const CGFloat v : {k.color.red, k.color.green, k.color.blue, k.color.alpha, k.fontSize})
            h = mixHash(h, std::hash<CGFloat>{}(v == 0 ? 0.0 : v));  // 0 and -0 alike
        return h;
    }
};

// Coarser than the other inline key: the colour is packed into 32 bits and the size is a whole
// number, so sizes 17.2 and 17.9 share an entry. That holds together because the image is drawn
// from these reduced values, not from the caller's.
struct NewInlineCacheKey {
    std::string raw;
    std::uint32_t argb;
    std::int32_t fontSize;
    friend bool operator==(const NewInlineCacheKey&, const NewInlineCacheKey&) = default;
};
struct NewInlineCacheKeyHash {
    std::size_t operator()(const NewInlineCacheKey& k) const {
        return mixHash(mixHash(std::hash<std::string>{}(k.raw), k.argb),
                       static_cast<std::size_t>(k.fontSize));
    }
};

// Hashed by length alone, in constant time however long the source; equal lengths are told apart
// by comparing the text.
struct BlockCacheKey {
    std::string raw;
    friend bool operator==(const BlockCacheKey&, const BlockCacheKey&) = default;
};
struct BlockCacheKeyHash {
    std::size_t operator()(const BlockCacheKey& k) const { return std::hash<std::size_t>{}(k.raw.size()); }
};

// One map for each kind of result, as the keys differ: a block is stored as a parse, so neither
// colour nor size belongs in its key.
struct MathCaches {
    std::unordered_map<InlineCacheKey, MathString::InlineResult, InlineCacheKeyHash> inlines;
    std::unordered_map<NewInlineCacheKey, MathString::InlineResult, NewInlineCacheKeyHash> newInlines;
    std::unordered_map<BlockCacheKey, MathString::BlockResult, BlockCacheKeyHash> blocks;
};

MathCaches& mathCaches() {
    static MathCaches caches;
    return caches;
}

// Works on a copy of the screen's traits and replaces only the interface style, so a dynamic
// colour resolves for the style CitationMaker reports even where the screen's own differs.
CGColor resolvedFormulaColor(const UIColor& color) {
    UITraitCollection traits = UIScreen::main().traitCollection();
    traits.userInterfaceStyle = CitationMaker::currentInterfaceStyle();
    return color.cgColor(traits);
}

// The image with transparent columns added on its right, `points` wide.
UIImagePtr paddedOnTheRight(const UIImage& image, CGFloat points) {
    // Points become whole pixels: 2.5 points at scale 3 are 7.5 pixels, rounded to 8 columns. A
    // gap that rounds to 0 gives back a plain copy.
    const int extra = static_cast<int>(std::lround(points * image.scale()));
    if (extra <= 0) return std::make_shared<UIImage>(image);
    const int width = image.pixelWidth() + extra;
    std::vector<std::uint32_t> pixels(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(image.pixelHeight()), 0);
    // Rows are copied one at a time because the new rows are longer; the untouched zeros at the
    // end of each are the transparent columns.
    for (int y = 0; y < image.pixelHeight(); ++y)
        std::copy_n(image.pixels().begin() + static_cast<std::ptrdiff_t>(y) * image.pixelWidth(),
                    image.pixelWidth(), pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    return std::make_shared<UIImage>(width, image.pixelHeight(), image.scale(), std::move(pixels));
}

// Lowers the image by its descent so that the formula's baseline meets the text's: with offset 0
// and descent 4, the bounds start at y = -4.
std::shared_ptr<NSTextAttachment> formulaAttachment(const Math::FormulaImage& image, CGFloat baselineOffset) {
    const CGSize size = image.image->size();
    return NSTextAttachment::make(image.image, {0, baselineOffset - image.descent, size.width, size.height});
}

// Drops the fraction, 17.9 giving 17. The range is checked first because converting a double whose
// whole part does not fit the integer is undefined behaviour.
std::int32_t wholeFontSize(CGFloat fontSize) {
    // A constant of the style sets, never input: anything else is a programming error.
    if (!std::isfinite(fontSize) || fontSize <= -2147483649.0 || fontSize >= 2147483648.0) std::abort();
    return static_cast<std::int32_t>(fontSize);
}

}  // namespace

// Must be assigned before the first call of inlineRenderer(), which reads it once; a later change
// has no effect.
std::function<bool()>& MathString::newInlineLatexSetting() {
    static std::function<bool()> setting;
    return setting;
}

const MathString::InlineRenderer& MathString::inlineRenderer() {
    // The static initialiser runs on the first call only. With no setting installed, typesetInline
    // is chosen.
    static const InlineRenderer renderer = [] {
        const auto& setting = newInlineLatexSetting();
        const bool newRenderer = setting ? setting() : false;
        return newRenderer ? InlineRenderer(&MathString::latexImagesInline)
                           : InlineRenderer(&MathString::typesetInline);
    }();
    return renderer;
}

// Yields one attachment for each drawable piece, which lets a line break fall between pieces of a
// long formula.
MathString::InlineResult MathString::typesetInline(std::string_view latex, const UIColor& color,
                                                   CGFloat fontSize, CGFloat baselineOffset) {
    const CGColor resolved = resolvedFormulaColor(color);
    InlineCacheKey key{std::string(latex), resolved, fontSize};
    auto& cache = mathCaches().inlines;
    if (auto found = cache.find(key); found != cache.end()) return found->second;

    // The lambda gives VT_TRY a place to return to: a failure becomes the result and is cached
    // below like a success, so bad source is not typeset again on each call.
    InlineResult result = [&]() -> InlineResult {
        Math::TypesetOptions options;
        options.fontSize = fontSize;
        options.style = Math::MathStyle::text;
        options.colour = resolved;
        auto formula = VT_TRY(Math::typeset(latex, options));
        auto string = std::make_shared<NSAttributedString>();
        const CGFloat scale = UIScreen::main().scale();
        const auto pieces = formula.pieces();
        // The cuts drop the space after each relation or operator; the pieces get it back as
        // transparent room on their right, which a line end swallows.
        CGFloat piecesWidth = 0;
        for (const auto& piece : pieces) piecesWidth += piece.width();
        // The missing width is shared equally among the joints: a formula 50 wide whose three
        // pieces add up to 44 leaves 6, so 3 for each of two joints. A single piece has no joint,
        // and the test also avoids dividing by zero.
        const CGFloat gap = pieces.size() > 1 ? std::max<CGFloat>(0, formula.width() - piecesWidth) /
                                                    static_cast<CGFloat>(pieces.size() - 1)
                                              : 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            auto image = pieces[i].image(scale);
            if (!image.image) continue;
            // The last piece gets no padding, so nothing is added after the end of the formula.
            if (i + 1 < pieces.size() && gap > 0) image.image = paddedOnTheRight(*image.image, gap);
            string->append(NSAttributedString::withAttachment(formulaAttachment(image, baselineOffset)));
        }
        return InlineString{std::move(string), std::nullopt};
    }();
    return cache.emplace(std::move(key), std::move(result)).first->second;
}

// Draws the whole formula as one attachment and also reports its height; an empty formula gives an
// empty string and height 0.
MathString::InlineResult MathString::latexImagesInline(std::string_view latex, const UIColor& color,
                                                       CGFloat fontSize, CGFloat baselineOffset) {
    const CGColor resolved = resolvedFormulaColor(color);
    const std::uint32_t argb =
        argbValue(UIColor(resolved.red, resolved.green, resolved.blue, resolved.alpha));
    const std::int32_t size = wholeFontSize(fontSize);
    NewInlineCacheKey key{std::string(latex), argb, size};
    auto& cache = mathCaches().newInlines;
    if (auto found = cache.find(key); found != cache.end()) return found->second;

    InlineResult result = [&]() -> InlineResult {
        Math::TypesetOptions options;
        options.fontSize = size;
        options.style = Math::MathStyle::text;
        // The colour is unpacked from the key, so inputs that share an entry also share the exact
        // colour drawn: a channel of 0xFF becomes 1.0, 0x80 about 0.502.
        options.colour = {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          ((argb >> 24) & 0xFF) / 255.0};
        auto formula = VT_TRY(Math::typeset(latex, options));
        auto string = std::make_shared<NSAttributedString>();
        CGFloat tallest = 0;
        if (!formula.isEmpty()) {
            const auto image = formula.image(UIScreen::main().scale());
            if (image.image) {
                string->append(NSAttributedString::withAttachment(formulaAttachment(image, baselineOffset)));
                tallest = std::max(tallest, image.image->size().height);
            }
        }
        return InlineString{std::move(string), tallest};
    }();
    return cache.emplace(std::move(key), std::move(result)).first->second;
}

// Only parses; since no colour, size or screen scale enters here, an entry stays valid when the
// appearance changes. Failed parses are cached as well.
MathString::BlockResult MathString::blockFormula(std::string_view latex) {
    BlockCacheKey key{std::string(latex)};
    auto& cache = mathCaches().blocks;
    if (auto found = cache.find(key); found != cache.end()) return found->second;
    auto parsed = Math::parse(latex);
    return cache.emplace(std::move(key), std::move(parsed)).first->second;
}

// Resolves and packs the colour by the same steps as latexImagesInline, so it equals the colour
// part of that cache's key.
std::uint32_t MathString::formulaARGB(const UIColor& color) {
    const CGColor resolved = resolvedFormulaColor(color);
    return argbValue(UIColor(resolved.red, resolved.green, resolved.blue, resolved.alpha));
}

// Uses the caller's traits as given, without putting in CitationMaker's style.
std::uint32_t MathString::formulaARGB(const UIColor& color, const UITraitCollection& traits) {
    const CGColor resolved = color.cgColor(traits);
    return argbValue(UIColor(resolved.red, resolved.green, resolved.blue, resolved.alpha));
}

// Results already handed out are copies and outlive this; the choice of inline renderer is not
// reset.
void MathString::clearCaches() {
    auto& caches = mathCaches();
    if (!caches.inlines.empty()) caches.inlines.clear();
    if (!caches.newInlines.empty()) caches.newInlines.clear();
    if (!caches.blocks.empty()) caches.blocks.clear();
}

// Counts entries, not distinct formulas: one source drawn inline in two colours counts twice, and
// failures count too.
std::size_t MathString::cachedCount() {
    const auto& caches = mathCaches();
    return caches.inlines.size() + caches.newInlines.size() + caches.blocks.size();
}

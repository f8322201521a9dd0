/*
 * Turns a badge's content and an interface style into a bitmap. Requests go through a process-wide
 * cache keyed by both; a miss builds a CitationView, lays it out under the wanted style, snapshots
 * it and stores the image for the next request.
 */
#include "src/Views/UIKit/Markdown/CitationMaker.hpp"

#include <cmath>
#include <functional>

#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "src/Views/UIKit/Markdown/CitationView.hpp"
#include "src/storage/VTColorThemeStore.hpp"
#include "src/foundation/VTCache.hpp"

using namespace UIKit;

namespace {

struct CitationCacheKey {
    CitationMaker::Display display;
    UIUserInterfaceStyle style;
    friend bool operator==(const CitationCacheKey&, const CitationCacheKey&) = default;
};

// Mixes the variant's index, the number if there is one, and the style. Number 3 starts at 0 and
// becomes hash(3) before the style is added; the list icon starts at 1 and skips that step.
struct CitationCacheKeyHash {
    std::size_t operator()(const CitationCacheKey& key) const {
        std::size_t h = key.display.value.index();
        if (const auto* n = std::get_if<CitationMaker::Display::Number>(&key.display.value))
            h = h * 31 + std::hash<std::int64_t>{}(n->value);
        return h * 31 + static_cast<std::size_t>(key.style);
    }
};

using BadgeCache = VTCache<CitationCacheKey, UIImagePtr, CitationCacheKeyHash>;

BadgeCache& badgeCache() {
    // A 30 by 18 image costs 30 * 18 * 4 = 2160 of the limit; a null image costs nothing.
    static BadgeCache cache(CitationMaker::badgeCacheCostLimit, [](const UIImagePtr& image) -> std::int64_t {
        if (!image) return 0;
        return static_cast<std::int64_t>(image->size().width * image->size().height * 4);
    });
    return cache;
}

}  // namespace

UIImagePtr CitationMaker::badgeImage(const Display& display, UIUserInterfaceStyle style) {
    const CitationCacheKey key{display, style};
    if (auto cached = badgeCache().get(key)) return *cached;
    auto image = makeBadgeImage(display, style);
    badgeCache().set(key, image);
    return image;
}

UIImagePtr CitationMaker::makeBadgeImage(const Display& display, UIUserInterfaceStyle style) {
    UITraitCollection traits = UIScreen::main().traitCollection();
    traits.userInterfaceStyle = style;
    // Dynamic colours (and the icon's baked-in tint) resolve for the badge's own style.
    UITraitCollectionScope scope(traits);
    auto badge = CitationView::make(display);
    auto holder = UIView::make();
    holder->setOverrideUserInterfaceStyle(style);
    holder->addSubview(badge);
    // The badge sets its own frame during layout, so its size can be read only after this call.
    badge->layoutIfNeeded();
    const CGSize size = badge->frame().size;
    // The badge's width already includes the leading gap; adding the same amount again leaves an
    // equal gap on the right.
    holder->setFrame({0, 0, size.width + CitationView::leadingSpace, size.height});
    return Render::Snapshot::ofView(*holder);
}

UIUserInterfaceStyle CitationMaker::currentInterfaceStyle() {
    switch (VTColorThemeStore::current().appColorScheme()) {
        case VTColorTheme::dark:
            return UIUserInterfaceStyle::dark;
        case VTColorTheme::light:
            return UIUserInterfaceStyle::light;
        case VTColorTheme::system:
            break;
    }
    return UIScreen::main().traitCollection().userInterfaceStyle;
}

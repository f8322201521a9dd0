/*
 * Builds a fixed row of small round icons that overlap, and fills it from a list of addresses. The
 * icon views are created once in the constructor; setIconURLs() afterwards just shows or hides
 * them and passes each shown one its address. An icon compares that address with the one it holds
 * and starts a load when they differ, with its placeholder handed to the loader. The borders use
 * the page colour, so the overlapping icons look cut out from each other.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/CiteIconsView.hpp"

#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/SiteIconLoading.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"
#include "src/Views/UIKit/KitLayout.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/ImageAsset.hpp"
#include "src/foundation/ImageResizing.hpp"

using namespace UIKit;

namespace {

// The link glyph on the icon colour, for a missing or loading icon.
std::shared_ptr<UIView> makeCitePlaceholder() {
    auto holder = UIView::make({0, 0, 16, 16});
    holder->setBackgroundColor(Palette::fillSecondary());
    // Touches pass through to the views behind the placeholder.
    holder->setUserInteractionEnabled(false);
    // If the asset is missing, the image view stays empty and the holder's fill is all that shows.
    auto glyph = ImageAsset{"chat/search/link_icon", &resourceBundle()}.image();
    // The artwork is drawn dark: as a template it takes the text colour, so it shows in dark mode.
    auto image = UIImageView::make(
        glyph ? resized(*glyph, {11, 11})->withRenderingMode(UIImageRenderingMode::alwaysTemplate) : nullptr);
    image->setContentMode(UIViewContentMode::scaleAspectFit);
    image->setTintColor(Palette::textPrimary());
    // Without this, constraints generated from the frame would conflict with the centring ones
    // below.
    image->setTranslatesAutoresizingMaskIntoConstraints(false);
    holder->addSubview(image);
    NSLayoutConstraint::activate({
        image->centerXAnchor().constraintEqualTo(holder->centerXAnchor()),
        image->centerYAnchor().constraintEqualTo(holder->centerYAnchor()),
    });
    return holder;
}

}  // namespace

CiteIconImageView::CiteIconImageView() : placeholder_(makeCitePlaceholder()) {
    placeholder_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(placeholder_);
    pinEdges(*placeholder_, *this);
}

// url_ starts empty, so a first call with no address returns at once and the placeholder stays as
// the constructor left it.
void CiteIconImageView::setURL(const std::optional<Foundation::URL>& url) {
    if (url == url_) return;
    url_ = url;
    // shared_from_this() needs a shared_ptr that already owns the icon, so setURL() cannot be
    // called from a constructor.
    loadSiteIcon(std::static_pointer_cast<UIImageView>(shared_from_this()), url_, placeholder_);
}

CiteIconsView::CiteIconsView() {
    ViewFlexLayout::of(*this).direction(flexRowDirection());
    const bool rtl = isRightToLeftLayout();
    for (std::size_t i = 0; i < capacity; ++i) {
        auto icon = std::make_shared<CiteIconImageView>();
        icon->setContentMode(UIViewContentMode::scaleAspectFit);
        // Half of the 18 point side, which makes the icon a circle.
        icon->layer()->cornerRadius = 9;
        icon->setClipsToBounds(true);
        icon->setBackgroundColor(Palette::fillSecondary());
        icon->setTag(static_cast<int>(i) + 1);
        auto& node = ViewFlexLayout::of(*icon).width(18).height(18);
        // Each icon after the first slides 6 points over its predecessor, so four take 18 + 3 * 12
        // = 54 points. The negative margin goes on the side facing the previous icon, which is the
        // right one in a right-to-left row.
        if (i > 0) {
            if (rtl) {
                node.marginRight(-6);
            } else {
                node.marginLeft(-6);
            }
        }
        addSubview(icon);
        imageViews_[i] = icon;
    }
    // Has to follow the loop, because it dereferences all the slots of imageViews_.
    applyBorderColors();
}

void CiteIconsView::applyBorderColors() {
    // A layer holds a resolved CGColor that does not follow the theme, so themeDidChange() runs
    // this again.
    const auto border = themedCGColor(Palette::backgroundPrimary());
    for (const auto& icon : imageViews_) {
        icon->layer()->borderColor = border;
        icon->layer()->borderWidth = 1;
    }
}

void CiteIconsView::setIconURLs(const std::vector<std::optional<Foundation::URL>>& urls) {
    // All are hidden first, so going from four addresses to two leaves no old icons behind. A
    // hidden icon keeps its address and does not load again if it returns with the same one.
    for (const auto& icon : imageViews_) setFlexShown(*icon, false);
    for (std::size_t i = 0; i < urls.size() && i < capacity; ++i) {
        setFlexShown(*imageViews_[i], true);
        imageViews_[i]->setURL(urls[i]);
    }
}

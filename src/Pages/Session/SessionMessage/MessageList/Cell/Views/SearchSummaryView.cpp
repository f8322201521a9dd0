/*
 * Shows the icons and the number of an answer's sources as a bordered, tappable pill. Each update
 * stores the results, which a later tap hands on, then refreshes the icons, and rebuilds the text
 * only when the count differs from the one last shown.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/SearchSummaryView.hpp"

#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;

SearchSummaryView::SearchSummaryView(OnTap onTap)
    : icons_(std::make_shared<CiteIconsView>()), lb_(UILabel::make()), onTapResults_(std::move(onTap)) {
    applyBorder();
    layer()->cornerRadius = 18;
    ViewFlexLayout::of(*this)
        .direction(flexRowDirection())
        .paddingStart(12)
        .paddingEnd(14)
        .gap(6)
        .alignItems(Layout::FlexAlign::center);
    ViewFlexLayout::of(*icons_);
    ViewFlexLayout::of(*lb_);
    addSubview(icons_);
    addSubview(lb_);
    // The children let touches through to this view, which is itself the button.
    icons_->setUserInteractionEnabled(false);
    lb_->setUserInteractionEnabled(false);
    setOnTap([this] {
        // An empty list has nothing to open, so the tap is ignored before the first update as
        // well.
        if (results_.empty() || !onTapResults_) return;
        onTapResults_(results_);
    });
    stateChangeConfig = std::make_pair(
        VTButton::onHighlightChange([](VTButton& button) { button.setBackgroundColor(Palette::fillInput()); },
                                    [](VTButton& button) { button.setBackgroundColor(UIColor::clear()); }),
        StateChangeConfig::animateTouchDown);
}

// The layer holds a resolved colour that does not follow the theme, so this runs at construction
// and again on every theme change.
void SearchSummaryView::applyBorder() {
    layer()->borderColor = themedCGColor(Palette::tableSeparator());
    layer()->borderWidth = 1;
}

void SearchSummaryView::themeDidChange() {
    VTButton::themeDidChange();
    applyBorder();
    icons_->applyBorderColors();
}

void SearchSummaryView::update(const std::vector<AppModels::Message::SearchResult>& results) {
    results_ = results;
    std::vector<std::optional<Foundation::URL>> urls;
    for (const auto& result : results_) {
        // Results without an icon are left out here, but they still count in the text: 5 results
        // with 3 icons pass 3 addresses and show the number 5.
        if (result.siteIcon) urls.push_back(result.siteIcon);
    }
    icons_->setIconURLs(urls);
    // Without any icon the text stands alone, without the gap before it.
    setFlexShown(*icons_, !urls.empty());
    const auto count = static_cast<std::int64_t>(results_.size());
    // The text depends on the count alone. Going from 5 results to 5 others stops here, with the
    // stored results and icons already replaced.
    if (count == currentCount_) return;
    const auto text = LocalizedFormat::messageSearchSummary(count);
    setText(*lb_, text, Palette::textPrimary(), UIFont::systemFont(15), 24, NSTextAlignment::center);
    ViewFlexLayout::markDirty(*lb_);
    accessibilityLabel = text;
    currentCount_ = count;
}

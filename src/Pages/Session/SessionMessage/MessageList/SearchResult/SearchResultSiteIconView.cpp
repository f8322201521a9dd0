/*
 * Stacks a placeholder and an image view in a rounded, clipped view and leaves filling the image
 * view to loadSiteIcon.
 */
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultSiteIconView.hpp"

#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/SiteIconLoading.hpp"

SearchResultSiteIconView::SearchResultSiteIconView(const std::optional<Foundation::URL>& url)
    : placeholder_(std::make_shared<SiteIconPlaceholder>()), imageView_(UIKit::UIImageView::make()) {
    imageView_->setContentMode(UIKit::UIViewContentMode::scaleAspectFill);
    addSubview(placeholder_);
    addSubview(imageView_);
    setClipsToBounds(true);
    setIcon(url);
}

void SearchResultSiteIconView::setIcon(const std::optional<Foundation::URL>& url) {
    // Without an address whatever is shown stays, so a reused row needs reset() to lose its old
    // icon.
    if (!url) return;
    loadSiteIcon(imageView_, url, placeholder_);
}

void SearchResultSiteIconView::reset() { loadSiteIcon(imageView_, std::nullopt, placeholder_); }

void SearchResultSiteIconView::layoutSubviews() {
    UIKit::UIView::layoutSubviews();
    const auto b = bounds();
    placeholder_->setFrame(b);
    imageView_->setFrame(b);
    // Half the width gives a circle only while the view is square.
    layer()->cornerRadius = b.size.width / 2;
}

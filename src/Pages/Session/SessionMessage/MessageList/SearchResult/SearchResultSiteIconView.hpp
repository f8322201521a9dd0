#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/URL.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SiteIconPlaceholder.hpp"

// The circular site icon of a search-result row: the placeholder under the loaded icon.
class SearchResultSiteIconView : public UIKit::UIView {
  public:
    explicit SearchResultSiteIconView(const std::optional<Foundation::URL>& url = std::nullopt);
    std::string_view className() const override { return "SearchResultSiteIconView"; }

    // Loads the icon; nothing without an address.
    void setIcon(const std::optional<Foundation::URL>& url);
    // Back to the placeholder alone (a running load is dropped): for a reused row whose new result
    // has no icon.
    void reset();

    const std::shared_ptr<SiteIconPlaceholder>& placeholder() const { return placeholder_; }
    const std::shared_ptr<UIKit::UIImageView>& imageView() const { return imageView_; }

    void layoutSubviews() override;

  private:
    std::shared_ptr<SiteIconPlaceholder> placeholder_;
    std::shared_ptr<UIKit::UIImageView> imageView_;
};

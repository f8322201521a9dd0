#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.hpp"
#include "platform/uikit/UITableViewCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultIndexView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultSiteIconView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultTextView.hpp"
#include "src/models/AppModels/Message.hpp"

// One row of the search-result list, whatever its configuration: the site's icon, name and date
// (and, in numbered rows, the number badge at the end), then the title and the snippet on up to
// two lines each. Tapping it hands the result's address to the tap callback. Laid out by flexbox;
// it sizes itself to its content. The configuration's row class (SearchResultView) derives from it.
class SearchResultRowView : public UIKit::UITableViewCell {
  public:
    using OnTap = std::function<void(const Foundation::URL&)>;

    SearchResultRowView(bool showsIndex, std::string reuseIdentifier);
    std::string_view className() const override { return "SearchResultRowView"; }

    bool showsIndex() const { return showsIndex_; }
    const std::optional<AppModels::Message::SearchResult>& searchResult() const { return searchResult_; }
    const OnTap& tapCallback() const { return onTap_; }
    // Made on first use, numbered rows only; null until then.
    const std::shared_ptr<SearchResultIndexView>& indexView() const { return indexView_; }

    const std::shared_ptr<UIKit::UIView>& flexRoot() const { return flexRoot_; }
    const std::shared_ptr<UIKit::UIView>& headerView() const { return headerView_; }
    const std::shared_ptr<SearchResultSiteIconView>& siteIconView() const { return siteIconView_; }
    const std::shared_ptr<SearchResultTextView>& siteView() const { return siteView_; }
    const std::shared_ptr<SearchResultTextView>& dateView() const { return dateView_; }
    const std::shared_ptr<SearchResultTextView>& titleView() const { return titleView_; }
    const std::shared_ptr<SearchResultTextView>& snippetView() const { return snippetView_; }

    // Unnumbered rows.
    void configure(const AppModels::Message::SearchResult& result, OnTap onTap);
    // Numbered rows: the badge shows index + 1.
    void configure(const AppModels::Message::SearchResult& result, int index, OnTap onTap);

    // Hands the shown result's address to the tap callback; nothing without a result.
    virtual void onTap();

    void layoutSubviews() override;
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;

  protected:
    virtual void setUpAccessibility();
    virtual void setUpViews();
    virtual void layoutFlexRoot();

  private:
    void apply(const AppModels::Message::SearchResult& result, std::optional<int> index, OnTap onTap);
    SearchResultIndexView& ensureIndexView(int index);

    bool showsIndex_;
    std::optional<AppModels::Message::SearchResult> searchResult_;
    OnTap onTap_;
    std::shared_ptr<UIKit::UIView> flexRoot_;
    std::shared_ptr<UIKit::UIView> headerView_;
    std::shared_ptr<UIKit::UIView> siteRow_;
    std::shared_ptr<UIKit::UIView> textColumn_;
    std::shared_ptr<SearchResultSiteIconView> siteIconView_;
    std::shared_ptr<SearchResultIndexView> indexView_;
    std::shared_ptr<SearchResultTextView> siteView_;
    std::shared_ptr<SearchResultTextView> dateView_;
    std::shared_ptr<SearchResultTextView> titleView_;
    std::shared_ptr<SearchResultTextView> snippetView_;
};

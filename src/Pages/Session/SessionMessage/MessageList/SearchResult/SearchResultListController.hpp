#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/URL.hpp"
#include "platform/uikit/UITableViewController.hpp"
#include "platform/uikit/UITableViewDiffableDataSource.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultAndIndex.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultRowView.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarCloseView.hpp"
#include "src/foundation/TapGesture.hpp"

// The search-result page, whatever its row configuration: a fixed list of results (it never
// changes after it is built) whose tapped rows go to the open callback with the page. The
// configuration's page (SearchResultViewController) derives from it and supplies its row class.
class SearchResultListController : public UIKit::UITableViewController {
  public:
    using OnShowUrl = std::function<void(const Foundation::URL&, UIKit::UIViewController&)>;
    using DataSource = UIKit::UITableViewDiffableDataSource<int, SearchResultAndIndex>;
    // Dequeues and configures the configuration's row for an item, its tap wired to the callback.
    using RowMaker = std::function<std::shared_ptr<UIKit::UITableViewCell>(
        UIKit::UITableView&, UIKit::IndexPath, const SearchResultAndIndex&, SearchResultRowView::OnTap)>;

    std::string_view className() const override { return "SearchResultViewController"; }

    const std::vector<AppModels::Message::SearchResult>& searchResults() const { return searchResults_; }
    const std::shared_ptr<DataSource>& dataSource() const { return dataSource_; }
    const OnShowUrl& onShowUrl() const { return onShowUrl_; }
    // The right bar item: it dismisses the page. The navigation bar that shows it (on larger
    // screens) belongs to the presenter.
    const std::shared_ptr<VTNavigationBarCloseView>& closeView() const { return closeView_; }
    bool topEdgeEffectConfigured() const { return topEdgeEffectConfigured_; }

    void viewWillAppear(bool animated) override;

    // On phones only: the room above the list that the sheet's grabber needs.
    void configureTopInsets();

  protected:
    SearchResultListController(std::string title, std::vector<AppModels::Message::SearchResult> searchResults,
                               OnShowUrl onShowUrl);
    // Builds the page; the derived page calls it once from its factory, with its row class
    // registered under `reuseIdentifier`.
    void build(const std::string& reuseIdentifier, const UIKit::UITableView::CellFactory& factory, RowMaker makeRow);

  private:
    std::vector<AppModels::Message::SearchResult> searchResults_;
    OnShowUrl onShowUrl_;
    std::shared_ptr<DataSource> dataSource_;
    std::shared_ptr<VTNavigationBarCloseView> closeView_;
    std::shared_ptr<TapGesture> closeTap_;
    std::shared_ptr<UIKit::UIView> edgeStrip_;
    bool topEdgeEffectConfigured_ = false;
};

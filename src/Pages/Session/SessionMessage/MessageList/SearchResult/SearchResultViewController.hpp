/*
 * Binds the generic list page to one row class, chosen at compile time by Config. make()
 * constructs the page and then hands the base a reuse identifier, a row factory and a function
 * that dequeues and fills a row.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultListController.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultView.hpp"

// The search-result page of one row configuration (numbered or not). Built whole by make(): the
// results in display order, one row each, identified by position.
template <SearchResultViewConfig Config>
class SearchResultViewController : public SearchResultListController {
  public:
    using SearchResultView = ::SearchResultView<Config>;

    static std::shared_ptr<SearchResultViewController> make(std::string title,
                                                            std::vector<AppModels::Message::SearchResult> searchResults,
                                                            OnShowUrl onShowUrl) {
        // Plain new, because make_shared cannot reach the private constructor.
        std::shared_ptr<SearchResultViewController> page(
            new SearchResultViewController(std::move(title), std::move(searchResults), std::move(onShowUrl)));
        // Both functions capture nothing, so the page does not end up owning itself through them.
        // The identifier given here and the one dequeued below come from the same function and
        // have to stay equal.
        page->build(
            SearchResultView::reuseIdentifier(), [] { return std::make_shared<SearchResultView>(); },
            [](UIKit::UITableView& view, UIKit::IndexPath path, const SearchResultAndIndex& item,
               SearchResultRowView::OnTap onTap) -> std::shared_ptr<UIKit::UITableViewCell> {
                auto row = view.dequeue<SearchResultView>(SearchResultView::reuseIdentifier(), path);
                if (!row) return nullptr;
                // Only the matching configure overload is compiled in; item.index counts from 0
                // and the row adds the 1.
                if constexpr (Config::showsIndex) {
                    row->configure(item.searchResult, item.index, std::move(onTap));
                } else {
                    row->configure(item.searchResult, std::move(onTap));
                }
                return row;
            });
        return page;
    }

  private:
    SearchResultViewController(std::string title, std::vector<AppModels::Message::SearchResult> searchResults,
                               OnShowUrl onShowUrl)
        : SearchResultListController(std::move(title), std::move(searchResults), std::move(onShowUrl)) {}
};

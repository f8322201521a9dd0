#pragma once

#include <string>

#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultRowView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultViewConfig.hpp"

// The row class of one configuration: numbered rows create their badge on first use, unnumbered
// ones never do. Each configuration's class has its own reuse identifier, its description.
template <SearchResultViewConfig Config>
class SearchResultView : public SearchResultRowView {
  public:
    using IndexView = SearchResultIndexView;
    using SiteIconView = SearchResultSiteIconView;

    static std::string reuseIdentifier() { return std::string("SearchResultView<") + Config::name + ">"; }

    SearchResultView() : SearchResultRowView(Config::showsIndex, reuseIdentifier()) {}
    std::string_view className() const override { return "SearchResultView"; }
};

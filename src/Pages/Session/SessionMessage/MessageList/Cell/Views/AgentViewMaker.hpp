#pragma once

#include <functional>
#include <memory>

#include "src/Views/UIKit/Markdown/Nodes/AgentMessageContext.hpp"
#include "src/models/AppModels/Message.hpp"

class ToolSearchFragmentView;
class SingleSearchFragmentView;
class ThinkFragmentView;
class ToolOpenFragmentView;
class SearchSummaryView;
class ResponseFragmentView;

// The factories from which an answer's fragment list and its groups make their views; the owner
// of the list decides what the views' taps and carousels do (the live row) or that they do
// nothing (a share image). The assistant message view names it ViewMaker.
class AgentViewMaker {
  public:
    std::function<std::shared_ptr<ToolSearchFragmentView>()> toolSearchViewMaker;
    std::function<std::shared_ptr<SingleSearchFragmentView>()> singleSearchViewMaker;
    std::function<std::shared_ptr<ThinkFragmentView>()> thinkViewMaker;
    std::function<std::shared_ptr<ToolOpenFragmentView>()> toolOpenViewMaker;
    std::function<std::shared_ptr<SearchSummaryView>()> summaryViewMaker;
    std::function<std::shared_ptr<ResponseFragmentView>()> responseViewMaker;

    // Views over the message's node context whose taps do nothing and that never turn their
    // carousels.
    static std::shared_ptr<AgentViewMaker> inert(const std::shared_ptr<AgentMessageContext>& context);

    // What the rows of a live answer do when tapped, and when a carousel turns.
    struct Taps {
        std::function<void()> onCarouseling;
        std::function<void(const std::string&, const AppModels::Message::MergedOpenFragment&)>
            onToolOpenTapped;
        std::function<void(const AppModels::Message::MergedSearchFragment&)> onToolSearchTapped;
        std::function<void(const std::shared_ptr<AppModels::Message::SearchFragment>&)> onSingleSearchTapped;
        std::function<void(const std::vector<AppModels::Message::SearchResult>&)> onSummaryTapped;
    };
    // Views whose carousels turn and whose taps go to `taps`.
    static std::shared_ptr<AgentViewMaker> live(const std::shared_ptr<AgentMessageContext>& context,
                                                Taps taps);
};

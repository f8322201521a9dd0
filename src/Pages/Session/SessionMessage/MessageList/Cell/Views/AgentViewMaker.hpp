#pragma once

#include <functional>
#include <memory>

#include "src/Views/UIKit/Markdown/Nodes/AgentMessageContext.hpp"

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
};

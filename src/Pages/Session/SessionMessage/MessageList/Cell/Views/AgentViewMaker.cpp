/*
 * Builds the sets of factories from which an answer's fragment views are made. inert fills in all
 * six with callbacks that do nothing, and live starts from that set and replaces the four whose
 * views take taps or carousel turns. Each call of a factory gives a new view.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentViewMaker.hpp"

#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ResponseFragmentView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/SingleSearchFragmentView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ThinkFragmentView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ToolOpenFragmentView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ToolSearchFragmentView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/SearchSummaryView.hpp"

std::shared_ptr<AgentViewMaker> AgentViewMaker::inert(const std::shared_ptr<AgentMessageContext>& context) {
    auto maker = std::make_shared<AgentViewMaker>();
    // The first argument is false here and true in live: it tells the view whether its carousel
    // turns.
    maker->toolSearchViewMaker = [] {
        return std::make_shared<ToolSearchFragmentView>(std::make_shared<ToolSearchFragmentContentView>(
            false, [] {}, [](const auto&) {}));
    };
    maker->singleSearchViewMaker = [] {
        return std::make_shared<SingleSearchFragmentView>(
            false, [] {}, [](const auto&) {});
    };
    // Captures the context strongly, so the context lives as long as this factory does, and the
    // views made here share the one context.
    maker->thinkViewMaker = [context] {
        return std::make_shared<ThinkFragmentView>(std::make_shared<ThinkFragmentContentView>(context));
    };
    maker->toolOpenViewMaker = [] {
        return std::make_shared<ToolOpenFragmentView>(
            std::make_shared<ToolOpenFragmentContentView>([](const auto&, const auto&) {}, [] {}));
    };
    maker->summaryViewMaker = [] { return std::make_shared<SearchSummaryView>([](const auto&) {}); };
    maker->responseViewMaker = [context] { return std::make_shared<ResponseFragmentView>(context); };
    return maker;
}

std::shared_ptr<AgentViewMaker> AgentViewMaker::live(const std::shared_ptr<AgentMessageContext>& context,
                                                     Taps taps) {
    // The think and response factories are kept from inert, since nothing in Taps concerns them. A
    // new member of Taps needs its factory replaced below, or its views stay without effect.
    auto maker = inert(context);
    // Each factory keeps its own copy of taps, so it works after the caller's object is gone.
    maker->toolSearchViewMaker = [taps] {
        return std::make_shared<ToolSearchFragmentView>(std::make_shared<ToolSearchFragmentContentView>(
            true, taps.onCarouseling, taps.onToolSearchTapped));
    };
    maker->singleSearchViewMaker = [taps] {
        return std::make_shared<SingleSearchFragmentView>(true, taps.onCarouseling,
                                                          taps.onSingleSearchTapped);
    };
    maker->toolOpenViewMaker = [taps] {
        // The tap comes before the carousel callback here, the reverse of the two search views.
        return std::make_shared<ToolOpenFragmentView>(
            std::make_shared<ToolOpenFragmentContentView>(taps.onToolOpenTapped, taps.onCarouseling));
    };
    maker->summaryViewMaker = [taps] { return std::make_shared<SearchSummaryView>(taps.onSummaryTapped); };
    return maker;
}

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/uikit/UIView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentViewMaker.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/AgentGroupView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/BaseTipFragmentView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentMarkdownMakers.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ReadLinkFragmentView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ResponseFragmentView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/SearchSummaryView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/FragmentGroupDelegate.hpp"
#include "src/Views/UIKit/CacheView.hpp"
#include "src/models/AppModels/Message.hpp"

// The column of an answer's fragments: read-link rows, response texts, tips and fragment groups,
// and, under the last response of a settled answer that searched the web, the sources button.
// Every update splits the fragments again and reuses the views of the last one, kind by kind and
// in order, so an answer whose fragments only grow keeps every view it shows.
class AgentFragmentsView : public UIKit::UIView {
  public:
    // One shown item.
    struct ItemView {
        enum class Kind { group, readLink, response, summary, infoTip, warningTip, unknownTip };
        Kind kind;
        std::shared_ptr<UIKit::UIView> view;
    };

    explicit AgentFragmentsView(std::shared_ptr<AgentViewMaker> viewMaker);
    std::string_view className() const override { return "AgentFragmentsView"; }

    // `fragments` are the ones to show (the owner has dropped empty texts and tips hidden while
    // streaming). Every leaf view shown is appended to `accessibilityElements`; `showsOwnLoading`
    // is set when the list itself shows progress.
    void update(const std::string& sessionId, bool operationBarVisible, const std::shared_ptr<AppModels::Message>& message,
                const std::vector<AppModels::Message::Fragment>& fragments, const MakeResponseMarkdown& makeResponseMarkdown,
                const MakeThinkMarkdown& makeThinkMarkdown, std::vector<std::shared_ptr<UIKit::UIView>>& accessibilityElements,
                bool& showsOwnLoading);

    std::weak_ptr<FragmentGroupDelegate> groupDelegate;
    bool inShare() const { return inShare_; }
    // While selecting messages to share, nothing of the list takes touches.
    void setInShare(bool inShare);

    const std::vector<ItemView>& views() const { return views_; }
    const std::vector<std::shared_ptr<AgentGroupView>>& groupViews() const { return groupViews_; }
    std::shared_ptr<AppModels::Message> currentMessage() const { return currentMessage_.lock(); }
    // The fold requests of the groups: to the delegate, with the message, while both exist.
    const AgentGroupView::OnGroupFoldChange& onGroupFoldChange();

  private:
    void applyInteraction();

    std::vector<std::shared_ptr<AgentGroupView>> groupViews_;
    CacheView<ReadLinkFragmentView> readLinkViewCache_;
    CacheView<ResponseFragmentView> responseViewCache_;
    CacheView<SearchSummaryView> summaryViewCache_;
    CacheView<InfoTipFragmentView> infoTipViewCache_;
    CacheView<WarningTipFragmentView> warningTipViewCache_;
    CacheView<UnknownTipFragmentView> unknownTipViewCache_;
    std::shared_ptr<AgentViewMaker> viewMaker_;
    std::vector<ItemView> views_;
    std::weak_ptr<AppModels::Message> currentMessage_;
    bool inShare_ = false;
    AgentGroupView::OnGroupFoldChange onGroupFoldChange_;
};

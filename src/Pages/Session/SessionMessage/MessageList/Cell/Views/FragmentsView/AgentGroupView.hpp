#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/uikit/UIView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentViewMaker.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/AgentGroupState.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/AgentGroupTitle.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/BaseTipFragmentView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentMarkdownMakers.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/SingleSearchFragmentView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ThinkFragmentView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ToolFindFragmentView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ToolOpenFragmentView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ToolSearchFragmentView.hpp"
#include "src/Views/UIKit/CacheView.hpp"
#include "src/models/AppModels/Message.hpp"

// One run of an answer's thinking, search, tool and non-closing tip fragments: the title saying
// what the model does or did (tapped, it folds or unfolds the group), then the rows of the run on
// a timeline, and a loading row while the answer still works. Nothing of the model is kept
// between updates but the views, which are reused kind by kind in order.
class AgentGroupView : public UIKit::UIView {
  public:
    using OnGroupFoldChange = std::function<void(std::int64_t groupId, bool fold)>;

    // Every factory of the view maker must be set.
    AgentGroupView(OnGroupFoldChange onGroupFoldChange, std::shared_ptr<AgentViewMaker> viewMaker);
    std::string_view className() const override { return "AgentGroupView"; }

    // `fragments` is the group's part of the message's fragments; results of its searches go into
    // `summary`; the title (when shown) and then the rows are appended to `accessibilityElements`.
    void update(const std::string& sessionId, std::int64_t groupId, bool isLastNonTipGroup, bool showsLoadingItem,
                const std::shared_ptr<AppModels::Message>& message,
                std::span<const AppModels::Message::Fragment> fragments, const MakeThinkMarkdown& makeThinkMarkdown,
                const std::shared_ptr<AppModels::Message::SearchSummary>& summary,
                std::vector<std::shared_ptr<UIKit::UIView>>& accessibilityElements);

    // The title's tap: asks the owner for the other fold state.
    void onTitleTap();

    std::int64_t groupId() const { return groupId_; }
    bool isFold() const { return isFold_; }
    const std::optional<AgentGroupState>& currentGroupState() const { return currentGroupState_; }
    const std::shared_ptr<AgentGroupTitle>& groupTitle();
    const std::shared_ptr<UIKit::UIView>& groupTitlePlaceholder();
    const std::shared_ptr<UIKit::UIView>& groupFoldableContainer() const { return groupFoldableContainer_; }
    const std::shared_ptr<UIKit::UIView>& fragmentsContainer() const { return fragmentsContainer_; }
    const std::shared_ptr<ToolLoadingFragmentView>& loadingFragmentView() const { return loadingFragmentView_; }
    const std::shared_ptr<UIKit::UIView>& zoomMaskView() const { return zoomMaskView_; }
    // The item views of the last update, in display order.
    const std::vector<std::shared_ptr<UIKit::UIView>>& itemViews() const { return itemViews_; }

  private:
    void setupGroupTitle();
    void applyFold();
    void setGroupState(AgentGroupState state);
    void addItem(const std::shared_ptr<UIKit::UIView>& view);

    std::shared_ptr<UIKit::UIView> groupTitlePlaceholder_;
    std::shared_ptr<AgentGroupTitle> groupTitle_;
    std::shared_ptr<ToolLoadingFragmentView> loadingFragmentView_;
    std::shared_ptr<UIKit::UIView> zoomMaskView_;
    std::shared_ptr<UIKit::UIView> groupFoldableContainer_;
    std::shared_ptr<UIKit::UIView> fragmentsContainer_;
    CacheView<SingleSearchFragmentView> singleSearchViewCache_;
    CacheView<InfoTipFragmentView> infoTipViewCache_;
    CacheView<WarningTipFragmentView> warningTipViewCache_;
    CacheView<UnknownTipFragmentView> unknownTipViewCache_;
    CacheView<ToolSearchFragmentView> toolSearchViewCache_;
    CacheView<ToolOpenFragmentView> toolOpenViewCache_;
    CacheView<ToolFindFragmentView> toolFindViewCache_;
    CacheView<ThinkFragmentView> thinkViewCache_;
    std::shared_ptr<AgentViewMaker> viewMaker_;
    OnGroupFoldChange onGroupFoldChange_;
    std::int64_t groupId_ = -1;
    bool isFold_ = false;
    std::optional<AgentGroupState> currentGroupState_;
    std::vector<std::shared_ptr<UIKit::UIView>> itemViews_;
};

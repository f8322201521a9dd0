#pragma once

#include <memory>
#include <string>

#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentMessageOperationBar.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/BaseAgentMessageView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/MessageLoadingView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/MessageShareSelection.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/MessageShareToggle.hpp"
#include "src/models/AppModels/Session.hpp"

// The live content of an answer's row: its fragments, the loading dots and the operation bar.
class AgentMessageView : public BaseAgentMessageView {
  public:
    AgentMessageView();
    std::string_view className() const override { return "AgentMessageView"; }

    // Where an answer's fragments lie in its row, the share toggle hidden: the row's padding and
    // the gap before the bubble (left and right as the layout direction puts them).
    static UIKit::UIEdgeInsets answerInsets();

    void configure(const std::string& sessionId, const std::shared_ptr<AppModels::Message>& message,
                   const MakeResponseMarkdown& makeResponseMarkdown,
                   const MakeThinkMarkdown& makeThinkMarkdown, bool isSignedIn,
                   AppModels::SessionType sessionType);

    AgentMessageOperationBar& operationBar() { return *operationBar_; }
    MessageLoadingView& loadingView() { return *loadingView_; }
    MessageShareToggle& shareToggle() { return *shareToggle_; }
    const MessageShareMode& shareMode() const { return share_.mode(); }
    // The row's tap while messages are picked for sharing.
    void handleShareTap();

  protected:
    void setupViews() override;
    std::shared_ptr<AgentMessageContext> makeContext() override;
    std::shared_ptr<AgentViewMaker> makeViewMaker(
        const std::shared_ptr<AgentMessageContext>& context) override;

  private:
    std::shared_ptr<MessageCellDelegate> delegate() const;
    void updateShareMode(const std::shared_ptr<AppModels::Message>& message);
    void applyShareMode();
    void openReference(const std::string& sessionId, std::int64_t index, std::int64_t fragmentId);
    void openCitationNumber(std::int64_t index);

    // The view as its closures see it: set at the first configure, empty once the view is gone.
    const std::shared_ptr<std::weak_ptr<AgentMessageView>> self_ =
        std::make_shared<std::weak_ptr<AgentMessageView>>();
    const std::shared_ptr<MessageShareToggle> shareToggle_ = std::make_shared<MessageShareToggle>();
    MessageShareSelection share_;

    const std::shared_ptr<MessageLoadingView> loadingView_ = std::make_shared<MessageLoadingView>();
    const std::shared_ptr<AgentMessageOperationBar> operationBar_ =
        std::make_shared<AgentMessageOperationBar>();
};

// The fragments an answer shows: without empty texts, and without tips hidden while it streams.
std::vector<AppModels::Message::Fragment> visibleFragments(const AppModels::Message& message);

#pragma once

#include <memory>
#include <string>

#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentMessageOperationBar.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/BaseAgentMessageView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/MessageLoadingView.hpp"
#include "src/models/AppModels/Session.hpp"

// The live content of an answer's row: its fragments, the loading dots and the operation bar.
class AgentMessageView : public BaseAgentMessageView {
  public:
    AgentMessageView();
    std::string_view className() const override { return "AgentMessageView"; }

    void configure(const std::string& sessionId, const std::shared_ptr<AppModels::Message>& message,
                   const MakeResponseMarkdown& makeResponseMarkdown,
                   const MakeThinkMarkdown& makeThinkMarkdown, bool isSignedIn,
                   AppModels::SessionType sessionType);

    AgentMessageOperationBar& operationBar() { return *operationBar_; }
    MessageLoadingView& loadingView() { return *loadingView_; }
    // How many configurations this view took.
    int configureCount() const { return configureCount_; }

  protected:
    void setupViews() override;

  private:
    void updateShareMode(const AppModels::Message& message);

    const std::shared_ptr<MessageLoadingView> loadingView_ = std::make_shared<MessageLoadingView>();
    const std::shared_ptr<AgentMessageOperationBar> operationBar_ =
        std::make_shared<AgentMessageOperationBar>();
    int configureCount_ = 0;
};

// The fragments an answer shows: without empty texts, and without tips hidden while it streams.
std::vector<AppModels::Message::Fragment> visibleFragments(const AppModels::Message& message);

#pragma once

#include <memory>
#include <optional>

#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentMessageInterruptedView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/BaseMessageOperationBar.hpp"
#include "src/Views/UIKit/VTImageButton.hpp"
#include "src/models/AppModels/Session.hpp"

// The row of an answer's buttons (copy, like, dislike, regenerate, share).
class AgentButtonGroup : public HotareaExtendableView {
  public:
    explicit AgentButtonGroup(std::shared_ptr<BaseMessageOperationBar::Coordinator> vm);
    std::string_view className() const override { return "AgentButtonGroup"; }

    void update(const AppModels::Message& message, bool isSignedIn, AppModels::SessionType sessionType);
    const std::optional<AppModels::Message::Feedback>& feedback() const { return feedback_; }

    VTImageButton& copyBtn() { return *copyBtn_; }
    VTImageButton& regenerateBtn() { return *regenerateBtn_; }
    VTImageButton& shareBtn() { return *shareBtn_; }
    VTImageButton& feedbackGoodButton() { return *feedbackGoodButton_; }
    VTImageButton& feedbackBadButton() { return *feedbackBadButton_; }

  private:
    std::shared_ptr<VTImageButton> makeButton(const char* asset, const char* accessibilityKey,
                                              std::function<void()> action);
    void applyFeedbackImages();
    // The action when the group, the list and the message are all alive.
    template <class Fn>
    std::function<void()> guarded(Fn fn);

    const std::shared_ptr<BaseMessageOperationBar::Coordinator> vm_;
    std::shared_ptr<VTImageButton> copyBtn_, feedbackGoodButton_, feedbackBadButton_, regenerateBtn_,
        shareBtn_;
    std::optional<AppModels::Message::Feedback> feedback_;
};

// The bar under an answer: the interrupted-answer strip above a row with the buttons and the
// branch chooser.
class AgentMessageOperationBar : public BaseMessageOperationBar {
  public:
    AgentMessageOperationBar();
    std::string_view className() const override { return "AgentMessageOperationBar"; }

    // Returns whether the bar is shown.
    bool configure(const std::shared_ptr<AppModels::Message>& message, bool isSignedIn,
                   AppModels::SessionType sessionType);

    AgentMessageInterruptedView& interruptedView() { return *interruptedView_; }
    AgentButtonGroup& buttonsGroup() { return *buttonsGroup_; }

  protected:
    void setupLayout() override;

  private:
    std::shared_ptr<AgentMessageInterruptedView> interruptedView_;
    std::shared_ptr<AgentButtonGroup> buttonsGroup_;
};

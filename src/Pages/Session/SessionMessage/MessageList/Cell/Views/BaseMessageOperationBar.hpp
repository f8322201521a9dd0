#pragma once

#include <memory>

#include "src/Pages/Session/SessionMessage/MessageList/MessageCellDelegate.hpp"
#include "src/Views/UIKit/HotareaExtendableView.hpp"
#include "src/models/AppModels/Message.hpp"

class BranchChooseView;

// The bar under a message: the base of the assistant's and the user's, owning the coordinator that
// its controls share.
class BaseMessageOperationBar : public HotareaExtendableView {
  public:
    // The message shown, its parent in the current conversation, and the list.
    class Coordinator {
      public:
        std::weak_ptr<AppModels::Message> message;
        std::weak_ptr<AppModels::Message> parentMessage;
        std::weak_ptr<MessageCellDelegate> delegate;

        // The parent has more than one server child and the message is not one of its local ones.
        bool hasBranches() const;
    };

    BaseMessageOperationBar();
    ~BaseMessageOperationBar() override;

    const std::shared_ptr<Coordinator> vm = std::make_shared<Coordinator>();
    BranchChooseView& branchView();
    bool hasBranchView() const { return branchView_ != nullptr; }

    // Rebinds the coordinator; the parent is looked up in the list's current session.
    void bindMessage(const std::shared_ptr<AppModels::Message>& message);

    bool pointInside(UIKit::CGPoint point, const UIKit::UIEvent* event) const override;

  protected:
    virtual void setupLayout() {}

  private:
    std::shared_ptr<BranchChooseView> branchView_;
};

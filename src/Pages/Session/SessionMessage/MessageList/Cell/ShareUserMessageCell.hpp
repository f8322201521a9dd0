/*
 * Declares a table cell that owns a single prompt view and sizes itself around it.
 */
#pragma once

#include <memory>

#include "platform/uikit/UITableViewCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/ShareUserMessageView.hpp"

// The off-screen row a share image draws each prompt with.
class ShareUserMessageCell : public UIKit::UITableViewCell {
  public:
    ShareUserMessageCell();
    std::string_view className() const override { return "ShareUserMessageCell"; }

    void configure(const std::shared_ptr<AppModels::Message>& message);
    ShareUserMessageView& shareRoot() { return *shareRoot_; }
    // Raised by configure and lowered by sizeThatFits once it has laid the row out.
    bool needLayout = false;
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;
    void layoutSubviews() override;

  private:
    // Created with the cell and never replaced, so the constructor can add it as a subview once.
    const std::shared_ptr<ShareUserMessageView> shareRoot_ = std::make_shared<ShareUserMessageView>();
};

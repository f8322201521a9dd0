#pragma once

#include <memory>

#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentStickyable.hpp"

// The selection circle at the leading side of a row while messages are picked for sharing. Its
// content stays 8 points below the top bar while a tall row scrolls under it, within its row.
class MessageShareToggle : public UIKit::UIView {
  public:
    // The circle itself: a button image that takes no touches (the row's tap selects).
    class StickyContent : public UIKit::UIButton, public AgentStickyable {
      public:
        StickyContent();
        std::string_view className() const override { return "MessageShareToggleStickyContent"; }
        void didMoveToWindow() override;
    };

    MessageShareToggle();
    std::string_view className() const override { return "MessageShareToggle"; }

    StickyContent& stickyContent() { return *stickyContent_; }
    const std::shared_ptr<StickyContent>& stickyContentPointer() const { return stickyContent_; }

  private:
    const std::shared_ptr<StickyContent> stickyContent_ = std::make_shared<StickyContent>();
};

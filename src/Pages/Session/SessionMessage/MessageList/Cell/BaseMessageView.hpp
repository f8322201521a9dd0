#pragma once

#include <memory>

#include "platform/uikit/UIView.hpp"
#include "src/models/AppModels/Message.hpp"

// The content of a message row, of either role: the message it shows last.
class BaseMessageView : public UIKit::UIView {
  public:
    std::shared_ptr<AppModels::Message> currentMessage() const { return currentMessage_.lock(); }

  protected:
    // Builds the layout; the owner calls it once, after construction.
    virtual void setupViews() {}
    std::weak_ptr<AppModels::Message> currentMessage_;
};

#pragma once

#include <memory>

#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/models/AppModels/Message.hpp"

// The one-line row of a link being read: "reading the link" under a shimmer while the answer
// streams, "thinking stopped" once it was cut off while the link was still being read.
class ReadLinkFragmentView : public UIKit::UIView {
  public:
    using Model = AppModels::Message;

    ReadLinkFragmentView();
    std::string_view className() const override { return "ReadLinkFragmentView"; }

    bool isWip() const { return isWip_; }
    // Switches between the two looks; the same value again does nothing.
    void setIsWip(bool isWip);
    // Working exactly while the message streams.
    void configure(const AppModels::Message& message);

    const std::shared_ptr<UIKit::UILabel>& label() const { return label_; }

  private:
    std::shared_ptr<UIKit::UILabel> label_;
    bool isWip_ = false;
};

#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/uikit/UIScrollView.hpp"
#include "src/models/AppModels/Message.hpp"

// The strip of a prompt's files above its bubble: one tile per file (name and kind), scrolling
// sideways, aligned to the trailing edge while it fits.
class UserMessageFilesView : public UIKit::UIScrollView {
  public:
    explicit UserMessageFilesView(
        std::function<void(const std::shared_ptr<AppModels::Message::File>&)> onClick);
    std::string_view className() const override { return "UserMessageFilesView"; }

    void update(const std::vector<std::shared_ptr<AppModels::Message::File>>& files);
    const std::vector<std::shared_ptr<UIKit::UIView>>& tiles() const { return tiles_; }

    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override { return {size.width, 58}; }
    void layoutSubviews() override;

  private:
    std::function<void(const std::shared_ptr<AppModels::Message::File>&)> onClick_;
    std::vector<std::shared_ptr<UIKit::UIView>> tiles_;
};

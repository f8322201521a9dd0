#pragma once

#include <memory>

#include "platform/uikit/UIView.hpp"

namespace UIKit {

// Shows another view as it is drawn now, scaled to its own bounds (the lifted preview of a
// context menu). The source stays where it is; the portal only paints it again.
class UIPortalView : public UIView {
  public:
    explicit UIPortalView(std::shared_ptr<UIView> source) : source_(source) {
        setUserInteractionEnabled(false);
    }
    static std::shared_ptr<UIPortalView> make(std::shared_ptr<UIView> source) {
        return std::make_shared<UIPortalView>(std::move(source));
    }
    std::string_view className() const override { return "UIPortalView"; }

    std::shared_ptr<UIView> sourceView() const { return source_.lock(); }

  private:
    std::weak_ptr<UIView> source_;
};

}  // namespace UIKit

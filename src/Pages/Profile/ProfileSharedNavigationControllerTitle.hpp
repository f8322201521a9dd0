#pragma once

#include "platform/uikit/UILabel.hpp"
#include "src/foundation/DynamicTextSize.hpp"

#include <memory>
#include <string>

// The title of a settings screen's navigation bar: one centred line in the navigation-title style.
class ProfileSharedNavigationControllerTitle : public UIKit::UIView, public DynamicTextSize {
  public:
    explicit ProfileSharedNavigationControllerTitle(std::string text);
    std::string_view className() const override { return "ProfileSharedNavigationControllerTitle"; }

    const std::string& text() const { return text_; }
    const std::shared_ptr<UIKit::UILabel>& label() const { return label_; }

    void updateTextSize();
    void contentSizeCategoryDidChange() override { updateTextSize(); }

  private:
    std::string text_;
    std::shared_ptr<UIKit::UILabel> label_;
};

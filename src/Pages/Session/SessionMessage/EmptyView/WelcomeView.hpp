#pragma once

#include <memory>

#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "src/foundation/DynamicTextSize.hpp"
#include "src/foundation/Typography.hpp"

// The greeting of a new chat: the brand mark over one centred, semibold line of text that follows
// the text-size setting up to the extra-extra-extra-large size.
class WelcomeView : public UIKit::UIView, public DynamicTextSize {
  public:
    WelcomeView();
    static std::shared_ptr<WelcomeView> make();
    std::string_view className() const override { return "WelcomeView"; }

    static const Typography::FontStyle& greetingStyle();

    void updateTitle();
    void contentSizeCategoryDidChange() override { updateTitle(); }

    const std::shared_ptr<UIKit::UILabel>& titleView() const { return titleView_; }
    const std::shared_ptr<UIKit::UIImageView>& imageView() const { return imageView_; }

  private:
    void setup();

    std::shared_ptr<UIKit::UILabel> titleView_;
    std::shared_ptr<UIKit::UIImageView> imageView_;
};

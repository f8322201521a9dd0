#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageHeaderMenu.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageHeaderModel.hpp"

// The title of the declarative top bar: the same states as the view bar's title, drawn as a row
// centred in the width the bar gives it, dimmed while disabled. It reports the row's width to the
// bar, which decides from it whether the title can stay centred. With two models to choose from a
// tap opens the model menu; a disabled title takes no touches. It follows its model at once.
class HeaderButtonView : public UIKit::UIView {
  public:
    HeaderButtonView(std::shared_ptr<SessionMessageHeaderModel> viewModel,
                     std::function<void(UIKit::CGFloat)> titleWidth, UIKit::CGFloat fontScale);
    static std::shared_ptr<HeaderButtonView> make(std::shared_ptr<SessionMessageHeaderModel> viewModel,
                                                  std::function<void(UIKit::CGFloat)> titleWidth,
                                                  UIKit::CGFloat fontScale);
    std::string_view className() const override { return "HeaderButtonView"; }

    void setFontScale(UIKit::CGFloat fontScale);
    UIKit::CGFloat fontScale() const { return fontScale_; }

    void layoutSubviews() override;
    UIKit::CGSize intrinsicContentSize() const override;
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;

    const std::shared_ptr<SessionMessageHeaderModel>& viewModel() const { return viewModel_; }
    const std::shared_ptr<UIKit::UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UIKit::UILabel>& subtitleLabel() const { return subtitleLabel_; }
    const std::shared_ptr<UIKit::UIImageView>& chevron() const { return chevron_; }
    // The measured row: balancing spacer, text column and chevron.
    UIKit::CGRect measuredRowFrame() const { return rowFrame_; }
    // The model menu while one applies; a tap on the title opens it then.
    const std::shared_ptr<UIKit::UIMenu>& menu() const { return menu_; }

  private:
    void bind();
    void render();
    UIKit::CGSize rowSize() const;

    std::shared_ptr<SessionMessageHeaderModel> viewModel_;
    std::function<void(UIKit::CGFloat)> titleWidth_;
    UIKit::CGFloat fontScale_;
    std::shared_ptr<UIKit::UILabel> titleLabel_;
    std::shared_ptr<UIKit::UILabel> subtitleLabel_;
    std::shared_ptr<UIKit::UIImageView> chevron_;
    std::shared_ptr<UIKit::UIMenu> menu_;
    // Under the title, as large as the view: what a tap lands on while the menu applies.
    std::shared_ptr<UIKit::UIButton> menuButton_;
    UIKit::CGRect rowFrame_;
    std::optional<UIKit::CGFloat> reportedWidth_;
    Combine::Cancellables cancellables_;
};

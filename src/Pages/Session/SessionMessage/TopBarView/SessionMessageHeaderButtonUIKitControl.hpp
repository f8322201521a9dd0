#pragma once

#include <memory>
#include <optional>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/combine/Publisher.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIStackView.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageHeaderMenu.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageHeaderModel.hpp"

// The title in the middle of the top bar: the conversation's title, the new chat's model (with a
// chevron and a menu of models when there are two to choose from) or the share-selection count.
class SessionMessageHeaderButtonUIKitControl : public UIKit::UIButton {
  public:
    explicit SessionMessageHeaderButtonUIKitControl();
    static std::shared_ptr<SessionMessageHeaderButtonUIKitControl> make() {
        auto control = std::make_shared<SessionMessageHeaderButtonUIKitControl>();
        control->setupViews();
        return control;
    }
    std::string_view className() const override { return "SessionMessageHeaderButtonUIKitControl"; }

    // Follows the model's state and enabled flag and the bar's text-size scale, each delivered on
    // the main queue; a second call replaces the first one's subscriptions.
    void bind(const std::shared_ptr<SessionMessageHeaderModel>& viewModel,
              Combine::Publisher<UIKit::CGFloat> fontScale);
    void update(const SessionMessageHeaderModel::HeaderState& state);

    const std::shared_ptr<UIKit::UILabel>& primaryTitleLabel() const { return primaryTitleLabel_; }
    const std::shared_ptr<UIKit::UILabel>& secondarySubtitleLabel() const { return secondarySubtitleLabel_; }
    const std::shared_ptr<UIKit::UIImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<UIKit::UIView>& leadingSpacer() const { return leadingSpacer_; }
    UIKit::CGFloat fontScale() const { return fontScale_; }
    // The model menu while one applies; a tap opens it then.
    const std::shared_ptr<UIKit::UIMenu>& menu() const { return menu_; }
    bool showsMenuAsPrimaryAction() const { return showsMenuAsPrimaryAction_; }

  private:
    void setupViews();
    void presentMenu();

    std::shared_ptr<UIKit::UILabel> primaryTitleLabel_;
    std::shared_ptr<UIKit::UILabel> secondarySubtitleLabel_;
    std::shared_ptr<UIKit::UIImageView> iconImageView_;
    std::shared_ptr<UIKit::UIView> leadingSpacer_;
    std::shared_ptr<UIKit::UIStackView> hStack_;
    std::shared_ptr<UIKit::UIStackView> vStack_;
    Combine::Cancellables cancellables_;
    std::weak_ptr<SessionMessageHeaderModel> viewModel_;
    UIKit::CGFloat fontScale_ = 1.0;
    UIKit::NSLayoutConstraintPtr iconWidthConstraint_;
    UIKit::NSLayoutConstraintPtr iconHeightConstraint_;
    UIKit::NSLayoutConstraintPtr leadingSpacerWidthConstraint_;
    std::shared_ptr<UIKit::UIMenu> menu_;
    bool showsMenuAsPrimaryAction_ = false;
};

/*
 * Declares a sheet that is a view controller and also answers for its own place and size through
 * FlexiblePresentedLayout. Session, message ids and model are fixed at construction, and the three
 * callbacks are how the result gets back to the owner. Two members carry state from one method to
 * another: position_ goes from apply() to viewDidLayoutSubviews(), and isAutoDismiss_ from
 * createShareLink() to viewDidDisappear().
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "src/Pages/Share/BlendingShareLinkIconView.hpp"
#include "src/Views/UIKit/FlexiblePresentedLayout.hpp"
#include "src/Views/UIKit/FlexiblePresentedTransitioningDelegate.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarCloseView.hpp"
#include "src/Views/UIKit/ShadowView.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/models/AppModels/MessageId.hpp"

// A forward declaration is enough, as the header only holds a shared pointer to the model.
class MessageViewModel;

// The sheet that creates a share link of picked messages: icon, title, description and one create
// button. A bottom sheet on phones and narrow windows, a centred card with a close button on wide
// ones. Once the service has created the share, the sheet leaves share mode, closes itself and
// hands the share id on. Main actor.
class ShareLinkConfirmViewController : public UIKit::UIViewController, public FlexiblePresentedLayout {
  public:
    // The model may be null, in which case createShareLink() does nothing. Each callback may be
    // empty, as it is tested before its call. onDismiss receives isAutoDismiss();
    // onBeforeAutoDismiss runs just before the sheet closes itself after a success, and not at all
    // if the sheet has gone by then.
    ShareLinkConfirmViewController(std::string sessionId, std::vector<AppModels::MessageId> messageIds,
                                   std::shared_ptr<MessageViewModel> viewModel,
                                   std::function<void(bool)> onDismiss,
                                   std::function<void()> onBeforeAutoDismiss,
                                   std::function<void(const std::string&)> onCreated);
    std::string_view className() const override { return "ShareLinkConfirmViewController"; }

    static UIKit::UIColor createButtonColor();

    const std::shared_ptr<VTButton>& createButton() const { return createButton_; }
    const std::shared_ptr<VTNavigationBarCloseView>& closeButton() const { return closeButton_; }
    const std::shared_ptr<UIKit::UIView>& headerView() const { return headerView_; }
    const std::shared_ptr<UIKit::UIView>& dragIndicator() const { return dragIndicator_; }
    const std::shared_ptr<UIKit::UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UIKit::UILabel>& descriptionLabel() const { return descriptionLabel_; }
    const std::shared_ptr<BlendingShareLinkIconView>& iconView() const { return icon_; }
    // True once a created share has made the sheet close itself; closing by the user or over a
    // deleted session leaves it false.
    bool isAutoDismiss() const { return isAutoDismiss_; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidDisappear(bool animated) override;

    // The create button's tap.
    void createShareLink();

    // FlexiblePresentedLayout
    FlexiblePresentedLayoutResult layout(UIKit::CGSize containerSize,
                                         const UIKit::UIEdgeInsets& safeAreaInsets,
                                         const UIKit::UITraitCollection& traitCollection) const override;
    void apply(const FlexiblePresentedLayoutResult& result) override;
    // Has to run while the shadows still have their old paths, because it keeps those as they are
    // at the time of the call.
    void prepareForSizeChange() override;
    void animateLayoutChange(double duration) override;

  private:
    // The width is that of the whole sheet; the side insets, 32 on the card and 24 on the bottom
    // sheet, are taken off inside.
    UIKit::CGFloat contentHeight(bool centered, UIKit::CGFloat width) const;
    UIKit::CGFloat measuredHeight(const UIKit::UILabel& label, UIKit::CGFloat width) const;

    const std::string sessionId_;
    const std::vector<AppModels::MessageId> messageIds_;
    const std::shared_ptr<MessageViewModel> viewModel_;
    std::function<void(bool)> onDismiss_;
    std::function<void()> onBeforeAutoDismiss_;
    std::function<void(const std::string&)> onCreated_;
    // Held as a member so that the delegate lives as long as the controller that points to it.
    const std::shared_ptr<FlexiblePresentedTransitioningDelegate> transitionDelegate_ =
        std::make_shared<FlexiblePresentedTransitioningDelegate>(true);

    // The near shadow, and below it the far one, which also carries the card's background colour.
    std::shared_ptr<ShadowView> shadowView1_;
    std::shared_ptr<ShadowView> shadowView2_;
    std::shared_ptr<UIKit::UIView> contentView_ = UIKit::UIView::make();
    std::shared_ptr<UIKit::UIView> headerView_ = UIKit::UIView::make();
    std::shared_ptr<VTNavigationBarCloseView> closeButton_;
    std::shared_ptr<UIKit::UIView> dragIndicator_ = UIKit::UIView::make();
    std::shared_ptr<BlendingShareLinkIconView> icon_ = std::make_shared<BlendingShareLinkIconView>();
    std::shared_ptr<UIKit::UILabel> titleLabel_ = UIKit::UILabel::make();
    std::shared_ptr<UIKit::UILabel> descriptionLabel_ = UIKit::UILabel::make();
    std::shared_ptr<VTButton> createButton_ = VTButton::make();
    // Chooses header or grabber, the insets and the starting height of the icon in
    // viewDidLayoutSubviews().
    FlexiblePresentedLayoutPosition position_ = FlexiblePresentedLayoutPosition::containerBottomCenter;
    bool isAutoDismiss_ = false;
};

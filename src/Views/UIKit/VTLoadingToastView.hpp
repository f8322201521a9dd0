/*
 * Holds the measures, the text and the parts of the loading card. The text is a plain field, so a
 * new value shows only after updateContent has run; a change of the text size setting runs the
 * same method.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/UIActivityIndicatorView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIStackView.hpp"
#include "src/Views/UIKit/ShadowView.hpp"
#include "src/foundation/DynamicTextSize.hpp"

// The loading card: a spinner and an optional line of text on a floating rounded card.
class VTLoadingToastView : public UIKit::UIView, public DynamicTextSize {
public:
    // With content the margins are 24 at the sides and 16 above and below; without it 12 on all
    // four sides. minWidth applies only with content, maxWidth in both cases.
    struct Layout {
        UIKit::CGFloat paddingHorizontalWithContent = 24;
        UIKit::CGFloat paddingVerticalWithContent = 16;
        UIKit::CGFloat paddingWithoutContent = 12;
        UIKit::CGFloat contentLoadingSpacing = 6;
        UIKit::CGFloat cornerRadius = 16;
        UIKit::CGFloat indicatorSize = 24;
        UIKit::CGFloat indicatorContainerSize = 32;
        UIKit::CGFloat maxWidth = 300;
        UIKit::CGFloat minWidth = 100;
    };

    VTLoadingToastView();
    std::string_view className() const override { return "VTLoadingToastView"; }

    const Layout layout;
    // Unset means spinner only. An empty string still counts as content and keeps the label and
    // the minimum width.
    std::optional<std::string> content;

    const std::shared_ptr<UIKit::UIStackView>& containerView() const { return containerView_; }
    const std::shared_ptr<UIKit::UIActivityIndicatorView>& indicatorView() const { return indicatorView_; }
    const std::shared_ptr<UIKit::UILabel>& contentLabelView() const { return contentLabelView_; }
    const UIKit::NSLayoutConstraintPtr& minWidthConstraint() const { return minWidthConstraint_; }

    void updateContent();
    void contentSizeCategoryDidChange() override { updateContent(); }

    // The spinner turns only while the card is in a view tree.
    void didMoveToSuperview() override;
    void willMoveToSuperview(UIKit::UIView* newSuperview) override;

private:
    void setupViews();

    std::shared_ptr<UIKit::UIStackView> containerView_;
    std::shared_ptr<UIKit::UIActivityIndicatorView> indicatorView_;
    std::shared_ptr<UIKit::UIView> indicatorContainerView_;
    std::shared_ptr<UIKit::UILabel> contentLabelView_;
    // Stays active throughout; its constant moves between layout.minWidth and 0.
    UIKit::NSLayoutConstraintPtr minWidthConstraint_;
    std::vector<std::shared_ptr<ShadowView>> shadows_;
};
